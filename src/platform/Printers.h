#pragma once
// The printers the machine has, behind a service so tests choose the answer
// (the program asks the system; a test machine may have none).

namespace kvo {

class PrinterService {
public:
    virtual ~PrinterService() = default;
    // How many printers are installed (0 when none).
    virtual int impressoras() const = 0;
};

// A fixed answer, for tests.
class FixedPrinters : public PrinterService {
public:
    explicit FixedPrinters(int n) : m_n(n) {}
    int impressoras() const override { return m_n; }
    void definir(int n) { m_n = n; }

private:
    int m_n;
};

}  // namespace kvo
