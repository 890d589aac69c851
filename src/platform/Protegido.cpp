#include "platform/Protegido.h"

#include "platform/CausaFalha.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"

#include <QDebug>

#include <exception>

namespace kvo {

namespace {
DbErrorReporter& relator() {
    static DbErrorReporter r;
    return r;
}
}  // namespace

void definirRelatorErroBanco(DbErrorReporter reporter) { relator() = std::move(reporter); }

void relatarErroGeral(const QString& texto) {
    WaitCursor::cursorNormal();
    msgBox(texto, Icone::Critico);
}

void relatarErroBanco(const DbError& e) {
    WaitCursor::cursorNormal();
    if (relator()) {
        try {
            relator()(e);
            return;
        } catch (...) {
            // The box itself could not be built (no database): plain text below.
        }
    }
    QString texto;
    for (const auto& item : e.errors()) texto += QStringLiteral("%1: %2\r").arg(item.number).arg(textoFalhaBanco(item));
    msgBox(texto, Icone::Critico);
}

bool executarProtegido(const std::function<void()>& corpo) {
    try {
        corpo();
        return true;
    } catch (const DbError& e) {
        relatarErroBanco(e);
    } catch (const std::exception& e) {
        relatarErroGeral(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        relatarErroGeral(QStringLiteral("Erro desconhecido."));
    }
    return false;
}

void registrarFalhaIgnorada(const char* tarefa) {
    QString causa = QStringLiteral("unknown failure");
    if (const std::exception_ptr atual = std::current_exception()) {
        try {
            std::rethrow_exception(atual);
        } catch (const DbError& e) {
            causa = e.errors().isEmpty() ? QString::fromLocal8Bit(e.what())
                                         : QStringLiteral("%1 %2").arg(e.number()).arg(e.last().description);
        } catch (const std::exception& e) {
            causa = QString::fromLocal8Bit(e.what());
        } catch (...) {
            // Neither: the cause stays unknown.
        }
    }
    qWarning().noquote() << QString::fromUtf8(tarefa) + QStringLiteral(" failed: ") + causa;
}

}  // namespace kvo
