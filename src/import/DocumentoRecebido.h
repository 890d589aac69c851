#pragma once
// The engine of the record lines of documents the taxpayer received: the
// services taken of a declaration and the subcontracted (or production)
// services of a declared service. Both lines begin with the same 98
// characters (the document, the ISS withheld, the provider, its
// municipality and the payment date) and are checked by the same rules,
// each with its own codes and a few differences of order; a layout
// description says them, and the family adds its own fields and checks.

#include "core/rules/DuplicataDocumento.h"
#include "import/CamposRegistro.h"
#include "import/RegistrosDocumentosFiscais.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

namespace kvo {

enum class VerificacaoRecebido {
    Comprimento,
    DataAusente,
    DataFormato,
    DataFora,       // the month of the emission must be the reference month
    DataPosterior,  // the month of the emission must not be after it
    SerieAusente,
    NumeroAusente,
    NumeroZero,
    TipoAusente,
    TipoInvalido,
    ValorAusente,
    RetencaoAusente,
    RetencaoInvalida,
    SimplesInvalido,
    AliquotaAusente,
    AliquotaRetidoZero,
    AliquotaFaixa,
    AliquotaNaoRetido,
    IssAusente,
    IssRetidoZero,
    IssAcimaValor,
    IssNaoRetido,
    PrestadorBase,
    PrestadorFilial,
    PrestadorDigito,
    PrestadorCPF,
    PrestadorCNPJ,
    PrestadorDeclarante,
    MunicipioAusente,
    MunicipioInvalido,
    PagamentoAusente,
    PagamentoFora,
    PagamentoAnterior,
    PagamentoFormato,
    PagamentoNaoRetido,
    Serie,     // the prefix of the série rules' answer
    Duplicado,
};

// A column the family adds to the row, and whether the duplicate test
// compares it.
struct ColunaExtra {
    const char* coluna;
    QVariant valor;
    bool comparada;
};

struct LeiauteRecebido {
    QList<int> comprimentos;
    // The subcontract rules: the form of the emission date is checked before
    // its month, and the month rule depends on the retention flag. Otherwise
    // a retained document under a public-administration activity may be of
    // an earlier month and any other must be of the reference month.
    bool regrasSubEmpreitada = false;
    // The provider's Simples Nacional flag, checked where the line has it.
    int pSimples = 0;

    const char* tabela = nullptr;
    // The kind's rule of a repeated document.
    const DocumentoDuplicata* duplicata = nullptr;
    // Columns of the first 98 characters and of the payment date, in the
    // order of the line.
    const char* colData;
    const char* colSerie;
    const char* colSubSerie;
    const char* colNumero;
    const char* colValor;
    const char* colRetido;
    const char* colIss;
    const char* colBase;
    const char* colFilial;
    const char* colDigito;
    const char* colPagamento;

    QHash<VerificacaoRecebido, QString> textos;
    QString texto(VerificacaoRecebido v) const { return textos.value(v); }

    // The fields of the line: the 98 characters both families share and the
    // Simples Nacional flag (camposRecebido), then the family's own.
    registro::LeiauteCampos campos;
};

// The fields of the first 98 characters and of the Simples Nacional flag,
// each with its kind, its name and the code of its own rule.
registro::LeiauteCampos camposRecebido(const LeiauteRecebido& leiaute);

// The texts of a layout, as code and text pairs made whole.
QHash<VerificacaoRecebido, QString> textosRecebido(
    std::initializer_list<std::pair<VerificacaoRecebido, const char*>> textos);

// Checks a received-document line of the layout and stores it. `extras`
// runs after the payment date is checked and before the série rules (it
// throws a registro::Recusa to refuse the line) and answers the family's
// own columns.
bool importarDocumentoRecebido(const LeiauteRecebido& leiaute, ContextoRegistro& contexto, const QString& linha,
                               QString& mensagem, const std::function<QList<ColunaExtra>()>& extras);

}  // namespace kvo
