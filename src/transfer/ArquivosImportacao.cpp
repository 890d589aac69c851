#include "transfer/ArquivosImportacao.h"

#include "core/rules/Arquivos.h"
#include "core/rules/Documentos.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace kvo {

namespace {

// The first lines of a file: a taxpayer file's first three lines are short,
// so a few kilobytes hold them.
QStringList primeirasLinhas(const QString& caminho, int quantas) {
    if (!ExisteArquivo(caminho)) return {};
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList linhas = win1252::separarLinhas(f.read(16384));
    if (linhas.size() > quantas) linhas = linhas.mid(0, quantas);
    return linhas;
}

QString caminhoDe(const QString& pasta, const QString& nome) {
    return pasta.endsWith(QLatin1Char('/')) ? pasta + nome : pasta + QLatin1Char('/') + nome;
}

QString competencia(const QString& mmaaaa) { return mmaaaa.left(2) + QLatin1Char('/') + mmaaaa.right(4); }

}  // namespace

QStringList arquivosImportacao(const QString& pasta) {
    QStringList nomes;
    const QStringList todos = QDir(pasta).entryList(QDir::Files, QDir::Name);
    for (const QString& n : todos)
        if (n.endsWith(QLatin1String(".kvo"), Qt::CaseInsensitive)) nomes << n;
    return nomes;
}

QString LerPrimeiraLinha(const QString& caminho) { return primeirasLinhas(caminho, 1).value(0); }

QList<ArquivoListado> ListarArquivosImportacao(const QString& pasta, const QStringList& arquivos) {
    struct Item {
        QString chave;
        ArquivoListado entrada;
    };
    QList<Item> itens;
    for (int indice = 0; indice < arquivos.size(); ++indice) {
        const QString& nome = arquivos.at(indice);
        if (nome.size() != 15 && nome.size() != 19) continue;
        const QStringList linhas = primeirasLinhas(caminhoDe(pasta, nome), nome.size() == 15 ? 1 : 3);
        const QString ib = linhas.value(0);
        if (ib.size() != 139 || !ib.startsWith(QLatin1String("IB"))) continue;
        QString inm;
        if (nome.size() == 15) {
            inm = FormatarDocumento(QVariant(nome.left(11)), QStringLiteral("INM"));
        } else {
            if (linhas.size() < 3) continue;
            const QString& h01 = linhas.at(2);
            inm = FormatarDocumento(QVariant(h01.mid(1, 6) + h01.mid(7, 3) + h01.mid(10, 2)), QStringLiteral("INM"));
        }
        const QString cnpj = FormatarDocumento(QVariant(ib.mid(13, 14)), QStringLiteral("CNPJ"));
        const QString razao = ib.mid(27, 100).trimmed();
        const QString primeira = ib.mid(127, 6).trimmed();
        const QString ultima = ib.mid(133, 6).trimmed();
        const QString semCompetencia = QStringLiteral("--/----");
        const QString colUltima = primeira.isEmpty() ? semCompetencia : competencia(ultima);
        const QString colPrimeira = primeira.isEmpty() ? semCompetencia : competencia(primeira);
        const QString quatro(4, QLatin1Char(' '));
        ArquivoListado e;
        e.texto = cnpj + quatro + inm + quatro + colUltima + quatro + colPrimeira + quatro + ib.mid(2, 10) + quatro +
                  razao;
        e.colunas = {cnpj, inm, colUltima, colPrimeira, ib.mid(2, 10), razao};
        e.razaoSocial = razao;
        e.indice = indice;
        itens.append({razao.leftJustified(100, QLatin1Char(' ')) + cnpj, e});
    }
    std::stable_sort(itens.begin(), itens.end(), [](const Item& a, const Item& b) {
        return QString::compare(a.chave, b.chave, Qt::CaseInsensitive) < 0;
    });
    QList<ArquivoListado> resultado;
    for (const Item& i : itens) resultado.append(i.entrada);
    return resultado;
}

}  // namespace kvo
