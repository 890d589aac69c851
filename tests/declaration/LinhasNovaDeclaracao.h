/*
 * Inserts taxpayer, declaration, compensation and service rows with explicit SQL and positional
 * parameters, and counts table rows. The key parameters come from ChaveContribuinte::valores(),
 * placed where the five key columns appear in each column list. Dates left invalid become NULL.
 * inserirServicoDeclarado writes the service, then links it to one month through the id the first
 * insert produced.
 */
#pragma once
// Taxpayer, declaration, compensation and service rows for the tests of the
// creation and opening of a declaration.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QDate>
#include <QString>

namespace kvo::test {

// inmFilial defaults to 1.
inline ChaveContribuinte chaveTeste(qint64 base, int filial, int digito, qint64 inm, int inmFilial = 1) {
    return ChaveContribuinte{base, filial, digito, inm, inmFilial};
}

inline void inserirContribuinteDeclarante(Database& db, const ChaveContribuinte& c, const QString& razao,
                                          const QString& tipo = QStringLiteral("SG"), const QDate& nfs = {}) {
    // nuINMDigito is fixed at 55; an invalid nfs date is written as NULL.
    db.execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                              "nuINMFilial, nuINMDigito, dsRazaoSocial, stTipoServicoPrestado, dthabilitadoNFS) "
                              "VALUES (?, ?, ?, ?, ?, 55, ?, ?, ?)"),
               {c.nuCNPJCPFBase, c.nuCNPJCPFFilial, c.nuCNPJCPFDigito, c.nuINMBase, c.nuINMFilial, razao, tipo,
                nfs.isValid() ? QVariant(nfs) : QVariant()});
}

// A declaration with only its key, or with the responsible person's name.
inline void inserirDeclaracaoSimples(Database& db, const ChaveContribuinte& c, int mes, int ano,
                                     const QVariant& responsavel = {}) {
    // A NULL responsavel leaves nmResponsavelInformacao empty, the "only its key" case.
    db.execute(QStringLiteral("INSERT INTO Declaracao (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, "
                              "nuCNPJCPFDigito, nuINMBase, nuINMFilial, nmResponsavelInformacao) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               Params{ano, mes} + c.valores() + Params{responsavel});
}

inline void inserirCompensacao(Database& db, const ChaveContribuinte& c, int mes, int ano, int mesCredito,
                               int anoCredito, int motivo, const QVariant& descricao, double aCompensar,
                               double compensado) {
    // The declaration's month comes first, then the credit's own year and month, its motive, the
    // description (NULL or text) and the amounts.
    db.execute(QStringLiteral("INSERT INTO Compensacao (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, "
                              "nuCNPJCPFDigito, nuINMBase, nuINMFilial, aaRefCompensacao, mmRefCompensacao, "
                              "cdMotivoCompensacao, dsOutroMotivo, vlACompensar, vlCompensado) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               Params{ano, mes} + c.valores() +
                   Params{anoCredito, mesCredito, motivo, descricao, aCompensar, compensado});
}

// A service declared in the month; answers its number.
inline qint64 inserirServicoDeclarado(Database& db, const ChaveContribuinte& c, int mes, int ano,
                                      const QString& descricao, const QDate& fim, const QVariant& aliquota) {
    // The type is always 'CS' and the start 2006-01-01; an invalid fim leaves dtFinal NULL, an
    // open service.
    db.execute(QStringLiteral("INSERT INTO ServicoPrestado (stTipoServico, dsServico, dtInicio, dtFinal, "
                              "pcAliquotaISS) VALUES ('CS', ?, ?, ?, ?)"),
               {descricao, QDate(2006, 1, 1), fim.isValid() ? QVariant(fim) : QVariant(), aliquota});
    // Must run right after the service insert, before the link insert changes the last id.
    const qint64 sq = db.lastInsertId();
    // The link's fixed rate 1.5 and initial deduction balance 10 differ from the service's, so a
    // test can tell whether a copy came from the service or the link.
    db.execute(QStringLiteral("INSERT INTO DeclaracaoServicoPrestado (sqServico, aaRef, mmRef, nuCNPJCPFBase, "
                              "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, pcAliquotaISS, "
                              "vlSaldoDeducaoInicial) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1.5, 10)"),
               Params{sq, ano, mes} + c.valores());
    return sq;
}

// The table name is concatenated into the SQL, so only fixed names are passed.
inline int contar(Database& db, const QString& tabela) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + tabela).toInt();
}

}  // namespace kvo::test
