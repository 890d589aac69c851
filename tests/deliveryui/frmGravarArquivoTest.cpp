// The delivery-file window inside the real main window: its list, the
// check and writing of the selected declarations, the packing component,
// and the pending-items window of the selected lines.

#include "../delivery/FixturePendencias.h"
#include "core/db/BancoDados.h"
#include "core/rules/ArquivoSecoes.h"
#include "core/sessao/Formularios.h"
#include "core/totals/TotaisDeclaracao.h"
#include "app/mdiKvoContribuinte.h"
#include "delivery/ArquivoDeclaracao.h"
#include "delivery/DeclaracoesTeste.h"
#include "delivery/LayoutArquivoDeclaracao.h"
#include "delivery/ui/frmDecVerificarPendencias.h"
#include "delivery/ui/frmGravarArquivo.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "reports/SaldoTransportadoTeste.h"

#include "support/DiscoPequeno.h"
#include "support/EmpacotamentoGravado.h"
#include "support/ScriptedDialogs.h"
#include "support/ShellGravado.h"
#include "support/LinhasTabela.h"
#include "support/TestDatabase.h"
#include "support/TextoDigitado.h"
#include "support/UsuarioComum.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kvo {
namespace {

using namespace kvo::test;

const QString kRecusa =
    QStringLiteral("Não é possível gravar o arquivo para envio. Corrija a declaração e tente novamente!");
const QString kSucesso = QStringLiteral("Arquivo gravado com sucesso!");

const ChaveContribuinte kA{11111111, 1, 11, 111, 1};
const ChaveContribuinte kB{22222222, 1, 22, 222, 1};
const ChaveContribuinte kCPF{123456789, 0, 9, 333, 1};  // nine digits: the masked number is wider

class frmGravarArquivoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Shell::definir(&shell);
        Servicos::definirRelogio(&relogio);
        principal = new mdiKvoContribuinte;
        principal->show();
        saida = pasta() + QStringLiteral("/saida");
        QDir().mkpath(saida);
    }
    void TearDown() override {
        delete principal.data();
        Servicos::definirRelogio(nullptr);
        Shell::definir(nullptr);
        DbTest::TearDown();
    }

    frmGravarArquivo* abrir() {
        principal->findChild<QAction*>(QStringLiteral("mnuDecGravarDeclaracao"))->trigger();
        auto* janela = qobject_cast<frmGravarArquivo*>(formularioCarregado(QStringLiteral("frmGravarArquivo")));
        EXPECT_NE(janela, nullptr);
        if (!janela) return nullptr;
        EXPECT_TRUE(janela->escolherPasta(saida));
        // The check answers from the test's table of statuses.
        janela->definirContadorPendencias([this](const ChaveDeclaracao& c) {
            verificadas.append(c);
            const QString s = status.value(c.contribuinte.nuINMBase, QStringLiteral("OK"));
            return ContagemPendencias{s == QLatin1String("OK") ? s : QStringLiteral("    ") + s,
                                      s == QLatin1String("ERROS") ? 2 : 0};
        });
        janela->definirExibidorPendencias([this](const ChaveDeclaracao& c) { exibidas.append(c); });
        return janela;
    }
    template <class T = QPushButton>
    T* controle(QWidget* janela, const char* nome) {
        T* c = janela->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    QListWidget* lista(QWidget* janela) { return controle<QListWidget>(janela, "lstDeclaracao"); }
    void selecionar(QWidget* janela, std::initializer_list<int> linhas) {
        lista(janela)->clearSelection();
        for (int i : linhas) lista(janela)->item(i)->setSelected(true);
    }
    QToolButton* verificar() { return principal->findChild<QToolButton*>(QStringLiteral("cmdVerificarPendencias")); }
    QStringList arquivos() const { return QDir(saida).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); }
    QString marca(qint64 inm) {
        return db().scalar("SELECT flExisteDeclaracaoGravada FROM Contribuinte WHERE nuINMBase = ?", {inm}).toString();
    }

    // Three declarations: A in 02/2024, B in 01/2024 and the CPF taxpayer in
    // 03/2023 (listed in that order, newest first).
    void tresDeclaracoes() {
        inserirDeclaracaoSimples(db(), kCPF, 5, QStringLiteral("médica íris"), 2023, 3, QStringLiteral("SU"));
        inserirDeclaracaoSimples(db(), kB, 2, QStringLiteral("  Beta Serviços  "), 2024, 1, QStringLiteral("SG"));
        inserirDeclaracaoSimples(db(), kA, 1, QStringLiteral("Alfa"), 2024, 2, QStringLiteral("SG"));
    }

    QPointer<mdiKvoContribuinte> principal;
    ShellGravado shell;
    FixedClock relogio{QDateTime(QDate(2024, 3, 15), QTime(9, 0))};
    QString saida;
    QHash<qint64, QString> status;  // by INM base: "OK", "AVISOS" or "ERROS"
    QList<ChaveDeclaracao> verificadas;
    QList<ChaveDeclaracao> exibidas;
};

TEST_F(frmGravarArquivoTest, SemDeclaracoesListaVaziaEBotoesDesligados) {
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Gravar Declaração para Envio"));
    principal->findChild<QAction*>(QStringLiteral("mnuDecGravarDeclaracao"))->trigger();
    EXPECT_EQ(principal->areaMdi()->subWindowList().size(), 1);
    EXPECT_EQ(lista(janela)->count(), 0);
    EXPECT_FALSE(controle(janela, "cmdGravar")->isEnabled());
    EXPECT_FALSE(verificar()->isEnabled());
    EXPECT_FALSE(principal->findChild<QAction*>(QStringLiteral("mnuFerramentas"))->isEnabled());

    controle(janela, "cmdAjuda")->click();
    ASSERT_EQ(shell.enderecos.size(), 1);
    EXPECT_TRUE(shell.enderecos[0].toString().endsWith(QStringLiteral("#topico-31")));

    // At the top left of the work area, and within it at 1366x768.
    QCoreApplication::processEvents();
    auto* moldura = qobject_cast<QMdiSubWindow*>(janela->parentWidget());
    ASSERT_NE(moldura, nullptr);
    EXPECT_EQ(moldura->pos(), QPoint(0, 0));
    EXPECT_LE(moldura->width(), 1366);
    EXPECT_LE(moldura->height(), 620);

    QPointer<QWidget> aberta = janela;
    controle(janela, "cmdFechar")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aberta.isNull());
    EXPECT_TRUE(principal->findChild<QAction*>(QStringLiteral("mnuFerramentas"))->isEnabled());
}

// The lines, newest first; the selection drives "Gravar"; the main
// window's check button shows the check of each selected line with the
// keys kept beside it (the CPF's nine-digit base included).
TEST_F(frmGravarArquivoTest, LinhasSelecaoEPendencias) {
    tresDeclaracoes();
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    QListWidget* l = lista(janela);
    ASSERT_EQ(l->count(), 3);
    EXPECT_EQ(l->item(0)->text(), QStringLiteral("    02/2024 11.111.111/0001-11 000.111/001-01 ") +
                                      QStringLiteral("ALFA").leftJustified(60));
    EXPECT_EQ(l->item(1)->text(), QStringLiteral("    01/2024 22.222.222/0001-22 000.222/001-02 ") +
                                      QStringLiteral("BETA SERVIÇOS").leftJustified(60));
    EXPECT_TRUE(l->item(2)->text().startsWith(QStringLiteral("    03/2023 ")));
    EXPECT_TRUE(l->item(2)->text().endsWith(QStringLiteral("MÉDICA ÍRIS").leftJustified(60)));
    EXPECT_TRUE(verificar()->isEnabled());
    EXPECT_FALSE(controle(janela, "cmdGravar")->isEnabled());

    janela->MostraPendencia();
    EXPECT_TRUE(exibidas.isEmpty());

    selecionar(janela, {2, 0});
    EXPECT_TRUE(controle(janela, "cmdGravar")->isEnabled());
    verificar()->click();
    ASSERT_EQ(exibidas.size(), 2);
    EXPECT_EQ(exibidas[0], (ChaveDeclaracao{kA, {2024, 2}}));
    EXPECT_EQ(exibidas[1], (ChaveDeclaracao{kCPF, {2023, 3}}));
    l->clearSelection();
    EXPECT_FALSE(controle(janela, "cmdGravar")->isEnabled());
}

// Three selected, the second with errors: the first and third written and
// marked, every line with its status, no packing, the refusal. Once the
// second is mended the same selection goes whole to the packing component,
// each line with one status.
TEST_F(frmGravarArquivoTest, TresSelecionadasASegundaComErros) {
    tresDeclaracoes();
    EmpacotamentoGravado empacotamento;
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    status[222] = QStringLiteral("ERROS");
    status[333] = QStringLiteral("AVISOS");
    selecionar(janela, {0, 1, 2});
    const QStringList textos = {lista(janela)->item(0)->text(), lista(janela)->item(1)->text(),
                                lista(janela)->item(2)->text()};

    msgs.expect(kRecusa);
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.last().titulo, QStringLiteral("KVO - Quarvelo"));
    EXPECT_EQ(verificadas.size(), 3);
    EXPECT_EQ(verificadas[2], (ChaveDeclaracao{kCPF, {2023, 3}}));
    EXPECT_EQ(lista(janela)->item(0)->text(), textos[0].left(95) + QStringLiteral("\tOK"));
    EXPECT_EQ(lista(janela)->item(1)->text(), textos[1].left(95) + QStringLiteral("\tERROS"));
    EXPECT_EQ(lista(janela)->item(2)->text(), textos[2].left(95) + QStringLiteral("\tAVISOS"));
    EXPECT_EQ(arquivos(), (QStringList{"00011100101_022024.kvo", "00033300105_032023.kvo"}));
    EXPECT_EQ(marca(111), QStringLiteral("S"));
    EXPECT_EQ(marca(222), QString());
    EXPECT_EQ(marca(333), QStringLiteral("S"));
    EXPECT_TRUE(empacotamento.chamadas.isEmpty());
    // The CPF taxpayer's file carries its own keys.
    EXPECT_TRUE(lerArquivo(saida + "/00033300105_032023.kvo").mid(119, 15) == QByteArray("123456789000009"));

    status.remove(222);
    msgs.expect(kSucesso);
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Informacao);
    EXPECT_EQ(lista(janela)->item(1)->text(), textos[1].left(95) + QStringLiteral("\tOK"));
    ASSERT_EQ(empacotamento.chamadas.size(), 1);
    EXPECT_EQ(empacotamento.chamadas[0].caminhos,
              (QStringList{saida + "/00011100101_022024.kvo", saida + "/00022200102_012024.kvo",
                           saida + "/00033300105_032023.kvo"}));
    EXPECT_EQ(empacotamento.chamadas[0].valores, (QStringList{"", "KVO", "7.8.0", "", ""}));
}

// A declaration goes whole in one file of at most 99,999 lines: one
// document more than fits refuses the file in a box that names the
// declaration and says why, and leaves nothing in the folder; the largest
// that fits is written whole.
TEST_F(frmGravarArquivoTest, DeclaracaoComDocumentosDemaisParaUmArquivo) {
    inserirDeclaracaoSimples(db(), kA, 1, QStringLiteral("Alfa"), 2024, 2, QStringLiteral("SG"));
    inserir(db(), "NotaFiscalEmitida",
            comChave(kA, {{"aaRef", 2024}, {"mmRef", 2}, {"dtEmissaoNFiscalEmit", "2024-02-05"},
                          {"cdSerieNFiscalEmit", "A"}, {"nuNotaFiscalEmit", 1}, {"cdTipoDocumento", 1},
                          {"stSituacaoNotaFiscal", "P"}, {"vlServicoNFiscalEmit", 10}, {"pcAliquotaISS", 5},
                          {"vlISSNFiscalEmit", 0.5}, {"cdAtividade", 4120400}}));
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    const QString arquivo = saida + QStringLiteral("/00011100101_022024.kvo");
    // The lines of the file with one invoice: each further invoice is one more.
    selecionar(janela, {0});
    msgs.expect(kSucesso);
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    const int linhasComUma = static_cast<int>(lerArquivo(arquivo).count("\r\n"));
    ASSERT_GT(linhasComUma, 5);
    ASSERT_TRUE(QFile::remove(arquivo));
    const int cabem = ArquivoSecoes::kMaximoContagem - linhasComUma + 1;

    struct Caso {
        const char* nome;
        int notas;
        bool grava;
    };
    const Caso casos[] = {{"a maior que cabe", cabem, true}, {"uma nota a mais", cabem + 1, false}};
    int inseridas = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().execute(QStringLiteral(
                         "INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                         "nuINMFilial, aaRef, mmRef, dtEmissaoNFiscalEmit, cdSerieNFiscalEmit, nuNotaFiscalEmit, "
                         "cdTipoDocumento, stSituacaoNotaFiscal, vlServicoNFiscalEmit, pcAliquotaISS, vlISSNFiscalEmit, "
                         "cdAtividade) WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                         "SELECT s.nuCNPJCPFBase, s.nuCNPJCPFFilial, s.nuCNPJCPFDigito, s.nuINMBase, s.nuINMFilial, "
                         "s.aaRef, s.mmRef, s.dtEmissaoNFiscalEmit, s.cdSerieNFiscalEmit, i, s.cdTipoDocumento, "
                         "s.stSituacaoNotaFiscal, s.vlServicoNFiscalEmit, s.pcAliquotaISS, s.vlISSNFiscalEmit, "
                         "s.cdAtividade FROM n, NotaFiscalEmitida s WHERE s.nuNotaFiscalEmit = 1"),
                     {inseridas + 1, c.notas});
        inseridas = c.notas;
        selecionar(janela, {0});
        if (c.grava) {
            msgs.expect(kSucesso);
        } else {
            msgs.expect(QStringLiteral(
                "O arquivo da declaração de 02/2024 da inscrição 000.111/001-01 não pode ser gravado: a declaração "
                "tem documentos demais para um arquivo de entrega. Ela vai inteira num arquivo, que comporta no "
                "máximo 99.999 linhas, e os seus documentos ocupariam mais que isso."));
            msgs.expect(kRecusa);
        }
        controle(janela, "cmdGravar")->click();
        msgs.verify();
        if (c.grava) {
            EXPECT_EQ(lerArquivo(arquivo).count("\r\n"), ArquivoSecoes::kMaximoContagem);
            ASSERT_TRUE(QFile::remove(arquivo));
        } else {
            EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(QLatin1Char(' ')).toStdString();
        }
    }
}

// The first column, from `desde`, of `imagem` that holds a dark pixel; -1 when none.
int primeiraColunaEscura(const QImage& imagem, int desde) {
    for (int x = std::max(desde, 0); x < imagem.width(); ++x)
        for (int y = 0; y < imagem.height(); ++y)
            if (qGray(imagem.pixel(x, y)) < 110) return x;
    return -1;
}

// The status written after the tab starts under its "Status" heading (the
// line's text keeps its tab).
TEST_F(frmGravarArquivoTest, StatusFicaSobSeuTitulo) {
    tresDeclaracoes();
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    status[222] = QStringLiteral("ERROS");
    status[333] = QStringLiteral("AVISOS");
    selecionar(janela, {1});
    msgs.expect(kRecusa);
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    lista(janela)->clearSelection();
    ASSERT_TRUE(lista(janela)->item(1)->text().endsWith(QStringLiteral("\tERROS")));
    QCoreApplication::processEvents();

    QLabel* titulo = nullptr;
    for (QLabel* l : janela->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Status")) titulo = l;
    ASSERT_NE(titulo, nullptr);
    QWidget* area = lista(janela)->viewport();
    const int xTitulo = titulo->mapTo(janela, QPoint(primeiraColunaEscura(titulo->grab().toImage(), 0), 0)).x();
    const QRect linha = lista(janela)->visualItemRect(lista(janela)->item(1));
    const QImage imagem = area->grab(linha).toImage();
    const int desde = area->mapFrom(janela, QPoint(xTitulo, 0)).x() - linha.x() - 100;
    const int x = primeiraColunaEscura(imagem, desde);
    ASSERT_GE(x, 0);
    EXPECT_NEAR(area->mapTo(janela, QPoint(linha.x() + x, 0)).x(), xTitulo, 3);
}

// The disk of the database full when the "declaration written" mark is
// saved: the files are whole and go to the packing component, and one box
// says they were written, that the mark was not, and what that means; no
// database error box, no success box.
TEST_F(frmGravarArquivoTest, DiscoCheioNaMarcaUmaSoCaixa) {
    tresDeclaracoes();
    // The months' totals are up to date (the writer then stores none of
    // them again): only the mark meets the full disk.
    for (const ChaveContribuinte& k : {kA, kB, kCPF}) AtualizarTotaisContribuinte(db(), k);
    GdbBancoDados.reset();
    const QString lugar = pasta() + QStringLiteral("/disco");
    test::DiscoPequeno disco(lugar, static_cast<int>(QFileInfo(caminhoBanco()).size() / 1024) + 256);
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    ASSERT_TRUE(QFile::copy(caminhoBanco(), lugar + QStringLiteral("/KVO.MDB")));
    GdbBancoDados = Database::open(lugar + QStringLiteral("/KVO.MDB"), kChaveTeste);
    ASSERT_TRUE(disco.encher());
    EmpacotamentoGravado empacotamento;
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    selecionar(janela, {0, 1});
    msgs.expectContains(QStringLiteral("Os arquivos "));
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    ASSERT_EQ(msgs.shown().size(), 1u);
    const QStringList gravados = arquivos();
    ASSERT_EQ(gravados.size(), 2);
    EXPECT_EQ(msgs.last().texto,
              TextoMarcaNaoGravada({saida + "/" + gravados[0], saida + "/" + gravados[1]},
                                   QStringLiteral("disco cheio: libere espaço no disco e tente novamente")));
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(empacotamento.chamadas.size(), 1);
    EXPECT_NE(marca(111), QStringLiteral("S"));
    delete principal.data();
    GdbBancoDados.reset();
}

// The months' totals brought up to date before the file is written, when
// the database cannot be written: another program holds its write lock (an
// open write transaction), or its folder allows no new file, so the engine's
// journal cannot be made. Where a total differs, one box says why, no file
// is written, nothing goes to the packing component and no total changes.
// Where every total is up to date nothing needs writing: the file of the
// month is written while the other program keeps its transaction open.
TEST_F(frmGravarArquivoTest, TotaisQueNaoPodemSerGravadosNaoGravamArquivo) {
    tresDeclaracoes();
    for (const ChaveContribuinte& k : {kA, kB, kCPF}) AtualizarTotaisContribuinte(db(), k);
    // Nobody waits long for the other program's lock.
    db().execute("PRAGMA busy_timeout = 100");
    const auto totais = [this] { return test::linhasDosTotais(db()); };
    // The folder of the database lets no one in it add a file: root is made
    // an ordinary user for the while, since root writes anyway.
    QFile::setPermissions(saida, QFileDevice::Permissions(0x7777));
    struct Caso {
        const char* nome;
        bool difere;  // a stored total of the month differs from its figure
        bool pastaFechada;  // else another program holds the write lock
    };
    const Caso casos[] = {
        {"a total differs, another program writing", true, false},
        {"up to date, another program writing", false, false},
        {"a total differs, the folder allows no new file", true, true},
    };
    EmpacotamentoGravado empacotamento;
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString& a : arquivos()) QFile::remove(saida + QLatin1Char('/') + a);
        empacotamento.chamadas.clear();
        AtualizarTotaisContribuinte(db(), kA);
        if (c.difere) db().execute("UPDATE Declaracao SET vlISSTotal = 12345.67 WHERE nuINMBase = 111");
        const QStringList antes = totais();
        const std::size_t caixas = msgs.shown().size();
        selecionar(janela, {0});
        std::shared_ptr<Database> outro;
        if (!c.pastaFechada) {
            outro = Database::open(caminhoBanco(), kChaveTeste);
            outro->execute("BEGIN IMMEDIATE");
        }
        msgs.tolerate(Resposta::Ok);
        const auto gravar = [&] { controle(janela, "cmdGravar")->click(); };
        if (!c.pastaFechada)
            gravar();
        else if (!UsuarioComum::comPastaSemNovoArquivo(pasta(), gravar))
            GTEST_SKIP() << "the system refuses root the switch to an ordinary user";
        if (outro) outro->execute("ROLLBACK");
        outro.reset();
        EXPECT_EQ(totais(), antes) << "a total changed";
        ASSERT_EQ(msgs.shown().size(), caixas + 1);
        if (c.difere) {
            EXPECT_EQ(arquivos(), QStringList());
            EXPECT_TRUE(empacotamento.chamadas.isEmpty());
            EXPECT_NE(msgs.last().texto, kSucesso);
            EXPECT_FALSE(msgs.last().texto.contains(QStringLiteral("foi gravado"))) << msgs.last().texto.toStdString();
        } else {
            EXPECT_EQ(arquivos(), QStringList{"00011100101_022024.kvo"});
            EXPECT_EQ(empacotamento.chamadas.size(), 1);
            // Only the mark of a written declaration waits for the other
            // program; the file is whole and is said to be.
            EXPECT_TRUE(msgs.last().texto.startsWith(QStringLiteral("O arquivo ") +
                                                     QDir::toNativeSeparators(saida + "/00011100101_022024.kvo") +
                                                     QStringLiteral(" foi gravado e está completo")))
                << msgs.last().texto.toStdString();
        }
    }
}

// A file that was not written, a check that fails and a component that
// cannot be created or fails: each is shown, and no success.
TEST_F(frmGravarArquivoTest, FalhasNaoMostramSucesso) {
    tresDeclaracoes();
    db().execute("DELETE FROM AtividadeEconomicaContribuinte WHERE nuINMBase = 222");
    EmpacotamentoGravado empacotamento;
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    selecionar(janela, {0, 1});
    msgs.expect(QStringLiteral("Não existem atividades econômicas relacionadas a este contribuinte!"));
    msgs.expect(kRecusa);
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    EXPECT_EQ(arquivos(), QStringList{"00011100101_022024.kvo"});
    EXPECT_TRUE(empacotamento.chamadas.isEmpty());

    // A check that cannot read the declaration.
    janela->definirContadorPendencias(
        [](const ChaveDeclaracao&) -> ContagemPendencias { throw DbError(3000, QStringLiteral("falha")); });
    selecionar(janela, {0});
    msgs.expectContains(QStringLiteral("Ocorreram os seguintes erros"));
    msgs.expect(kRecusa);
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    EXPECT_TRUE(empacotamento.chamadas.isEmpty());

    janela->definirContadorPendencias([](const ChaveDeclaracao&) { return ContagemPendencias{"OK", 0}; });
    empacotamento.falharAoCriar = true;
    msgs.expectContains(QStringLiteral("componente de empacotamento"));
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_TRUE(empacotamento.chamadas.isEmpty());

    empacotamento.falharAoCriar = false;
    empacotamento.falharAoGerar = true;
    msgs.expectContains(QStringLiteral("componente de empacotamento"));
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(empacotamento.chamadas.size(), 1);
}

// A folder that cannot be read is refused and the last good one kept; the
// chooser's answer is taken.
TEST_F(frmGravarArquivoTest, PastaIlegivelRecusada) {
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    const QString ruim = saida + QStringLiteral("/nao-existe");
    msgs.expect(QStringLiteral("Erro ao ler a pasta '") + QDir::toNativeSeparators(ruim) + QStringLiteral("'!"));
    EXPECT_FALSE(janela->escolherPasta(ruim));
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(janela->pastaAtual(), saida);
    EXPECT_EQ(controle<QLineEdit>(janela, "dirGravarDeclaracao")->text(), QDir::toNativeSeparators(saida));

    ScriptedDialogs dialogos;
    QDir().mkpath(pasta() + QStringLiteral("/outra"));
    dialogos.answer(pasta() + QStringLiteral("/outra"));
    controle(janela, "cmdProcurarPasta")->click();
    EXPECT_EQ(janela->pastaAtual(), pasta() + QStringLiteral("/outra"));
}

// The folder box names a folder of the system, whose name no file of the
// program carries: a name of any character is typed and taken.
TEST_F(frmGravarArquivoTest, PastaDeQualquerCaractereDigitada) {
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    const QString nome = QStringLiteral("Őrs ") + QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString outra = pasta() + QLatin1Char('/') + nome;
    QDir().mkpath(outra);
    auto* caixa = controle<QLineEdit>(janela, "dirGravarDeclaracao");
    caixa->clear();
    colarTexto(caixa, QDir::toNativeSeparators(pasta()) + QDir::separator());
    digitarTexto(caixa, nome);
    EXPECT_EQ(caixa->text(), QDir::toNativeSeparators(outra));
    QTest::keyClick(caixa, Qt::Key_Return);
    EXPECT_EQ(janela->pastaAtual(), outra);
}

// The program's own check and its window, no stand-ins: of two complete
// declarations of one taxpayer, the one missing the Simples option is
// refused and the other written; the button shows the real check of each.
TEST_F(frmGravarArquivoTest, VerificacaoDoProgramaRecusaComErrosEGravaSemErros) {
    DeclaracaoPendencias marco{db()};
    marco.criar();
    DeclaracaoPendencias fevereiro{db()};
    fevereiro.mm = 2;
    fevereiro.declaracao(QStringLiteral("SG"));
    db().execute("UPDATE Contribuinte SET nuINMDigito = 5");
    db().execute("UPDATE Declaracao SET FLOpcaoSimplesNacional = NULL WHERE mmRef = 2");
    EmpacotamentoGravado empacotamento;
    test::ScriptedDialogs dialogos;

    principal->findChild<QAction*>(QStringLiteral("mnuDecGravarDeclaracao"))->trigger();
    auto* janela = qobject_cast<frmGravarArquivo*>(formularioCarregado(QStringLiteral("frmGravarArquivo")));
    ASSERT_NE(janela, nullptr);
    ASSERT_TRUE(janela->escolherPasta(saida));
    ASSERT_EQ(lista(janela)->count(), 2);
    selecionar(janela, {0, 1});

    msgs.expect(kRecusa);
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    EXPECT_TRUE(lista(janela)->item(0)->text().endsWith(QStringLiteral("\tOK")));
    EXPECT_TRUE(lista(janela)->item(1)->text().endsWith(QStringLiteral("\tERROS")));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("10020000105_032024.kvo")});
    EXPECT_EQ(marca(marco.inm), QStringLiteral("S"));
    EXPECT_TRUE(empacotamento.chamadas.isEmpty());

    QStringList erros;
    for (int i = 0; i < 2; ++i)
        dialogos.onDialog([&erros](QDialog& d) {
            erros << d.findChild<QLabel*>(QStringLiteral("lblErros"))->text();
            d.accept();
            return int(QDialog::Accepted);
        });
    verificar()->click();
    EXPECT_EQ(erros, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
}

// A balance an earlier month carries into 01/2027 changed after 01/2027 was
// saved, and 01/2027 was not opened again: its file is judged and written
// as its summary shows it once opened.
class SaldoTransportadoArquivoTest : public frmGravarArquivoTest,
                                     public ::testing::WithParamInterface<CasoSaldoTransportado> {};

// The field of the line a section's header is followed by.
QByteArray campoDaSecao(const QList<QByteArray>& linhas, const char* secao, std::span<const layout_declaracao::Campo> campos,
                        const char* coluna) {
    const auto cabecalho = std::find_if(linhas.begin(), linhas.end(),
                                        [&](const QByteArray& l) { return l.startsWith(secao); });
    if (cabecalho == linhas.end() || cabecalho + 1 == linhas.end()) return {};
    for (const auto& c : campos)
        if (qstrcmp(c.coluna, coluna) == 0) return (cabecalho + 1)->mid(c.posicao - 1, c.largura);
    return {};
}

TEST_P(SaldoTransportadoArquivoTest, ArquivoDeclaraOMesComoSeuResumoAoAbrir) {
    const CasoSaldoTransportado& c = GetParam();
    SCOPED_TRACE(c.caso);
    SaldoTransportadoTeste meses(db(), c);
    EmpacotamentoGravado empacotamento;
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    // The check judges the month's totals as they are now.
    QList<double> julgados;
    janela->definirContadorPendencias([&](const ChaveDeclaracao&) {
        julgados << meses.totalJaneiro("vlISSTotal");
        return ContagemPendencias{QStringLiteral("OK"), 0};
    });
    ASSERT_EQ(lista(janela)->count(), 4);
    selecionar(janela, {0});  // 01/2027, the newest month
    msgs.expect(kSucesso);
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    EXPECT_EQ(julgados, QList<double>{c.iss});

    const QList<QByteArray> linhas = lerArquivo(saida + "/12345600147_012027.kvo").split('\n');
    namespace ld = layout_declaracao;
    EXPECT_EQ(campoDaSecao(linhas, "H03", ld::kH03, "vlBaseCalculoISSTotal"), centavos(c.base, 15));
    EXPECT_EQ(campoDaSecao(linhas, "H03", ld::kH03, "vlBaseCalculoProprio"), centavos(c.base, 18));
    EXPECT_EQ(campoDaSecao(linhas, "H03", ld::kH03, "vlISSTotal"), centavos(c.iss, 15));
    EXPECT_EQ(campoDaSecao(linhas, "H03", ld::kH03, "vlISSProprioDeclarado"), centavos(c.iss, 15));
    EXPECT_EQ(campoDaSecao(linhas, "H06", ld::kH06, "vlBaseISSServico"), centavos(c.base, 18));
    EXPECT_EQ(campoDaSecao(linhas, "H06", ld::kH06, "vlISSServicoPrestado"), centavos(c.iss, 18));

    // Brought up to date, the totals stand: a second file writes none of them
    // again.
    const qint64 escritas = db().scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
    msgs.expect(kSucesso);
    controle(janela, "cmdGravar")->click();
    msgs.verify();
    // The file's own mark of the taxpayer rows is the one write.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT total_changes()")).toLongLong() - escritas, 1);
}

// The pending-items window opened from the delivery window judges the month
// as it is now too.
TEST_P(SaldoTransportadoArquivoTest, PendenciasJulgamOMesComoSeuResumoAoAbrir) {
    const CasoSaldoTransportado& c = GetParam();
    SCOPED_TRACE(c.caso);
    SaldoTransportadoTeste meses(db(), c);
    frmGravarArquivo* janela = abrir();
    ASSERT_NE(janela, nullptr);
    QList<double> julgados;
    janela->definirExibidorPendencias([&](const ChaveDeclaracao&) { julgados << meses.totalJaneiro("vlISSTotal"); });
    selecionar(janela, {0});
    ASSERT_TRUE(verificar()->isEnabled());
    verificar()->click();
    EXPECT_EQ(julgados, QList<double>{c.iss});
}

INSTANTIATE_TEST_SUITE_P(Casos, SaldoTransportadoArquivoTest, ::testing::ValuesIn(kCasosSaldoTransportado));

}  // namespace
}  // namespace kvo
