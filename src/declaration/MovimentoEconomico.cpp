/*
 * Works the general economic-movement row from the boxes' texts. CalcularMovimentoEconomico only
 * recomputes the shown taxable revenue and ISS. ValidarMovimentoEconomico, for the editor's area,
 * and ValidarMovimentoEconomicoServico, for a declared service's documents window, check the boxes
 * in order and return the first refusal. GravarMovimentoEconomico and
 * GravarMovimentoEconomicoServico then insert sequence 1 or update the sequence they are given.
 * Both writers go through aliquotaAGravar and valorDaCaixa, so a rate or amount box left as the
 * stored row showed it writes the stored value back.
 */
#include "declaration/MovimentoEconomico.h"

#include "core/rules/Aliquota.h"
#include "core/rules/AtividadesAliquotas.h"
#include "core/rules/TipoServicoPrestado.h"
#include "declaration/RegrasArea.h"
#include "platform/Money.h"

namespace kvo {

using namespace regrasArea;

namespace {

// The rate to store: the stored one while the box still shows it, else the
// typed one (Null for a blank box).
QVariant aliquotaAGravar(const QString& texto, const QVariant& gravada) {
    // An untouched box returns the stored value as it is, so a stored rate is never rewritten from
    // its displayed text.
    if (aliquota::intocada(texto, gravada)) return gravada;
    const QString t = texto.trimmed();
    double v = 0;
    // A blank or unreadable rate stores Null, not 0.
    return t.isEmpty() || !taxa(t, &v) ? QVariant() : QVariant(v);
}

// Empty or the "0,00" an empty amount box shows: no amount.
bool semValor(const QString& texto) {
    const QString t = texto.trimmed();
    // Only the exact text "0,00" counts as no amount; "0" or "0,0" go on to be judged as amounts.
    return t.isEmpty() || t == QLatin1String("0,00");
}

}  // namespace

CalculoMovimento CalcularMovimentoEconomico(const CamposMovimento& c) {
    CalculoMovimento r;
    double total = 0, sujeita = 0, aliquota = 0;
    // The taxable box only has to parse; its value is discarded because it is recomputed below.
    if (!quantia(c.receita, &total) || !quantia(c.receitaTributavel) || !taxa(c.aliquota, &aliquota) ||
        !quantia(c.receitaSujeitaRetencao, &sujeita)) {
        // When any box is unreadable, only the ISS text is set, while receitaTributavel stays
        // empty and numerico stays false.
        r.totalISS = QStringLiteral("0,00");
        return r;
    }
    r.numerico = true;
    // Each amount as the box shows it, to the cent, before the difference.
    const double tributavel = arredondar(total, valor_monetario::kCasas) - arredondar(sujeita, valor_monetario::kCasas);
    r.receitaTributavel = formatarNumero(tributavel, kValor);
    // The rate is a percentage: a total of 1000,004 less 200,00 withheld gives 1000,00 − 200,00 =
    // 800,00, and a rate of 5 gives 5 × 800,00 / 100 = 40,00.
    r.totalISS = formatarNumero(aliquota * arredondar(tributavel, valor_monetario::kCasas) / 100.0, kValor);
    return r;
}

std::optional<RecusaArea> ValidarMovimentoEconomico(Database& db, const CamposMovimento& c,
                                                    const SituacaoMovimento& s) {
    // A declaration without movement is refused before any box is read.
    if (s.semMovimento) return recusa("Impossível Incluir Movimento Econômico em uma declaração sem movimento.");
    // Only an "SG" declaration needs an activity, and both the blank item (0) and no choice (-1)
    // fail.
    if (s.tipoServico == TipoServicoPrestado::ServicosGerais && c.cdAtividade <= 0)
        return recusa("Campo Atividades Prestadas é de preenchimento obrigatório.");
    if (semValor(c.receita))
        return recusa("Campo Receita Total na Competência deve ser preenchido com valor diferente de 0(zero). Caso "
                      "não haja movimento econômico cancele a operação e, sendo necessário, exclua o registro.");
    double total = 0;
    if (!quantia(c.receita, &total)) return recusa("Valor de Receita inválido.");
    if (auto r = recusaValor(c.receita, "Receita Total na Competência", "txtReceita", c.receitaGravada)) return r;
    // The withheld box is optional: blank or "0,00" skips all of its checks.
    if (!semValor(c.receitaSujeitaRetencao)) {
        double sujeita = 0;
        if (!quantia(c.receitaSujeitaRetencao, &sujeita))
            return recusa("Valor de Receita Sujeita a Retenção inválido.");
        if (auto r = recusaValor(c.receitaSujeitaRetencao, "Receita Sujeita a Retenção", "txtReceitaSujeitaRetencao",
                                 c.sujeitaGravada))
            return r;
        // Equal amounts pass; only a withheld amount above the total is refused.
        if (sujeita > total)
            return recusa("Receita Sujeita a Retenção deve ser menor que a Receita Total na Competência.");
    }
    const QString aliquota = c.aliquota.trimmed();
    if (!c.estimativa) {
        // A Simples Nacional declaration passes only with a rate text that taxa reads as 0; any
        // other rate is refused with cancelar set, and no further rule runs in either case.
        if (s.simples) {
            double valor = 0;
            if (!taxa(aliquota, &valor) || valor != 0.0) {
                RecusaArea r = recusa("O campo Alíquota não deve ser preenchido.");
                r.cancelar = true;
                return r;
            }
            return std::nullopt;
        }
        if (aliquota.isEmpty()) return recusa("O campo Alíquota deve ser preenchido.");
        // A row stored before the rate table (or its rule) is saved as it is.
        if (aliquota::intocada(aliquota, c.aliquotaGravada)) return std::nullopt;
        double valor = 0;
        // A changed rate passes when it is the stored rate typed again with two decimals, or a
        // rate the Aliquota table holds; the table is queried only when the first test fails.
        if (!taxa(aliquota, &valor) ||
            (!aliquota::redigitadaComDuasCasas(valor, c.aliquotaGravada) &&
             db.query(QStringLiteral("SELECT 1 FROM Aliquota WHERE pcAliquota = ?"), {valor}).isEmpty()))
            return recusa("Alíquota inválida. Selecione um valor da lista de alíquotas.");
    } else if (!aliquota.isEmpty()) {
        // An estimate row must leave the rate blank.
        return recusa("O campo Alíquota não deve ser preenchido.");
    }
    return std::nullopt;
}

void GravarMovimentoEconomico(Database& db, const ChaveDeclaracao& chave, const QString& tipoServico,
                              const CamposMovimento& c, std::optional<qint64> sqAlterado) {
    // The taxable column is total minus withheld as read, so 1000 and 200 store 800.
    const double total = valorDaCaixa(c.receita, c.receitaGravada);
    const double sujeita = valorDaCaixa(c.receitaSujeitaRetencao, c.sujeitaGravada);
    const QString aliquota = c.aliquota.trimmed();
    // A declaration that is not "SG" writes Null for both the estimate flag and the activity.
    const bool sg = tipoServico == TipoServicoPrestado::ServicosGerais;
    // The order matches both the INSERT column list and the UPDATE SET list, and the key values
    // follow.
    const Params valores{
        total,
        total - sujeita,
        sujeita,
        aliquotaAGravar(aliquota, c.aliquotaGravada),
        sg ? QVariant(c.estimativa ? QStringLiteral("S") : QStringLiteral("N")) : QVariant(),
        sg && c.cdAtividade > 0 ? QVariant(c.cdAtividade) : QVariant(),
    };
    // The insert always writes sequence 1, so it is meant only for a declaration that has no
    // general movement row yet.
    if (!sqAlterado) {
        db.execute(QStringLiteral("INSERT INTO MovimentoEconomico (vlMesAtual, vlReceitaTributavel, "
                                  "vlReceitaSujeitoRetencao, pcAliquotaISS, flEstimativaMovEconomico, cdAtividade, "
                                  "aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                                  "nuINMFilial, sqMovimentoEconomico) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                   valores + chave.valores());
        return;
    }
    // The update also matches on the sequence, so it changes only the row the editor opened.
    const int linhas = db.execute(
        QStringLiteral("UPDATE MovimentoEconomico SET vlMesAtual = ?, vlReceitaTributavel = ?, "
                       "vlReceitaSujeitoRetencao = ?, pcAliquotaISS = ?, flEstimativaMovEconomico = ?, "
                       "cdAtividade = ? WHERE ") +
            ChaveDeclaracao::filtro() + QStringLiteral(" AND sqMovimentoEconomico = ?"),
        valores + chave.valores() + Params{*sqAlterado});
    // A row that is gone, or a match of several rows, throws the no-current-record error.
    if (linhas != 1) lancarSemRegistroCorrente();
}

}  // namespace kvo

namespace kvo {

// Same amount rules as the editor's, but an unreadable withheld amount gets the "required" message
// here instead of "invalid".
std::optional<RecusaArea> ValidarMovimentoEconomicoServico(const CamposMovimento& c, bool semMovimento,
                                                           const std::function<bool(double)>& existeAliquota) {
    if (semMovimento) return recusa("Impossível Incluir Movimento Econômico em uma declaração sem movimento.");
    if (semValor(c.receita))
        return recusa("Campo Receita Total na Competência deve ser preenchido com valor diferente de 0(zero). Caso "
                      "não haja movimento econômico cancele a operação e, sendo necessário, exclua o registro.");
    double total = 0;
    if (!quantia(c.receita, &total)) return recusa("Valor de Receita inválido.");
    if (auto r = recusaValor(c.receita, "Receita Total", "txtReceita", c.receitaGravada)) return r;
    if (!semValor(c.receitaSujeitaRetencao)) {
        double sujeita = 0;
        if (!quantia(c.receitaSujeitaRetencao, &sujeita))
            return recusa("Campo Receita Sujeita a Retenção é de preenchimento obrigatório.");
        if (auto r = recusaValor(c.receitaSujeitaRetencao, "Receita Sujeita a Retenção", "txtReceitaSujeitaRetencao",
                                 c.sujeitaGravada))
            return r;
        if (sujeita > total)
            return recusa("Receita Sujeita a Retenção deve ser menor que a Receita Total na Competência.");
    }
    // Unlike the editor's estimate path, a blank rate is always refused here.
    if (c.aliquota.trimmed().isEmpty()) return recusa("Campo Aliquota é de preenchimento obrigatório.");
    double aliquota = 0;
    if (!taxa(c.aliquota.trimmed(), &aliquota)) return recusa("Valor de Aliquota inválido.");
    // The box offers the rate list and shows a stored rate as it is: a rate
    // left as stored is kept, another must be one of the list (or the stored
    // one typed again with two decimals) and one the files carry.
    if (aliquota::intocada(c.aliquota, c.aliquotaGravada)) return std::nullopt;
    // existeAliquota is called only when it was given and the rate is not the stored one typed
    // again with two decimals.
    if (existeAliquota && !aliquota::redigitadaComDuasCasas(aliquota, c.aliquotaGravada) && !existeAliquota(aliquota))
        return RecusaArea{aliquota::mensagemForaDaLista(), {}, false};
    // Even a rate from the list is refused when the files cannot carry it; neither rate refusal
    // names a focus box or sets cancelar.
    if (!AliquotaCabeNosArquivos(aliquota)) return RecusaArea{aliquota::mensagemForaDosArquivos(), {}, false};
    return std::nullopt;
}

void GravarMovimentoEconomicoServico(Database& db, const ChaveDeclaracao& chave, qint64 sqServico,
                                     const CamposMovimento& c, std::optional<qint64> sqAlterado) {
    const double total = valorDaCaixa(c.receita, c.receitaGravada);
    const double sujeita = valorDaCaixa(c.receitaSujeitaRetencao, c.sujeitaGravada);
    // Only four values are written, so an update leaves the row's service, estimate flag and
    // activity as they were.
    const Params valores{total, total - sujeita, sujeita, aliquotaAGravar(c.aliquota, c.aliquotaGravada)};
    if (!sqAlterado) {
        // sqServico fills the last placeholder, ahead of the fixed sequence 1.
        db.execute(QStringLiteral("INSERT INTO MovimentoEconomico (vlMesAtual, vlReceitaTributavel, "
                                  "vlReceitaSujeitoRetencao, pcAliquotaISS, aaRef, mmRef, nuCNPJCPFBase, "
                                  "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, sqServico, "
                                  "sqMovimentoEconomico) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                   valores + chave.valores() + Params{sqServico});
        return;
    }
    const int linhas = db.execute(
        QStringLiteral("UPDATE MovimentoEconomico SET vlMesAtual = ?, vlReceitaTributavel = ?, "
                       "vlReceitaSujeitoRetencao = ?, pcAliquotaISS = ? WHERE ") +
            ChaveDeclaracao::filtro() + QStringLiteral(" AND sqMovimentoEconomico = ?"),
        valores + chave.valores() + Params{*sqAlterado});
    // A row that is gone, or a match of several rows, throws the no-current-record error.
    if (linhas != 1) lancarSemRegistroCorrente();
}

}  // namespace kvo
