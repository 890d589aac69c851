/*
 * Checks and writes the own-ISS summary of a uni-professional declaration.
 * ValidarResumoProfissionais judges the three boxes in a fixed order and stops at the first
 * refusal. GravarResumoProfissionais then updates the declaration's two totals and inserts or
 * updates its ProfissionaisHabilitados row, taking the count and ISS from valoresProfissionais.
 * contagemRecusada and ExcluirContagemSemUso read and delete that same row through the declaration
 * key, for kinds whose page shows no count.
 */
#include "declaration/GravacaoProfissionais.h"

#include "core/rules/NumeroInteiro.h"
#include "declaration/AberturaDeclaracao.h"
#include "declaration/RegrasArea.h"
#include "platform/Money.h"

#include <cmath>

namespace kvo {

using namespace regrasArea;

std::optional<RecusaArea> ValidarResumoProfissionais(const CamposProfissionais& c) {
    // Every refusal up to the withheld amount's own recusaValor puts the focus on the total box,
    // even when the withheld box is the one at fault.
    const char* total = "txtTotalFaturado";
    if (c.totalFaturado.trimmed().isEmpty()) return recusa("Total Faturado é de preenchimento obrigatório.", total);
    if (c.issRetidoTerceiros.trimmed().isEmpty())
        return recusa("Faturado com ISS Retido por Terceiros é de preenchimento obrigatório.", total);
    if (!quantia(c.totalFaturado)) return recusa("Campo Total Faturado inválido.", total);
    if (!quantia(c.issRetidoTerceiros)) return recusa("Campo Faturado com ISS Retido por Terceiros inválido.", total);
    if (auto r = recusaValor(c.totalFaturado, "Total Faturado", total, c.totalFaturadoArmazenado)) return r;
    if (auto r = recusaValor(c.issRetidoTerceiros, "Faturado com ISS Retido por Terceiros", "txtISSRetidoTerceiros",
                             c.issRetidoArmazenado))
        return r;
    // Both boxes passed quantia and recusaValor above, so lerCaixa is taken to yield a value here;
    // the stored amount is passed so a box left as shown reads as stored.
    const double faturado = *valor_monetario::lerCaixa(c.totalFaturado, c.totalFaturadoArmazenado);
    const double retido = *valor_monetario::lerCaixa(c.issRetidoTerceiros, c.issRetidoArmazenado);
    // Equal amounts pass: 100,00 invoiced with 100,00 withheld is accepted, while 100,01 withheld
    // is refused.
    if (retido > faturado) return recusa("Faturado com ISS Retido deve ser menor ou igual ao Total Faturado.", total);
    const auto profissionais = numero_inteiro::lerContagem(c.profissionais);
    // A blank box, an unreadable one and a count of zero all get the same "required" message.
    if (!profissionais || *profissionais == 0)
        return recusa("Número de Profissionais é de preenchimento obrigatório.", "txtnuProfissionais");
    // The box takes no count the files cannot carry (leaving it rounds a
    // fraction in the user's sight).
    if (contagem_profissionais::julgar(QVariant(std::round(*profissionais))).estado ==
        contagem_profissionais::Estado::GrandeDemais)
        return recusa("Número de Profissionais tem mais de 9 algarismos, que o arquivo de entrega não comporta.",
                      "txtnuProfissionais");
    return std::nullopt;
}

ValoresProfissionais valoresProfissionais(Database& db, int ano, const QString& textoProfissionais) {
    ValoresProfissionais v;
    // An unreadable count is saved as 0, and the ISS is then worked out for that 0.
    v.profissionais = numero_inteiro::lerContagem(textoProfissionais).value_or(0.0);
    // The ISS comes from the year's bands for the count as read, and is rounded to two decimals
    // before it is stored.
    v.iss = arredondar(calcularISSUniProfissional(db, ano, v.profissionais).iss, 2);
    return v;
}

std::optional<contagem_profissionais::Contagem> contagemRecusada(Database& db, const ChaveDeclaracao& chave) {
    const Recordset prof = db.query(QStringLiteral("SELECT nuProfissionaisHabilitados FROM ProfissionaisHabilitados "
                                                   "WHERE ") +
                                        ChaveDeclaracao::filtro(),
                                    chave.valores());
    // Rows are judged in order and the first one that is not a whole, carried count is returned;
    // later rows are not judged.
    for (int i = 0; i < prof.recordCount(); ++i) {
        const auto contagem = contagem_profissionais::julgar(prof.value(i, QStringLiteral("nuProfissionaisHabilitados")));
        if (!contagem.inteira()) return contagem;
    }
    return std::nullopt;
}

void ExcluirContagemSemUso(Database& db, const ChaveDeclaracao& chave) {
    // Deletes every row matching the declaration key, not just one.
    db.execute(QStringLiteral("DELETE FROM ProfissionaisHabilitados WHERE ") + ChaveDeclaracao::filtro(),
               chave.valores());
}

void GravarResumoProfissionais(Database& db, const ChaveDeclaracao& chave, const CamposProfissionais& c,
                               bool inserir) {
    // Unlike the validation, a box lerCaixa cannot read writes 0 here.
    int linhas = db.execute(QStringLiteral("UPDATE Declaracao SET vlTotalFaturado = ?, vlReceitaSujeitoRetencao = ? "
                                           "WHERE ") +
                                ChaveDeclaracao::filtro(),
                            Params{valor_monetario::lerCaixa(c.totalFaturado, c.totalFaturadoArmazenado).value_or(0),
                                   valor_monetario::lerCaixa(c.issRetidoTerceiros, c.issRetidoArmazenado).value_or(0)} +
                                chave.valores());
    // The key must match exactly one declaration row; on zero or several the call throws before
    // the professionals' row is touched, but the totals update has already run.
    if (linhas != 1) lancarSemRegistroCorrente();
    const ValoresProfissionais v = valoresProfissionais(db, chave.competencia.aaRef, c.profissionais);
    if (inserir) {
        // The last seven columns must line up with the order in which chave.valores() returns the
        // key.
        db.execute(QStringLiteral("INSERT INTO ProfissionaisHabilitados (nuProfissionaisHabilitados, vlISS, aaRef, "
                                  "mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   Params{v.profissionais, v.iss} + chave.valores());
        // The insert's row count is not checked.
        return;
    }
    linhas = db.execute(QStringLiteral("UPDATE ProfissionaisHabilitados SET nuProfissionaisHabilitados = ?, vlISS = ? "
                                       "WHERE ") +
                            ChaveDeclaracao::filtro(),
                        Params{v.profissionais, v.iss} + chave.valores());
    // An update that finds no row, or several, throws after the totals are already written.
    if (linhas != 1) lancarSemRegistroCorrente();
}

}  // namespace kvo
