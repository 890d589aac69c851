#pragma once
// A taxpayer ready for a payment slip: registry row, address, a principal
// activity of its own CNAE row, shared by the slip's rule and window tests.

#include "platform/Database.h"
#include "platform/Services.h"
#include "reports/EmissaoDAM.h"
#include "support/TestDatabase.h"

namespace kvo::test {

struct ContribuinteDAM {
    static constexpr qint64 kCNPJBase = 12345678;
    static constexpr int kCNPJFilial = 1;
    static constexpr int kCNPJDigito = 95;
    static constexpr qint64 kINMBase = 123456;
    static constexpr int kINMFilial = 1;
    static constexpr int kINMDigito = 47;
    static constexpr qint64 kAtividade = 9999901;

    // principal false: the activity is recorded but not as the principal one.
    static void cadastrar(Database& db, bool principal = true) {
        db.execute(QStringLiteral("INSERT OR IGNORE INTO CNAE (cdAtividade, dsAtividade, STATIVO) VALUES (?, ?, 'S')"),
                   {kAtividade, QStringLiteral("Serviços especializados para construção")});
        db.execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                                  "nuINMFilial, nuINMDigito, dsRazaoSocial, stTipoPessoa, stTipoServicoPrestado, "
                                  "dsEndereco, nuEndereco, dsComplemento, dsBairro) "
                                  "VALUES (?, ?, ?, ?, ?, ?, 'CONSTRUTORA ORVALHO LTDA', 'J', 'CC', "
                                  "'  Rua das Acácias  ', ' 120 ', NULL, ' Centro ')"),
                   {kCNPJBase, kCNPJFilial, kCNPJDigito, kINMBase, kINMFilial, kINMDigito});
        db.execute(QStringLiteral("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                  "nuCNPJCPFDigito, cdAtividade, flAtividadePrincipal, nuINMBase, nuINMFilial) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {kCNPJBase, kCNPJFilial, kCNPJDigito, kAtividade, principal ? "S" : "N", kINMBase, kINMFilial});
    }

    static void profissionais(Database& db, int ano, int mes, const QVariant& quantidade) {
        db.execute(QStringLiteral("INSERT INTO ProfissionaisHabilitados (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                  "nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial, nuProfissionaisHabilitados, "
                                  "vlISS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                   {kCNPJBase, kCNPJFilial, kCNPJDigito, ano, mes, kINMBase, kINMFilial, quantidade});
    }
};

// A database with that taxpayer and the clock at 03/05/2012 09:30.
class DAMTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirRelogio(&relogio);
        ContribuinteDAM::cadastrar(db());
    }
    void TearDown() override {
        Servicos::definirRelogio(nullptr);
        DbTest::TearDown();
    }
    // A slip of this taxpayer for 04/2012.
    static ParametrosDAM parametros(const QDate& vencimento, const QDate& pagamento, double valor,
                                    const QString& tipo = QStringLiteral("P")) {
        ParametrosDAM p;
        p.nuAno = 2012;
        p.nuMes = 4;
        p.nuCNPJCPFBase = ContribuinteDAM::kCNPJBase;
        p.nuCNPJCPFFilial = ContribuinteDAM::kCNPJFilial;
        p.nuCNPJCPFDigito = ContribuinteDAM::kCNPJDigito;
        p.tpDAM = tipo;
        p.dtVencimento = vencimento;
        p.dtPagamento = pagamento;
        p.vlTributo = valor;
        p.nuINMBase = ContribuinteDAM::kINMBase;
        p.nuINMFilial = ContribuinteDAM::kINMFilial;
        return p;
    }
    FixedClock relogio{QDateTime(QDate(2012, 5, 3), QTime(9, 30))};
};

}  // namespace kvo::test
