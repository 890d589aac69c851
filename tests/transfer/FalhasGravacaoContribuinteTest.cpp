// The taxpayer export where the place it writes to fails it: a full disk, a
// folder where the file should be, a protected earlier file, the disk filling
// while the written file is being checked, the check itself failing. Each
// gives one Portuguese sentence naming the file and the cause; an earlier
// file of the name stays byte for byte and nothing of the export is left.

#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/TabelasExportacao.h"

#include "support/AoComecarConsulta.h"
#include "support/BytesArquivo.h"
#include "support/DiscoPequeno.h"
#include "support/ModoArquivo.h"
#include "support/ProcessoEncerrado.h"
#include "support/TestDatabase.h"
#include "support/UsuarioComum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace kvo;
using namespace kvo::test;

namespace {

const ChaveContribuinte kA{11222333, 1, 81, 123456, 1};
const QString kNome = QStringLiteral("12345600170.kvo");

bool escrever(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

using kvo::test::AoComecarConsulta;

class FalhasGravacaoContribuinteTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirCNAE(db(), 4120400);
        preencherContribuinteCompleto(db(), kA);
        saida = pasta() + QStringLiteral("/saida");
        QDir().mkpath(saida);
    }
    // The export's refusal, or "" when it wrote the file.
    QString recusa() {
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = QDate(2024, 3, 15);
        try {
            GravarArquivoExportacaoContribuinte(db(), kA, saida, opcoes);
        } catch (const ErroExportacao& e) {
            return e.texto();
        }
        return {};
    }
    QStringList nomes() const {
        return QDir(saida).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString alvo() const { return saida + QLatin1Char('/') + kNome; }
    QString inicio() const {
        return QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(alvo()) +
               QStringLiteral(" (");
    }

    QString saida;
};

// A folder of the file's name: the sentence says what stands there, and the
// folder keeps what it holds.
TEST_F(FalhasGravacaoContribuinteTest, UmaPastaComONomeDoArquivo) {
    ASSERT_TRUE(QDir().mkpath(alvo()));
    ASSERT_TRUE(escrever(alvo() + "/dentro.txt", "do usuário"));
    const QString texto = recusa();
    EXPECT_TRUE(texto.startsWith(inicio() + QStringLiteral("há uma pasta com o nome do arquivo: mude o nome da pasta "
                                                           "ou escolha outra pasta")))
        << texto.toStdString();
    EXPECT_TRUE(QFileInfo(alvo()).isDir());
    EXPECT_EQ(lerBytes(alvo() + "/dentro.txt"), "do usuário");
    EXPECT_EQ(nomes(), QStringList{kNome});
}

// The folder on a disk of its own: full before the export, or filled while
// the written file is being checked (nothing more is written then, so the
// file takes its name), or read-only (not even the export's lock file can
// be made: the export stops before it writes anything and says why). A full
// or read-only disk leaves the earlier file and the user's other files as
// they were, and no work file.
TEST_F(FalhasGravacaoContribuinteTest, DiscoCheioAntesOuDuranteAConferencia) {
    const QByteArray anterior = "arquivo anterior\r\n";
    // Names like a work file's: of a program still at work, not hidden, of
    // no process; and the user's own copy.
    const QStringList doUsuario{".12345600170.kvo.KVO.1.1.gravando", "12345600170.kvo.KVO.1.1.gravando",
                                ".12345600170.kvo.gravando", "12345600170.kvo.bak"};
    const QString guardada =
        QStringLiteral(".12345600170-01de02.kvo.KVO.") + QString::number(idProcessoEncerrado()) + ".1.anterior";
    enum class Disco { CheioAntes, CheioDurante, SomenteLeitura };
    for (const Disco estado : {Disco::CheioAntes, Disco::CheioDurante, Disco::SomenteLeitura}) {
        const bool durante = estado == Disco::CheioDurante;
        SCOPED_TRACE(durante ? "during the check" : estado == Disco::SomenteLeitura ? "read-only" : "before the export");
        DiscoPequeno disco(saida, 64);
        if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
        ASSERT_TRUE(escrever(alvo(), anterior));
        for (const QString& n : doUsuario) ASSERT_TRUE(escrever(saida + '/' + n, n.toUtf8()));
        QString texto;
        if (estado == Disco::SomenteLeitura) {
            // What a set export killed between its parts' names kept: the
            // refusal names it, as no export can run to remove it.
            ASSERT_TRUE(escrever(saida + '/' + guardada, "parte 1 anterior"));
            ASSERT_TRUE(disco.somenteLeitura());
            texto = recusa();
            EXPECT_EQ(texto, QStringLiteral("Não foi possível gravar na pasta %1 o arquivo %2, com que o programa marca "
                                            "a exportação deste contribuinte em andamento (o disco só permite leitura, "
                                            "pois está protegido contra gravação ou montado só para leitura: libere a "
                                            "gravação no disco ou escolha uma pasta em outro disco). Os arquivos que "
                                            "estavam na pasta antes de uma exportação deste contribuinte que não se "
                                            "completou continuam guardados nela, ocultos, como %3 (o arquivo "
                                            "12345600170-01de02.kvo): para voltar a eles, devolva a cada um o seu "
                                            "nome.")
                                 .arg(QDir::toNativeSeparators(saida),
                                      QDir::toNativeSeparators(saida + QStringLiteral("/.12345600170.KVO.exportando")),
                                      guardada));
            EXPECT_EQ(lerBytes(alvo()), anterior);
            EXPECT_EQ(lerBytes(saida + '/' + guardada), "parte 1 anterior");
        } else if (durante) {
            AoComecarConsulta aoConferir(db(), "FROM CNAE", [&](sqlite3*) { EXPECT_TRUE(disco.encher()); });
            texto = recusa();
            EXPECT_TRUE(aoConferir.feito());
            EXPECT_EQ(texto.toStdString(), "");
            EXPECT_TRUE(lerBytes(alvo()).startsWith("IB15/03/2024"));
        } else {
            ASSERT_TRUE(disco.encher());
            texto = recusa();
            EXPECT_TRUE(texto.startsWith(
                inicio() + QStringLiteral("disco cheio: libere espaço no disco e tente novamente")))
                << texto.toStdString();
            EXPECT_EQ(lerBytes(alvo()), anterior);
        }
        for (const QString& n : doUsuario) EXPECT_EQ(lerBytes(saida + '/' + n), n.toUtf8()) << n.toStdString();
        QStringList esperados = doUsuario + QStringList{kNome};
        if (estado != Disco::SomenteLeitura) esperados << QStringLiteral(".enchimento");
        else esperados << guardada;
        esperados.sort();
        EXPECT_EQ(nomes(), esperados);
    }
}

// The check of the written file fails on its own (the engine cannot read
// this computer's tables): the file does not take its name.
TEST_F(FalhasGravacaoContribuinteTest, AConferenciaQueFalhaNaoDaONome) {
    const QByteArray anterior = "arquivo anterior\r\n";
    ASSERT_TRUE(escrever(alvo(), anterior));
    db().failNextMatchingAsEngine(QStringLiteral("FROM CNAE"), SQLITE_IOERR, false);
    const QString texto = recusa();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Não foi possível conferir o arquivo com as tabelas de códigos deste "
                                                "computador (erro de leitura ou gravação no disco")))
        << texto.toStdString();
    EXPECT_EQ(lerBytes(alvo()), anterior);
    EXPECT_EQ(nomes(), QStringList{kNome});
    db().clearInjectedFailures();
}

// An earlier file the user protected against writing is not replaced, by an
// ordinary user nor by one who may write anything; the sentence names the
// cause.
TEST_F(FalhasGravacaoContribuinteTest, UmArquivoAnteriorProtegidoFica) {
    const QByteArray anterior = "arquivo anterior\r\n";
    ASSERT_TRUE(definirModo(saida, 0777));
    ASSERT_TRUE(UsuarioComum::abrirCaminho(pasta()));
    const QString esperado =
        inicio() + QStringLiteral("o arquivo existente está protegido contra gravação: retire a proteção ou escolha "
                                  "outra pasta).");
    for (const bool comum : {false, true}) {
        SCOPED_TRACE(comum ? "ordinary user" : "root");
        if (QFileInfo::exists(alvo())) ASSERT_TRUE(definirModo(alvo(), 0644));
        ASSERT_TRUE(escrever(alvo(), anterior));
        ASSERT_TRUE(definirModo(alvo(), 0444));
        std::unique_ptr<UsuarioComum> usuario;
        if (comum) {
            usuario = std::make_unique<UsuarioComum>();
            if (!usuario->pronto()) GTEST_SKIP() << "cannot run as an ordinary user";
        }
        EXPECT_EQ(recusa().toStdString(), esperado.toStdString());
        usuario.reset();
        EXPECT_EQ(lerBytes(alvo()), anterior);
        EXPECT_EQ(modoArquivo(alvo()), 0444);
        EXPECT_EQ(nomes(), QStringList{kNome});
    }
}

}  // namespace
