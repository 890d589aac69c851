#include "core/sessao/Ajuda.h"

#include "platform/Settings.h"
#include "support/ScriptedMessages.h"
#include "support/ShellGravado.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvo;

namespace {

// The help document as it lies beside the built program, reached through the
// address the program itself asks the shell for.
class AjudaTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::definirPastaPrograma(QStringLiteral(KVO_BIN_DIR)); }
    void TearDown() override { Settings::definirPastaPrograma(QString()); }

    static QString ler(const QString& caminho) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    }
    // How many times each value of `atributo` occurs in the document.
    static QMap<QString, int> valores(const QString& html, const QString& atributo) {
        QMap<QString, int> contagem;
        const QRegularExpression re(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(atributo));
        for (auto it = re.globalMatch(html); it.hasNext();) ++contagem[it.next().captured(1)];
        return contagem;
    }
};

TEST_F(AjudaTest, TodoTopicoQueAsJanelasPedemTemSuaPaginaEUmLinkNoIndice) {
    const QList<TopicoAjuda> topicos = topicosAjuda();
    ASSERT_FALSE(topicos.isEmpty());
    const QString documento = enderecoAjuda(topicos.front()).toLocalFile();
    const QString html = ler(documento);
    ASSERT_FALSE(html.isEmpty()) << documento.toStdString();
    const QMap<QString, int> ancoras = valores(html, QStringLiteral("id"));
    const QMap<QString, int> links = valores(html, QStringLiteral("href"));

    QSet<int> numeros;
    for (TopicoAjuda t : topicos) {
        const int numero = static_cast<int>(t);
        SCOPED_TRACE(numero);
        EXPECT_FALSE(numeros.contains(numero)) << "two names for one topic number";
        numeros.insert(numero);
        const QUrl url = enderecoAjuda(t);
        // Every topic opens the one shipped document, at an anchor it has once.
        EXPECT_EQ(url.toLocalFile(), documento);
        EXPECT_EQ(url.fragment(), ancoraAjuda(t));
        EXPECT_EQ(ancoras.value(url.fragment()), 1);
        if (t != TopicoAjuda::Indice) EXPECT_GE(links.value(QLatin1Char('#') + url.fragment()), 1);
    }
    EXPECT_TRUE(numeros.contains(0));
    EXPECT_EQ(ancoraAjuda(TopicoAjuda::Indice), QStringLiteral("indice"));
    EXPECT_EQ(ancoraAjuda(TopicoAjuda::Topicos), QStringLiteral("topico-20"));
}

TEST_F(AjudaTest, ODocumentoNaoTemPaginaSemTopicoNemLinkQuebrado) {
    const QString html = ler(enderecoAjuda(TopicoAjuda::Indice).toLocalFile());
    ASSERT_FALSE(html.isEmpty());
    QSet<QString> esperadas;
    for (TopicoAjuda t : topicosAjuda()) esperadas.insert(ancoraAjuda(t));
    const QMap<QString, int> ancoras = valores(html, QStringLiteral("id"));
    // A page whose number no window asks for is a page nobody reaches: most
    // likely a topic renumbered on one side only.
    for (auto it = ancoras.cbegin(); it != ancoras.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("topico-")) || it.key() == QLatin1String("indice"))
            EXPECT_TRUE(esperadas.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    }
    const QMap<QString, int> links = valores(html, QStringLiteral("href"));
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        ASSERT_TRUE(it.key().startsWith(QLatin1Char('#'))) << "the help links only inside itself";
        EXPECT_TRUE(ancoras.contains(it.key().mid(1))) << it.key().toStdString();
    }
}

// Help is never silent: the desktop's viewer when it takes the document,
// else the program's own window at the same topic, else a box; a missing
// document is told in a box before anything is asked of the desktop.
TEST_F(AjudaTest, AAjudaNuncaFicaCalada) {
    const struct Caso {
        const char* nome;
        bool documento, desktopAbre, janelaInstalada;
        int pedidosAoDesktop, pedidosAJanela;
        const char* aviso;  // fragment of the box, or nullptr for none
    } casos[] = {
        {"desktop opens it", true, true, true, 1, 0, nullptr},
        {"desktop cannot: own window", true, false, true, 1, 1, nullptr},
        {"desktop cannot, no window", true, false, false, 1, 0, "Não foi possível abrir o arquivo de Ajuda"},
        {"document missing", false, true, true, 0, 0, "O arquivo de Ajuda não foi encontrado"},
        {"document missing, no viewer", false, false, true, 0, 0, "O arquivo de Ajuda não foi encontrado"},
    };
    QTemporaryDir vazia;
    ASSERT_TRUE(vazia.isValid());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Settings::definirPastaPrograma(c.documento ? QStringLiteral(KVO_BIN_DIR) : vazia.path());
        test::ShellGravado shell;
        shell.abre = c.desktopAbre;
        Shell::definir(&shell);
        QList<QUrl> naJanela;
        if (c.janelaInstalada) definirJanelaAjuda([&naJanela](const QUrl& u) { naJanela.append(u); });
        test::ScriptedMessages msgs;
        if (c.aviso) msgs.expectContains(QString::fromUtf8(c.aviso));

        ExibirAjuda(TopicoAjuda::ResumoISSProprio);

        msgs.verify();
        const QUrl esperado = enderecoAjuda(TopicoAjuda::ResumoISSProprio);
        EXPECT_EQ(shell.enderecos.size(), c.pedidosAoDesktop);
        for (const QUrl& u : shell.enderecos) EXPECT_EQ(u, esperado);
        ASSERT_EQ(naJanela.size(), c.pedidosAJanela);
        for (const QUrl& u : naJanela) EXPECT_EQ(u, esperado);
        if (c.aviso) {
            ASSERT_EQ(msgs.shown().size(), 1u);
            // The box names the file the user should look for.
            EXPECT_TRUE(msgs.last().texto.endsWith(QDir::toNativeSeparators(esperado.toLocalFile())))
                << msgs.last().texto.toStdString();
            EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
        }
        definirJanelaAjuda({});
        Shell::definir(nullptr);
    }
}

}  // namespace
