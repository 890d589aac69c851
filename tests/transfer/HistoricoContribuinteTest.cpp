// What a user's history leaves in a taxpayer's rows travels: each row of the
// table stores a taxpayer only through the program's own save functions (the
// registry, the editor's areas, the service window, the new-declaration
// copy, the CNAE update loader and the editor's fix-up of inactive
// activities), in a sequence a user can make; the taxpayer is exported,
// imported into a second data folder that got the same CNAE updates, and
// comes back row for row.

#include "EditorContribuinteTeste.h"

#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/BordasContribuinte.h"
#include "transfer/ImportarContribuinte.h"
#include "transfer/TabelasExportacao.h"

#include "core/db/BancoDados.h"
#include "core/rules/AtividadesAliquotas.h"
#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/ConsultaPrestador.h"
#include "core/rules/Contribuintes.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TiposDocumento.h"
#include "core/tabelas/ImportarCNAE.h"
#include "core/upgrade/AtualizacaoBanco.h"
#include "core/upgrade/BancoEntregue.h"
#include "declaration/AberturaDeclaracao.h"
#include "declaration/GravacaoResponsaveis.h"
#include "declaration/NovaDeclaracao.h"
#include "declaration/ServicosDeclarados.h"
#include "documents/GravacaoCupom.h"
#include "documents/GravacaoNotaEmitida.h"
#include "platform/Settings.h"
#include "platform/Win1252.h"
#include "registries/Prestadores.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <gtest/gtest.h>

#include <functional>

using namespace kvo;
using namespace kvo::test;

namespace {

constexpr int kConstrucao = 4120400;  // a code of the shipped table
const QString kCNPJ = cnpj(QStringLiteral("223334440001"));

// Activity codes of the CNAE updates of the history: none is in the shipped
// table, and kSemCodigo is in no table at all.
constexpr int kAntiga = 9990101;
constexpr int kNova = 9990102;
constexpr int kSemCodigo = 9990199;

// A line of section H05 of a CNAE update file: the code under a level-3
// code of the shipped table, active or not, and its successor.
QString linhaCNAE(int codigo, bool ativa, const QVariant& sucessora) {
    QString l = QStringLiteral("L") + QString::number(codigo) + QStringLiteral("0041204");
    l += QStringLiteral("Atividade %1").arg(codigo).leftJustified(255, QLatin1Char(' '));
    l += QStringLiteral("S") + (ativa ? QStringLiteral("S") : QStringLiteral("N"));
    l += sucessora.isNull() ? QStringLiteral("       ") : sucessora.toString().rightJustified(7, QLatin1Char('0'));
    return l;
}

class HistoricoContribuinteTest;
struct Historia {
    const char* nome;
    std::function<void(HistoricoContribuinteTest&)> guardar;
};

class HistoricoContribuinteTest : public DbTest, public ::testing::WithParamInterface<Historia> {
public:
    // A taxpayer of that service type and name, saved by the registry with
    // its principal activity.
    void contribuinte(const QString& tipo, const QString& razao, int atividade = kConstrucao) {
        CamposContribuinte c;
        c.inm = inm(QStringLiteral("123456001"));
        c.cnpj = kCNPJ;
        c.tipoServico = tipo;
        c.razaoSocial = razao;
        c.cep = QStringLiteral("40000123");
        c.atividades.linhas = {LinhaAtividade(atividade, QStringLiteral("Atividade")) + QStringLiteral("\t") +
                               kMarcadorPrincipal};
        c.atividades.marcadas = {false};
        chave = inserirContribuinte(db(), c, true);
        ASSERT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM AtividadeEconomicaContribuinte")).toInt(), 1);
    }

    // The declaration of that month, made by the new-declaration function
    // (which carries the services still running and the open credits).
    ChaveDeclaracao declarar(int ano, int mes) {
        const QString tipo = db().scalar(QStringLiteral("SELECT stTipoServicoPrestado FROM Contribuinte")).toString();
        return NovaDeclaracao(db()).criar({chave, tipo, QDate()}, Competencia{ano, mes});
    }

    // The editor on that declaration's service list: a new service, or the
    // stored one of that number.
    EstadoEditor editor(const ChaveDeclaracao& d, qint64 sqServico = 0) {
        EstadoEditor e = editorServicos(db(), chave, d);
        e.blnInserindoServico = sqServico == 0;
        if (sqServico != 0) {
            const int posicao = posicaoServico(e.rsServicoPrestado, sqServico);
            EXPECT_GE(posicao, 0);
            e.rsServicoPrestado.moveFirst();
            for (int i = 0; i < posicao; ++i) e.rsServicoPrestado.moveNext();
        }
        return e;
    }

    // The service window's save of a new service (sqServico 0) or of the
    // stored one, after the area's rules accepted it.
    qint64 servico(const ChaveDeclaracao& d, const CamposServico& c, qint64 sqServico = 0) {
        msgs.tolerate(Resposta::Sim);
        const EstadoEditor e = editor(d, sqServico);
        const ValidacaoServico v = ValidarAreaServico(db(), e, c);
        EXPECT_TRUE(v.valido) << v.mensagem.toStdString();
        return GravarServicoDeclarado(db(), e, c, recalculoPadrao());
    }

    // An update of the CNAE table applied by the loader of its window; the
    // second data folder gets the same files.
    void atualizarCNAE(const QStringList& registros) {
        QStringList linhas{QStringLiteral("CNAE - atualização %1").arg(atualizacoes.size() + 1),
                           QStringLiteral("H05%1").arg(registros.size(), 5, 10, QLatin1Char('0'))};
        linhas += registros;
        linhas << QStringLiteral("F%1").arg(linhas.size() + 1, 5, 10, QLatin1Char('0'));
        const QString caminho = QDir(pasta()).filePath(QStringLiteral("atualizacao%1.CNAE").arg(atualizacoes.size() + 1));
        ASSERT_TRUE(win1252::gravarLinhas(caminho, linhas));
        ASSERT_TRUE(ImportarCNAE(caminho));
        atualizacoes << caminho;
    }

    // An issued invoice of the editor's grid, of that activity.
    void notaEmitida(const ChaveDeclaracao& d, int atividade) {
        NotaEmitida n;
        n.situacao = QString(SituacaoNota::Proprio);
        n.emissao = QDate(d.competencia.aaRef, d.competencia.mmRef, 1);
        n.serie = QStringLiteral("A");
        n.numero = 1;
        n.tipoDocumento = CodigoTipoDocumento::NotaFatura;
        n.valor = 1000;
        n.aliquota = 5;
        n.atividade = atividade;
        inserirNotaEmitida(db(), d, n);
    }

    int atividadeDasNotas() {
        return db().scalar(QStringLiteral("SELECT group_concat(cdAtividade) FROM NotaFiscalEmitida")).toInt();
    }

    // The open database becomes one of the first version's schema, brought
    // up to today's by the upgrade steps as a start of the program does,
    // with the CNAE update files the program ships.
    void bancoDeVersaoAnterior() {
        GdbBancoDados = Database::open(pasta() + QStringLiteral("/anterior.mdb"), kChaveTeste, Database::Mode::Create);
        criarEsquemaBase(db(), QStringLiteral(KVO_SOURCE_DIR "/data"));
        ASSERT_TRUE(CriarTabelaAtualizaDados());
        const QString programa = Settings::pastaPrograma();
        Settings::definirPastaPrograma(QStringLiteral(KVO_SOURCE_DIR "/data"));
        msgs.tolerate(Resposta::Ok);
        const RelatorioAtualizacao r = executarAtualizacao({});
        Settings::definirPastaPrograma(programa);
        ASSERT_TRUE(r.passosFalhos.isEmpty());
        ASSERT_EQ(r.resultado, ResultadoAtualizacao::Concluida);
    }

    Database& base() { return db(); }
    ScriptedMessages& mensagens() { return msgs; }

    ChaveContribuinte chave;

protected:
    void SetUp() override {
        DbTest::SetUp();
        definirConsultaPrestador(&consultaPrestadorBanco());
    }
    void TearDown() override {
        if (exportador) std::swap(GdbBancoDados, exportador);
        exportador.reset();
        definirConsultaPrestador(nullptr);
        DbTest::TearDown();
    }

    // Exports the taxpayer; the file's path.
    QString exportar() {
        const QString saida = pasta() + QStringLiteral("/ida");
        QDir().mkpath(saida);
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = QDate(2026, 12, 15);
        msgs.tolerate(Resposta::Ok);
        try {
            const auto caminho = GravarArquivoExportacaoContribuinte(db(), chave, saida, opcoes);
            EXPECT_TRUE(caminho.has_value());
            return caminho.value_or(QString());
        } catch (const ErroExportacao& e) {
            ADD_FAILURE() << "export refused: " << e.texto().toStdString();
        }
        return {};
    }

    // Opens the database of a second data folder in place of the first one,
    // with those of the history's CNAE updates applied.
    void abrirSegundaPasta(qsizetype atualizacoesAplicadas) {
        ASSERT_TRUE(QDir(pasta()).mkpath(QStringLiteral("segunda")));
        exportador = abrirOutroBanco(QStringLiteral("segunda/KVO.MDB"));
        std::swap(GdbBancoDados, exportador);
        for (qsizetype i = 0; i < atualizacoesAplicadas; ++i) ASSERT_TRUE(ImportarCNAE(atualizacoes.at(i)));
    }

    // Exports the taxpayer, imports the file into the database of a second
    // data folder that got the same CNAE updates, and compares every table.
    void idaEVolta() {
        const QString caminho = exportar();
        ASSERT_FALSE(caminho.isEmpty());
        abrirSegundaPasta(atualizacoes.size());
        const std::size_t antes = msgs.shown().size();
        const bool importou = ImportarContribuinte(caminho, QStringLiteral("Contribuinte"));
        ASSERT_TRUE(importou) << (msgs.shown().size() > antes ? msgs.last().texto.toStdString() : "");
        EXPECT_EQ(msgs.shown().size(), antes);
        compararTabelas(*exportador, db());
    }

    QStringList atualizacoes;
    std::shared_ptr<Database> exportador;  // the exporting database, once the second one is open
};

// A construction service of another municipality at 8 %, which ends after
// the month it was declared in.
CamposServico obraOutroMunicipio() {
    CamposServico c;
    c.indiceTipo = 1;  // "CO"
    c.indiceDeducao = 1;
    c.descricao = QStringLiteral("Obra em Lauro");
    c.cliente = QStringLiteral("Cliente da Obra");
    c.documentoCliente = cnpj(QStringLiteral("114447770001"));
    c.inicio = QStringLiteral("01/10/2026");
    c.fim = QStringLiteral("31/12/2026");
    c.aliquota = QStringLiteral("8");
    c.endereco = QStringLiteral("Rua da Obra");
    c.numero = QStringLiteral("10");
    c.cep = QStringLiteral("42700-000");
    c.bairro = QStringLiteral("Centro");
    c.municipio = QStringLiteral("Lauro de Freitas");
    c.uf = QStringLiteral("BA");
    c.cnpjDeclarante = kCNPJ;
    return c;
}

// The service of 10/2026, carried into 11/2026 by the new declaration, gets
// there the kind at that position of the list (the month has no documents
// of it, so the window allows it); 10/2026 keeps its line at 8 %.
std::function<void(HistoricoContribuinteTest&)> mudarTipoEmNovembro(int indiceTipo, const char* aliquota) {
    return [=](HistoricoContribuinteTest& t) {
        t.contribuinte(QStringLiteral("CC"), QStringLiteral("Construtora Exemplo Ltda"));
        const ChaveDeclaracao outubro = t.declarar(2026, 10);
        const qint64 sq = t.servico(outubro, obraOutroMunicipio());
        const ChaveDeclaracao novembro = t.declarar(2026, 11);
        ASSERT_EQ(t.base().scalar(QStringLiteral("SELECT count(*) FROM DeclaracaoServicoPrestado WHERE mmRef = 11")).toInt(), 1);
        CamposServico c = obraOutroMunicipio();
        c.indiceTipo = indiceTipo;
        c.aliquota = QLatin1String(aliquota);
        if (servicoMensal(codigoServicoDeclarado(QStringLiteral("CC"), indiceTipo))) c.descricao = c.cliente = QString();
        t.servico(novembro, c, sq);
        EXPECT_EQ(t.base().scalar(QStringLiteral("SELECT stTipoServico FROM ServicoPrestado")).toString(),
                  codigoServicoDeclarado(QStringLiteral("CC"), indiceTipo));
        EXPECT_EQ(t.base().scalar(QStringLiteral("SELECT pcAliquotaISS FROM DeclaracaoServicoPrestado WHERE mmRef = 10"))
                      .toDouble(),
                  8.0);
    };
}

// A name typed with a capital accented letter followed by a character whose
// Windows-1252 byte follows such a letter in UTF-8, and no other accent.
std::function<void(HistoricoContribuinteTest&)> nome(const QString& razao) {
    return [=](HistoricoContribuinteTest& t) {
        t.contribuinte(QStringLiteral("SG"), razao);
        t.declarar(2026, 10);
        EXPECT_EQ(t.base().scalar(QStringLiteral("SELECT dsRazaoSocial FROM Contribuinte")).toString(), razao);
    };
}

// Two CNAE updates in turn: the first makes the taxpayer's activity
// inactive and names a successor that is no code, the second corrects the
// successor. The editor's fix-up, run after each, moves the invoice only
// to a code.
void duasAtualizacoesCNAE(HistoricoContribuinteTest& t) {
    t.atualizarCNAE({linhaCNAE(kAntiga, true, {}), linhaCNAE(kNova, true, {})});
    t.contribuinte(QStringLiteral("SG"), QStringLiteral("Servicos Gerais Ltda"), kAntiga);
    const ChaveDeclaracao outubro = t.declarar(2026, 10);
    t.notaEmitida(outubro, kAntiga);

    t.atualizarCNAE({linhaCNAE(kAntiga, false, kSemCodigo)});
    ASSERT_TRUE(ExisteAtividadeInativa(outubro));
    t.mensagens().expectContains(QStringLiteral("não está na tabela CNAE deste computador"));
    SubstituirAtividadesInativas(outubro);
    t.mensagens().verify();
    EXPECT_EQ(t.atividadeDasNotas(), kAntiga);

    t.atualizarCNAE({linhaCNAE(kAntiga, false, kNova)});
    SubstituirAtividadesInativas(outubro);
    EXPECT_EQ(t.atividadeDasNotas(), kNova);
    EXPECT_FALSE(ExisteAtividadeInativa(outubro));
}

// The accountant's state typed in the free box of "Responsáveis pela
// Declaração", stored as the area's save stores it.
std::function<void(HistoricoContribuinteTest&)> ufDoContador(const QString& uf) {
    return [=](HistoricoContribuinteTest& t) {
        t.contribuinte(QStringLiteral("SG"), QStringLiteral("Servicos Gerais Ltda"));
        const ChaveDeclaracao outubro = t.declarar(2026, 10);
        CamposResponsaveis r = responsaveis();
        const auto recusa = ValidarAreaResponsaveis(r);
        ASSERT_FALSE(recusa) << recusa->mensagem.toStdString();
        // The state as typed, whether or not the box takes it today: the
        // databases of the versions that took it hold it.
        r.ufCRC = uf;
        GravarAreaResponsaveis(t.base(), outubro, r);
        EXPECT_EQ(t.base().scalar(QStringLiteral("SELECT upper(sgUFCRC) FROM Declaracao")).toString(), uf.toUpper());
    };
}

// A coupon of a Simples Nacional declaration stored at a rate above 5 %,
// which the coupon grid no longer takes typed but keeps when the rate is not
// touched (the box that offers to zero such rates answered "Não"); the
// coupon names no service.
void cupomDoSimples(HistoricoContribuinteTest& t) {
    t.contribuinte(QStringLiteral("SG"), QStringLiteral("Servicos Gerais Ltda"));
    const ChaveDeclaracao outubro = t.declarar(2026, 10);
    CelulasCupom c;
    c.maquina = QStringLiteral("123");
    c.reducaoZ = QDate(2026, 10, 15);
    c.contadorZ = QStringLiteral("7");
    c.inicial = QStringLiteral("1");
    c.final = QStringLiteral("20");
    c.base = QStringLiteral("1000,00");
    c.aliquota = QStringLiteral("7,5");
    ContextoCupom k;
    k.aaRef = 2026;
    k.mmRef = 10;
    k.simples = true;
    k.tipoDeclaracao = QStringLiteral("SG");
    EXPECT_TRUE(RegrasCupomEditor(c, k)) << "typed, the rate is refused";
    c.aliquota = 7.5;
    c.aliquotaIntocada = true;
    const auto recusa = RegrasCupomEditor(c, k);
    ASSERT_FALSE(recusa) << recusa->mensagem.toStdString();
    const auto cupom = cupomDasCelulas(c, true);
    ASSERT_TRUE(cupom);
    inserirCupom(t.base(), outubro, *cupom);
    EXPECT_EQ(t.base().scalar(QStringLiteral("SELECT pcAliquotaISS FROM CupomEmitido")).toDouble(), 7.5);
}

// A database of the first version brought up by the upgrade steps, where a
// taxpayer is then stored with an invoice and its responsible persons.
void bancoAtualizado(HistoricoContribuinteTest& t) {
    t.bancoDeVersaoAnterior();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    t.contribuinte(QStringLiteral("SG"), QStringLiteral("Servicos Gerais Ltda"));
    const ChaveDeclaracao outubro = t.declarar(2026, 10);
    t.notaEmitida(outubro, kConstrucao);
    const CamposResponsaveis r = responsaveis();
    const auto recusa = ValidarAreaResponsaveis(r);
    ASSERT_FALSE(recusa) << recusa->mensagem.toStdString();
    GravarAreaResponsaveis(t.base(), outubro, r);
}

const Historia kHistorias[] = {
    {"ConstrucaoOutroMunicipioViraCS", mudarTipoEmNovembro(0, "5")},
    {"ConstrucaoOutroMunicipioViraRF", mudarTipoEmNovembro(2, "5")},
    {"ConstrucaoOutroMunicipioViraEX", mudarTipoEmNovembro(3, "5")},
    {"ConstrucaoOutroMunicipioViraOC", mudarTipoEmNovembro(4, "")},
    {"ConstrucaoOutroMunicipioViraIN", mudarTipoEmNovembro(5, "5")},
    {"MaiusculaAcentuadaEEspacoRigido", nome(QStringLiteral("CONSTRUTORA JOS\u00C9\u00A0SILVA"))},
    {"MaiusculaAcentuadaEAspas", nome(QStringLiteral("CAF\u00C9\u201D BAR"))},
    {"DuasAtualizacoesCNAE", duasAtualizacoesCNAE},
    {"UFDoContadorMinuscula", ufDoContador(QStringLiteral("ba"))},
    {"UFDoContadorForaDaLista", ufDoContador(QStringLiteral("XX"))},
    {"BancoDeVersaoAnteriorAtualizado", bancoAtualizado},
    {"CupomDoSimplesAcimaDeCinco", cupomDoSimples},
};

void PrintTo(const Historia& h, std::ostream* os) { *os << h.nome; }

TEST_P(HistoricoContribuinteTest, WhatAUsersHistoryStoresComesBackOnASecondDataFolder) {
    GetParam().guardar(*this);
    ASSERT_FALSE(HasFatalFailure());
    idaEVolta();
}

INSTANTIATE_TEST_SUITE_P(Historias, HistoricoContribuinteTest, ::testing::ValuesIn(kHistorias),
                         [](const ::testing::TestParamInfo<Historia>& i) { return std::string(i.param.nome); });

using AtividadesCNAEContribuinteTest = HistoricoContribuinteTest;

// The CNAE row a code the table lacked became at the import.
QString linhaCNAEDe(Database& db, int codigo) {
    const Recordset rs = db.query(QStringLiteral("SELECT dsAtividade, STATIVO, CDATIVIDADE_PARA, cdNivelAtiv3 FROM CNAE "
                                                 "WHERE cdAtividade = ?"),
                                  {codigo});
    if (rs.isEmpty()) return QStringLiteral("<nenhuma>");
    QStringList v;
    for (const QString& c : rs.fieldNames()) v << (rs.value(c).isNull() ? QStringLiteral("<null>") : rs.value(c).toString());
    return v.join(QLatin1Char('|'));
}

// An invoice that the fix-up of an earlier version moved to a successor
// that is no code, before a later update corrected the successor: the
// database holds it, and its taxpayer's file comes back in on the computer
// that holds it. On a computer that lacks that activity it comes in as a
// code out of use, and the official rows of the table stay as they were.
TEST_F(AtividadesCNAEContribuinteTest, AnActivityAnEarlierFixUpLeftTravelsAsACodeOutOfUse) {
    atualizarCNAE({linhaCNAE(kAntiga, true, {}), linhaCNAE(kNova, true, {})});
    contribuinte(QStringLiteral("SG"), QStringLiteral("Servicos Gerais Ltda"), kAntiga);
    const ChaveDeclaracao outubro = declarar(2026, 10);
    notaEmitida(outubro, kAntiga);
    atualizarCNAE({linhaCNAE(kAntiga, false, kSemCodigo)});
    // What the earlier fix-up wrote, which the present one no longer does.
    db().execute(QStringLiteral("UPDATE NotaFiscalEmitida SET cdAtividade = ?"), {kSemCodigo});
    atualizarCNAE({linhaCNAE(kAntiga, false, kNova)});

    const QString caminho = exportar();
    ASSERT_FALSE(caminho.isEmpty());
    msgs.tolerate(Resposta::Sim);  // the stored taxpayer is replaced
    ASSERT_TRUE(ImportarContribuinte(caminho, QStringLiteral("Contribuinte")))
        << (msgs.shown().empty() ? "" : msgs.last().texto.toStdString());
    EXPECT_EQ(atividadeDasNotas(), kSemCodigo);
    EXPECT_EQ(linhaCNAEDe(db(), kSemCodigo), QStringLiteral("<nenhuma>"));  // held by the document, as it was

    abrirSegundaPasta(atualizacoes.size());
    const QString oficiais = db().scalar(QStringLiteral("SELECT group_concat(cdAtividade || STATIVO || "
                                                        "ifnull(CDATIVIDADE_PARA, '')) FROM CNAE")).toString();
    const std::size_t antes = msgs.shown().size();
    ASSERT_TRUE(ImportarContribuinte(caminho, QStringLiteral("Contribuinte")))
        << (msgs.shown().size() > antes ? msgs.last().texto.toStdString() : "");
    EXPECT_EQ(msgs.shown().size(), antes);
    compararTabelas(*exportador, db());
    EXPECT_EQ(linhaCNAEDe(db(), kSemCodigo),
              QStringLiteral("Atividade fora da tabela CNAE deste computador|N|<null>|<null>"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(cdAtividade || STATIVO || ifnull(CDATIVIDADE_PARA, '')) "
                                         "FROM CNAE WHERE cdAtividade <> ?"),
                          {kSemCodigo})
                  .toString(),
              oficiais);
}

// A taxpayer whose activity came with a CNAE update comes in where the
// table is the shipped one, its code taken as out of use; the same update
// applied later makes it that update's row.
TEST_F(AtividadesCNAEContribuinteTest, ACodeOfANewerTableComesInOutOfUseAndItsUpdateCompletesIt) {
    atualizarCNAE({linhaCNAE(kNova, true, {})});
    contribuinte(QStringLiteral("SG"), QStringLiteral("Servicos Gerais Ltda"), kNova);
    notaEmitida(declarar(2026, 10), kNova);
    const QString caminho = exportar();
    ASSERT_FALSE(caminho.isEmpty());

    abrirSegundaPasta(0);
    const std::size_t antes = msgs.shown().size();
    ASSERT_TRUE(ImportarContribuinte(caminho, QStringLiteral("Contribuinte")))
        << (msgs.shown().size() > antes ? msgs.last().texto.toStdString() : "");
    compararTabelas(*exportador, db());
    EXPECT_EQ(linhaCNAEDe(db(), kNova), QStringLiteral("Atividade fora da tabela CNAE deste computador|N|<null>|<null>"));

    ASSERT_TRUE(ImportarCNAE(atualizacoes.first()));
    EXPECT_EQ(linhaCNAEDe(db(), kNova), linhaCNAEDe(*exportador, kNova));
    EXPECT_EQ(linhaCNAEDe(db(), kNova), QStringLiteral("Atividade 9990102|S|<null>|41204"));
}

}  // namespace
