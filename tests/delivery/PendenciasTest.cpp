#include "FixturePendencias.h"
#include "core/BancoDados.h"
#include "delivery/Pendencias.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kvo;
using kvo::test::DeclaracaoPendencias;

namespace {

const QString kSemContribuinte = QStringLiteral("Não foi possível encontrar os dados do contribuinte.");

class PendenciasTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        d = std::make_unique<DeclaracaoPendencias>(DeclaracaoPendencias{db()});
    }

    // Runs both forms: the counting form must reach the same verdict and the
    // same error count as the rows of the list form.
    ListaPendencias verificar() {
        GnuErrosPendencia = -7;
        const ListaPendencias l = VerificarPendencias(d->chave());
        EXPECT_EQ(GnuErrosPendencia, l.erros);
        int erros = 0, avisos = 0;
        for (const ResultadoPendencia& r : l.linhas) {
            erros += r.status == QLatin1String("ERRO");
            avisos += r.status == QLatin1String("AVISO");
        }
        EXPECT_EQ(erros, l.erros);
        EXPECT_EQ(avisos, l.avisos);
        GnuErrosPendencia = -7;
        EXPECT_EQ(ContarPendencias(d->chave()), ResumoPendencias(l.erros, l.avisos));
        EXPECT_EQ(GnuErrosPendencia, l.erros);
        return l;
    }

    // The status of the first row with this message; "-" when there is none.
    static QString status(const ListaPendencias& l, const QString& mensagem) {
        for (const ResultadoPendencia& r : l.linhas)
            if (r.mensagem == mensagem) return r.status;
        return QStringLiteral("-");
    }
    static int vezes(const ListaPendencias& l, const QString& mensagem) {
        int n = 0;
        for (const ResultadoPendencia& r : l.linhas) n += r.mensagem == mensagem;
        return n;
    }

    // A case on a fresh complete declaration, undone afterwards.
    struct Caso {
        const char* nome;
        std::function<void(DeclaracaoPendencias&)> preparar;
        QString mensagem;
        QString status;  // "-" = no such row
        int aa = 2024;
        int mm = 3;
        QString tipo = QStringLiteral("SG");
    };
    void executarCasos(const std::vector<Caso>& casos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            d->aa = c.aa;
            d->mm = c.mm;
            Transaction t(db());
            d->criar(c.tipo);
            c.preparar(*d);
            const ListaPendencias l = verificar();
            EXPECT_EQ(status(l, c.mensagem), c.status) << c.mensagem.toStdString();
            t.rollback();
        }
    }

    void sql(const QString& texto) { db().execute(texto); }

    std::unique_ptr<DeclaracaoPendencias> d;
};

QVariantMap nota(const char* situacao, QVariant aliquota = 5.0, QVariant servico = {}) {
    return {{QStringLiteral("stSituacaoNotaFiscal"), QString::fromLatin1(situacao)},
            {QStringLiteral("pcAliquotaISS"), aliquota},
            {QStringLiteral("sqServico"), servico}};
}

QVariantMap recebida(const char* retido, QVariant pagamento, QVariant simples = QStringLiteral("N"),
                     QVariant aliquota = 5.0) {
    return {{QStringLiteral("flISSRetidoNFiscalRec"), QString::fromLatin1(retido)},
            {QStringLiteral("dtEmissaoNFiscalRec"), QDate(2024, 3, 4)},
            {QStringLiteral("dtPagamentoNFiscalRec"), pagamento},
            {QStringLiteral("FLPrestadorSimplesNacional"), simples},
            {QStringLiteral("flMunicipioPrestador"), QStringLiteral("ORV")},
            {QStringLiteral("pcAliquotaISS"), aliquota}};
}

QVariantMap movimento(int sq, QVariant aliquota, QVariant mes = 100.0, QVariant imune = QStringLiteral("N"),
                      QVariant estimativa = QStringLiteral("N"), QVariant atrasado = 0.0) {
    return {{QStringLiteral("sqMovimentoEconomico"), sq},     {QStringLiteral("pcAliquotaISS"), aliquota},
            {QStringLiteral("vlMesAtual"), mes},              {QStringLiteral("vlAtrasado"), atrasado},
            {QStringLiteral("flImuneServicoEducacao"), imune}, {QStringLiteral("flEstimativaMovEconomico"), estimativa}};
}

QVariantMap cupom(double inicial, double final, QVariant aliquota = 5.0, double maquina = 1, double z = 10) {
    return {{QStringLiteral("nuMaquina"), maquina}, {QStringLiteral("nuContadorZ"), z},
            {QStringLiteral("nuInicial"), inicial}, {QStringLiteral("nuFinal"), final},
            {QStringLiteral("pcAliquotaISS"), aliquota}};
}

QVariantMap material(QVariant operacao, qint64 base, int filial, int digito) {
    return {{QStringLiteral("stOperacao"), operacao},
            {QStringLiteral("nuCNPJBaseFornecedor"), base},
            {QStringLiteral("nuCNPJFilialFornecedor"), filial},
            {QStringLiteral("nuCNPJDigitoFornecedor"), digito}};
}

const QString NFE = QStringLiteral("NotaFiscalEmitida");
const QString NFR = QStringLiteral("NotaFiscalRecebida");
const QString CUPOM = QStringLiteral("CupomEmitido");
const QString MOV = QStringLiteral("MovimentoEconomico");
const QString MAT = QStringLiteral("NotaFiscalMaterial");

void optante(DeclaracaoPendencias& d) { d.alterarDeclaracao(QStringLiteral("FLOpcaoSimplesNacional"), QStringLiteral("S")); }

TEST_F(PendenciasTest, CompleteDeclarationGivesOnlyOkRows) {
    d->criar();
    const ListaPendencias l = verificar();
    for (const ResultadoPendencia& r : l.linhas) EXPECT_EQ(r.status, QStringLiteral("OK")) << r.mensagem.toStdString();
    // Taxpayer 13, accountant 14, responsible 8, documents 3, movement 1.
    EXPECT_EQ(l.linhas.size(), 39u);
    EXPECT_EQ(l.linhas.front().mensagem, QStringLiteral("Razão Social do contribuinte preenchida."));
    EXPECT_EQ(status(l, QStringLiteral("O contador é Pessoa Jurídica.")), QStringLiteral("OK"));
    EXPECT_EQ(status(l, QStringLiteral("Número de Protocolo preenchido.")), QStringLiteral("-"));
    EXPECT_EQ(l.linhas.back().mensagem, QStringLiteral("Declaração sem movimento."));
    EXPECT_EQ(ContarPendencias(d->chave()), QStringLiteral("OK"));
}

TEST_F(PendenciasTest, BlankFieldsOfTaxpayerAccountantAndResponsible) {
    const auto upd = [](const char* texto) {
        return [t = QString::fromUtf8(texto)](DeclaracaoPendencias& d) { d.db.execute(t); };
    };
    executarCasos({
        {"spaces are blank", upd("UPDATE Contribuinte SET dsBairro = '   '"),
         "Não há informação de Bairro do contribuinte.", "ERRO"},
        {"warning field", upd("UPDATE Contribuinte SET nmFantasia = NULL"),
         "Não há informação de Nome Fantasia do contribuinte.", "AVISO"},
        {"\"0\" is not blank", upd("UPDATE Contribuinte SET nuEndereco = '0'"),
         "Número do Endereço do contribuinte preenchido.", "OK"},
        {"number 0 is not blank", upd("UPDATE Contribuinte SET nuCEP = 0"), "CEP do contribuinte preenchido.", "OK"},
        {"qualification 0 is blank", upd("UPDATE Declaracao SET cdQualificacao = 0"),
         "Não há qualificação do responsável pelas informações na declaração.", "ERRO"},
        {"qualification Null", upd("UPDATE Declaracao SET cdQualificacao = NULL"),
         "Não há qualificação do responsável pelas informações na declaração.", "ERRO"},
        {"CPF 0 is not blank", upd("UPDATE Declaracao SET nuCPFBaseResponsavel = 0"),
         "CPF do responsável pelas informações informado.", "OK"},
        {"responsible phone", upd("UPDATE Declaracao SET nuTelefoneResponsavel = ' '"),
         "Não há número de telefone do responsável pelas informações na declaração.", "ERRO"},
        {"Simples option", upd("UPDATE Declaracao SET FLOpcaoSimplesNacional = ' '"),
         "Não há informação quanto a opção do contribuinte ao Simples Nacional.", "ERRO"},
        {"accountant e-mail", upd("UPDATE Contador SET dsEmail = '  '"), "Não há informação de E-Mail do contador.",
         "AVISO"},
        {"accountant CPF digit", upd("UPDATE Contador SET nuCNPJCPFDigitoContador = NULL"),
         "Não há informação de CPF ou CNPJ do contador.", "ERRO"},
        {"accountant person", upd("UPDATE Contador SET stTipoPessoa = 'F'"), "O contador é Pessoa Física.", "OK"},
        {"accountant person blank", upd("UPDATE Contador SET stTipoPessoa = ''"),
         "Não há informação se o contador é Pessoa Física ou Jurídica.", "ERRO"},
        {"no accountant", upd("UPDATE Declaracao SET nuCRCBase = NULL"), "Não há contador informado na declaração.",
         "AVISO"},
        {"no accountant: group ends", upd("UPDATE Declaracao SET nuCRCBase = NULL"),
         "Nome ou Razão Social do contador preenchido.", "-"},
        {"accountant not found", upd("UPDATE Declaracao SET sgUFCRC = NULL"),
         "Contador informado na declaração não possui dados na KVO.", "ERRO"},
        {"protocol of spaces passes", upd("UPDATE Declaracao SET flRetificadora = 'S', nuProtocolo = '  '"),
         "Número de Protocolo preenchido.", "OK"},
        {"protocol empty", upd("UPDATE Declaracao SET flRetificadora = 'S', nuProtocolo = ''"),
         "Não há informação do número de protocolo da declaração.", "ERRO"},
        {"protocol Null", upd("UPDATE Declaracao SET flRetificadora = 'S'"),
         "Não há informação do número de protocolo da declaração.", "ERRO"},
        {"no principal activity", upd("UPDATE AtividadeEconomicaContribuinte SET flAtividadePrincipal = 'N'"),
         "Falta indicar atividade principal.", "ERRO"},
        {"no activity", upd("DELETE FROM AtividadeEconomicaContribuinte"),
         "Não existem atividades prestadas pelo contribuinte.", "ERRO"},
        {"no activity: by CNPJ too", upd("DELETE FROM AtividadeEconomicaContribuinte"),
         "No Cadastro do Contribuinte não existem atividades econômicas relacionadas a este contribuinte .", "ERRO"},
    });
}

TEST_F(PendenciasTest, SecondDeclarationOfTheMonthComesFirstAndActivitiesAreMatchedByCnpj) {
    d->criar();
    db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                 "VALUES (99888777, 1, 81, ?, ?)",
                 {d->inm, d->inmFilial});
    d->declaracao(QStringLiteral("SG"), 99888777);
    db().execute("UPDATE AtividadeEconomicaContribuinte SET nuCNPJCPFBase = 99888777");
    const ListaPendencias l = verificar();
    ASSERT_FALSE(l.linhas.empty());
    EXPECT_EQ(l.linhas.front(), (ResultadoPendencia{QStringLiteral("ERRO"),
                                                    QStringLiteral("Existem mais de uma declaração para o INM/"
                                                                   "Competência selecionado.")}));
    EXPECT_EQ(status(l, QStringLiteral("No Cadastro do Contribuinte não existem atividades econômicas relacionadas a "
                                       "este contribuinte .")),
              QStringLiteral("ERRO"));
    EXPECT_EQ(status(l, QStringLiteral("Atividade principal indicada.")), QStringLiteral("OK"));
}

TEST_F(PendenciasTest, MissingTaxpayerGetsA1AndStopsAfterTheDocumentRules) {
    d->criar();
    d->inserir(NFE, nota("U"));  // its rule comes after the stop
    db().execute("PRAGMA foreign_keys = OFF");
    db().execute("DELETE FROM AtividadeEconomicaContribuinte");
    db().execute("DELETE FROM Contribuinte");
    msgs.expect(kSemContribuinte).expect(kSemContribuinte);  // both forms show it
    const ListaPendencias l = verificar();
    ASSERT_FALSE(l.linhas.empty());
    EXPECT_EQ(l.linhas.front(),
              (ResultadoPendencia{QStringLiteral("ERRO"), QStringLiteral("Não há informações do contribuinte.")}));
    EXPECT_EQ(status(l, QStringLiteral("Razão Social do contribuinte preenchida.")), QStringLiteral("-"));
    EXPECT_EQ(status(l, QStringLiteral("O contador é Pessoa Jurídica.")), QStringLiteral("OK"));
    EXPECT_EQ(l.linhas.back().mensagem, QStringLiteral("Aliquota Válida para Documentos Emitidos/Recebidos."));
    EXPECT_EQ(l.erros, 1);
    EXPECT_EQ(msgs.shown().front().icone, Icone::Informacao);
}

TEST_F(PendenciasTest, MissingDeclarationShowsItsBoxInTheListFormOnly) {
    msgs.expect(QStringLiteral("Não foi possível encontrar os dados da declaração."));
    GnuErrosPendencia = 5;
    const ListaPendencias l = VerificarPendencias(d->chave());
    EXPECT_TRUE(l.linhas.empty());
    EXPECT_EQ(l.erros + l.avisos, 0);
    EXPECT_EQ(GnuErrosPendencia, 0);
    msgs.verify();
    GnuErrosPendencia = 5;
    EXPECT_EQ(ContarPendencias(d->chave()), QStringLiteral("OK"));
    EXPECT_EQ(GnuErrosPendencia, 0);
}

TEST_F(PendenciasTest, SummaryOfTheCountingForm) {
    EXPECT_EQ(ResumoPendencias(1, 3), QStringLiteral("    ERROS"));
    EXPECT_EQ(ResumoPendencias(0, 2), QStringLiteral("    AVISOS"));
    EXPECT_EQ(ResumoPendencias(0, 0), QStringLiteral("OK"));
    d->criar();
    db().execute("UPDATE Contribuinte SET dsEmail = NULL");
    EXPECT_EQ(ContarPendencias(d->chave()), QStringLiteral("    AVISOS"));
    db().execute("UPDATE Contribuinte SET dsBairro = NULL");
    EXPECT_EQ(ContarPendencias(d->chave()), QStringLiteral("    ERROS"));
    EXPECT_EQ(GnuErrosPendencia, 1);
}

}  // namespace
