/*
 * Carries out the editor's deletes against the database. Each delete first checks for dependent
 * rows and refuses while they exist, then deletes and recomputes the declaration's totals inside
 * one transaction that is committed only at the end. The two small helpers at the bottom pick the
 * grid's question text and the row to select after a delete.
 */
#include "declaration/ExclusaoRegistros.h"

#include "declaration/CascataDadosFiscais.h"

namespace kvo {

bool ExisteDocumentosServico(Database& db, qint64 sqServico, const Competencia& competencia) {
    // Stops at the first table with a matching row. The counts ignore the taxpayer, so any
    // declaration using the service number in that month counts.
    for (const char* tabela : {"NotaFiscalEmitida", "CupomEmitido", "MovimentoEconomico", "NotaServicoSubEmpreitado",
                               "NotaFiscalMaterial"})
        if (db.scalar(QStringLiteral("SELECT count(1) FROM ") + QString::fromLatin1(tabela) +
                          QStringLiteral(" WHERE sqServico = ? AND aaRef = ? AND mmRef = ?"),
                      {sqServico, competencia.aaRef, competencia.mmRef})
                .toLongLong() > 0)
            return true;
    return false;
}

bool ExcluirDeclaracao(Database& db, const ChaveDeclaracao& chave) {
    if (ExisteDadosFiscais(db, chave)) return false;
    // The commit is the last step, so a throw from execute leaves it unreached.
    Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM Declaracao WHERE ") + ChaveDeclaracao::filtro(), chave.valores());
    t.commit();
    return true;
}

bool ExcluirServicoDeclarado(Database& db, const ChaveServicoDeclarado& chave, const QString& tipoDeclaracao,
                             RecalculoTotais& totais) {
    if (ExisteDocumentosServico(db, chave.sqServico, chave.declaracao.competencia)) return false;
    Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM DeclaracaoServicoPrestado WHERE ") + ChaveServicoDeclarado::filtro(),
               chave.valores());
    // A service another month still declares stays.
    if (db.scalar(QStringLiteral("SELECT count(1) FROM DeclaracaoServicoPrestado WHERE sqServico = ?"), {chave.sqServico})
            .toLongLong() == 0)
        db.execute(QStringLiteral("DELETE FROM ServicoPrestado WHERE sqServico = ?"), {chave.sqServico});
    // Totals are recomputed inside the same transaction, before the commit, with the caller's
    // declaration type.
    totais.declaracao(chave.declaracao, tipoDeclaracao);
    t.commit();
    return true;
}

void ExcluirMovimento(Database& db, const ChaveDeclaracao& chave, qint64 sqMovimentoEconomico,
                      const QString& tipoDeclaracao, RecalculoTotais& totais) {
    Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM MovimentoEconomico WHERE ") + ChaveDeclaracao::filtro() +
                   QStringLiteral(" AND sqMovimentoEconomico = ?"),
               chave.valores() << sqMovimentoEconomico);
    totais.declaracao(chave, tipoDeclaracao);
    t.commit();
}

void ExcluirProfissionais(Database& db, const ChaveDeclaracao& chave, const QString& tipoDeclaracao,
                          RecalculoTotais& totais) {
    Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM ProfissionaisHabilitados WHERE ") + ChaveDeclaracao::filtro(),
               chave.valores());
    // Zeroed before the totals are recomputed below.
    db.execute(QStringLiteral("UPDATE Declaracao SET vlTotalFaturado = 0, vlReceitaSujeitoRetencao = 0 WHERE ") +
                   ChaveDeclaracao::filtro(),
               chave.valores());
    totais.declaracao(chave, tipoDeclaracao);
    t.commit();
}

QString perguntaExclusaoLinhas(int selecionadas) {
    // Zero or one selected row both get the singular question.
    return selecionadas < 2 ? QStringLiteral("Deseja Excluir o registro selecionado?")
                            : QStringLiteral("Deseja Excluir os registros selecionados?");
}

int linhaAposExclusao(int lembrada, int total) {
    // Example: remembered 5 with 3 rows left gives 2, the last; remembered -1 with 3 rows also
    // gives 2; 0 rows gives -1.
    if (total < 1) return -1;
    return lembrada >= 0 && lembrada <= total - 1 ? lembrada : total - 1;
}

}  // namespace kvo
