#pragma once
// A construction or publicity firm's declaration of one month with its
// declared services and their documents, for the consolidated reports'
// rule and window tests.

#include "platform/Database.h"
#include "reports/ContribuinteDAM.h"
#include "support/LinhasTabela.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace kvo::test {

struct ConsolidadoTeste {
    static constexpr int kTipoDocumento = 901;
    static inline const QString kEspecie = QStringLiteral("NF de Serviços");

    Database& db;
    int aa = 2012;
    int mm = 4;
    int numero = 0;

    explicit ConsolidadoTeste(Database& d) : db(d) {
        ContribuinteDAM::cadastrar(db);
        db.execute(QStringLiteral("INSERT OR IGNORE INTO TipoDocumento (cdTipoDocumento, dsTipoDocumento) VALUES (?, ?)"),
                   {kTipoDocumento, kEspecie});
        declaracao(aa, mm);
    }

    // The documents and services that follow belong to this month.
    void competencia(int ano, int mes) {
        aa = ano;
        mm = mes;
        declaracao(ano, mes);
    }

    QVariantMap chave(int ano, int mes) const {
        return {{"nuCNPJCPFBase", ContribuinteDAM::kCNPJBase}, {"nuCNPJCPFFilial", ContribuinteDAM::kCNPJFilial},
                {"nuCNPJCPFDigito", ContribuinteDAM::kCNPJDigito}, {"aaRef", ano}, {"mmRef", mes},
                {"nuINMBase", ContribuinteDAM::kINMBase}, {"nuINMFilial", ContribuinteDAM::kINMFilial}};
    }
    QVariantMap chave() const { return chave(aa, mm); }

    void inserir(const QString& tabela, const QVariantMap& colunas) { inserirLinha(db, tabela, colunas); }

    void declaracao(int ano, int mes) {
        QVariantMap c = chave(ano, mes);
        c.insert("stTipoServicoPrestado", "CC");
        inserir("Declaracao", c);
    }

    // A service declared in the month (saldoInicial is its vlSaldoDeducaoInicial).
    qint64 servico(const QString& tipo, QVariant aliquota = 5.0, QVariant saldoInicial = {},
                   const QString& descricao = {}) {
        db.execute(QStringLiteral("INSERT INTO ServicoPrestado (stTipoServico, dsServico, dtInicio, dtFinal, pcAliquotaISS, "
                                  "nuAlvara, nuIncImobiliaria, nuCNPJCPFBaseCliente, nuCNPJCPFFilialCliente, "
                                  "nuCNPJCPFDigitoCliente, nmRazaoSocialCliente) "
                                  "VALUES (?, ?, '2012-01-10', '2012-12-20', ?, 4321, 1234567, 12345678, 0, 9, "
                                  "'Maria Cliente')"),
                   {tipo, descricao.isEmpty() ? QStringLiteral("Obra ") + tipo : descricao, aliquota});
        const qint64 sq = db.lastInsertId();
        declarar(sq, aa, mm, saldoInicial, {});
        return sq;
    }
    void declarar(qint64 sq, int ano, int mes, QVariant saldoInicial, QVariant saldo) {
        QVariantMap c = chave(ano, mes);
        c.insert("sqServico", sq);
        c.insert("vlSaldoDeducaoInicial", saldoInicial);
        c.insert("vlSaldoDeducao", saldo);
        inserir("DeclaracaoServicoPrestado", c);
    }

    void nota(qint64 sq, const QString& situacao, QVariant valor, QVariant iss = 0.0, QVariant aliquota = 5.0,
              int dia = 1, QVariant cdAtividade = 4120400) {
        QVariantMap c = chave();
        c.insert("sqServico", sq);
        c.insert("dtEmissaoNFiscalEmit", QDate(aa, mm, dia));
        c.insert("cdSerieNFiscalEmit", "A");
        c.insert("nuNotaFiscalEmit", ++numero);
        c.insert("cdTipoDocumento", kTipoDocumento);
        c.insert("stSituacaoNotaFiscal", situacao);
        c.insert("vlServicoNFiscalEmit", valor);
        c.insert("pcAliquotaISS", aliquota);
        c.insert("vlISSNFiscalEmit", iss);
        c.insert("cdAtividade", cdAtividade);
        c.insert("nuCNPJCPFBaseTomador", 11222333);
        c.insert("nuCNPJCPFFilialTomador", 1);
        c.insert("nuCNPJCPFDigitoTomador", 81);
        inserir("NotaFiscalEmitida", c);
    }
    void material(qint64 sq, QVariant valor, QVariant aplicado = {}) {
        QVariantMap c = chave();
        c.insert("sqServico", sq);
        c.insert("dtEmissaoNFiscalMaterial", QDate(aa, mm, 2));
        c.insert("nuNotaFiscalMaterial", ++numero);
        c.insert("cdSerieNFiscalMaterial", "1");
        c.insert("vlMaterial", valor);
        c.insert("vlMaterialAplicado", aplicado);
        c.insert("nuCNPJBaseFornecedor", 33444555);
        c.insert("nuCNPJFilialFornecedor", 1);
        c.insert("nuCNPJDigitoFornecedor", 20);
        inserir("NotaFiscalMaterial", c);
    }
    void subEmpreitada(qint64 sq, QVariant valor, const QString& retido, QVariant iss = 0.0, QVariant aplicado = {},
                       QVariant municipio = {}, QVariant filialPrestador = 0) {
        QVariantMap c = chave();
        c.insert("sqServico", sq);
        c.insert("dtEmissaoNFSubEmp", QDate(aa, mm, 3));
        c.insert("dtPagamentoNFSubEmp", QDate(aa, mm, 10));
        c.insert("nuNotaFiscalSubEmp", ++numero);
        c.insert("cdSerieNFiscalSubEmp", "U");
        c.insert("cdTipoDocumento", kTipoDocumento);
        c.insert("vlServicoSubEmp", valor);
        c.insert("flISSRetidoNFSubEmp", retido);
        c.insert("vlISSRetidoSubEmp", iss);
        c.insert("vlServicoAplicado", aplicado);
        c.insert("pcAliquotaISS", 5.0);
        c.insert("flMunicipioPrestador", municipio);
        c.insert("nuCNPJCPFBaseSubEmp", filialPrestador.toInt() == 0 ? 123456789 : 12345678);
        c.insert("nuCNPJCPFFilialSubEmp", filialPrestador);
        c.insert("nuCNPJCPFDigitoSubEmp", 9);
        inserir("NotaServicoSubEmpreitado", c);
    }
    void cupom(qint64 sq, QVariant base, QVariant aliquota = 5.0) {
        QVariantMap c = chave();
        c.insert("sqServico", sq);
        c.insert("dtReducaoZ", QDate(aa, mm, 5));
        c.insert("nuContadorZ", ++numero);
        c.insert("nuMaquina", 7);
        c.insert("nuInicial", 100);
        c.insert("nuFinal", 180);
        c.insert("vlBaseCalculoISSCupom", base);
        c.insert("pcAliquotaISS", aliquota);
        inserir("CupomEmitido", c);
    }
    void movimento(qint64 sq, QVariant total, QVariant tributavel, QVariant retencao, QVariant aliquota = 5.0) {
        QVariantMap c = chave();
        c.insert("sqServico", sq);
        c.insert("sqMovimentoEconomico", ++numero);
        c.insert("vlMesAtual", total);
        c.insert("vlReceitaTributavel", tributavel);
        c.insert("vlReceitaSujeitoRetencao", retencao);
        c.insert("pcAliquotaISS", aliquota);
        inserir("MovimentoEconomico", c);
    }
};

}  // namespace kvo::test
