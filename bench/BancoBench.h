#pragma once
// The database every benchmark starts from: the shipped database, built in
// the benchmark's temporary folder from the project's data, with the
// program's indexes, opened as the program's connection. The temporary
// folder stands as the data folder too, so no benchmark reaches a user's.

#include "core/db/BancoDados.h"
#include "core/upgrade/BancoEntregue.h"
#include "core/db/IndicesBanco.h"
#include "core/rules/Chaves.h"
#include "platform/Settings.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <sqlcipher/sqlite3.h>

inline kvo::Database& abrirBancoBench(const QTemporaryDir& pasta) {
    using namespace kvo;
    Settings::definirPastaDados(pasta.path());
    GdbBancoDados = Database::open(pasta.filePath("bench.mdb"), "00112233445566778899", Database::Mode::Create);
    construirBancoEntregue(*GdbBancoDados, QStringLiteral(KVO_SOURCE_DIR "/data"));
    garantirIndices();
    return *GdbBancoDados;
}

// A general-services taxpayer ("Padaria São João", registry check digit 7)
// and its declaration of the month, with this invoiced total.
inline void inserirContribuinteDeclaracaoSG(kvo::Database& db, const kvo::ChaveDeclaracao& c, double faturado) {
    db.execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
               "nuINMDigito, dsRazaoSocial, stTipoServicoPrestado, stTipoPessoa) "
               "VALUES (?, ?, ?, ?, ?, 7, 'Padaria São João', 'SG', 'J')",
               c.contribuinte.valores());
    db.execute("INSERT INTO Declaracao (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
               "nuINMFilial, stTipoServicoPrestado, vlTotalFaturado) VALUES (?, ?, ?, ?, ?, ?, ?, 'SG', ?)",
               c.valores() + kvo::Params{faturado});
}

// A closed database file of 100,000 issued invoices of one declaration (the
// file the tools that judge a whole file are measured on), made once per
// benchmark program in its temporary folder.
struct BancoCemMilNotas {
    QTemporaryDir pasta;
    QString caminho;
    BancoCemMilNotas() {
        using namespace kvo;
        Database& db = abrirBancoBench(pasta);
        caminho = db.path();
        Transaction t(db);
        const ChaveDeclaracao g{{11222333, 1, 81, 100200, 1}, {2024, 5}};
        inserirContribuinteDeclaracaoSG(db, g, 0);
        const char* situacoes = "PRDICUSNL";
        for (int i = 0; i < 100000; ++i) {
            const double v = 100 + (i % 997) * 1.37;
            db.execute("INSERT INTO NotaFiscalEmitida (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                       "nuINMBase, nuINMFilial, dtEmissaoNFiscalEmit, cdSerieNFiscalEmit, nuNotaFiscalEmit, "
                       "cdTipoDocumento, stSituacaoNotaFiscal, vlServicoNFiscalEmit, pcAliquotaISS, vlISSNFiscalEmit) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, 1, ?, ?, 5, ?)",
                       g.valores() + Params{QDate(2024, 5, 1 + i % 28), i, QString(QChar(situacoes[i % 9])), v,
                                            v * 0.05});
        }
        t.commit();
        GdbBancoDados.reset();
    }
};

inline BancoCemMilNotas& bancoCemMilNotas() {
    static BancoCemMilNotas b;
    return b;
}

// The floor a benchmark's ratio is taken against: the rows a query selects,
// read by the engine alone with its own plan, each column read as the number
// it holds (no generic value per column) and summed in C, through the
// program's connection and page cache. Whole-number values only are bound.
inline double somaDireta(kvo::Database& db, const char* sql, const kvo::Params& valores) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr) != SQLITE_OK) return -1;
    for (int i = 0; i < valores.size(); ++i) sqlite3_bind_int64(st, i + 1, valores[i].toLongLong());
    double soma = 0;
    const int colunas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < colunas; ++c) soma += sqlite3_column_double(st, c);
    sqlite3_finalize(st);
    return soma;
}

// The floor of a writer: every column of every row the query selects read as
// the type the engine holds it in (numbers as numbers, text as its bytes), no
// generic value per column; answers a checksum of what was read.
inline qint64 varreduraTipada(kvo::Database& db, const char* sql, const kvo::Params& valores) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr) != SQLITE_OK) return -1;
    for (int i = 0; i < valores.size(); ++i) sqlite3_bind_int64(st, i + 1, valores[i].toLongLong());
    qint64 soma = 0;
    const int colunas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < colunas; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: soma += sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: soma += static_cast<qint64>(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT: soma += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c)[0]); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(st);
    return soma;
}
