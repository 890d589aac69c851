#pragma once
// Where the user set the values of the taxpayer export file: for every
// field of the registry and declaration windows that the user sets (a box,
// a pair of Sim/Não options, a list, a check mark, a column of a grid), the
// window and the control's caption, so that a refusal of the export can say
// what to mend rather than only the file's field name.

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace kvo {

class Database;

// How the user sets the value.
enum class TipoControle {
    Caixa,   // a text box, captioned by a label or its frame
    Opcoes,  // options (Sim/Não), captioned by their frame
    Lista,   // a drop-down list, captioned by a label or its frame
    Marca,   // a check box, by its own text
    Coluna,  // a column of the window's grid, by its header
};

struct CaixaDigitada {
    const char* janela;  // the window, and the button of it that shows the control
    const char* quadro;  // the caption of the frame around the control, or nullptr
    const char* caixa;   // the control's caption
    TipoControle tipo = TipoControle::Caixa;
};

// Every entry of the table, for the test that finds each caption in its window.
struct CampoCaixa {
    int secao;
    const char* coluna;
    CaixaDigitada caixa;
};
std::vector<CampoCaixa> CaixasArquivoContribuinte();

// The box of the field `coluna` of section `secao` (0 for the
// identification line), the first where several windows set it, or
// nothing for a field no box fills.
std::optional<CaixaDigitada> CaixaDoCampo(int secao, const QString& coluna);

// How a declared service sets its issued invoices (section 10): whether
// each invoice carries its own rate (else every invoice takes the
// service's), and whether the service's client is every invoice's buyer.
// Such an invoice is typed in the service's own invoice list, not in the
// declaration's invoice grid.
struct ServicoDaNota {
    bool aliquotaPorNota = false;
    bool clienteDoServico = false;
};

// How the declared service `sqServico` (null or blank for none) sets an
// issued invoice of it, as its stored kind says; nothing for an invoice of
// no declared service. Both the export and the delivery file ask it of each
// issued invoice they refuse.
std::optional<ServicoDaNota> ServicoDaNotaEmitida(Database& db, const QVariant& sqServico);

// The control of the field `coluna` of an issued invoice of such a service:
// the service's box for what the service sets (the rate, the buyer), the
// column of the service's invoice list otherwise; nothing for a field no
// control sets.
std::optional<CaixaDigitada> CaixaNotaDoServico(const QString& coluna, const ServicoDaNota& servico);

// The rate of an issued invoice (section 10) of a declared service: the
// service's "(%) Alíquota", which every invoice of the service takes when
// the service is stored, or, for a service whose invoices each carry their
// own rate (`aliquotaPorNota`), the rate column of the service's invoices.
CaixaDigitada CaixaAliquotaNotaDoServico(bool aliquotaPorNota);

// Which window holds an economic movement row (section 12): the
// declaration's movement, an education declaration's, or the movement of a
// declared service's documents window.
enum class JanelaMovimento { Declaracao, Educacao, Servico };

// The window a row lives in, where the windows that set a field are more
// than one: a declared service's issued invoice (section 10) or a movement
// (section 12). Empty: every window that sets the field.
struct LugarDaLinha {
    std::optional<ServicoDaNota> nota;
    std::optional<JanelaMovimento> movimento;

    LugarDaLinha() = default;
    LugarDaLinha(std::nullopt_t) {}
    LugarDaLinha(const std::optional<ServicoDaNota>& servico) : nota(servico) {}
    LugarDaLinha(JanelaMovimento janela) : movimento(janela) {}
};

// The window of the movement of service `sqServico` (null or blank for
// none) in a declaration of the service type `tipoDeclaracao`.
JanelaMovimento JanelaDoMovimento(const QVariant& sqServico, const QString& tipoDeclaracao);

// The window whose grid lists a document of sections 7 to 10 (a material,
// subcontract or production note, a service taken, an issued invoice), as
// the refusals name windows: an issued invoice of a declared service is
// listed by the service's window, one of none by the declaration's; a
// subcontract note of a publicity type by the production map.
QString JanelaDoDocumento(int secao, bool doServico, bool producao);

// " Esse valor vem da caixa "…" [do quadro "…"] da janela …." for the
// field (das opções "…", da lista "…", da marca "…", da coluna "…" da grade
// for the other controls), or "". A field that several windows set names
// each: " Esse valor vem da coluna "…" da grade da janela …, … ou …".
// `lugar`: the window the row lives in (the service an issued invoice
// belongs to, whose windows set it; the window of a movement).
QString OndeCorrigir(int secao, const QString& coluna, const LugarDaLinha& lugar = {});

// For a field the program computes from what the user types (an issued
// invoice's ISS where no column takes it, a movement's taxable revenue): " Esse
// valor é calculado a partir das caixas "…" e "…" da janela …. " and how to
// have it computed again there; "" for any other field. `lugar` as above.
QString OndeRecalcular(int secao, const QString& coluna, const LugarDaLinha& lugar = {});

// The control of the field as the object of a sentence ("a coluna "…" da
// grade da janela …", "a caixa "…" da janela …", each window that sets it
// joined by "ou"), or "" for a field no control sets.
QString ControleDoCampo(int secao, const QString& coluna, const LugarDaLinha& lugar = {});

// The field `coluna` of section `secao` as a refusal names it to the user,
// never by its column: the caption of the control that sets it ("\"Número\"
// do quadro \"Nota Substituta\""), or, for a field no control sets (a total,
// a key, a mark the program keeps), what it holds ("\"ISS Total\"").
// `secoes`: the sections where a record of the delivery file has its
// fields (its identification line those of 0, 1 and 4), the control of any
// first. Every field of both files has a name (a test holds it).
QString NomeDoCampo(int secao, const QString& coluna, const LugarDaLinha& lugar = {});
QString NomeDoCampo(const QList<int>& secoes, const QString& coluna, const LugarDaLinha& lugar = {});

// The same for every field of the section whose name the text mentions
// (a refusal that names several fields): each box once, or "".
QString OndeCorrigirNoTexto(int secao, const QString& texto, const LugarDaLinha& lugar = {});

// The row of section `secao` (5 to 14) for the user: the document by its
// number and its provider, the service by its number and description, the
// compensation by its month. `valor(coluna)` answers the row's value of a
// column (Null for one the caller does not have).
QString QuemNaSecao(int secao, const std::function<QVariant(const char*)>& valor);

}  // namespace kvo
