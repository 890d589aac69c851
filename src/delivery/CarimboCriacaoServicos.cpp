/*
 * Gives a declaration's services stamped at midnight distinct creation seconds within their day.
 * ValidarTimeStamp finds the declaration's taxpayer number and lists its services whose stamp has
 * no time or a zero time. It moves each one to the lowest free second from 00:00:01 on.
 * segundosOcupados reads each day's taken seconds once, and that set is kept current as seconds
 * are handed out.
 */
#include "delivery/CarimboCriacaoServicos.h"

#include "core/db/BancoDados.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

namespace kvo {

namespace {

// The seconds after midnight already held by some service on that day.
QSet<int> segundosOcupados(Database& db, const QDate& dia) {
    QSet<int> ocupados;
    // The range starts at 00:00:01, so midnight stamps, the ones to be moved, never count as
    // taken.
    db.forEachRow(QStringLiteral("SELECT tsCriacao FROM ServicoPrestado WHERE tsCriacao >= ? AND tsCriacao < ?"),
                  Params{QDateTime(dia, QTime(0, 0, 1)), dia.addDays(1)}, [&](const RowView& r) {
                      const QDateTime ts = Database::toDateTime(r.value(0));
                      // Milliseconds are dropped, so a stamp at 00:00:05.700 takes second 5.
                      if (ts.isValid() && ts.date() == dia) ocupados.insert(ts.time().msecsSinceStartOfDay() / 1000);
                  });
    return ocupados;
}

}  // namespace

void ValidarTimeStamp(const ChavePendencia& chave) {
    Database& db = banco();
    const Recordset declaracao = db.query(
        QStringLiteral("SELECT nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito FROM Declaracao "
                       "WHERE aaRef = ? AND mmRef = ? AND nuINMBase = ? AND nuINMFilial = ?"),
        {chave.aaRef, chave.mmRef, chave.nuINMBase, chave.nuINMFilial});
    if (declaracao.isEmpty()) return;
    // A stamp written without its time is midnight too.
    const Recordset servicos = db.query(
        QStringLiteral("SELECT S.sqServico, S.tsCriacao FROM ServicoPrestado S INNER JOIN DeclaracaoServicoPrestado DS "
                       "ON DS.sqServico = S.sqServico WHERE S.tsCriacao IS NOT NULL "
                       "AND (length(S.tsCriacao) <= 10 OR substr(S.tsCriacao, 12, 8) = '00:00:00') "
                       "AND DS.aaRef = ? AND DS.mmRef = ? AND DS.nuINMBase = ? AND DS.nuINMFilial = ? "
                       "AND DS.nuCNPJCPFBase = ? AND DS.nuCNPJCPFFilial = ? AND DS.nuCNPJCPFDigito = ? "
                       "ORDER BY S.sqServico"),
        {chave.aaRef, chave.mmRef, chave.nuINMBase, chave.nuINMFilial,
         declaracao.value(QStringLiteral("nuCNPJCPFBase")), declaracao.value(QStringLiteral("nuCNPJCPFFilial")),
         declaracao.value(QStringLiteral("nuCNPJCPFDigito"))});
    if (servicos.isEmpty()) return;

    Transaction t(db);
    // Each day has one set, loaded once from the database and then grown with every second handed
    // out here, so two services of one day never get the same second.
    QHash<QDate, QSet<int>> ocupados;
    for (int i = 0; i < servicos.recordCount(); ++i) {
        const QDate dia = Database::toDate(servicos.value(i, QStringLiteral("tsCriacao")));
        if (!dia.isValid()) continue;
        auto it = ocupados.find(dia);
        if (it == ocupados.end()) it = ocupados.insert(dia, segundosOcupados(db, dia));
        int segundo = 1;
        while (it->contains(segundo)) ++segundo;
        // A day holds 86,399 seconds after midnight; past them the stamp stays.
        if (segundo >= 86400) continue;
        // This is recorded before the update so the next service of the day starts past it. For
        // example, with seconds 1 and 2 taken, two midnight services get 00:00:03 and 00:00:04.
        it->insert(segundo);
        db.execute(QStringLiteral("UPDATE ServicoPrestado SET tsCriacao = ? WHERE sqServico = ?"),
                   {QDateTime(dia, QTime(0, 0).addSecs(segundo)), servicos.value(i, QStringLiteral("sqServico"))});
    }
    // Nothing is committed until every listed service has been restamped.
    t.commit();
}

}  // namespace kvo
