#pragma once
// A taxpayer that withheld ISS in March 2010, with its declaration and one
// construction service, and the documents of the withholding receipts:
// services taken and subcontracts, one row at a time. Shared by the
// receipts' rule and window tests.

#include "platform/Database.h"
#include "reports/ReciboRetencao.h"
#include "support/LinhasTabela.h"

#include <QVariantMap>

namespace kvo::test {

struct DocumentosRecibo {
    Database& db;
    static constexpr qint64 kCNPJBase = 11222333;
    static constexpr int kCNPJFilial = 1;
    static constexpr int kCNPJDigito = 81;
    static constexpr qint64 kINMBase = 123456;
    static constexpr int kINMFilial = 1;
    static constexpr int kINMDigito = 7;
    static constexpr int kAno = 2010;
    static constexpr int kMes = 3;
    qint64 sqServico = 0;

    void criar() {
        db.execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                  "nuINMBase, nuINMFilial, nuINMDigito, dsRazaoSocial, stTipoPessoa, "
                                  "stTipoServicoPrestado, dsEndereco, nuEndereco, dsComplemento, dsBairro, nuCEP) "
                                  "VALUES (?, ?, ?, ?, ?, ?, 'Construtora Açaí Ltda', 'J', 'CC', 'Rua das Palmeiras', "
                                  "'45', NULL, 'Centro', 40020000)"),
                   {kCNPJBase, kCNPJFilial, kCNPJDigito, kINMBase, kINMFilial, kINMDigito});
        db.execute(QStringLiteral("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, "
                                  "mmRef, nuINMBase, nuINMFilial, flRetificadora, flSemMovimento, "
                                  "stTipoServicoPrestado) VALUES (?, ?, ?, ?, ?, ?, ?, 'N', 'N', 'CC')"),
                   {kCNPJBase, kCNPJFilial, kCNPJDigito, kAno, kMes, kINMBase, kINMFilial});
        db.execute(QStringLiteral("INSERT INTO ServicoPrestado (stTipoServico, dsServico, pcAliquotaISS) "
                                  "VALUES ('CO', 'Obra', 5)"));
        sqServico = db.lastInsertId();
        inserir(QStringLiteral("DeclaracaoServicoPrestado"), {{QStringLiteral("sqServico"), sqServico}});
    }

    // A row of the declaration in `tabela`; answers its id.
    qint64 inserir(const QString& tabela, QVariantMap colunas) {
        const ChaveDeclaracao k{{kCNPJBase, kCNPJFilial, kCNPJDigito, kINMBase, kINMFilial}, {kAno, kMes}};
        return inserirLinha(db, tabela, comChave(k, colunas));
    }

    // The single receipt's service taken: "José da Silva", CPF 123456789-09,
    // 1.234,50 at 5 %, ISS 61,73, 07/03/2010, type 1, série "A", number 7.
    qint64 notaRecebida(QVariantMap mudancas = {}) {
        QVariantMap c = {{"dtEmissaoNFiscalRec", "2010-03-07"}, {"cdSerieNFiscalRec", "A"},
                         {"cdSubSerieNFiscalRec", QVariant()}, {"nuNotaFiscalRec", 7},
                         {"cdTipoDocumento", 1}, {"vlServicoNFiscalRec", 1234.5},
                         {"flISSRetidoNFiscalRec", "S"}, {"pcAliquotaISS", 5.0},
                         {"vlIssRetidoNFiscalRec", 61.73}, {"nuCNPJCPFBasePrestador", 123456789},
                         {"nuCNPJCPFFilialPrestador", 0}, {"nuCNPJCPFDigitoPrestador", 9},
                         {"flMunicipioPrestador", "ORV"}};
        for (auto it = mudancas.cbegin(); it != mudancas.cend(); ++it) c.insert(it.key(), it.value());
        return inserir(QStringLiteral("NotaFiscalRecebida"), c);
    }

    // A subcontract of the service by "Serviços Ltda", CNPJ 11444777/0001-61:
    // 1.500,00 at 5 %, withheld, ISS 0.
    qint64 subEmpreitada(QVariantMap mudancas = {}) {
        QVariantMap c = {{"sqServico", sqServico}, {"dtEmissaoNFSubEmp", "2010-03-10"},
                         {"cdSerieNFiscalSubEmp", "B"}, {"cdSubSerieNFiscalSubEmp", "1"},
                         {"nuNotaFiscalSubEmp", 1234.0}, {"cdTipoDocumento", 2}, {"vlServicoSubEmp", 1500.0},
                         {"flISSRetidoNFSubEmp", "S"}, {"vlISSRetidoSubEmp", 0.0},
                         {"nuCNPJCPFBaseSubEmp", 11444777}, {"nuCNPJCPFFilialSubEmp", 1},
                         {"nuCNPJCPFDigitoSubEmp", 61}, {"flMunicipioPrestador", "ORV"},
                         {"pcAliquotaISS", 5.0}};
        for (auto it = mudancas.cbegin(); it != mudancas.cend(); ++it) c.insert(it.key(), it.value());
        return inserir(QStringLiteral("NotaServicoSubEmpreitado"), c);
    }

    Recordset notasRecebidas() {
        return db.query(QStringLiteral("SELECT * FROM NotaFiscalRecebida ORDER BY sqNotaFiscalRec"));
    }
    // The provider's withheld subcontracts, as the deduction map passes them.
    Recordset subEmpreitadasRetidas() {
        return db.query(QStringLiteral("SELECT * FROM NotaServicoSubEmpreitado WHERE nuCNPJCPFBaseSubEmp = 11444777 "
                                       "AND flISSRetidoNFSubEmp = 'S' ORDER BY sqNotaFiscalSubEmp"));
    }
    Recordset contribuinte() { return db.query(QStringLiteral("SELECT * FROM Contribuinte")); }

    static ParametrosReciboRetencao jose(const QString& tipo = QStringLiteral("S")) {
        ParametrosReciboRetencao p;
        p.PstrNmRazaoSocialPrestador = QStringLiteral("José da Silva");
        p.PstrNmTabela = kTabelaNotaFiscalRecebida;
        p.PstrTpDeducao = tipo;
        return p;
    }
    static ParametrosReciboRetencao servicosLtda(const QString& tipo = QStringLiteral("C")) {
        ParametrosReciboRetencao p;
        p.PstrNmRazaoSocialPrestador = QStringLiteral("Serviços Ltda");
        p.PlngINMBasePrestador = 654321;
        p.PintINMFilialPrestador = 2;
        p.PintINMDigitoPrestador = 33;
        p.PstrNmTabela = QStringLiteral("NotaServicoSubEmpreitado");
        p.PstrTpDeducao = tipo;
        p.PstrDescObra = QStringLiteral("Edifício Aurora");
        p.PstrEnderecoObra = QStringLiteral("Av. Sete, 100");
        p.PdblSubEmpreitada = 250.5;
        return p;
    }
};

}  // namespace kvo::test
