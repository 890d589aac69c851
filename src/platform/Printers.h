#pragma once
// The print devices the machine has and the program's one printer, behind a
// service so tests choose the answers (the program asks the system; a test
// machine may have no printer queue).

#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace kvo {

// The printer every preview, print and PDF of the program uses, as the
// printer set-up left it: the printer, its paper and the orientation.
struct ConfiguracaoImpressora {
    QString impressora;  // empty: the system's default printer
    QPageSize papel{QPageSize::A4};
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;

    bool operator==(const ConfiguracaoImpressora&) const = default;
};

class PrinterService {
public:
    virtual ~PrinterService() = default;
    // How many print devices there are (0 when none): the system's printer
    // queues and, in the program, the toolkit's PDF writer, which prints to
    // a file on any machine, as a PDF printer does where one is installed.
    virtual int impressoras() const = 0;

    // The program's printer, held here for the whole run: the printer set-up
    // changes it, every document begins on it.
    const ConfiguracaoImpressora& configuracao() const { return m_configuracao; }
    void definirConfiguracao(const ConfiguracaoImpressora& c) { m_configuracao = c; }

private:
    ConfiguracaoImpressora m_configuracao;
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
