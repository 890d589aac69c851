#include "core/rules/ArquivoSecoes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace kvo;

namespace {

class Arquivo : public ArquivoSecoes {
public:
    using ArquivoSecoes::ArquivoSecoes;

protected:
    [[noreturn]] void falhar(const QString& texto) override { throw std::runtime_error(texto.toStdString()); }
    QString textoFalhaGravacao(const QString& motivo) const override { return motivo; }
};

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
        EXPECT_EQ(ler(caminho), esperado) << linhasSecao;
    }
}
