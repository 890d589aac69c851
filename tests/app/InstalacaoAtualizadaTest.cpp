// A database of the first schema version, with the rows that version
// stored (a taxpayer and an old invoice on a code of the first CNAE table),
// brought up by the program's own start: it gets the tables a new
// installation has, once, and its taxpayer travels to a new installation.

#include "JanelasDoInicio.h"
#include "app/IniciarSistema.h"
#include "app/mdiKvoContribuinte.h"
#include "core/db/BancoDados.h"
#include "core/rules/AtividadesAliquotas.h"
#include "core/rules/Chaves.h"
#include "core/rules/ConsultaPrestador.h"
#include "core/rules/Documentos.h"
#include "core/tabelas/ImportarCNAE.h"
#include "core/upgrade/BancoEntregue.h"
#include "platform/Shell.h"
#include "support/ShellGravado.h"
#include "support/TestDatabase.h"
#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/ImportarContribuinte.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

namespace kvo::test {
namespace {

// A code of the first CNAE table (CNAE-Fiscal 1.1), which no shipped update holds.
constexpr int kCodigoAntigo = 7229700;
// Codes of CNAE 2.3 that only its update file brings.
constexpr int kCodigoNovo = 5611204;

const QString kCNPJ = QStringLiteral("223334440001");
const QString kINM = QStringLiteral("123456001");

class InstalacaoAtualizadaTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Shell::definir(&shell);
        // The files that ship beside the program, in the program folder.
        const QDir dados(QStringLiteral(KVO_SOURCE_DIR "/data"));
        for (const QString& nome : dados.entryList({QStringLiteral("*.CNAE"), QStringLiteral("*.fer")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(dados.filePath(nome), QDir(pasta()).filePath(nome)));
        chave.nuCNPJCPFBase = kCNPJ.left(8).toLongLong();
        chave.nuCNPJCPFFilial = kCNPJ.mid(8, 4).toInt();
        chave.nuCNPJCPFDigito = CalcularDigitoCNPJ(kCNPJ).toInt();
        chave.nuINMBase = kINM.left(6).toLongLong();
        chave.nuINMFilial = kINM.mid(6, 3).toInt();
        bancoPrimeiraVersao();
    }
    void TearDown() override {
        fecharJanelasDoInicio();
        definirConsultaPrestador(nullptr);
        Shell::definir(nullptr);
        DbTest::TearDown();
    }

    // KVO.MDB becomes a database of the first schema version, with the rows
    // that version stored: the first CNAE table's code, a taxpayer on it
    // and a declaration of 2006 with an issued invoice of that activity.
    void bancoPrimeiraVersao() {
        GdbBancoDados.reset();
        ASSERT_TRUE(QFile::remove(caminhoBanco()));
        auto d = Database::open(caminhoBanco(), kChaveTeste, Database::Mode::Create);
        criarEsquemaBase(*d, QStringLiteral(KVO_SOURCE_DIR "/data"));
        const Params k{chave.nuCNPJCPFBase, chave.nuCNPJCPFFilial, chave.nuCNPJCPFDigito};
        d->execute(QStringLiteral("INSERT INTO CNAE (cdAtividade, cdNivelAtiv3, dsAtividade, flPrestacaoServico) "
                                  "VALUES (?, 72290, 'Outras atividades de informática', 'S')"),
                   {kCodigoAntigo});
        d->execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                  "dsRazaoSocial, nuINMBase, nuINMFilial, nuINMDigito, nmFantasia, stTipoPessoa, "
                                  "dsEndereco, dsBairro, nuCEP, nuEndereco, stTipoServicoPrestado, "
                                  "flExisteDeclaracaoGravada) VALUES (?, ?, ?, 'Informatica Exemplo Ltda', ?, ?, ?, "
                                  "'Informatica', 'J', 'Rua Um', 'Centro', 40000123, '10', 'SG', 'S')"),
                   k + Params{chave.nuINMBase, chave.nuINMFilial, CalcularDigitoINM(kINM.toLongLong())});
        d->execute(QStringLiteral("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                  "nuCNPJCPFDigito, cdAtividade, flAtividadePrincipal) VALUES (?, ?, ?, ?, 'S')"),
                   k + Params{kCodigoAntigo});
        d->execute(QStringLiteral("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, "
                                  "mmRef, vlBaseCalculoProprio, vlISSProprioDeclarado, vlBaseCalculoRetido, "
                                  "vlISSRetidoDeclarado, vlTotalNotaRecebida, vlTotalFaturado, "
                                  "vlReceitaSujeitoRetencao, vlISSTotal, vlBaseCalculoISSTotal, vlMaterialTotal, "
                                  "vlSubEmpProdTotal, vlISSRetidoTerceiro, flRetificadora, flSemMovimento, "
                                  "nmResponsavelInformacao, nuTelefoneResponsavel, cdQualificacao, "
                                  "flEnderecoDiferenteDecAnterior, stTipoServicoPrestado) VALUES (?, ?, ?, 2006, 3, "
                                  "1000, 50, 0, 0, 0, 1000, 0, 50, 1000, 0, 0, 0, 'N', 'N', 'Maria', '7133334444', 1, "
                                  "'N', 'SG')"),
                   k);
        d->execute(QStringLiteral("INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                  "dtEmissaoNFiscalEmit, cdSerieNFiscalEmit, nuNotaFiscalEmit, cdTipoDocumento, "
                                  "stSituacaoNotaFiscal, vlServicoNFiscalEmit, pcAliquotaISS, vlISSNFiscalEmit, "
                                  "cdAtividade, aaRef, mmRef) VALUES (?, ?, ?, '2006-03-10', 'A', 1, 1, 'P', 1000, 5, "
                                  "50, ?, 2006, 3)"),
                   k + Params{kCodigoAntigo});
    }

    // The program's start on the data folder: its boxes (the upgrade's) are
    // answered as a user would; the main window is closed again.
    void iniciar() {
        msgs.tolerate(Resposta::Ok);
        const std::size_t antes = msgs.shown().size();
        janela = IniciarSistema();
        ASSERT_TRUE(janela);
        // Only the boxes of the CNAE steps that load the 2.0 table: no failure.
        for (std::size_t i = antes; i < msgs.shown().size(); ++i) {
            const QString& texto = msgs.shown().at(i).texto;
            EXPECT_TRUE(texto.contains(QStringLiteral("CONCLA")) || texto.contains(QStringLiteral("atualizada com sucesso")))
                << texto.toStdString();
        }
        fecharJanela();
        reabrir();
    }
    void fecharJanela() {
        if (!janela) return;
        delete janela.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QStringList linhas(Database& d, const QString& sql) {
        QStringList r;
        const Recordset rs = d.query(sql);
        for (int i = 0; i < rs.recordCount(); ++i) {
            QStringList v;
            for (const QString& c : rs.fieldNames())
                v << (rs.value(i, c).isNull() ? QStringLiteral("<null>") : rs.value(i, c).toString());
            r << v.join(QLatin1Char('|'));
        }
        return r;
    }

    ChaveContribuinte chave;
    ShellGravado shell;
    QPointer<mdiKvoContribuinte> janela;
};

const QString kCNAE = QStringLiteral("SELECT cdAtividade, cdNivelAtiv3, dsAtividade, flPrestacaoServico, STATIVO, "
                                     "CDATIVIDADE_PARA FROM CNAE WHERE cdAtividade <> 7229700 ORDER BY cdAtividade");
const QString kNiveis = QStringLiteral(
    "SELECT 'C' || cdClasseAtividade || dsClasseAtividade FROM ClasseAtividade UNION ALL "
    "SELECT '1:' || cdNivelAtiv1 || cdClasseAtividade || dsNivelAtiv1 FROM AtividadeNivel1 UNION ALL "
    "SELECT '2:' || cdNivelAtiv2 || cdNivelAtiv1 || dsNivelAtiv2 FROM AtividadeNivel2 UNION ALL "
    "SELECT '3:' || cdNivelAtiv3 || cdNivelAtiv2 || dsNivelAtiv3 FROM AtividadeNivel3 ORDER BY 1");
const QString kFeriados = QStringLiteral("SELECT date(dtFeriado), dsFeriado FROM Feriado ORDER BY dtFeriado");

// After the upgrade steps, the start brings the database to the CNAE table
// and the holidays of a new installation (the shipped template), by the
// same loaders, and records that; the code of the first table stays as the
// upgrade left it.
TEST_F(InstalacaoAtualizadaTest, TheStartBringsAnEarlierDatabaseToTheTablesOfANewInstallation) {
    iniciar();
    auto modelo = Database::open(bancoModelo(), kChaveTeste);
    EXPECT_EQ(linhas(db(), kCNAE), linhas(*modelo, kCNAE));
    EXPECT_EQ(linhas(db(), kNiveis), linhas(*modelo, kNiveis));
    EXPECT_EQ(linhas(db(), kFeriados), linhas(*modelo, kFeriados));
    EXPECT_GT(linhas(db(), kFeriados).size(), 500);
    EXPECT_EQ(linhas(db(), QStringLiteral("SELECT STATIVO, cdNivelAtiv3 FROM CNAE WHERE cdAtividade = 5611204")),
              QStringList{QStringLiteral("S|56112")});
    EXPECT_EQ(linhas(db(), QStringLiteral("SELECT dsAtividade, STATIVO, CDATIVIDADE_PARA FROM CNAE "
                                          "WHERE cdAtividade = 7229700")),
              QStringList{QStringLiteral("Outras atividades de informática|N|<null>")});
    EXPECT_EQ(linhas(db(), QStringLiteral("SELECT CdAtualizacao FROM AtualizaDados WHERE CdAtualizacao > 52 "
                                          "ORDER BY rowid")),
              (QStringList{QStringLiteral("53"), QStringLiteral("54")}));
    EXPECT_EQ(linhas(db(), QStringLiteral("SELECT CdAtualizacao FROM AtualizaDados ORDER BY rowid")),
              linhas(*modelo, QStringLiteral("SELECT CdAtualizacao FROM AtualizaDados ORDER BY rowid")));
}

// The shipped updates run once: a later start applies neither again, so a
// holiday the user's table lost and a code's state stay as they are.
TEST_F(InstalacaoAtualizadaTest, TheShippedUpdatesRunOnce) {
    iniciar();
    db().execute(QStringLiteral("DELETE FROM Feriado WHERE date(dtFeriado) = '2030-12-25'"));
    db().execute(QStringLiteral("UPDATE CNAE SET STATIVO = 'N' WHERE cdAtividade = ?"), {kCodigoNovo});
    GdbBancoDados.reset();
    iniciar();
    EXPECT_TRUE(linhas(db(), QStringLiteral("SELECT 1 FROM Feriado WHERE date(dtFeriado) = '2030-12-25'")).isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT STATIVO FROM CNAE WHERE cdAtividade = ?"), {kCodigoNovo}).toString(),
              QStringLiteral("N"));
}

// A program folder without the holiday file applies nothing and records
// nothing of it: the start that finds the file applies it.
TEST_F(InstalacaoAtualizadaTest, AnUpdateFileTheProgramFolderLacksWaitsForAStartThatFindsIt) {
    ASSERT_TRUE(QFile::rename(QDir(pasta()).filePath(QStringLiteral("AtualizacaoFeriados.fer")),
                              QDir(pasta()).filePath(QStringLiteral("guardado.txt"))));
    iniciar();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM Feriado")).toInt(), 28);
    EXPECT_TRUE(linhas(db(), QStringLiteral("SELECT 1 FROM AtualizaDados WHERE CdAtualizacao = 54")).isEmpty());

    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::rename(QDir(pasta()).filePath(QStringLiteral("guardado.txt")),
                              QDir(pasta()).filePath(QStringLiteral("AtualizacaoFeriados.fer"))));
    iniciar();
    auto modelo = Database::open(bancoModelo(), kChaveTeste);
    EXPECT_EQ(linhas(db(), kFeriados), linhas(*modelo, kFeriados));
}

// A CNAE update later than the shipped table, made from it: 9609-2/02 goes
// out of use, replaced by 9609-2/08, a code of its class is added and the
// class gets another description. `parcial`: only the record of 9609-2/02,
// which goes out of use with the successor `para` (blank: none).
QByteArray atualizacaoPosterior(bool parcial, const QByteArray& para = "9609208") {
    const QByteArray antes = "L96092020096092";
    if (parcial)
        return "CNAE posterior\r\nH0500001\r\n" + antes + QByteArray("Posterior").leftJustified(255, ' ') + "SN" +
               para.leftJustified(7, ' ') + "\r\nF00004\r\n";
    QFile f(QStringLiteral(KVO_SOURCE_DIR "/data/AtualizacaoCNAE_2_3.CNAE"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> linhas = f.readAll().split('\n');
    for (QByteArray& l : linhas) l.replace("\r", "");
    while (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    int ultimaAtividade = -1;
    bool secaoAtividades = false;
    for (int i = 0; i < linhas.size(); ++i) {
        QByteArray& l = linhas[i];
        if (l.size() == 8 && l.startsWith('H')) secaoAtividades = l.startsWith("H05");
        if (l.startsWith(antes)) l = l.leftJustified(279, ' ').left(271) + "N9609208";
        if (l.startsWith("L00960920000960")) l = l.left(15) + QByteArray("Classe da atualizacao posterior").leftJustified(255, ' ');
        if (secaoAtividades && l.startsWith('L')) ultimaAtividade = i;
        if (l == "H0501356") l = "H0501357";
        if (l.startsWith('F')) l = "F" + QByteArray::number(linhas.size() + 1).rightJustified(5, '0');
    }
    linhas.insert(ultimaAtividade + 1, "L96092090096092" + QByteArray("Atividade da atualizacao posterior").leftJustified(255, ' ') +
                                           "SS       ");
    return linhas.join("\r\n") + "\r\n";
}

// A user of an earlier version (its upgrade steps up to 52) applied by hand
// an update later than the table this version ships. The start of this
// version applies its table, and undoes nothing of that update: a code it
// took out of use stays out of use with its successor, whatever that
// successor is (none, or a code no table holds), the code it added stays, and
// a whole later table keeps its descriptions; what the shipped table brings
// that the user's table lacks comes all the same.
TEST_F(InstalacaoAtualizadaTest, TheShippedTableNeverUndoesALaterUpdate) {
    const QString entregue = QDir(pasta()).filePath(QStringLiteral("AtualizacaoCNAE_2_3.CNAE"));
    const QString guardado = QDir(pasta()).filePath(QStringLiteral("guardado.txt"));
    struct Caso {
        const char* nome;
        bool parcial;
        QByteArray para;     // the successor the update gives 9609-2/02
        const char* gravado;  // its state and successor as stored
    };
    for (const Caso& c : {Caso{"atualização inteira", false, "9609208", "N|9609208"},
                          Caso{"só a atividade substituída", true, "9609208", "N|9609208"},
                          Caso{"fora de uso sem substituta", true, "", "N|<null>"},
                          Caso{"substituta que nenhuma tabela tem", true, "9609299", "N|9609299"}}) {
        SCOPED_TRACE(c.nome);
        GdbBancoDados.reset();
        bancoPrimeiraVersao();
        ASSERT_FALSE(HasFatalFailure());
        // The earlier version: no shipped table to apply.
        ASSERT_TRUE(QFile::rename(entregue, guardado));
        iniciar();
        ASSERT_TRUE(linhas(db(), QStringLiteral("SELECT 1 FROM AtualizaDados WHERE CdAtualizacao = 53")).isEmpty());
        const QString posterior = pasta() + QStringLiteral("/posterior.CNAE");
        {
            QFile f(posterior);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(atualizacaoPosterior(c.parcial, c.para));
        }
        ASSERT_TRUE(ImportarCNAE(posterior));
        const QStringList depoisDoUsuario = linhas(db(), kCNAE) + linhas(db(), kNiveis);
        ASSERT_EQ(linhas(db(), QStringLiteral("SELECT STATIVO, CDATIVIDADE_PARA FROM CNAE WHERE cdAtividade = 9609202")),
                  QStringList{QString::fromUtf8(c.gravado)});

        GdbBancoDados.reset();
        ASSERT_TRUE(QFile::rename(guardado, entregue));
        iniciar();
        EXPECT_EQ(linhas(db(), QStringLiteral("SELECT 1 FROM AtualizaDados WHERE CdAtualizacao = 53")).size(), 1);
        EXPECT_EQ(linhas(db(), QStringLiteral("SELECT STATIVO, CDATIVIDADE_PARA FROM CNAE WHERE cdAtividade = 9609202")),
                  QStringList{QString::fromUtf8(c.gravado)});
        if (!c.parcial) {
            EXPECT_EQ(linhas(db(), kCNAE) + linhas(db(), kNiveis), depoisDoUsuario);
        } else {
            // The shipped table's own changes over the earlier one.
            auto modelo = Database::open(bancoModelo(), kChaveTeste);
            const QString novas = QStringLiteral("SELECT cdAtividade, STATIVO, CDATIVIDADE_PARA FROM CNAE WHERE "
                                                 "cdAtividade IN (1610201, 1610203, 5611204) ORDER BY 1");
            EXPECT_EQ(linhas(db(), novas), linhas(*modelo, novas));
            EXPECT_EQ(linhas(db(), novas).size(), 3);
        }
    }
}

// The taxpayer of the first version, on a code of the first CNAE table,
// exports; a new installation takes the file, the code as one out of use
// (the official rows of its table stay as they are), and the editor's
// fix-up says in plain words that the code came from the other computer,
// what brings it here, and where to change it should the other computer
// hold it out of use too.
TEST_F(InstalacaoAtualizadaTest, AFirstVersionTaxpayerOnAnOldCodeTravelsToANewInstallation) {
    iniciar();
    const QString saida = pasta() + QStringLiteral("/ida");
    ASSERT_TRUE(QDir().mkpath(saida));
    OpcoesExportacao opcoes;
    opcoes.dataExportacao = QDate(2026, 12, 15);
    std::optional<QString> arquivo;
    try {
        arquivo = GravarArquivoExportacaoContribuinte(db(), chave, saida, opcoes);
    } catch (const ErroExportacao& e) {
        FAIL() << "export refused: " << e.texto().toStdString();
    }
    ASSERT_TRUE(arquivo.has_value());

    // A new installation: the shipped template.
    auto primeiro = GdbBancoDados;
    GdbBancoDados = abrirOutroBanco(QStringLiteral("nova.mdb"));
    const QStringList oficiais = linhas(db(), kCNAE);
    const std::size_t antes = msgs.shown().size();
    ASSERT_TRUE(ImportarContribuinte(*arquivo, QStringLiteral("Informatica Exemplo Ltda")))
        << (msgs.shown().size() > antes ? msgs.last().texto.toStdString() : "");
    EXPECT_EQ(msgs.shown().size(), antes);
    EXPECT_EQ(linhas(db(), kCNAE), oficiais);
    EXPECT_EQ(linhas(db(), QStringLiteral("SELECT STATIVO, CDATIVIDADE_PARA FROM CNAE WHERE cdAtividade = 7229700")),
              QStringList{QStringLiteral("N|<null>")});
    const QString documentos = QStringLiteral(
        "SELECT a.cdAtividade, a.flAtividadePrincipal, n.cdAtividade, n.vlServicoNFiscalEmit FROM "
        "AtividadeEconomicaContribuinte a, NotaFiscalEmitida n");
    EXPECT_EQ(linhas(db(), documentos), linhas(*primeiro, documentos));
    EXPECT_EQ(linhas(db(), documentos), QStringList{QStringLiteral("7229700|N|7229700|1000")});

    const ChaveDeclaracao declaracao{chave, {2006, 3}};
    EXPECT_TRUE(ExisteAtividadeInativa(declaracao));
    msgs.expect(QStringLiteral(
        "A atividade 7229-7/00 dos documentos fiscais veio de outro computador com os dados do contribuinte e não "
        "está na tabela CNAE deste computador. Nenhum documento fiscal foi alterado: aplique neste computador a "
        "atualização da tabela CNAE que o outro computador aplicou (janela \"Atualização da tabela CNAE\": menu "
        "Ferramentas, Importação, \"Atualizar CNAE\") e abra a declaração de novo. Se a atividade 7229-7/00 estiver "
        "fora de uso também na tabela CNAE do outro computador, altere a atividade dos documentos fiscais com a "
        "atividade 7229-7/00 em \"Notas Emitidas\" (aba \"Dados Fiscais\" da declaração), escolhendo uma atividade "
        "atual do contribuinte."));
    SubstituirAtividadesInativas(declaracao);
    msgs.verify();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT cdAtividade FROM NotaFiscalEmitida")).toInt(), kCodigoAntigo);
    GdbBancoDados = primeiro;
}

}  // namespace
}  // namespace kvo::test
