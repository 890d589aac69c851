#include "import/ImportarRegistroNotaEmitida.h"
#include "import/RegistrosDocumentosFiscais.h"

namespace kvo {

const QString kRegistroSemImportador =
    QStringLiteral("A importação deste tipo de registro ainda não está disponível nesta versão.");

ImportadorRegistro importadorRegistro(FuncaoRegistro funcao) {
    switch (funcao) {
    case FuncaoRegistro::NotaEmitida:
        return &ImportarRegistroNotaEmitida;
    case FuncaoRegistro::NotaEmitidaServico:
    case FuncaoRegistro::NotaEmitidaTomador:
    case FuncaoRegistro::NotaEmitidaOutros:
    case FuncaoRegistro::CupomEmitido:
    case FuncaoRegistro::NotaRecebida:
    case FuncaoRegistro::NotaSubEmpreitada:
    case FuncaoRegistro::NotaMaterial:
        break;
    }
    return nullptr;
}

}  // namespace kvo
