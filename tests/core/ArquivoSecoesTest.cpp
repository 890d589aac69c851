#include "core/rules/ArquivoSecoes.h"
#include "support/BytesArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace kvo;
using kvo::test::lerBytes;

namespace {

class Arquivo : public ArquivoSecoes {
public:
    using ArquivoSecoes::ArquivoSecoes;

protected:
    [[noreturn]] void falhar(const QString& texto) override { throw std::runtime_error(texto.toStdString()); }
    QString textoFalhaGravacao(const QString& motivo) const override { return motivo; }
};

}  // namespace

// A line written again later (a section's count, a first line whose values
// are known at the end) lands in place whether it is still gathered or has
// already gone to the file, and the file goes on after it.
TEST(ArquivoSecoes, LinhaReescritaNoLugarAntesEDepoisDeIrParaOArquivo) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    for (const int linhasSecao : {3, 20000}) {  // about 2 MB: past the gathered block
        const QString caminho = pasta.filePath(QStringLiteral("a%1.txt").arg(linhasSecao));
        Arquivo a(caminho);
        a.abrir();
        const qint64 inicio = a.posicao();
        a.linha(QStringLiteral("ID000"));
        a.abrirSecao(QStringLiteral("H10"));
        const QString corpo(100, QLatin1Char('x'));
        for (int i = 0; i < linhasSecao; ++i) {
            a.contarRegistro();
            a.linha(corpo);
        }
        a.fecharSecao();
        a.reescrever(inicio, QStringLiteral("IDçé9"));
        a.linha(QStringLiteral("H1100000"));
        a.concluir();

        QByteArray esperado = "ID\xe7\xe9" "9\r\nH10" + QByteArray::number(linhasSecao).rightJustified(5, '0') + "\r\n";
        for (int i = 0; i < linhasSecao; ++i) esperado += QByteArray(100, 'x') + "\r\n";
        esperado += "H1100000\r\nF" + QByteArray::number(linhasSecao + 4).rightJustified(5, '0') + "\r\n";
        EXPECT_EQ(lerBytes(caminho), esperado) << linhasSecao;
    }
}

namespace {

// A writer whose check of the whole file refuses a file holding a word.
class ArquivoConferido : public Arquivo {
public:
    ArquivoConferido(const QString& caminho, QByteArray recusada) : Arquivo(caminho), m_recusada(std::move(recusada)) {}
    QByteArray visto;  // the bytes the check saw
    bool trabalhoAoLado = false;

protected:
    void conferirGravado(const QString& trabalho) override {
        trabalhoAoLado = QFileInfo(trabalho).absolutePath() == QFileInfo(caminho()).absolutePath() &&
                         trabalho != caminho();
        visto = lerBytes(trabalho);
        if (!m_recusada.isEmpty() && visto.contains(m_recusada)) throw std::runtime_error("recusado");
    }

private:
    QByteArray m_recusada;
};

}  // namespace

// The check sees the work file beside the final one with every byte in
// place (the trailer, a count written over its head once known, a block
// already on the disk); a refusal leaves the earlier file of the name as it
// was and no work file, and a file it passes takes the name.
TEST(ArquivoSecoes, ConferenciaDoArquivoGravadoAntesDeTomarONome) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("a.txt"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior\r\n");
    }
    auto escrever = [&](ArquivoConferido& a, const QString& texto) {
        a.abrir();
        a.linha(QStringLiteral("ID000"));
        a.abrirSecao(QStringLiteral("H10"));
        for (int i = 0; i < 12000; ++i) {  // past the gathered block
            a.contarRegistro();
            a.linha(texto);
        }
        a.fecharSecao();
        a.concluir();
    };
    QByteArray esperado = "ID000\r\nH1012000\r\n";
    for (int i = 0; i < 12000; ++i) esperado += QByteArray(100, 'x') + "\r\n";
    esperado += "F12003\r\n";

    {
        ArquivoConferido a(caminho, "xxx");
        EXPECT_THROW(escrever(a, QString(100, QLatin1Char('x'))), std::runtime_error);
        EXPECT_TRUE(a.trabalhoAoLado);
        EXPECT_EQ(a.visto, esperado);
    }
    EXPECT_EQ(lerBytes(caminho), "anterior\r\n");
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("a.txt")});

    ArquivoConferido aceito(caminho, "yyy");
    escrever(aceito, QString(100, QLatin1Char('x')));
    EXPECT_EQ(aceito.visto, esperado);
    EXPECT_EQ(lerBytes(caminho), esperado);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("a.txt")});
}
