/*
 * Maps each record function to the importer that handles its lines and to the field layout of
 * those lines. Both switches cover the same eight functions. The coupon layout depends on the
 * declared service type, and the subcontract and material layouts depend on the file subtype, both
 * read from the import state.
 */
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
    // Reached only for a value outside the enumerators, because every case returns; the caller
    // then gets no importer.
    return nullptr;
}

namespace registro {

const LeiauteCampos& camposRegistro(FuncaoRegistro funcao, const EstadoImportacao& estado) {
    switch (funcao) {
    case FuncaoRegistro::NotaEmitida: return camposNotaEmitida();
    case FuncaoRegistro::NotaEmitidaServico: return camposNotaEmitidaServico();
    case FuncaoRegistro::NotaEmitidaTomador: return camposNotaEmitidaTomador();
    case FuncaoRegistro::NotaEmitidaOutros: return camposNotaEmitidaOutros();
    case FuncaoRegistro::CupomEmitido: return camposCupomEmitido(estado.stTipoServicoPrestado);
    case FuncaoRegistro::NotaRecebida: return camposNotaRecebida();
    case FuncaoRegistro::NotaSubEmpreitada: return camposNotaSubEmpreitada(estado.subtipoArquivo);
    case FuncaoRegistro::NotaMaterial: return camposNotaMaterial(estado.subtipoArquivo);
    }
    // Unlike the importer lookup, an unknown function throws here, because a reference result
    // cannot be empty.
    throw FalhaInesperada{};
}

}  // namespace registro

}  // namespace kvo
