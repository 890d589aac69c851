#include "declaration/ContribuintesDeclaracao.h"

#include "core/rules/Documentos.h"

namespace kvo {

Recordset contribuintesDeclaracao(Database& db) {
    return db.query(QStringLiteral(
        "SELECT nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, nuINMDigito, "
        "dsRazaoSocial, stTipoServicoPrestado, dthabilitadoNFS FROM Contribuinte"));
}

QStringList colunasContribuinte(const Recordset& rs) {
    const ChaveContribuinte c = chaveContribuinteAtual(rs);
    return {FormatarCNPJ(c.nuCNPJCPFBase, c.nuCNPJCPFFilial, c.nuCNPJCPFDigito),
            FormatarINM(c.nuINMBase, c.nuINMFilial, int(rs.integer(QStringLiteral("nuINMDigito")))),
            rs.text(QStringLiteral("dsRazaoSocial"))};
}

ChaveContribuinte chaveContribuinteAtual(const Recordset& rs) {
    ChaveContribuinte c;
    c.nuCNPJCPFBase = rs.integer(QStringLiteral("nuCNPJCPFBase"));
    c.nuCNPJCPFFilial = int(rs.integer(QStringLiteral("nuCNPJCPFFilial")));
    c.nuCNPJCPFDigito = int(rs.integer(QStringLiteral("nuCNPJCPFDigito")));
    c.nuINMBase = rs.integer(QStringLiteral("nuINMBase"));
    c.nuINMFilial = int(rs.integer(QStringLiteral("nuINMFilial")));
    return c;
}

int contarDeclaracoesINM(Database& db, const ChaveContribuinte& chave, const Competencia& competencia) {
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM Declaracao WHERE nuINMBase = ? AND nuINMFilial = ? "
                               "AND aaRef = ? AND mmRef = ?"),
                {chave.nuINMBase, chave.nuINMFilial, competencia.aaRef, competencia.mmRef})
        .toInt();
}

std::vector<Competencia> competenciasDeclaradas(Database& db, const ChaveContribuinte& chave) {
    std::vector<Competencia> meses;
    db.forEachRow(QStringLiteral("SELECT aaRef, mmRef FROM Declaracao WHERE ") + ChaveContribuinte::filtro() +
                      QStringLiteral(" ORDER BY aaRef DESC, mmRef DESC"),
                  chave.valores(), [&meses](const RowView& r) {
                      meses.push_back({int(r.integer(QStringLiteral("aaRef"))), int(r.integer(QStringLiteral("mmRef")))});
                  });
    return meses;
}

bool existeDeclaracao(Database& db, const ChaveDeclaracao& chave) {
    return !db.query(QStringLiteral("SELECT 1 FROM Declaracao WHERE ") + ChaveDeclaracao::filtro(), chave.valores())
                .isEmpty();
}

}  // namespace kvo
