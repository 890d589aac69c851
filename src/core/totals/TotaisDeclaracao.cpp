#include "core/totals/TotaisDeclaracao.h"

#include "core/db/BancoDados.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/totals/ConsultasArmazenadas.h"
#include "core/totals/ValoresNaoNumero.h"
#include "platform/Money.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <tuple>
#include <iterator>
#include <limits>

namespace kvo {

namespace {

namespace va = valor_armazenado;
constexpr double kSemFigura = std::numeric_limits<double>::quiet_NaN();

// A stored amount, ISS or rate as a sum takes it, by its one verdict
// (valor_armazenado::numeroLido): a Null adds 0, which changes no sum, as
// leaving it out would not; infinity makes the sum no finite number, as the
// engine's sum makes it; a text or blob no number reads makes no figure
// (NaN), never 0, and a total over it is stored as none.
double somavel(const RowView::Typed& lido) { return va::numeroLido(lido); }

// Every document table is read in one pass: each amount is a sum over the
// declaration's rows that a CASE keeps or leaves out, so a row counts exactly
// where a statement with that filter would count it (a Null flag or a Null
// factor leaves the row out) and a sum over no row reads as 0. The flags and
// situations are one-letter codes: compared without regard to case by the
// engine's own ASCII folding, not by the accent-folding text collation, which
// would be called back for every comparison of every row.
// The issued invoices are the bulk of a declaration: their twelve sums are
// added here over one plain read of situation, amount and ISS (from the index
// that carries them), each sum over the rows whose situation is in its list,
// in the order the engine reads the rows, as a statement of twelve CASE sums
// adds them, without the engine evaluating twelve CASEs per row.
struct SomaNotas {
    const char* nome;
    std::initializer_list<Codigo> situacoes;
    bool iss;  // the ISS, else the service amount
};
namespace Sit = SituacaoNota;
constexpr SomaNotas kSomasNotas[] = {
    {"issD", {Sit::RetidoCupomFiscal}, true},
    {"valorD", {Sit::RetidoCupomFiscal}, false},
    {"faturadoSG",
     {Sit::Proprio, Sit::Retido, Sit::ImuneIsento, Sit::Estimativa, Sit::NaoIncidencia, Sit::SimplesNacional},
     false},
    {"faturadoAD",
     {Sit::Proprio, Sit::Retido, Sit::ImuneIsento, Sit::Estimativa, Sit::EnsinoFundamental, Sit::NaoIncidencia,
      Sit::SimplesNacional},
     false},
    {"baseSG", {Sit::Proprio, Sit::Retido}, false},
    {"baseAD", {Sit::Proprio, Sit::Retido, Sit::EnsinoFundamental}, false},
    {"issRetido", {Sit::Retido, Sit::RetidoCupomFiscal}, true},
    {"receitaRetida", {Sit::Retido, Sit::RetidoCupomFiscal}, false},
    {"issProprioSG", {Sit::Proprio}, true},
    {"baseProprioSG", {Sit::Proprio}, false},
    {"issProprioAD", {Sit::Proprio, Sit::EnsinoFundamental}, true},
    {"baseProprioAD", {Sit::Proprio, Sit::EnsinoFundamental}, false},
};
constexpr std::size_t kNumSomasNotas = std::size(kSomasNotas);

struct NotasSomadas {
    std::array<double, kNumSomasNotas> valores{};
    double operator[](const char* nome) const {
        for (std::size_t i = 0; i < kNumSomasNotas; ++i)
            if (qstrcmp(kSomasNotas[i].nome, nome) == 0) return valores[i];
        return 0.0;
    }
};

NotasSomadas somarNotas(const ChaveDeclaracao& chave) {
    // For each situation letter, which sums take the row.
    std::array<std::array<bool, kNumSomasNotas>, 26> entra{};
    for (std::size_t i = 0; i < kNumSomasNotas; ++i)
        for (Codigo s : kSomasNotas[i].situacoes) entra[static_cast<std::size_t>(s.at(0).toLatin1() - 'A')][i] = true;
    NotasSomadas n;
    // Summed inside the engine's own walk of the index: no row comes back.
    banco().accumulate(
        QStringLiteral("SELECT acumular(stSituacaoNotaFiscal, vlServicoNFiscalEmit, vlISSNFiscalEmit) "
                       "FROM NotaFiscalEmitida WHERE ") +
            ChaveDeclaracao::filtro(),
        chave.valores(), [&](const AccumulatedRow& row) {
            // A situation is one letter, compared without regard to case; a
            // Null or any other text is in no list.
            const RowView::Typed situacao = row.typed(0);
            if (situacao.type != RowView::ColumnType::Text || situacao.text.size() != 1) return;
            const char letra = static_cast<char>(situacao.text[0] & ~0x20);  // ASCII upper case
            if (letra < 'A' || letra > 'Z') return;
            const auto& somas = entra[static_cast<std::size_t>(letra - 'A')];
            // A sum that starts at +0 never becomes -0 by a Null's 0.
            const double valores[2] = {somavel(row.typed(1)), somavel(row.typed(2))};
            for (std::size_t i = 0; i < kNumSomasNotas; ++i)
                if (somas[i]) n.valores[i] += valores[kSomasNotas[i].iss];
        });
    return n;
}

// A construction or publicity declaration reads one amount of its notes: the
// cost of a pass is mostly the sums each row goes through, so it has its own.
const QString kNotasEmitidasObras =
    QStringLiteral("SELECT sum(CASE WHEN stSituacaoNotaFiscal COLLATE NOCASE NOT IN ") +
    sqlCodigos({SituacaoNota::Cancelada, SituacaoNota::MovimentoEconomico, SituacaoNota::RetidoMovimentoEconomico,
                SituacaoNota::Extraviada, SituacaoNota::RetidoCupomFiscal, SituacaoNota::CupomFiscal}) +
    QStringLiteral(" THEN vlServicoNFiscalEmit END) AS faturadoCC FROM NotaFiscalEmitida WHERE ");

// The coupons and the received invoices are summed the same way, over one
// typed read of their flags and amounts, each sum over the rows whose flags
// are as a statement's CASE would ask: `flag COLLATE NOCASE = 'S'`, or
// `<> 'S'`, where a Null flag is neither.
enum Marca : unsigned { Nula = 1, S = 2, Outra = 4, Qualquer = Nula | S | Outra, NaoS = Outra };

Marca marcaLida(const AccumulatedRow& row, int coluna) {
    const RowView::Typed t = row.typed(coluna);
    if (t.type == RowView::ColumnType::Null) return Nula;
    // The engine compares the flag's text: a number is never "S".
    return t.type == RowView::ColumnType::Text && t.text.size() == 1 && (t.text[0] | 0x20) == 's' ? S : Outra;
}

struct SomaMarcada {
    const char* nome;
    unsigned marcas[2];  // the states each flag column may be in
    int valor;           // the amount column added, after the flag columns
};

struct SomasMarcadas {
    const SomaMarcada* somas = nullptr;
    std::size_t quantas = 0;
    std::array<double, 8> valores{};
    bool semFigura = false;  // a row held a value no number reads
    double operator[](const char* nome) const {
        for (std::size_t i = 0; i < quantas; ++i)
            if (qstrcmp(somas[i].nome, nome) == 0) return valores[i];
        return 0.0;
    }
};

// `argumentos` are two flag columns, then the stored amounts, of the rows
// of `tabela`, in the order the engine reads them; each amount is added as
// its verdict takes it (somavel). `derivar(valores, lidos)` may then set the
// amounts a row adds from those stored ones.
template <std::size_t N, class Derivar>
SomasMarcadas somarMarcadas(const char* argumentos, const char* tabela, const ChaveDeclaracao& chave,
                            const SomaMarcada (&somas)[N], Derivar&& derivar) {
    static_assert(N <= std::tuple_size_v<decltype(SomasMarcadas::valores)>);
    SomasMarcadas r{somas, N, {}};
    banco().accumulate(QStringLiteral("SELECT acumular(%1) FROM %2 WHERE ")
                               .arg(QLatin1String(argumentos), QLatin1String(tabela)) +
                           ChaveDeclaracao::filtro(),
                       chave.valores(), [&](const AccumulatedRow& row) {
                           const unsigned m0 = marcaLida(row, 0), m1 = marcaLida(row, 1);
                           double valores[4];
                           RowView::Typed lidos[4];
                           const int colunas = std::min(row.count() - 2, 4);
                           for (int c = 0; c < colunas; ++c) {
                               lidos[c] = row.typed(2 + c);
                               valores[c] = somavel(lidos[c]);
                               if (std::isnan(valores[c])) r.semFigura = true;
                           }
                           derivar(valores, lidos);
                           for (std::size_t i = 0; i < N; ++i)
                               if ((somas[i].marcas[0] & m0) && (somas[i].marcas[1] & m1))
                                   r.valores[i] += valores[somas[i].valor];
                       });
    return r;
}

SomasMarcadas somarCupons(const ChaveDeclaracao& chave) {
    // Flags: estimate regime, education service. Amounts: base, its ISS.
    static const SomaMarcada somas[] = {
        {"valor", {Qualquer, Qualquer}, 0},
        {"issSemEstimativa", {NaoS, Qualquer}, 1},
        {"valorSemEstimativa", {NaoS, Qualquer}, 0},
        {"valorSemEducacao", {Qualquer, NaoS}, 0},
        {"issSemEducacaoEstimativa", {NaoS, NaoS}, 1},
        {"valorSemEducacaoEstimativa", {NaoS, NaoS}, 0},
    };
    // The ISS as the engine's `base * rate / 100` gives it, of the stored
    // base and rate by their verdicts: none where either is Null.
    return somarMarcadas("flEstimativaCupomFiscal, flServicoEducacao, vlBaseCalculoISSCupom, pcAliquotaISS",
                         "CupomEmitido", chave, somas, [](double* valores, const RowView::Typed* lidos) {
                             const bool nulo = lidos[0].type == RowView::ColumnType::Null ||
                                               lidos[1].type == RowView::ColumnType::Null;
                             valores[1] = nulo ? 0.0 : valores[0] * valores[1] / 100;
                         });
}

SomasMarcadas somarRecebidas(const ChaveDeclaracao& chave) {
    // One flag, ISS withheld (read twice); amounts: service, withheld ISS.
    static const SomaMarcada somas[] = {
        {"issRetido", {S, Qualquer}, 1},
        {"baseRetida", {S, Qualquer}, 0},
        {"total", {Qualquer, Qualquer}, 0},
    };
    return somarMarcadas("flISSRetidoNFiscalRec, flISSRetidoNFiscalRec, vlServicoNFiscalRec, vlISSRetidoNFiscalRec",
                         "NotaFiscalRecebida", chave, somas, [](double*, const RowView::Typed*) {});
}

const QString kMovimento = QStringLiteral(
    "SELECT "
    "sum(vlReceitaTributavel + vlReceitaSujeitoRetencao) AS receitaTotal, "
    "sum(CASE WHEN flEstimativaMovEconomico COLLATE NOCASE <> 'S' THEN vlReceitaTributavel END) AS tributavelSemEstimativa, "
    "sum(vlReceitaSujeitoRetencao) AS receitaRetida, "
    "sum(vlReceitaSujeitoRetencao * pcAliquotaISS / 100) AS issRetido, "
    "sum(CASE WHEN flEstimativaMovEconomico COLLATE NOCASE <> 'S' THEN vlReceitaTributavel * pcAliquotaISS / 100 END) AS issSemEstimativa, "
    "sum(coalesce(vlMesAtual, 0) + coalesce(vlReceitaAntecipada, 0) + coalesce(vlAtrasado, 0)) AS faturadoED, "
    "sum(vlMesAtual) AS mesAtual, "
    "sum(vlReceitaTributavel * pcAliquotaISS / 100) AS issTributavel, "
    "sum(vlReceitaTributavel) AS tributavel "
    "FROM MovimentoEconomico WHERE ");

const QString kForaCO = sqlCodigo(TipoServicoDeclarado::ConstrucaoOutrosMunicipios);
const QString kSubEmpreitadas =
    QStringLiteral(
        "SELECT "
        "sum(NFS.vlServicoSubEmp) AS total, "
        "sum(CASE WHEN NFS.flISSRetidoNFSubEmp COLLATE NOCASE = 'S' THEN NFS.vlISSRetidoSubEmp END) AS issRetido, "
        "sum(CASE WHEN NFS.flISSRetidoNFSubEmp COLLATE NOCASE = 'S' THEN NFS.vlServicoSubEmp END) AS baseRetida, "
        "sum(CASE WHEN NFS.flISSRetidoNFSubEmp COLLATE NOCASE = 'S' AND SP.stTipoServico COLLATE NOCASE <> ") +
    kForaCO +
    QStringLiteral(" THEN NFS.vlISSRetidoSubEmp END) AS issRetidoSemCO, "
                   "sum(CASE WHEN NFS.flISSRetidoNFSubEmp COLLATE NOCASE = 'S' AND SP.stTipoServico COLLATE NOCASE <> ") +
    kForaCO +
    QStringLiteral(" THEN NFS.vlServicoSubEmp END) AS baseRetidaSemCO "
                   "FROM NotaServicoSubEmpreitado NFS LEFT JOIN ServicoPrestado SP ON NFS.sqServico = SP.sqServico "
                   "WHERE ");

// The stored amounts, ISS and rates an engine's sum reads, by table: where
// one of the declaration's is a text or blob no number reads (which the
// engine's sum would take as 0), each sum over the table is no figure.
struct Lidos {
    const char* tabela;
    std::initializer_list<const char*> colunas;
};

QStringList colunasLidas(const Lidos& l) {
    QStringList colunas;
    for (const char* c : l.colunas) colunas << QLatin1String(c);
    return colunas;
}

bool ilegivel(const ChaveDeclaracao& chave, std::initializer_list<Lidos> lidos) {
    for (const Lidos& l : lidos)
        if (temValorIlegivel(banco(), QLatin1String(l.tabela), colunasLidas(l), chave)) return true;
    return false;
}

const Lidos kLidosMovimento{"MovimentoEconomico",
                            {"vlReceitaTributavel", "vlReceitaSujeitoRetencao", "pcAliquotaISS", "vlMesAtual",
                             "vlReceitaAntecipada", "vlAtrasado"}};
const Lidos kLidosSubEmpreitadas{"NotaServicoSubEmpreitado", {"vlServicoSubEmp", "vlISSRetidoSubEmp", "pcAliquotaISS"}};

struct Somas {
    Recordset rs;
    bool semFigura = false;
    double operator[](const char* coluna) const {
        return semFigura ? kSemFigura : rs.number(QString::fromLatin1(coluna));
    }
};

// The sums of `cabeca` ("SELECT sum(...) AS ... FROM ... WHERE "), and in
// the same pass whether a row holds one of `lidos` as a text or blob; only
// then are those rows judged by their verdict (a text a box reads is a
// number).
Somas somar(const QString& cabeca, const ChaveDeclaracao& chave, const Lidos& lidos, const QString& alias = {}) {
    QStringList suspeitos;
    const QString prefixo = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    for (const QString& c : colunasLidas(lidos))
        suspeitos << QStringLiteral("typeof(%1%2) IN ('text', 'blob')").arg(prefixo, c);
    QString sql = cabeca;
    sql.insert(sql.indexOf(QStringLiteral(" FROM ")),
               QStringLiteral(", max(") + suspeitos.join(QStringLiteral(" OR ")) + QStringLiteral(") AS suspeitoTexto"));
    Somas s{banco().query(sql + ChaveDeclaracao::filtro(alias), chave.valores())};
    s.rs.moveFirst();
    s.semFigura = s.rs.integer(QStringLiteral("suspeitoTexto")) != 0 && ilegivel(chave, {lidos});
    return s;
}

double naoNegativo(double v) { return v < 0 ? 0.0 : v; }
// What the screens show and read back: the sum rounded to the cent.
double centavos(double v) { return arredondar(v, 2); }

struct Totais {
    double vlTotalFaturado = 0, vlReceitaSujeitoRetencao = 0, vlBaseCalculoISSTotal = 0, vlBaseCalculoProprio = 0,
           vlISSProprioDeclarado = 0, vlISSTotal = 0, vlISSRetidoTerceiro = 0, vlBaseCalculoRetido = 0,
           vlISSRetidoDeclarado = 0, vlTotalNotaRecebida = 0, vlMaterialTotal = 0, vlSubEmpProdTotal = 0;
};

// Whether a row of `tabela` matches `filtro`: the totals a row already
// holds are only read. A statement that writes takes the database's write
// lock even where it changes no row, so another program's open transaction
// would stop a refresh that has nothing to store, and a folder that allows no
// new file would refuse the journal of a write that writes nothing.
bool difere(const QString& tabela, const QString& filtro, const Params& parametros) {
    return !banco().query(QStringLiteral("SELECT 1 FROM ") + tabela + QStringLiteral(" WHERE ") + filtro +
                              QStringLiteral(" LIMIT 1"),
                          parametros)
                .isEmpty();
}

void gravar(const ChaveDeclaracao& chave, const Totais& t) {
    const Params valores{t.vlTotalFaturado, t.vlReceitaSujeitoRetencao, t.vlBaseCalculoISSTotal,
                         t.vlBaseCalculoProprio, t.vlISSProprioDeclarado, t.vlISSTotal, t.vlISSRetidoTerceiro,
                         t.vlBaseCalculoRetido, t.vlISSRetidoDeclarado, t.vlTotalNotaRecebida, t.vlMaterialTotal,
                         t.vlSubEmpProdTotal};
    // Totals that did not change are not written again: opening a
    // declaration recomputes them, and a write of equal values would still
    // cost a commit that waits for the disk.
    const QString mudou = ChaveDeclaracao::filtro() +
                          QStringLiteral(" AND NOT (vlTotalFaturado IS ? AND vlReceitaSujeitoRetencao IS ? AND "
                                         "vlBaseCalculoISSTotal IS ? AND vlBaseCalculoProprio IS ? AND "
                                         "vlISSProprioDeclarado IS ? AND vlISSTotal IS ? AND vlISSRetidoTerceiro IS ? "
                                         "AND vlBaseCalculoRetido IS ? AND vlISSRetidoDeclarado IS ? AND "
                                         "vlTotalNotaRecebida IS ? AND vlMaterialTotal IS ? AND vlSubEmpProdTotal IS ?)");
    if (!difere(QStringLiteral("Declaracao"), mudou, chave.valores() + valores)) return;
    banco().execute(QStringLiteral("UPDATE Declaracao SET vlTotalFaturado = ?, vlReceitaSujeitoRetencao = ?, "
                                   "vlBaseCalculoISSTotal = ?, vlBaseCalculoProprio = ?, vlISSProprioDeclarado = ?, "
                                   "vlISSTotal = ?, vlISSRetidoTerceiro = ?, vlBaseCalculoRetido = ?, "
                                   "vlISSRetidoDeclarado = ?, vlTotalNotaRecebida = ?, vlMaterialTotal = ?, "
                                   "vlSubEmpProdTotal = ? WHERE ") +
                        mudou,
                    valores + chave.valores() + valores);
}

Totais geralOuEnsino(const ChaveDeclaracao& chave, const QString& tipo) {
    const NotasSomadas nf = somarNotas(chave);
    const SomasMarcadas cp = somarCupons(chave);
    const Somas mv = somar(kMovimento, chave, kLidosMovimento);
    const SomasMarcadas rc = somarRecebidas(chave);
    const Somas se = somar(kSubEmpreitadas, chave, kLidosSubEmpreitadas, QStringLiteral("NFS"));
    Totais t;
    double issProprio, baseProprio, issRetidoClientes;
    if (tipo == TipoServicoPrestado::ServicosGerais) {
        t.vlTotalFaturado = nf["faturadoSG"] + cp["valor"] + mv["receitaTotal"];
        t.vlBaseCalculoISSTotal = nf["baseSG"] + cp["valorSemEstimativa"] + mv["tributavelSemEstimativa"] + mv["receitaRetida"];
        issRetidoClientes = nf["issRetido"] + mv["issRetido"];
        t.vlReceitaSujeitoRetencao = nf["receitaRetida"] + mv["receitaRetida"];
        issProprio = nf["issProprioSG"] + cp["issSemEstimativa"] + mv["issSemEstimativa"];
        baseProprio = nf["baseProprioSG"] + cp["valorSemEstimativa"] + mv["tributavelSemEstimativa"];
    } else {
        const bool ensino = tipo == TipoServicoPrestado::Educacao;
        const double movimento = ensino ? mv["faturadoED"] : mv["mesAtual"];
        const double baseMovimento = ensino ? mv["receitaTotal"] : mv["mesAtual"];
        t.vlTotalFaturado = nf["faturadoAD"] + cp["valorSemEducacao"] + movimento;
        t.vlBaseCalculoISSTotal = nf["baseAD"] + cp["valorSemEducacaoEstimativa"] + baseMovimento;
        issRetidoClientes = nf["issRetido"] + mv["issRetido"];
        t.vlReceitaSujeitoRetencao = nf["receitaRetida"] + mv["receitaRetida"];
        issProprio = nf["issProprioAD"] + cp["issSemEducacaoEstimativa"] + mv["issTributavel"];
        baseProprio = nf["baseProprioAD"] + cp["valorSemEducacaoEstimativa"] + mv["tributavel"];
    }
    t.vlISSRetidoTerceiro = issRetidoClientes;
    t.vlISSProprioDeclarado = issProprio - nf["issD"];
    t.vlBaseCalculoProprio = baseProprio - nf["valorD"];
    t.vlISSTotal = issProprio + issRetidoClientes - nf["issD"];
    t.vlISSRetidoDeclarado = rc["issRetido"];
    t.vlBaseCalculoRetido = rc["baseRetida"];
    t.vlTotalNotaRecebida = rc["total"] + se["total"];
    return t;
}

Totais naoPrestador(const ChaveDeclaracao& chave) {
    const SomasMarcadas rc = somarRecebidas(chave);
    const Somas se = somar(kSubEmpreitadas, chave, kLidosSubEmpreitadas, QStringLiteral("NFS"));
    Totais t;
    t.vlISSRetidoDeclarado = rc["issRetido"];
    t.vlBaseCalculoRetido = rc["baseRetida"];
    t.vlTotalNotaRecebida = rc["total"] + se["total"];
    return t;
}

Totais obrasOuPublicidade(const ChaveDeclaracao& chave, bool construcao) {
    const Somas nf = somar(kNotasEmitidasObras, chave,
                           {"NotaFiscalEmitida", {"vlServicoNFiscalEmit", "vlISSNFiscalEmit", "pcAliquotaISS"}});
    const SomasMarcadas cp = somarCupons(chave);
    const Somas mv = somar(kMovimento, chave, kLidosMovimento);
    const SomasMarcadas rc = somarRecebidas(chave);
    const Somas se = somar(kSubEmpreitadas, chave, kLidosSubEmpreitadas, QStringLiteral("NFS"));
    Recordset q = abrirConsulta(construcao ? QStringLiteral("ResumoISSCCDeclaracao") : QStringLiteral("ResumoISSPPDeclaracao"),
                                chave.parametros());
    q.moveFirst();
    // The stored queries read the declaration's documents, judged in the
    // passes above, and its declared services.
    const bool semFigura = nf.semFigura || cp.semFigura || mv.semFigura || se.semFigura ||
                           ilegivel(chave, {{"NotaFiscalMaterial", {"vlMaterial"}},
                                            {"DeclaracaoServicoPrestado", {"pcAliquotaISS", "vlSaldoDeducaoInicial"}}});
    auto campo = [&q, semFigura](const char* nome) {
        return semFigura ? kSemFigura : q.eof() ? 0.0 : q.number(QString::fromLatin1(nome));
    };

    Totais t;
    t.vlISSRetidoDeclarado = rc["issRetido"] + (construcao ? se["issRetidoSemCO"] : se["issRetido"]);
    t.vlBaseCalculoRetido = rc["baseRetida"] + (construcao ? se["baseRetidaSemCO"] : se["baseRetida"]);
    t.vlTotalNotaRecebida = rc["total"] + se["total"];
    // Each partial sum is rounded to the cent before they are added.
    t.vlTotalFaturado = centavos(nf["faturadoCC"]) + centavos(cp["valor"]) + centavos(mv["receitaTotal"]);
    t.vlISSProprioDeclarado = naoNegativo(campo("vlISSProprioDeclarado"));
    t.vlBaseCalculoProprio = naoNegativo(campo("vlBaseCalculoProprio"));
    t.vlBaseCalculoISSTotal = naoNegativo(campo("vlBaseCalculoTotal"));
    t.vlISSTotal = naoNegativo(campo("vlISSTotal"));
    t.vlISSRetidoTerceiro = campo("vlISSRetidoTerceiro");
    t.vlReceitaSujeitoRetencao = campo("vlTotalReceitaSujeitoRetencao");
    t.vlMaterialTotal = construcao ? campo("vlMaterialTotal") : 0.0;
    t.vlSubEmpProdTotal = campo("vlSubEmpTotal");
    return t;
}

Totais uniProfissional(const ChaveDeclaracao& chave, TotaisNotasEmitidas& linhaNotas) {
    const Recordset decl = banco().query(
        QStringLiteral("SELECT vlTotalFaturado, vlReceitaSujeitoRetencao FROM Declaracao WHERE ") + ChaveDeclaracao::filtro(),
        chave.valores());
    const Recordset prof = banco().query(
        QStringLiteral("SELECT sum(vlISS) AS valorISS FROM ProfissionaisHabilitados WHERE ") + ChaveDeclaracao::filtro(),
        chave.valores());
    const SomasMarcadas rc = somarRecebidas(chave);
    linhaNotas = somarNotasEmitidas(banco(), chave);
    Totais t;
    // The typed totals by their verdicts.
    const auto digitado = [&](const char* coluna) { return va::numeroLido(decl.value(0, QString::fromLatin1(coluna))); };
    if (!decl.isEmpty()) {
        t.vlTotalFaturado = digitado("vlTotalFaturado");
        t.vlReceitaSujeitoRetencao = digitado("vlReceitaSujeitoRetencao");
    }
    t.vlISSProprioDeclarado = t.vlISSTotal =
        ilegivel(chave, {{"ProfissionaisHabilitados", {"vlISS"}}}) ? kSemFigura
        : prof.isEmpty()                                         ? 0.0
                                                                 : prof.value(0, QStringLiteral("valorISS")).toDouble();
    t.vlISSRetidoDeclarado = rc["issRetido"];
    t.vlBaseCalculoRetido = rc["baseRetida"];
    t.vlTotalNotaRecebida = rc["total"];
    return t;
}

}  // namespace

TotaisNotasEmitidas somarNotasEmitidas(Database& db, const ChaveDeclaracao& chave) {
    // Both sums in one pass over the declaration's invoices.
    Recordset r = db.query(
        QStringLiteral("SELECT sum(CASE WHEN stSituacaoNotaFiscal COLLATE NOCASE IN ") +
            sqlCodigos({SituacaoNota::Proprio, SituacaoNota::Retido, SituacaoNota::AliquotaFixa,
                        SituacaoNota::ImuneIsento, SituacaoNota::Estimativa, SituacaoNota::NaoIncidencia}) +
            QStringLiteral(" THEN vlServicoNFiscalEmit END) AS vlTotalFaturado, "
                           "sum(CASE WHEN stSituacaoNotaFiscal COLLATE NOCASE IN ") +
            sqlCodigos({SituacaoNota::Retido, SituacaoNota::RetidoCupomFiscal}) +
            QStringLiteral(" THEN vlServicoNFiscalEmit END) AS vlRetidoTerceiro FROM NotaFiscalEmitida WHERE ") +
            ChaveDeclaracao::filtro(),
        chave.valores());
    auto soma = [&](const char* nome) -> std::optional<double> {
        if (r.isEmpty() || r.isNull(QString::fromLatin1(nome))) return std::nullopt;
        return r.number(QString::fromLatin1(nome));
    };
    return {soma("vlTotalFaturado"), soma("vlRetidoTerceiro")};
}

std::optional<TotaisNotasEmitidas> AtualizarTotaisDeclaracao(const ChaveDeclaracao& chave, const QString& tipo) {
    Totais t;
    std::optional<TotaisNotasEmitidas> linhaNotas;
    if (tipo == TipoServicoPrestado::Uniprofissional)
        t = uniProfissional(chave, linhaNotas.emplace());
    else if (codigoEm(tipo, {TipoServicoPrestado::ServicosGerais, TipoServicoPrestado::InstituicaoFinanceira,
                             TipoServicoPrestado::Educacao}))
        t = geralOuEnsino(chave, tipo);
    else if (tipo == TipoServicoPrestado::NaoPrestador)
        t = naoPrestador(chave);
    else if (tipo == TipoServicoPrestado::ConstrucaoCivil)
        t = obrasOuPublicidade(chave, true);
    else if (tipo == TipoServicoPrestado::Publicidade)
        t = obrasOuPublicidade(chave, false);
    else
        return std::nullopt;
    gravar(chave, t);
    return linhaNotas;
}

void AtualizarTotaisServico(const ChaveServicoDeclarado& chave, const QString& tipo) {
    const bool construcao = tipo == TipoServicoPrestado::ConstrucaoCivil;
    if (!construcao && tipo != TipoServicoPrestado::Publicidade) return;
    Recordset q = abrirConsulta(construcao ? QStringLiteral("ResumoISSporServicoCC") : QStringLiteral("ResumoISSporServicoPP"),
                                chave.parametros());
    // A service with no row (no document and no balance left) gets the totals
    // of a service without documents: a stale balance must not move on.
    auto campo = [&q](const char* nome) { return q.isEmpty() ? 0.0 : q.value(0, QString::fromLatin1(nome)).toDouble(); };
    const double base = campo("vlBaseCalculoTotal");
    const Params valores{campo("vlMaterialTotal"), campo("vlSubEmpTotal"), campo("vlTotalFaturado"), base,
                         campo("vlISSTotal"), construcao && base < 0 ? base : 0.0, campo("vlISSRetidoTerceiro"),
                         campo("vlISSProprioDeclarado")};
    // As the declaration's: totals that did not change are not written again,
    // nor is the write lock taken for them.
    const QString mudou =
        ChaveServicoDeclarado::filtro() +
        QStringLiteral(" AND NOT (vlMaterial IS ? AND vlSubEmpProd IS ? AND vlServicoTributavel IS ? "
                       "AND vlBaseISSServico IS ? AND vlISSServicoPrestado IS ? AND vlSaldoDeducao IS ? "
                       "AND vlISSRetidoTerceiro IS ? AND vlISSProprioDevido IS ?)");
    if (!difere(QStringLiteral("DeclaracaoServicoPrestado"), mudou, chave.valores() + valores)) return;
    banco().execute(QStringLiteral("UPDATE DeclaracaoServicoPrestado SET vlMaterial = ?, vlSubEmpProd = ?, "
                                   "vlServicoTributavel = ?, vlBaseISSServico = ?, vlISSServicoPrestado = ?, "
                                   "vlSaldoDeducao = ?, vlISSRetidoTerceiro = ?, vlISSProprioDevido = ? WHERE ") +
                        mudou,
                    valores + chave.valores() + valores);
}

std::vector<ChaveServicoDeclarado> ServicosComTotais(Database& db, const ChaveDeclaracao& chave, const QString& tipo) {
    std::vector<ChaveServicoDeclarado> servicos;
    if (!codigoEm(tipo, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade})) return servicos;
    db.forEachRow(QStringLiteral("SELECT sqServico FROM DeclaracaoServicoPrestado WHERE ") + ChaveDeclaracao::filtro() +
                      QStringLiteral(" ORDER BY rowid"),
                  chave.valores(),
                  [&](const RowView& r) { servicos.push_back({chave, r.integer(QStringLiteral("sqServico"))}); });
    return servicos;
}

std::vector<MesDeclarado> MesesAnterioresComServicos(Database& db, const ChaveContribuinte& contribuinte,
                                                     const Competencia& mes) {
    std::vector<MesDeclarado> meses;
    db.forEachRow(
        QStringLiteral("SELECT D.aaRef, D.mmRef, D.stTipoServicoPrestado FROM Declaracao D WHERE ") +
            ChaveContribuinte::filtro(QStringLiteral("D")) +
            QStringLiteral(" AND D.aaRef * 100 + D.mmRef < ? AND EXISTS (SELECT 1 FROM DeclaracaoServicoPrestado S "
                           "WHERE S.aaRef = D.aaRef AND S.mmRef = D.mmRef AND S.nuCNPJCPFBase = D.nuCNPJCPFBase AND "
                           "S.nuCNPJCPFFilial = D.nuCNPJCPFFilial AND S.nuCNPJCPFDigito = D.nuCNPJCPFDigito AND "
                           "S.nuINMBase = D.nuINMBase AND S.nuINMFilial = D.nuINMFilial) ORDER BY D.aaRef, D.mmRef"),
        contribuinte.valores() + Params{mes.numero()}, [&](const RowView& r) {
            meses.push_back({{static_cast<int>(r.integer(QStringLiteral("aaRef"))),
                              static_cast<int>(r.integer(QStringLiteral("mmRef")))},
                             r.text(QStringLiteral("stTipoServicoPrestado")).trimmed()});
        });
    return meses;
}

namespace {

// The months asked of each taxpayer (AAAAMM); every month where the set is
// empty.
using MesesPedidos = std::map<std::tuple<qint64, int, int, qint64, int>, std::set<int>>;

std::tuple<qint64, int, int, qint64, int> ordem(const ChaveContribuinte& c) {
    return {c.nuCNPJCPFBase, c.nuCNPJCPFFilial, c.nuCNPJCPFDigito, c.nuINMBase, c.nuINMFilial};
}

// The months of the taxpayer up to the last one asked whose totals it or a
// later month reads, in order: the months asked and those that declare
// services (every month when none is asked).
void atualizarMeses(Database& db, const ChaveContribuinte& contribuinte, const std::set<int>& pedidos) {
    struct Mes {
        Competencia competencia;
        QString tipo;
    };
    const bool todos = pedidos.empty();
    std::vector<Mes> meses;
    db.forEachRow(
        QStringLiteral("SELECT D.aaRef, D.mmRef, D.stTipoServicoPrestado, EXISTS (SELECT 1 FROM "
                       "DeclaracaoServicoPrestado S WHERE S.aaRef = D.aaRef AND S.mmRef = D.mmRef AND "
                       "S.nuCNPJCPFBase = D.nuCNPJCPFBase AND S.nuCNPJCPFFilial = D.nuCNPJCPFFilial AND "
                       "S.nuCNPJCPFDigito = D.nuCNPJCPFDigito AND S.nuINMBase = D.nuINMBase AND "
                       "S.nuINMFilial = D.nuINMFilial) AS comServicos FROM Declaracao D WHERE ") +
            ChaveContribuinte::filtro(QStringLiteral("D")) +
            QStringLiteral(" AND D.aaRef * 100 + D.mmRef <= ? ORDER BY D.aaRef, D.mmRef"),
        contribuinte.valores() + Params{todos ? std::numeric_limits<int>::max() : *pedidos.rbegin()},
        [&](const RowView& r) {
            const Competencia mes{static_cast<int>(r.integer(QStringLiteral("aaRef"))),
                                  static_cast<int>(r.integer(QStringLiteral("mmRef")))};
            if (todos || pedidos.count(mes.numero()) || r.integer(QStringLiteral("comServicos")) != 0)
                meses.push_back({mes, r.text(QStringLiteral("stTipoServicoPrestado")).trimmed()});
        });
    for (const Mes& m : meses) {
        const ChaveDeclaracao chave{contribuinte, m.competencia};
        AtualizarTotaisDeclaracao(chave, m.tipo);
        for (const ChaveServicoDeclarado& s : ServicosComTotais(db, chave, m.tipo)) AtualizarTotaisServico(s, m.tipo);
    }
}

void atualizarPedidos(Database& db, const MesesPedidos& pedidos) {
    Transaction t(db);
    for (const auto& [c, meses] : pedidos)
        atualizarMeses(db, {std::get<0>(c), std::get<1>(c), std::get<2>(c), std::get<3>(c), std::get<4>(c)}, meses);
    t.commit();
}

}  // namespace

void AtualizarTotaisAteMes(Database& db, const ChaveDeclaracao& ate) {
    atualizarPedidos(db, {{ordem(ate.contribuinte), {ate.competencia.numero()}}});
}

void AtualizarTotaisAteMes(Database& db, const std::vector<MesInscricao>& meses) {
    MesesPedidos pedidos;
    for (const MesInscricao& m : meses)
        db.forEachRow(QStringLiteral("SELECT nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito FROM Declaracao "
                                     "WHERE nuINMBase = ? AND nuINMFilial = ? AND aaRef = ? AND mmRef = ?"),
                      {m.nuINMBase, m.nuINMFilial, m.competencia.aaRef, m.competencia.mmRef}, [&](const RowView& r) {
                          const ChaveContribuinte c{r.integer(QStringLiteral("nuCNPJCPFBase")),
                                                    static_cast<int>(r.integer(QStringLiteral("nuCNPJCPFFilial"))),
                                                    static_cast<int>(r.integer(QStringLiteral("nuCNPJCPFDigito"))),
                                                    m.nuINMBase, m.nuINMFilial};
                          pedidos[ordem(c)].insert(m.competencia.numero());
                      });
    atualizarPedidos(db, pedidos);
}

void AtualizarTotaisContribuinte(Database& db, const ChaveContribuinte& chave) {
    atualizarPedidos(db, {{ordem(chave), {}}});
}

}  // namespace kvo
