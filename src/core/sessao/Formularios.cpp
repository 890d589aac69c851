/*
 * Keeps the loaded windows as QPointers in one static list, so a destroyed window reads as null.
 * Registering prunes those entries and skips a window already listed, and a lookup returns the
 * first live window whose objectName matches exactly.
 */
#include "core/sessao/Formularios.h"

#include <QList>
#include <QPointer>

namespace kvo {

namespace {
QList<QPointer<QObject>>& carregados() {
    static QList<QPointer<QObject>> lista;
    return lista;
}
}  // namespace

void registrarFormulario(QObject* janela) {
    auto& lista = carregados();
    lista.removeIf([](const QPointer<QObject>& p) { return p.isNull(); });
    for (const auto& p : std::as_const(lista))
        if (p == janela) return;
    lista.append(janela);
}

QObject* formularioCarregado(const QString& nome) {
    for (const auto& p : std::as_const(carregados()))
        if (p && p->objectName().compare(nome, Qt::CaseSensitive) == 0) return p.data();
    return nullptr;
}

bool FormularioCarregado(const QString& nome) { return formularioCarregado(nome) != nullptr; }

}  // namespace kvo
