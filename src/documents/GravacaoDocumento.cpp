#include "documents/GravacaoDocumento.h"

namespace kvo {

QString mensagemValorForaDaColuna() {
    return QStringLiteral("A linha tem um valor que não corresponde à sua coluna. Corrija-o e confirme de novo.");
}

QString mensagemDuplicada(bool inserir) {
    return inserir ? QStringLiteral("Impossível Inserir. Documento Duplicado.")
                   : QStringLiteral("Impossível Alterar. Documento Duplicado.");
}

}  // namespace kvo
