#pragma once
// The rules an issued invoice must pass before its grid row is stored, in
// the declaration editor and in the issued-documents window of a declared
// service. Each check reads the row's cells and answers the first rule that
// fails (nothing when the row passes); it shows nothing and writes nothing.
// mostrarFalha shows the answer the way the windows do.
//
// A cell is read either as the text typed or as the value the grid parsed it
// into (a QDate, a double); both forms give the same answer.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>

namespace kvo {

// The cells of an issued-invoice row. The window's grid has the withheld ISS
// too; the editor's leaves it Null.
struct CelulasNotaEmitida {
    QVariant situacao;       // code, one letter
    QVariant emissao;
    QVariant serie;
    QVariant subSerie;
    QVariant numero;
    QVariant tipoDocumento;  // code
    QVariant valor;
    QVariant aliquota;
    QVariant valorISS;
    QVariant atividade;      // code
    QVariant tomador;        // CPF or CNPJ, masked or not
    // A stored row whose rate cell was not typed in (aliquotaIntocada): the
    // save keeps the stored rate as it is, judged by no rule made after it
    // was stored.
    bool aliquotaIntocada = false;
};

struct LinhaGrade;
// Whether the grid row is a stored one whose rate cell, column `coluna`,
// still holds its stored rate `gravada` (not blank): not typed in, or
// typed again as the very rate stored.
bool aliquotaIntocada(const LinhaGrade* linha, int coluna, const QVariant& gravada);

// A cell that chooses the rule a row's rate answers to (the provider's
// municipality, its Simples answer, the withholding), with its stored value.
// `codigo` reads a value as the code it stands for (a letter typed for a
// municipality as that municipality's code); without it the value is read
// as its text in capitals.
struct CelulaDaRegra {
    int coluna;
    QVariant gravada;
    QString (*codigo)(const QVariant&) = nullptr;
};
// The same, and only while every cell of `regra` still stands for what is
// stored: once another cell changes the rule (a provider of another
// municipality turned local), the rate nobody typed again is judged by the
// rule that now applies, as a typed one is.
bool aliquotaIntocada(const LinhaGrade* linha, int coluna, const QVariant& gravada,
                      std::initializer_list<CelulaDaRegra> regra);

// How a refusal is shown.
enum class FormaFalha {
    Aviso,   // exclamation, OK, the application's title
    Simples, // OK only, no icon, the application's title
    Serie,   // one critical box per broken série rule (the série check's own boxes)
    Mostrada, // the check that failed has already spoken (a question answered No)
};

struct FalhaRegra {
    QString mensagem;         // the message (the first série rule for FormaFalha::Serie)
    FormaFalha forma = FormaFalha::Aviso;
    QStringList mensagensSerie;
};

// Lookups the rules need, injected so the rules stay pure.
struct ConsultasRegrasNota {
    // The rate is a row of the rate table.
    std::function<bool(double)> existeAliquota;
    // The broken série rules of (document type, série, sub-série, year), in order.
    std::function<QStringList(const QString&, const QString&, const QString&, int)> regrasSerie;
    // The program's lookups on the open database.
    static ConsultasRegrasNota doBanco();
};

// What the editor's rules read besides the row.
struct ContextoNotaEditor {
    int mmRef = 0;
    int aaRef = 0;
    int aaRefDeclaracao = 0;          // the open declaration's aaRef
    QString tipoDeclaracao;           // the declaration's stTipoServicoPrestado
    QString tipoServicoContribuinte;  // the service type chosen in the taxpayer area
    bool simples = false;             // "Optante Simples Nacional ?" answered "Sim"
    bool semMovimento = false;        // "É Sem Movimento?" answered "Sim"
    QString cnpjDeclarante;           // the declarant's CNPJ/CPF as shown
    ConsultasRegrasNota consultas;
};

// What the issued-documents window's rules read besides the row.
struct ContextoNotaJanela {
    int mmRef = 0;
    int aaRef = 0;
    int aaRefDeclaracao = 0;
    QString tipoDeclaracao;
    bool simples = false;             // the editor's Simples answer, read live
    bool semMovimento = false;        // the editor's no-movement answer, read live
    QString tipoServico;              // the declared service's kind ("CS", "OC", ...)
    bool cupomFiscal = false;         // the service is of kind "OC" or "OP"
    bool colunaISSVisivel = false;    // the window shows its withheld-ISS column
    // The window shows no rate column: each invoice takes the service's own
    // rate, whatever rate its kind allows (another municipality's, one
    // stored before the table).
    bool aliquotaDoServico = false;
    qint64 cnpjBase = 0;              // the declarant's key
    int cnpjFilial = 0;
    int cnpjDigito = 0;
    ConsultasRegrasNota consultas;
};

std::optional<FalhaRegra> RegrasNotaEmitidaEditor(const CelulasNotaEmitida& celulas, const ContextoNotaEditor& contexto);
std::optional<FalhaRegra> RegrasNotaEmitidaJanela(const CelulasNotaEmitida& celulas, const ContextoNotaJanela& contexto);

// A rate cell holding a number the files cannot carry (0,00 to 99,99 %, two
// decimals at most) is refused; an empty cell or a non-number is left to the
// grid's other rules.
std::optional<FalhaRegra> RegraAliquotaNosArquivos(const QVariant& aliquota);

// Shows the refusal through the message service.
void mostrarFalha(const FalhaRegra& falha);
// True when the rules refused nothing; a refusal is shown and answers false.
bool semFalha(const std::optional<FalhaRegra>& falha);

// Cell readers shared by the rules and the row writer.
namespace celula {
// The cell as text, trimmed: a date as dd/mm/yyyy, a number in pt-BR.
QString texto(const QVariant& v);
bool vazia(const QVariant& v);
// The number a cell stands for: a parsed number as it is, typed text read by
// the definition of the cell's kind (an amount, a rate, a whole number).
std::optional<double> valor(const QVariant& v);
std::optional<double> aliquota(const QVariant& v);
std::optional<double> inteiro(const QVariant& v);
// The date a cell stands for (typed dd/mm/yyyy, or a parsed date).
std::optional<QDate> data(const QVariant& v);
// The integer part of the amount has more than 12 digits.
bool inteiroLongo(const QVariant& v);
}  // namespace celula

}  // namespace kvo
