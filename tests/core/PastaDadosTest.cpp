// The user's data folder at start: made from the shipped template when it
// holds no database, never touched when it does, and no half database left
// by a failure.

#include "core/db/PastaDados.h"
#include "platform/Database.h"
#include "platform/Settings.h"
#include "support/PastaDadosTeste.h"
#include "support/UsuarioComum.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace kvo {
namespace {

using test::PastaDadosTeste;

constexpr auto kSoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kPastaSoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QFileDevice::Permissions modo(const QString& caminho) {
    // Qt repeats the owner's bits as the "user" bits; compare only these.
    return QFile::permissions(caminho) &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
            QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
            QFileDevice::ExeOther);
}

QByteArray chave(const QString& ini) {
    return QSettings(ini, QSettings::IniFormat).value(QStringLiteral("BancoDados/Chave")).toString().toLatin1();
}

QByteArray resumo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class PastaDadosTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(p.pronta()); }
    QString banco() const { return p.dados() + QStringLiteral("/KVO.MDB"); }
    QString ini() const { return p.dados() + QStringLiteral("/KVO.ini"); }
    PastaDadosTeste p;
};

TEST_F(PastaDadosTest, OPrimeiroInicioCriaAPastaComUmaCopiaDoModeloQueSoODonoLe) {
    ASSERT_FALSE(QFileInfo::exists(p.xdg()));
    EXPECT_EQ(Settings::pastaDados(), p.dados()) << "the desktop's per-user data folder";

    EXPECT_EQ(prepararPastaDados(), QString());

    EXPECT_EQ(modo(p.dados()), kPastaSoDono);
    EXPECT_EQ(modo(banco()), kSoDono);
    EXPECT_EQ(modo(ini()), kSoDono);
    EXPECT_EQ(QDir(p.dados()).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"KVO.MDB", "KVO.ini"}));
    EXPECT_EQ(chave(ini()), chave(p.modeloIni()));
    EXPECT_EQ(Settings::chaveBanco(), chave(p.modeloIni())) << "the key comes from the copied settings";
    EXPECT_EQ(resumo(banco()), resumo(p.modeloBanco()));
    EXPECT_NO_THROW(Database::open(banco(), Settings::chaveBanco())->scalar(QStringLiteral("SELECT count(*) FROM AtualizaDados")));
}

TEST_F(PastaDadosTest, UmBancoQueJaEstaNaPastaNuncaETocado) {
    ASSERT_EQ(prepararPastaDados(), QString());
    {
        auto db = Database::open(banco(), chave(ini()));
        db->execute(QStringLiteral("CREATE TABLE Marcador (n INT)"));
        db->execute(QStringLiteral("INSERT INTO Marcador VALUES (7)"));
    }
    Settings::gravar(QStringLiteral("Importacao/Pasta"), QStringLiteral("/tmp/notas"));
    const QByteArray antes = resumo(banco());
    // Another template (a newer version of the program) changes nothing.
    QFile::resize(p.modeloBanco(), 4096);

    EXPECT_EQ(prepararPastaDados(), QString());
    EXPECT_EQ(resumo(banco()), antes);
    EXPECT_EQ(Settings::valor(QStringLiteral("Importacao/Pasta")).toString(), QStringLiteral("/tmp/notas"));
}

TEST_F(PastaDadosTest, ConfiguracoesQueOUsuarioGuardouFicamComAChaveDoBancoCopiado) {
    QDir().mkpath(p.dados());
    {
        QSettings s(ini(), QSettings::IniFormat);
        s.setValue(QStringLiteral("BancoDados/Chave"), QStringLiteral("ffffffffffffffffffff"));
        s.setValue(QStringLiteral("Importacao/Pasta"), QStringLiteral("/tmp/notas"));
    }
    EXPECT_EQ(prepararPastaDados(), QString());
    EXPECT_EQ(chave(ini()), chave(p.modeloIni()));
    EXPECT_EQ(Settings::valor(QStringLiteral("Importacao/Pasta")).toString(), QStringLiteral("/tmp/notas"));
    EXPECT_EQ(modo(ini()), kSoDono);
    EXPECT_NO_THROW(Database::open(banco(), Settings::chaveBanco()));
}

// A database kept beside the program holds the user's data of a program
// that kept them there: it is what the data folder starts from.
TEST_F(PastaDadosTest, UmBancoAoLadoDoProgramaEOQueAPastaRecebe) {
    const QString antigo = p.programa() + QStringLiteral("/kvo.mdb");
    ASSERT_TRUE(QFile::copy(p.modeloBanco(), antigo));
    ASSERT_TRUE(QFile::copy(p.modeloIni(), p.programa() + QStringLiteral("/KVO.ini")));
    {
        auto db = Database::open(antigo, chave(p.modeloIni()));
        db->execute(QStringLiteral("CREATE TABLE Marcador (n INT)"));
    }
    EXPECT_EQ(prepararPastaDados(), QString());
    EXPECT_TRUE(Database::open(banco(), Settings::chaveBanco())->tableExists(QStringLiteral("Marcador")));
    EXPECT_TRUE(QFileInfo::exists(antigo)) << "the file beside the program stays where it was";
}

struct CasoFalha {
    const char* nome;
    std::function<void(PastaDadosTeste&)> preparar;
    QString causa;  // the sentence after the folder; %1 the template's path
    bool comoUsuarioComum = false;
};

class FalhaPastaDadosTest : public PastaDadosTest, public ::testing::WithParamInterface<CasoFalha> {};

// One sentence naming the folder and the cause, and no database, no work
// file under any name.
TEST_P(FalhaPastaDadosTest, DizACausaENaoDeixaBancoPelaMetade) {
    const CasoFalha& c = GetParam();
    c.preparar(p);
    QString texto;
    {
        std::optional<test::UsuarioComum> comum;
        if (c.comoUsuarioComum) {
            ASSERT_TRUE(test::UsuarioComum::abrirCaminho(p.raiz()));
            // The template is readable by everyone, as an installed program's is.
            for (const QString& f : {p.programa(), p.programa() + "/modelo"}) test::UsuarioComum::abrirCaminho(f);
            for (const QString& f : {p.modeloBanco(), p.modeloIni()})
                QFile::setPermissions(f, kSoDono | QFileDevice::ReadOther | QFileDevice::ReadGroup);
            comum.emplace();
            if (!comum->pronto()) GTEST_SKIP() << "cannot run as an ordinary user";
        }
        texto = prepararPastaDados();
    }
    const QString causa = c.causa.contains(QStringLiteral("%1")) ? c.causa.arg(p.modeloBanco()) : c.causa;
    // The system's own text of the refusal may follow as a detail.
    const QString esperado =
        QStringLiteral("Não foi possível preparar a pasta de dados do KVO (") + p.dados() + QStringLiteral("): ") + causa;
    EXPECT_TRUE(texto == esperado + QStringLiteral(".") ||
                (texto.startsWith(esperado + QStringLiteral(". Detalhe: ")) && texto.endsWith(QStringLiteral("."))))
        << texto.toStdString();
    EXPECT_FALSE(QFileInfo::exists(banco()));
    if (QFileInfo(p.dados()).isDir())
        EXPECT_TRUE(QDir(p.dados()).entryList({QStringLiteral("*KVO.MDB*")}, QDir::Files | QDir::Hidden).isEmpty());
}

const QString kReinstale = QStringLiteral(": instale o programa novamente");
const QString kSemPermissao = QStringLiteral(
    "sem permissão de gravação na pasta: escolha outra pasta ou peça a permissão ao administrador do computador");

INSTANTIATE_TEST_SUITE_P(
    Inicio, FalhaPastaDadosTest,
    ::testing::Values(
        CasoFalha{"ModeloAusente", [](PastaDadosTeste& p) { QFile::remove(p.modeloBanco()); },
                  QStringLiteral("o arquivo %1 que acompanha o programa não foi encontrado") + kReinstale},
        CasoFalha{"ModeloTruncado",
                  [](PastaDadosTeste& p) { QFile::resize(p.modeloBanco(), QFileInfo(p.modeloBanco()).size() / 2); },
                  QStringLiteral("o arquivo %1 que acompanha o programa está danificado ou não abre com a chave de "
                                 "suas configurações") + kReinstale},
        CasoFalha{"ModeloComOutraChave",
                  [](PastaDadosTeste& p) {
                      QSettings(p.modeloIni(), QSettings::IniFormat)
                          .setValue(QStringLiteral("BancoDados/Chave"), QStringLiteral("ffffffffffffffffffff"));
                  },
                  QStringLiteral("o arquivo %1 que acompanha o programa está danificado ou não abre com a chave de "
                                 "suas configurações") + kReinstale},
        CasoFalha{"UmArquivoNoLugarDaPasta",
                  [](PastaDadosTeste& p) {
                      QDir().mkpath(p.xdg());
                      QFile f(p.dados());
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                  },
                  QStringLiteral("há um arquivo com o nome da pasta: remova-o ou renomeie-o")},
        CasoFalha{"PastaPessoalSomenteLeitura",
                  [](PastaDadosTeste& p) {
                      QDir().mkpath(p.xdg());
                      QFile::setPermissions(p.xdg(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                         QFileDevice::ReadOther | QFileDevice::ExeOther);
                  },
                  kSemPermissao, true},
        CasoFalha{"PastaDeDadosSomenteLeitura",
                  [](PastaDadosTeste& p) {
                      QDir().mkpath(p.dados());
                      test::UsuarioComum::abrirCaminho(p.xdg());
                      QFile::setPermissions(p.dados(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                           QFileDevice::ReadOther | QFileDevice::ExeOther);
                  },
                  kSemPermissao, true}),
    [](const ::testing::TestParamInfo<CasoFalha>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace kvo
