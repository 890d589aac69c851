#include "declaration/CascataDadosFiscais.h"

#include "core/rules/SituacaoNota.h"

namespace kvo {

namespace {

bool existe(Database& db, const char* tabela, const ChaveDeclaracao& chave, const QString& condicao = {}) {
    const QString sql = QStringLiteral("SELECT count(1) FROM ") + QString::fromLatin1(tabela) +
                        QStringLiteral(" WHERE ") + ChaveDeclaracao::filtro() + condicao;
    return db.scalar(sql, chave.valores()).toLongLong() > 0;
}

bool algumaTabela(Database& db, std::initializer_list<const char*> tabelas, const ChaveDeclaracao& chave) {
    for (const char* t : tabelas)
        if (existe(db, t, chave)) return true;
    return false;
}

void excluir(Database& db, std::initializer_list<const char*> tabelas, const ChaveDeclaracao& chave) {
    for (const char* t : tabelas)
        db.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t) + QStringLiteral(" WHERE ") +
                       ChaveDeclaracao::filtro(),
                   chave.valores());
}

// The declaration's links to its declared services go; a service left with
// no link to any declaration goes with them.
void excluirServicos(Database& db, const ChaveDeclaracao& chave) {
    Recordset servicos = db.query(QStringLiteral("SELECT DISTINCT sqServico FROM DeclaracaoServicoPrestado WHERE ") +
                                      ChaveDeclaracao::filtro(),
                                  chave.valores());
    excluir(db, {"DeclaracaoServicoPrestado"}, chave);
    for (int i = 0; i < servicos.recordCount(); ++i)
        db.execute(QStringLiteral("DELETE FROM ServicoPrestado WHERE sqServico = ? AND NOT EXISTS "
                                  "(SELECT 1 FROM DeclaracaoServicoPrestado D WHERE D.sqServico = ?)"),
                   {servicos.value(i, QStringLiteral("sqServico")), servicos.value(i, QStringLiteral("sqServico"))});
}

}  // namespace

bool ExisteDadosFiscais(Database& db, const ChaveDeclaracao& chave) {
    return algumaTabela(db,
                        {"NotaFiscalEmitida", "CupomEmitido", "NotaFiscalRecebida", "MovimentoEconomico",
                         "DeclaracaoServicoPrestado", "Compensacao", "ProfissionaisHabilitados"},
                        chave);
}

bool ExisteDocumentosCompetencia(Database& db, const ChaveDeclaracao& chave) {
    return algumaTabela(
        db, {"NotaFiscalEmitida", "CupomEmitido", "MovimentoEconomico", "DeclaracaoServicoPrestado", "Compensacao"},
        chave);
}

bool ExisteNotaRecebida(Database& db, const ChaveDeclaracao& chave) { return existe(db, "NotaFiscalRecebida", chave); }

bool ExisteMovimentoDeclaracao(Database& db, const ChaveDeclaracao& chave) {
    return existe(db, "NotaFiscalEmitida", chave,
                  QStringLiteral(" AND stSituacaoNotaFiscal IN ") +
                      sqlCodigos({SituacaoNota::Proprio, SituacaoNota::Retido, SituacaoNota::ImuneIsento})) ||
           existe(db, "CupomEmitido", chave) || existe(db, "MovimentoEconomico", chave);
}

bool SituacoesHabilitadasSimples(Database& db, const ChaveDeclaracao& chave) {
    return !existe(db, "NotaFiscalEmitida", chave,
                   QStringLiteral(" AND stSituacaoNotaFiscal NOT IN ") + sqlCodigos(SituacaoNota::kPermitidasSimples));
}

void ExcluirDadosFiscais(Database& db, const ChaveDeclaracao& chave) {
    excluir(db,
            {"ProfissionaisHabilitados", "Compensacao", "NotaFiscalEmitida", "NotaFiscalRecebida", "CupomEmitido",
             "MovimentoEconomico", "NotaServicoSubEmpreitado", "NotaFiscalMaterial"},
            chave);
    excluirServicos(db, chave);
}

void ExcluirDadosFiscaisNFSe(Database& db, const ChaveDeclaracao& chave) {
    excluir(db,
            {"Compensacao", "NotaFiscalEmitida", "CupomEmitido", "MovimentoEconomico", "NotaServicoSubEmpreitado",
             "NotaFiscalMaterial"},
            chave);
    excluirServicos(db, chave);
}

}  // namespace kvo
