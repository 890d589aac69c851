#pragma once
// The rules a row of the deduction map must pass before it is stored: the
// material invoices, the subcontracted services and the production and
// placement costs. RegrasLinhaDeducao reads the row's cells and answers the
// first rule that fails (or the provider question to ask); it shows nothing.
// ValidarLinhaDeducao shows that answer the way the window does and asks
// the question.
//
// A cell is read either as the text typed or as the value it stands for (a
// QDate, a double); both forms give the same answer.

#include "documents/RegrasNotaEmitida.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace kvo {

// The tabs of the map.
enum class AbaDeducao { Material, SubEmpreitada, Producao };

// "DEDUCAOMATERIAL", "DEDUCAOSUBEMPREITADA", "DEDUCAOPRODUCAO".
QString modoDeducao(AbaDeducao aba);

// The cells of a row, by the grid's field names. A tab reads only its own.
struct CelulasDeducao {
    QVariant dtEmissao;
    QVariant dtPagamento;          // retention date
    QVariant cdTipoDocumento;      // code
    QVariant cdSerie;
    QVariant cdSubSerie;           // the material grid's cdSubSerieNFiscalMaterial
    QVariant nuNotaFiscal;
    QVariant vlServico;            // the material grid's invoice value too
    QVariant vlAplicado;           // vlMaterialAplicado / vlServicoAplicado
    QVariant stISSRetido;
    QVariant FLPrestadorSimplesNacional;
    QVariant pcAliquotaISS;
    QVariant vlISSRetido;
    QVariant stTipoServico;        // production: "P" or "V"
    QVariant nuCNPJCPF;            // the other party's CNPJ or CPF
    QVariant flMunicipioPrestador;
    QVariant stOperacao;           // material: "A" or "T"
    // A stored row whose rate cell was not typed in (aliquotaIntocada): the
    // save keeps the stored rate as it is, judged by no rule made after it
    // was stored.
    bool aliquotaIntocada = false;
};

// What the rules read besides the row.
struct ContextoDeducao {
    int mmRef = 0;
    int aaRef = 0;
    int aaRefDeclaracao = 0;         // aaRef of the declaration's stored row
    qint64 cnpjBase = 0;             // the declarant
    int cnpjFilial = 0;
    int cnpjDigito = 0;
    bool dataRetencaoLivre = false;  // the retention date may differ from the emission date
    bool aplicadoVisivel = false;    // the applied-value column is shown (service kind "IN")
    bool verificarPrestador = false; // "Verificar cadastro de Prestador" is ticked
    ConsultasRegrasNota consultas;   // rates and séries
    // The provider registry: a provider of that person type ("F", "J") and
    // number; one with that municipality too.
    std::function<bool(const QString&, const QString&)> existePrestador;
    std::function<bool(const QString&, const QString&, const QString&)> existePrestadorMunicipio;
    // The lookups on the open database.
    static ContextoDeducao doBanco();
};

struct ResultadoRegrasDeducao {
    std::optional<FalhaRegra> falha;  // the first broken rule
    QString pergunta;                 // else a provider question: Yes stores the row, No keeps it unsaved
    // The retention date the row takes (the emission date, for a retained
    // row whose retention date may not differ from it).
    std::optional<QString> dataRetencao;
};

ResultadoRegrasDeducao RegrasLinhaDeducao(AbaDeducao aba, const CelulasDeducao& celulas,
                                          const ContextoDeducao& contexto);

// Shows the first broken rule or asks the question; true when the row may be
// stored. The retention date copied from the emission date goes into
// celulas.dtPagamento (also when a later rule fails).
bool ValidarLinhaDeducao(AbaDeducao aba, CelulasDeducao& celulas, const ContextoDeducao& contexto);

// The declarant's number as the rules compare it: base in at least 8
// digits, branch in 4, check digits in 2.
QString numeroDeclarante(qint64 base, int filial, int digito);

}  // namespace kvo
