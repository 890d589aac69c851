/*
 * Builds one foot-of-dialog button, parented to the window and named so it can be found by name,
 * then appends it to the layout row.
 */
#include "core/ui/BotoesDialogo.h"

#include <QBoxLayout>
#include <QPushButton>

namespace kvo {

QPushButton* botaoDialogo(QWidget* janela, QBoxLayout* linha, const char* nome, const QString& legenda,
                          const QString& dica) {
    auto* b = new QPushButton(legenda, janela);
    b->setObjectName(QString::fromLatin1(nome));
    if (!dica.isEmpty()) b->setToolTip(dica);
    b->setAutoDefault(false);
    linha->addWidget(b);
    return b;
}

}  // namespace kvo
