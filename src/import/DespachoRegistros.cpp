/*
 * Decides where each table of an import line goes: to a record function, to a refusal with its
 * message, or to acceptance without storing anything. The decision comes from a fixed table of
 * rows, each keyed by declaration types or service kinds. destinoRegistro reads the import state
 * to pick the key and the row, and the table number picks the column.
 */
#include "import/RegistrosDocumentosFiscais.h"

#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"

#include <QStringList>

namespace kvo {

namespace {

using Tipo = DestinoRegistro::Tipo;
using F = FuncaoRegistro;
namespace TSP = TipoServicoPrestado;
namespace TSD = TipoServicoDeclarado;

const QString kER01 = QStringLiteral("ER01 - O código da tabela informado não existe.");
const QString kER01Tipo = QStringLiteral("ER01 - O código da tabela informado não existe para esse tipo de serviço.");
const QString kDE01 = QStringLiteral(
    "DE01 - Não é possível importar documentos emitidos para contribuintes Não Prestadores de Serviços (NP).");
const QString kCE01 = QStringLiteral(
    "CE01 - Não é possível importar cupons emitidos para contribuintes Não Prestadores de Serviços (NP) e Sociedade "
    "Uni-Profissionais (SU).");

// A destination that hands the line to a record function and carries no message.
DestinoRegistro funcao(F f) { return {Tipo::Funcao, f, {}}; }
DestinoRegistro recusa(const QString& texto) { return {Tipo::Recusa, F::NotaEmitida, texto}; }
DestinoRegistro aceita() { return {Tipo::Aceita, F::NotaEmitida, {}}; }

// One row of the table: the declaration types (or, for a service import,
// the service kinds) it covers, and the destination of tables 01, 02, 03
// and of any other table.
struct Linha {
    // Separates declaration rows from service rows, so a code can only match rows of its own kind
    // of import.
    bool servico;
    QStringList tipos;
    DestinoRegistro tabelas[4];
};

// Built once, on the first call, as a function-local static; every later call reads the same list.
const QList<Linha>& tabela() {
    static const QList<Linha> t = {
        {false,
         {TSP::ServicosGerais, TSP::InstituicaoFinanceira, TSP::Educacao, TSP::Uniprofissional},
         {funcao(F::NotaEmitida), funcao(F::NotaRecebida), funcao(F::CupomEmitido), recusa(kER01)}},
        {false, {TSP::NaoPrestador}, {recusa(kDE01), funcao(F::NotaRecebida), recusa(kCE01), recusa(kER01)}},
        {false,
         {TSP::ConstrucaoCivil, TSP::Publicidade},
         {funcao(F::NotaRecebida), recusa(kER01), recusa(kER01), recusa(kER01)}},
        {true,
         {TSD::ConstrucaoOrvalina, TSD::ConstrucaoOutrosMunicipios},
         {funcao(F::NotaEmitidaServico), funcao(F::NotaMaterial), funcao(F::NotaSubEmpreitada), recusa(kER01Tipo)}},
        {true,
         {TSD::ExecucaoAdministracao},
         {funcao(F::NotaEmitidaServico), recusa(kER01Tipo), recusa(kER01Tipo), recusa(kER01Tipo)}},
        {true,
         {TipoServicoArquivo::Concretagem, TipoServicoArquivo::OutrosConstrucao},
         {funcao(F::NotaEmitidaTomador), funcao(F::NotaMaterial), funcao(F::NotaSubEmpreitada), recusa(kER01)}},
        {true,
         {TSD::OutrosNaoConstrucao},
         {funcao(F::NotaEmitidaOutros), funcao(F::CupomEmitido), recusa(kER01), recusa(kER01)}},
        {true,
         {TSD::Publicidade},
         {funcao(F::NotaEmitidaServico), funcao(F::NotaSubEmpreitada), recusa(kER01), recusa(kER01)}},
        {true,
         {TSD::OutrosPublicidade},
         {funcao(F::NotaEmitidaOutros), funcao(F::CupomEmitido), recusa(kER01), recusa(kER01)}},
    };
    return t;
}

}  // namespace

DestinoRegistro destinoRegistro(const EstadoImportacao& estado, int numeroTabela) {
    const bool servico = estado.importacaoServico();
    // A service import is keyed by the file subtype. That is why the concrete and
    // other-construction row lists the TipoServicoArquivo names, the ones subtipoDoServico
    // returns, and not the declared codes.
    const QString& tipo = servico ? estado.subtipoArquivo : estado.stTipoServicoPrestado;
    // Tables 1 to 3 take their own column and any other number takes the fourth: table 2 gives
    // column 1, while table 0 or 7 gives column 3.
    const int coluna = numeroTabela >= 1 && numeroTabela <= 3 ? numeroTabela - 1 : 3;
    // The first row whose flag and type list both match wins. As listed, no type appears in two
    // rows of the same kind.
    for (const Linha& l : tabela())
        if (l.servico == servico && l.tipos.contains(tipo)) return l.tabelas[coluna];
    // A service of another kind takes any line and stores nothing; so does
    // a declaration of a type the program does not know.
    if (servico) return aceita();
    return recusa(kER01);
}

}  // namespace kvo
