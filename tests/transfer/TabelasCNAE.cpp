#include "TabelasCNAE.h"

namespace kvo::test {

void criarTabelasCNAE(Database& db) {
    db.executeScript(QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS ClasseAtividade (
  cdClasseAtividade VARCHAR(1) COLLATE NOCASE_PT NOT NULL PRIMARY KEY,
  dsClasseAtividade VARCHAR(120) COLLATE NOCASE_PT);
CREATE TABLE IF NOT EXISTS AtividadeNivel1 (
  cdNivelAtiv1 INTEGER NOT NULL PRIMARY KEY, cdClasseAtividade VARCHAR(1) COLLATE NOCASE_PT,
  dsNivelAtiv1 VARCHAR(255) COLLATE NOCASE_PT);
CREATE TABLE IF NOT EXISTS AtividadeNivel2 (
  cdNivelAtiv2 INTEGER NOT NULL PRIMARY KEY, cdNivelAtiv1 INTEGER, dsNivelAtiv2 VARCHAR(255) COLLATE NOCASE_PT);
CREATE TABLE IF NOT EXISTS AtividadeNivel3 (
  cdNivelAtiv3 INTEGER NOT NULL PRIMARY KEY, cdNivelAtiv2 INTEGER, dsNivelAtiv3 VARCHAR(255) COLLATE NOCASE_PT);
CREATE TABLE IF NOT EXISTS CNAE (
  cdAtividade INTEGER NOT NULL PRIMARY KEY, cdNivelAtiv3 INTEGER, dsAtividade VARCHAR(255) COLLATE NOCASE_PT,
  flPrestacaoServico VARCHAR(1) COLLATE NOCASE_PT, STATIVO VARCHAR(1) COLLATE NOCASE_PT, CDATIVIDADE_PARA INTEGER);
)"));
    // The model database may already carry the shipped tree; every test
    // starts from an empty one.
    for (const char* t : {"CNAE", "AtividadeNivel3", "AtividadeNivel2", "AtividadeNivel1", "ClasseAtividade"})
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
}

QList<int> contarTabelasCNAE(Database& db) {
    QList<int> n;
    for (const char* t : {"ClasseAtividade", "AtividadeNivel1", "AtividadeNivel2", "AtividadeNivel3", "CNAE"})
        n << db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(t)).toInt();
    return n;
}

}  // namespace kvo::test
