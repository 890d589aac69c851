#pragma once
// A key filter for a text box: typed characters pass only when a filter of
// character codes (FiltrarTeclaNumero, FiltrarTeclaDecimal) lets them;
// keys that type nothing (arrows, Delete) pass.

#include <QObject>

#include <functional>

class QWidget;

namespace kvo {

class FiltroTeclas : public QObject {
public:
    // Installs a filter on the box; the filter is owned by the box.
    static void instalar(QWidget* caixa, std::function<int(int)> filtro);

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    FiltroTeclas(QObject* pai, std::function<int(int)> filtro);
    std::function<int(int)> m_filtro;
};

}  // namespace kvo
