#include "transfer/ArquivosImportacao.h"

#include "core/rules/Arquivos.h"
#include "core/rules/Documentos.h"
#include "platform/Win1252.h"
#include "transfer/ArquivoExportacaoContribuinte.h"

#include <QDir>
#include <QFile>
#include <QSet>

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
        const auto parte = ParteDoNome(nome);
        if (nome.size() != 15 && nome.size() != 19 && !parte) continue;
        const QStringList linhas = primeirasLinhas(caminhoDe(pasta, nome), nome.size() == 19 ? 3 : 1);
        const QString ib = linhas.value(0);
        if (ib.size() != 139 || !ib.startsWith(QLatin1String("IB"))) continue;
        QString inm;
        if (nome.size() != 19) {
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
        const QString colRazao =
            parte ? razao + QStringLiteral(" (parte %1 de %2)").arg(parte->parte).arg(parte->partes) : razao;
        ArquivoListado e;
        e.texto = cnpj + quatro + inm + quatro + colUltima + quatro + colPrimeira + quatro + ib.mid(2, 10) + quatro +
                  colRazao;
        e.colunas = {cnpj, inm, colUltima, colPrimeira, ib.mid(2, 10), colRazao};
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

QList<LoteImportacao> LotesImportacao(const QStringList& arquivos, const QList<int>& marcados) {
    QList<LoteImportacao> lotes;
    QSet<QString> vistos;  // the sets already taken: INM and number of parts
    for (const int indice : marcados) {
        const auto parte = ParteDoNome(arquivos.value(indice));
        if (!parte) {
            lotes.append({{indice}, QString()});
            continue;
        }
        const QString conjunto = parte->inm + QLatin1Char('/') + QString::number(parte->partes);
        if (vistos.contains(conjunto)) continue;
        vistos.insert(conjunto);
        // Each part: its place in the folder, and whether it is ticked.
        QList<int> naPasta(parte->partes, -1);
        for (int i = 0; i < arquivos.size(); ++i) {
            const auto p = ParteDoNome(arquivos.at(i));
            if (p && p->inm == parte->inm && p->partes == parte->partes) naPasta[p->parte - 1] = i;
        }
        QStringList faltam;
        QStringList semMarca;
        for (int k = 0; k < parte->partes; ++k) {
            const QString nome = parte->inm + QStringLiteral("-%1de%2.kvo")
                                                  .arg(k + 1, 2, 10, QLatin1Char('0'))
                                                  .arg(parte->partes, 2, 10, QLatin1Char('0'));
            if (naPasta.at(k) < 0)
                faltam << nome;
            else if (!marcados.contains(naPasta.at(k)))
                semMarca << arquivos.at(naPasta.at(k));
        }
        const QString inicio =
            QStringLiteral("O contribuinte de INM %1 foi exportado em %2 arquivos, e a importação lê todos eles juntos, "
                           "um após o outro.")
                .arg(FormatarDocumento(QVariant(parte->inm), QStringLiteral("INM")))
                .arg(parte->partes);
        LoteImportacao lote;
        if (!faltam.isEmpty())
            lote.recusa = inicio + QStringLiteral(" Não estão nesta pasta: %1. Copie para ela todos os arquivos da "
                                                  "exportação e marque-os juntos.")
                                       .arg(faltam.join(QStringLiteral(", ")));
        else if (!semMarca.isEmpty())
            lote.recusa = inicio + QStringLiteral(" Marque também: %1.").arg(semMarca.join(QStringLiteral(", ")));
        else
            lote.indices = naPasta;
        lotes.append(lote);
    }
    return lotes;
}

}  // namespace kvo
