#pragma once
// The hourglass while work runs; restored however the scope is left.

#include <QCursor>
#include <QGuiApplication>

namespace kvo {

class WaitCursor {
public:
    WaitCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_ativo = true;
        }
    }
    ~WaitCursor() { restaurar(); }
    void restaurar() {
        if (m_ativo) QGuiApplication::restoreOverrideCursor();
        m_ativo = false;
    }
    // Puts back the normal arrow whoever set the hourglass (before a box).
    static void cursorNormal() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_ativo = false;
};

}  // namespace kvo
