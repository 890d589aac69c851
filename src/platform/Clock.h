#pragma once
// "Today" and "now" come from here, so tests can fix them.

#include <QDate>
#include <QDateTime>

namespace kvo {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime agora() const = 0;
    QDate hoje() const { return agora().date(); }
};

class SystemClock : public Clock {
public:
    QDateTime agora() const override { return QDateTime::currentDateTime(); }
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime instante) : m_instante(std::move(instante)) {}
    QDateTime agora() const override { return m_instante; }
    void definir(const QDateTime& instante) { m_instante = instante; }

private:
    QDateTime m_instante;
};

}  // namespace kvo
