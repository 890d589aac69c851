// The taxpayer import window: which files it lists and how, its buttons,
// and importing the ticked files.

#include "../transfer/ArquivoContribuinteTeste.h"

#include "core/rules/ConsultaPrestador.h"
#include "core/sessao/Formularios.h"
#include "app/mdiKvoContribuinte.h"
#include "registries/Prestadores.h"
#include "support/TestDatabase.h"
#include "transfer/IdentidadeExportacao.h"
#include "transfer/ui/frmImportarContrib.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace kvo;
using namespace kvo::test;

namespace {

const QString kMarca = QStringLiteral("0123456789AB");

class frmImportarContribTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(arquivos.isValid());
        definirConsultaPrestador(&consultaPrestadorBanco());
        principal = new mdiKvoContribuinte;
        principal->show();
    }
    void TearDown() override {
        delete principal.data();
        definirConsultaPrestador(nullptr);
        DbTest::TearDown();
    }
    frmImportarContrib* abrir() {
        principal->findChild<QAction*>("mnuFerImpContribuinte")->trigger();
        auto* j = qobject_cast<frmImportarContrib*>(formularioCarregado("frmImportarContrib"));
        EXPECT_NE(j, nullptr);
        return j;
    }
    QTreeWidget* lista(QWidget* j) { return j->findChild<QTreeWidget*>("lstImportacao"); }
    QPushButton* botao(QWidget* j, const char* nome) { return j->findChild<QPushButton*>(nome); }
    void gravar(const QString& nome, const QStringList& linhas) { gravarArquivo(arquivos.path(), nome, linhas); }

    QTemporaryDir arquivos;
    QPointer<mdiKvoContribuinte> principal;
};

TEST_F(frmImportarContribTest, ListsOnlyImportableFilesInOrderOfName) {
    Contribuinte beta;
    beta.razao = QStringLiteral("beta Serviços");
    Contribuinte alfa;
    alfa.razao = QStringLiteral("  Alfa Obras");
    alfa.cnpjBase = 11222333;
    alfa.inmBase = 654321;
    gravar(nomeArquivo(beta), montarArquivo(beta, {}));
    // A 19-character name: the INM comes from the file's third line.
    gravar(QStringLiteral("copia_do_alfa_1.KVO"),
           {linhaIB(alfa, QString(), QString()), QStringLiteral("H0100001"), linhaH01(alfa), QStringLiteral("F00004")});
    gravar(QStringLiteral("12345600199.kvo"), {linhaIB(beta).left(138)});
    gravar(QStringLiteral("12345600198.kvo"), {QStringLiteral("ID") + linhaIB(beta).mid(2)});
    gravar(QStringLiteral("12345600197.kvo"), {});
    gravar(QStringLiteral("1234560019.kvo"), {linhaIB(beta)});
    gravar(QStringLiteral("12345600196.txt"), {linhaIB(beta)});

    frmImportarContrib* j = abrir();
    EXPECT_EQ(j->windowTitle(), "Importação de Contribuintes");
    EXPECT_FALSE(principal->findChild<QAction*>("mnuFerramentas")->isEnabled());
    EXPECT_FALSE(botao(j, "cmdImportar")->isEnabled());
    j->escolherPasta(arquivos.path());

    QTreeWidget* l = lista(j);
    ASSERT_EQ(l->topLevelItemCount(), 2);
    const QStringList primeira = {"11.222.333/0001-95", "654.321/001-70", "--/----", "--/----", "05/03/2024",
                                  "Alfa Obras"};
    const QStringList segunda = {"12.345.678/0001-95", "123.456/001-70", "02/2024", "01/2024", "05/03/2024",
                                 QStringLiteral("beta Serviços")};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(l->topLevelItem(0)->text(c), primeira.at(c)) << c;
        EXPECT_EQ(l->topLevelItem(1)->text(c), segunda.at(c)) << c;
    }
    EXPECT_TRUE(botao(j, "cmdSelTodos")->isEnabled());
    EXPECT_TRUE(botao(j, "cmdSelNenhum")->isEnabled());
    // The other files of the folder are counted under the list, by why
    // each is not listed.
    auto* fora = j->findChild<QLabel*>("lblForaDaLista");
    ASSERT_NE(fora, nullptr);
    EXPECT_TRUE(fora->isVisible());
    EXPECT_EQ(fora->text(),
              "A pasta tem mais 5 arquivos, que não estão na lista: 1 não termina em \".kvo\"; 1 não tem o nome de um "
              "arquivo de contribuinte (o INM, com 11 algarismos, e \".kvo\"); 3 não começam pela linha de "
              "identificação de um arquivo de contribuinte exportado (estão vazios, incompletos, danificados ou são "
              "de outro tipo).");
    EXPECT_LE(fora->geometry().bottom(), j->height()) << "the line shows inside the window";

    // Ticks drive "Importar".
    l->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(botao(j, "cmdImportar")->isEnabled());
    botao(j, "cmdSelNenhum")->click();
    EXPECT_FALSE(botao(j, "cmdImportar")->isEnabled());
    botao(j, "cmdSelTodos")->click();
    EXPECT_TRUE(botao(j, "cmdImportar")->isEnabled());

    // A folder with nothing to import.
    QTemporaryDir vazia;
    j->escolherPasta(vazia.path());
    EXPECT_EQ(l->topLevelItemCount(), 0);
    EXPECT_FALSE(fora->isVisible());
    // One other file, named as one.
    gravarArquivo(vazia.path(), QStringLiteral("notas.txt"), {});
    j->escolherPasta(arquivos.path());
    j->escolherPasta(vazia.path());
    EXPECT_EQ(fora->text(), "A pasta tem mais 1 arquivo, que não está na lista: 1 não termina em \".kvo\".");
    EXPECT_TRUE(fora->isVisible());
    for (const char* b : {"cmdImportar", "cmdSelTodos", "cmdSelNenhum"}) EXPECT_FALSE(botao(j, b)->isEnabled()) << b;

    botao(j, "cmdFechar")->click();
    EXPECT_TRUE(principal->findChild<QAction*>("mnuFerramentas")->isEnabled());
}

TEST_F(frmImportarContribTest, ImportsTheTickedFilesAndReportsSuccessOnlyWhenAllWent) {
    Contribuinte um;
    Contribuinte dois;
    dois.razao = QStringLiteral("Dois");
    dois.cnpjBase = 22333444;
    dois.cnpjDigito = 81;
    dois.inmBase = 222222;
    dois.inmDigito = 1;
    gravar(nomeArquivo(um), montarArquivo(um, secoesCompletas()));
    gravar(nomeArquivo(dois), montarArquivo(dois, {}));

    frmImportarContrib* j = abrir();
    j->escolherPasta(arquivos.path());
    QTreeWidget* l = lista(j);
    ASSERT_EQ(l->topLevelItemCount(), 2);
    botao(j, "cmdSelTodos")->click();
    msgs.expect("Os contribuintes selecionados foram importados com sucesso.");
    botao(j, "cmdImportar")->click();
    msgs.verify();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Contribuinte").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Declaracao").toInt(), 2);

    // One file gone, the other refused by No: no success box, the list stays.
    ASSERT_TRUE(QFile::remove(QDir(arquivos.path()).filePath(nomeArquivo(dois))));
    msgs.expectContains(QStringLiteral("já está cadastrado"), Resposta::Nao);
    msgs.expect("Não foi possível encontrar o arquivo de importação do contribuinte.");
    botao(j, "cmdImportar")->click();
    msgs.verify();
    EXPECT_EQ(l->topLevelItemCount(), 2);
    EXPECT_TRUE(botao(j, "cmdImportar")->isEnabled());
}

// A history exported as a set of two files, one month each: each is a row
// of its own, and "Importar" takes them together only when both are
// ticked, the accountant, service, activity and provider both carry stored
// once, without a question.
TEST_F(frmImportarContribTest, TheTwoPartsOfASetAreImportedTogetherOrNotAtAll) {
    Contribuinte c;
    QList<Secao> janeiro = secoesCompletas();
    for (Secao& s : janeiro) {
        s.linhas.removeAll(declaracao(2024, 2));
        s.linhas.removeAll(servicoDeclarado(900, 2024, 2));
        // February's documents.
        s.linhas.removeAll(notaEmitida(900));
        s.linhas.removeAll(cupom(900));
        s.linhas.removeAll(profissionais());
    }
    const QList<Secao> fevereiro = {{2, {atividade(4120400)}},
                                    {3, {contador()}},
                                    {4, {declaracao(2024, 2)}},
                                    {5, {servico(900)}},
                                    {6, {servicoDeclarado(900, 2024, 2)}},
                                    {10, {notaEmitida(900)}},
                                    {11, {cupom(900)}},
                                    {14, {profissionais()}}};
    janeiro.removeIf([](const Secao& s) { return s.linhas.isEmpty(); });
    QStringList um = comLeiauteAtual(montarArquivo(c, janeiro));
    QStringList dois = comLeiauteAtual(montarArquivo(c, fevereiro));
    um[0] = linhaIB(c, QStringLiteral("012024"), QStringLiteral("012024"));
    dois[0] = linhaIB(c, QStringLiteral("022024"), QStringLiteral("022024"));
    // Part 1 ends with an empty line after its trailer, as a copy may leave
    // it: its mark is its trailer's, as the whole check takes the file.
    gravar(QStringLiteral("12345600170-01de02.kvo"), comoParte(um, 1, 2, kMarca, 0, 202401) << QString());
    gravar(QStringLiteral("12345600170-02de02.kvo"), comoParte(dois, 2, 2, kMarca, 202402, 999999));

    frmImportarContrib* j = abrir();
    j->escolherPasta(arquivos.path());
    QTreeWidget* l = lista(j);
    ASSERT_EQ(l->topLevelItemCount(), 2);
    EXPECT_EQ(l->topLevelItem(0)->text(5), QStringLiteral("Construtora \"Alfa\" d'Oeste (parte 1 de 2)"));
    EXPECT_EQ(l->topLevelItem(1)->text(5), QStringLiteral("Construtora \"Alfa\" d'Oeste (parte 2 de 2)"));
    EXPECT_EQ(l->topLevelItem(1)->text(3), QStringLiteral("02/2024"));

    l->topLevelItem(1)->setCheckState(0, Qt::Checked);
    msgs.expectContains(QStringLiteral("Marque também: 12345600170-01de02.kvo."));
    botao(j, "cmdImportar")->click();
    msgs.verify();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Contribuinte").toInt(), 0);

    l->topLevelItem(0)->setCheckState(0, Qt::Checked);
    msgs.expect("Os contribuintes selecionados foram importados com sucesso.");
    botao(j, "cmdImportar")->click();
    msgs.verify();
    for (const auto& [tabela, linhas] : {std::pair{"Contribuinte", 1}, {"AtividadeEconomicaContribuinte", 1},
                                         {"Contador", 1}, {"Declaracao", 2}, {"ServicoPrestado", 1},
                                         {"DeclaracaoServicoPrestado", 2}, {"NotaFiscalEmitida", 1}, {"Prestador", 1}})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(tabela)).toInt(), linhas)
            << tabela;

    // Again, over the stored taxpayer: one question for the taxpayer, and
    // one for the stored accountant and provider, which the second file
    // repeats without asking; the set replaces the history and adds nothing.
    msgs.expectContains(QStringLiteral("já está cadastrado"), Resposta::Sim);
    msgs.expectContains(QStringLiteral("O contador"), Resposta::Sim);
    msgs.expectContains(QStringLiteral("O Prestador"), Resposta::Sim);
    msgs.expect("Os contribuintes selecionados foram importados com sucesso.");
    botao(j, "cmdImportar")->click();
    msgs.verify();
    for (const auto& [tabela, linhas] : {std::pair{"Contribuinte", 1}, {"Contador", 1}, {"Declaracao", 2},
                                         {"ServicoPrestado", 1}, {"DeclaracaoServicoPrestado", 2}, {"Prestador", 1}})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(tabela)).toInt(), linhas)
            << tabela;
}

// Parts that are not one whole export, ticked in the real window: each
// press gives one box that names the files and says which go together, and
// stores nothing. The parts are those of two exports of one day (or of an
// export killed between the names of its parts, over an earlier one): part
// 1 of one beside part 2 of the other, under the same names; and a part
// renamed by hand to a single file's names.
TEST_F(frmImportarContribTest, PartsNotOfOneWholeExportAreRefusedSayingWhichGoTogether) {
    Contribuinte c;
    const QStringList um = montarArquivo(c, {{2, {atividade(4120400)}}});
    const QStringList dois = montarArquivo(c, {});
    const QString outra = QStringLiteral("BA9876543210");
    const QString p1 = QStringLiteral("12345600170-01de02.kvo"), p2 = QStringLiteral("12345600170-02de02.kvo");
    QStringList cortada = comoParte(um, 1, 2, kMarca, 0, 202401);
    cortada.removeLast();
    QStringList noMeioDaSecao = cortada;
    noMeioDaSecao.removeLast();
    QStringList rodapeDanificado = comoParte(um, 1, 2, kMarca, 0, 202401);
    rodapeDanificado.last().chop(1);
    QStringList editada = comoParte(um, 1, 2, kMarca, 0, 202401);
    editada[2].replace(QStringLiteral("Alfa"), QStringLiteral("Beta"));
    const QStringList fevereiroNaParte1 =
        comoParte(montarArquivo(c, {{3, {contador()}}, {4, {declaracao(2024, 2)}}}), 1, 2, kMarca, 0, 202401);
    // A part that ends before a January: its trailer holds the number before
    // 202401, which is December of the year before.
    const QStringList janeiroNaParte1 =
        comoParte(montarArquivo(c, {{3, {contador()}}, {4, {declaracao(2024, 1)}}}), 1, 2, kMarca, 0, 202400);
    // The taxpayer's activity every part carries, the same in each; and that
    // line edited in one part (a second principal activity, when both come in).
    const QStringList doisComAtividade =
        comoParte(montarArquivo(c, {{2, {atividade(4120400)}}}), 2, 2, kMarca, 202402, 999999);
    const QStringList umEditada =
        comoParte(montarArquivo(c, {{2, {atividade(4120400, QStringLiteral("N"))}}}), 1, 2, kMarca, 0, 202401);
    const QStringList doisEditada = comoParte(montarArquivo(c, {{2, {atividade(4120400, QStringLiteral("N"))}}}), 2,
                                              2, kMarca, 202402, 999999);
    QStringList doisRegistroEditado = doisComAtividade;
    doisRegistroEditado[2].replace(QStringLiteral("Alfa"), QStringLiteral("Beta"));
    // Part 1's identification cut short, or its export date changed.
    const auto comIdentificacao = [&](const std::function<void(QString&)>& mudar) {
        QStringList parte = comoParte(um, 1, 2, kMarca, 0, 202401);
        mudar(parte[0]);
        return parte;
    };
    const QStringList cortadaA3 = comIdentificacao([](QString& ib) { ib.truncate(3); });
    const QStringList cortadaA40 = comIdentificacao([](QString& ib) { ib.truncate(40); });
    const QStringList outraData = comIdentificacao([](QString& ib) { ib.replace(2, 10, QStringLiteral("01/01/2020")); });
    const QString diferem = QStringLiteral(
        "não traz esse registro, e as partes de uma exportação trazem as mesmas atividades do contribuinte: uma delas "
        "foi mudada depois da exportação) ao tentar importar os dados do contribuinte");
    const struct {
        const char* caso;
        QList<std::pair<QString, QStringList>> pasta;
        QList<int> marcar;  // rows, in the list's order of names
        const char* diz;
        int nomeados = -1;  // how many of the files the box names, in the folder's order; all by default
        std::function<void(const QString&)> depois = {};  // done to the folder once ticked, before the import
    } casos[] = {
        {"a single file and a set of the taxpayer ticked together, as a killed export leaves them",
         {{p1, comoParte(um, 1, 2, kMarca, 0, 202401)},
          {p2, comoParte(dois, 2, 2, kMarca, 202402, 999999)},
          {QStringLiteral("12345600170.kvo"), um}},
         {0, 1, 2},
         "Foram marcados arquivos de mais de uma exportação do contribuinte de INM"},
        {"one part given twice, one copy edited",
         {{QStringLiteral("12345600170 (1).kvo"), editada}, {p1, comoParte(um, 1, 2, kMarca, 0, 202401)}},
         {0, 1},
         "são ambos a parte 1 da exportação de"},
        {"a part cut short", {{p1, cortada}, {p2, comoParte(dois, 2, 2, kMarca, 202402, 999999)}}, {0, 1},
         "O arquivo 12345600170-01de02.kvo está incompleto ou danificado (linha 6: Entrada após o final do arquivo)", 1},
        {"a part cut inside a section", {{p1, noMeioDaSecao}, {p2, comoParte(dois, 2, 2, kMarca, 202402, 999999)}},
         {0, 1},
         "O arquivo 12345600170-01de02.kvo está incompleto ou danificado (linha 4: o cabeçalho da seção H02 anuncia 1 "
         "registro, e a seção tem 0)",
         1},
        {"a part whose trailer was damaged",
         {{p1, rodapeDanificado}, {p2, comoParte(dois, 2, 2, kMarca, 202402, 999999)}},
         {0, 1},
         "O arquivo 12345600170-01de02.kvo está incompleto ou danificado (linha 6: Total de linhas não confere)",
         1},
        {"parts that carry the same month",
         {{p1, fevereiroNaParte1}, {p2, comoParte(dois, 2, 2, kMarca, 202402, 999999)}},
         {0, 1},
         "arquivo 12345600170-01de02.kvo, linha 7: registro da seção H04 da competência 02/2024, que a parte 1 de 2 "
         "não traz (ela traz as competências até 01/2024)",
         1},
        {"a part ending before January that carries January",
         {{p1, janeiroNaParte1}, {p2, comoParte(dois, 2, 2, kMarca, 202401, 999999)}},
         {0, 1},
         "arquivo 12345600170-01de02.kvo, linha 7: registro da seção H04 da competência 01/2024, que a parte 1 de 2 "
         "não traz (ela traz as competências até 12/2023)",
         1},
        {"part 1 of the newer export beside part 2 of the earlier",
         {{p1, comoParte(um, 1, 2, outra, 0, 202401)}, {p2, comoParte(dois, 2, 2, kMarca, 202402, 999999)}},
         {0, 1},
         "não são todos de uma mesma exportação"},
        {"a part renamed to the single file's name",
         {{QStringLiteral("12345600170.kvo"), comoParte(um, 1, 2, kMarca, 0, 202401)}},
         {0},
         "falta a parte 2"},
        {"a part renamed as a copy of the single file",
         {{QStringLiteral("12345600170 (1).kvo"), comoParte(dois, 2, 2, kMarca, 202402, 999999)}},
         {0},
         "falta a parte 1"},
        {"part 1 whose activity line was edited",
         {{p1, umEditada}, {p2, doisComAtividade}},
         {0, 1},
         "Houve um problema (arquivo 12345600170-02de02.kvo, linha 5: campos cdAtividade e flAtividadePrincipal da "
         "seção H02 com \"4120400, S\": o arquivo 12345600170-01de02.kvo (parte 1) "},
        {"part 2 whose activity line was edited, and an empty line after part 1's trailer",
         {{p1, comoParte(um, 1, 2, kMarca, 0, 202401) << QString()}, {p2, doisEditada}},
         {0, 1},
         "Houve um problema (arquivo 12345600170-02de02.kvo, linha 5: campos cdAtividade e flAtividadePrincipal da "
         "seção H02 com \"4120400, N\": o arquivo 12345600170-01de02.kvo (parte 1) "},
        {"part 2 without the activity part 1 carries",
         {{p1, comoParte(um, 1, 2, kMarca, 0, 202401)}, {p2, comoParte(dois, 2, 2, kMarca, 202402, 999999)}},
         {0, 1},
         "Houve um problema (arquivo 12345600170-01de02.kvo, linha 5: campos cdAtividade e flAtividadePrincipal da "
         "seção H02 com \"4120400, S\": o arquivo 12345600170-02de02.kvo (parte 2) "},
        {"part 2 whose taxpayer record was edited",
         {{p1, comoParte(um, 1, 2, kMarca, 0, 202401)}, {p2, doisRegistroEditado}},
         {0, 1},
         "O arquivo 12345600170-02de02.kvo traz na linha 3 (o registro do contribuinte) outros dados do contribuinte "
         "que o arquivo 12345600170-01de02.kvo"},
        // A part damaged at its start (once listed: the list shows no file
        // whose identification is cut) is named by what its start shows, as
        // a single file is; the parts are one export by their marks.
        {"part 1 whose identification is cut to 3 characters",
         {{p1, comoParte(um, 1, 2, kMarca, 0, 202401)}, {p2, comoParte(dois, 2, 2, kMarca, 202402, 999999)}},
         {0, 1},
         "O arquivo 12345600170-01de02.kvo está danificado (linha 1: linha de identificação com 3 caracteres; o leiaute "
         "pede 139): a sua primeira linha, a identificação da exportação, não está como a exportação a gravou. Copie",
         1,
         [&](const QString& pasta) { gravarArquivo(pasta, p1, cortadaA3); }},
        {"part 1 whose identification is cut to 40 characters",
         {{p1, comoParte(um, 1, 2, kMarca, 0, 202401)}, {p2, comoParte(dois, 2, 2, kMarca, 202402, 999999)}},
         {0, 1},
         "O arquivo 12345600170-01de02.kvo está danificado (linha 1: linha de identificação com 40 caracteres; o "
         "leiaute pede 139)",
         1,
         [&](const QString& pasta) { gravarArquivo(pasta, p1, cortadaA40); }},
        {"part 1 whose export date was changed",
         {{p1, outraData}, {p2, comoParte(dois, 2, 2, kMarca, 202402, 999999)}},
         {0, 1},
         "Os arquivos 12345600170-01de02.kvo e 12345600170-02de02.kvo têm a marca da mesma exportação, mas datas de "
         "exportação diferentes na linha 1, a identificação: 01/01/2020 e 05/03/2024."},
        {"a ticked part deleted before the import",
         {{p1, comoParte(um, 1, 2, kMarca, 0, 202401)}, {p2, comoParte(dois, 2, 2, kMarca, 202402, 999999)}},
         {0, 1},
         "O arquivo 12345600170-02de02.kvo não está mais na pasta ",
         0,
         [&](const QString& pasta) { ASSERT_TRUE(QFile::remove(QDir(pasta).filePath(p2))); }},
        {"parts whose months leave a gap",
         {{p1, comoParte(um, 1, 2, kMarca, 0, 202401)}, {p2, comoParte(dois, 2, 2, kMarca, 202403, 999999)}},
         {0, 1},
         "não se emendam"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        QTemporaryDir dir;
        for (const auto& [nome, linhas] : caso.pasta) gravarArquivo(dir.path(), nome, linhas);
        frmImportarContrib* j = abrir();
        j->escolherPasta(dir.path());
        QTreeWidget* l = lista(j);
        ASSERT_EQ(l->topLevelItemCount(), caso.pasta.size());
        for (const int r : caso.marcar) l->topLevelItem(r)->setCheckState(0, Qt::Checked);
        // Each part says it is one, whatever its name; a single file does not.
        for (int r = 0; r < l->topLevelItemCount(); ++r) {
            const auto& [nome, linhas] = caso.pasta.at(r);
            const bool unico = nome == QStringLiteral("12345600170.kvo") && linhas.last().size() == 6;
            EXPECT_NE(l->topLevelItem(r)->text(5).contains(QStringLiteral("(parte ")), unico) << r;
        }
        if (caso.depois) caso.depois(dir.path());
        const std::size_t antes = msgs.shown().size();
        msgs.expectContains(QString::fromUtf8(caso.diz));
        botao(j, "cmdImportar")->click();
        msgs.verify();
        ASSERT_EQ(msgs.shown().size(), antes + 1);
        const QString texto = msgs.last().texto;
        // Parts that differ in what every part carries: what to do too.
        if (QString::fromUtf8(caso.caso).contains(QStringLiteral("activity")))
            EXPECT_TRUE(texto.contains(diferem) && texto.endsWith(TextoRefazerConjunto())) << texto.toStdString();
        for (const auto& [nome, linhas] : caso.pasta.mid(0, caso.nomeados < 0 ? caso.pasta.size() : caso.nomeados))
            EXPECT_TRUE(texto.contains(nome)) << texto.toStdString();
        EXPECT_EQ(db().scalar("SELECT count(*) FROM Contribuinte").toInt(), 0);
    }
}

// A part whose identification line is cut short is not listed, so it
// cannot be ticked: the part the list shows, ticked, is refused naming the
// cut one as damaged, by what its start shows, never asking to tick it too.
TEST_F(frmImportarContribTest, APartCutAtItsStartIsNamedDamagedWhenItsPartnerIsTicked) {
    Contribuinte c;
    const QStringList um = montarArquivo(c, {{2, {atividade(4120400)}}});
    const QStringList dois = montarArquivo(c, {});
    const QString p1 = QStringLiteral("12345600170-01de02.kvo"), p2 = QStringLiteral("12345600170-02de02.kvo");
    const struct {
        const char* caso;
        int parte;  // the part cut
        int largura;
    } casos[] = {{"part 1 cut to 3 characters", 1, 3}, {"part 1 cut to 40 characters", 1, 40},
                 {"part 2 cut to 4 characters", 2, 4}, {"part 2 cut to 111 characters", 2, 111}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        QStringList partes[] = {comoParte(um, 1, 2, kMarca, 0, 202401), comoParte(dois, 2, 2, kMarca, 202402, 999999)};
        partes[caso.parte - 1][0].truncate(caso.largura);
        QTemporaryDir dir;
        gravarArquivo(dir.path(), p1, partes[0]);
        gravarArquivo(dir.path(), p2, partes[1]);
        frmImportarContrib* j = abrir();
        j->escolherPasta(dir.path());
        QTreeWidget* l = lista(j);
        ASSERT_EQ(l->topLevelItemCount(), 1);
        l->topLevelItem(0)->setCheckState(0, Qt::Checked);
        msgs.expect(QStringLiteral("O contribuinte de INM 123.456/001-70 foi exportado em partes, e a importação lê "
                                   "juntas, uma após a outra, todas as partes de uma mesma exportação. O arquivo %1 "
                                   "está danificado (linha 1: linha de identificação com %2 caracteres; o leiaute pede "
                                   "139): a sua primeira linha, a identificação da exportação, não está como a "
                                   "exportação a gravou.")
                        .arg(caso.parte == 1 ? p1 : p2)
                        .arg(caso.largura) +
                    TextoRefazerConjunto());
        botao(j, "cmdImportar")->click();
        msgs.verify();
        EXPECT_EQ(db().scalar("SELECT count(*) FROM Contribuinte").toInt(), 0);
    }
}

// In a list too narrow for a long razão social and its part, the whole text
// is the tooltip of its cell.
TEST_F(frmImportarContribTest, ARazaoSocialCutByTheColumnIsReadWholeInItsTooltip) {
    Contribuinte c;
    c.razao = QStringLiteral("Construtora e Incorporadora de Obras Civis e Industriais do Extremo Sul Ltda");
    const QStringList um = montarArquivo(c, {});
    gravar(QStringLiteral("12345600170-01de02.kvo"), comoParte(um, 1, 2, kMarca, 0, 202401));
    principal->resize(1024, 768);
    QCoreApplication::processEvents();
    frmImportarContrib* j = abrir();
    j->escolherPasta(arquivos.path());
    QCoreApplication::processEvents();
    QTreeWidget* l = lista(j);
    ASSERT_EQ(l->topLevelItemCount(), 1);
    const QString inteira = c.razao + QStringLiteral(" (parte 1 de 2)");
    EXPECT_EQ(l->topLevelItem(0)->text(5), inteira);
    EXPECT_EQ(l->topLevelItem(0)->toolTip(5), inteira);
}

TEST_F(frmImportarContribTest, OpensOnceInsideTheMainWindow) {
    frmImportarContrib* j = abrir();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(abrir(), j);
    EXPECT_EQ(principal->areaMdi()->subWindowList().size(), 1);
    EXPECT_TRUE(j->isVisible());
    QPointer<QWidget> janela = j;
    principal->areaMdi()->subWindowList().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
    EXPECT_TRUE(principal->findChild<QAction*>("mnuFerramentas")->isEnabled());
}

// On the screens the program is used at, the whole window is inside the
// main window's work area, its buttons whole: at 1366x768 at its full
// width, at 1024x768 narrowed to the work area (no button cut or off it).
TEST_F(frmImportarContribTest, CabeNaAreaDeTrabalhoDasTelasDeUso) {
    const struct {
        QSize tela;
        bool larguraInteira;
    } casos[] = {{QSize(1366, 768), true}, {QSize(1024, 768), false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tela.width());
        principal->resize(c.tela);
        QCoreApplication::processEvents();
        frmImportarContrib* j = abrir();
        ASSERT_NE(j, nullptr);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QWidget* area = principal->areaMdi()->viewport();
        auto* moldura = qobject_cast<QMdiSubWindow*>(j->parentWidget());
        ASSERT_NE(moldura, nullptr);
        EXPECT_TRUE(area->rect().contains(moldura->geometry()))
            << moldura->geometry().right() << " > " << area->width();
        if (c.larguraInteira) EXPECT_EQ(j->width(), 1150);
        for (const char* nome : {"cmdImportar", "cmdSelTodos", "cmdSelNenhum", "cmdFechar", "cmdAjuda"}) {
            QPushButton* b = botao(j, nome);
            ASSERT_NE(b, nullptr);
            const QRect naArea(b->mapTo(area, QPoint(0, 0)), b->size());
            EXPECT_TRUE(area->rect().contains(naArea)) << nome;
            EXPECT_TRUE(j->rect().contains(QRect(b->mapTo(j, QPoint(0, 0)), b->size()))) << nome << " cut by the window";
        }
        moldura->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
