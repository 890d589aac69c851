#include "import/CuponsEmitidos.h"
#include "import/ImportarRegistroNotaEmitida.h"
#include "import/NotasEmitidasServico.h"
#include "import/NotasMaterial.h"
#include "import/NotasRecebidas.h"
#include "import/NotasSubEmpreitada.h"
#include "import/RegistrosDocumentosFiscais.h"

namespace kvo {

ImportadorRegistro importadorRegistro(FuncaoRegistro funcao) {
    switch (funcao) {
    case FuncaoRegistro::NotaEmitida:
        return &ImportarRegistroNotaEmitida;
    case FuncaoRegistro::NotaEmitidaServico:
        return &ImportarRegistroNotaEmitidaServico;
    case FuncaoRegistro::NotaEmitidaTomador:
        return &ImportarRegistroNotaEmitidaTomador;
    case FuncaoRegistro::NotaEmitidaOutros:
        return &ImportarRegistroNotaEmitidaOutros;
    case FuncaoRegistro::CupomEmitido:
        return &ImportarRegistroCupomEmitido;
    case FuncaoRegistro::NotaRecebida:
        return &ImportarRegistroNotaRecebida;
    case FuncaoRegistro::NotaSubEmpreitada:
        return &ImportarRegistroNotaSubEmpreitada;
    case FuncaoRegistro::NotaMaterial:
        return &ImportarRegistroNotaMaterial;
    }
    return nullptr;
}

}  // namespace kvo
