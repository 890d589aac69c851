/*
 * Helpers that insert test rows through the generic inserirLinha. Each one builds a column map,
 * adds the five taxpayer key columns from a ChaveContribuinte and fills defaults only for columns
 * the caller leaves out; the service type passed as an argument always overwrites any in the map.
 * The month's rows and declared services are keyed by the taxpayer plus aaRef and mmRef, so a
 * ChaveDeclaracao carries both.
 */
#pragma once
// Small rows for the editor's tests: a taxpayer, its declaration and its
// declared services, with only the columns a test names.

#include "core/rules/Chaves.h"
#include "platform/Database.h"
#include "support/LinhasTabela.h"

#include <QStringList>
#include <QVariantMap>

namespace kvo::test {

// CNPJ 11222333/0001/81 and INM 123456/1, the parts that camposValidos types into the editor.
inline const ChaveContribuinte kContribuinteEditor{11222333, 1, 81, 123456, 1};

// Its order matches kColunasContribuinte, since inserirLinha pairs names and values by position.
inline Params chaveDe(const ChaveContribuinte& k) {
    return {k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial};
}

// INSERT of the key columns and the extra ones the test gives.
inline void inserirLinha(Database& db, const QString& tabela, const QStringList& chave, const Params& valores,
                         QVariantMap extras) {
    // Key values overwrite same-named extras; valores needs at least as many entries as chave.
    for (qsizetype i = 0; i < chave.size(); ++i) extras.insert(chave.at(i), valores.at(i));
    inserirLinha(db, tabela, extras);
}

inline const QStringList kColunasContribuinte{"nuCNPJCPFBase", "nuCNPJCPFFilial", "nuCNPJCPFDigito", "nuINMBase",
                                              "nuINMFilial"};

inline void inserirContribuinte(Database& db, const QString& tipo, QVariantMap extras = {},
                                const ChaveContribuinte& k = kContribuinteEditor) {
    extras.insert("stTipoServicoPrestado", tipo);
    if (!extras.contains("dsRazaoSocial")) extras.insert("dsRazaoSocial", "Empresa Teste");
    // 7 is the default check digit; tests that need a valid INM pass nuINMDigito themselves.
    if (!extras.contains("nuINMDigito")) extras.insert("nuINMDigito", 7);
    inserirLinha(db, "Contribuinte", kColunasContribuinte, chaveDe(k), extras);
}

inline ChaveDeclaracao inserirDeclaracaoEditor(Database& db, int mes, int ano, const QString& tipo,
                                               QVariantMap extras = {},
                                               const ChaveContribuinte& k = kContribuinteEditor) {
    extras.insert("stTipoServicoPrestado", tipo);
    // Each flag defaults to "N" unless the caller gives it.
    for (const char* flag : {"flRetificadora", "flSemMovimento", "flOpcaoSimplesNacional",
                             "flEnderecoDiferenteDecAnterior", "flOpcaoNFS"})
        if (!extras.contains(flag)) extras.insert(flag, "N");
    // The key columns grow by aaRef and mmRef, with the values ano then mes in the same order.
    inserirLinha(db, "Declaracao", kColunasContribuinte + QStringList{"aaRef", "mmRef"}, chaveDe(k) + Params{ano, mes},
                 extras);
    return {k, {ano, mes}};
}

// An economic activity of the taxpayer.
inline void inserirAtividade(Database& db, int cdAtividade, QVariantMap extras = {},
                             const ChaveContribuinte& k = kContribuinteEditor) {
    extras.insert("cdAtividade", cdAtividade);
    inserirLinha(db, "AtividadeEconomicaContribuinte", kColunasContribuinte, chaveDe(k), extras);
}

// A service and its row in each month given; answers its number.
inline qint64 inserirServico(Database& db, const QVariantMap& servico, const QList<ChaveDeclaracao>& meses,
                             const QVariantMap& porMes = {}) {
    QVariantMap s = servico;
    if (!s.contains("dsServico")) s.insert("dsServico", "Obra");
    if (!s.contains("dtInicio")) s.insert("dtInicio", "2006-01-01");
    // The id inserirLinha returns becomes sqServico, linking the service to each month.
    const qint64 sq = inserirLinha(db, "ServicoPrestado", s);
    // One link row per month given, each carrying the same porMes columns.
    for (const ChaveDeclaracao& d : meses)
        inserirLinha(db, "DeclaracaoServicoPrestado", kColunasContribuinte + QStringList{"aaRef", "mmRef", "sqServico"},
                     chaveDe(d.contribuinte) + Params{d.competencia.aaRef, d.competencia.mmRef, sq}, porMes);
    return sq;
}

}  // namespace kvo::test
