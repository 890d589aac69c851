#include "transfer/ConferenciaChavesContribuinte.h"

#include "platform/TextCollation.h"
#include "transfer/ConferenciaValoresContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"
#include "transfer/LayoutImportacaoContribuinte.h"

#include <QHash>

#include <algorithm>

namespace kvo {

namespace {

namespace lc = layout_contribuinte;

// The columns the import gives every row of the taxpayer's own tables.
bool colunaDoContribuinte(const QString& coluna) {
    for (const char* c : {"nuCNPJCPFBase", "nuCNPJCPFFilial", "nuCNPJCPFDigito", "nuINMBase", "nuINMFilial"})
        if (coluna.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The field of the section that fills the column, or nullptr.
const lc::Campo* campoDaColuna(const lc::Secao& s, const QString& coluna) {
    for (const lc::Campo& c : s.campos)
        if (coluna.compare(QLatin1String(c.coluna), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// A field of a key and the collation its index compares it with.
struct CampoChave {
    const lc::Campo* campo;
    QString collation;
    bool operator==(const CampoChave&) const = default;
};
using Chave = QList<CampoChave>;  // a key's fields, in the order of the record

// The keys of the section's rows: each unique index of its table whose
// columns are all the section's fields or the taxpayer's; an index with a
// column the database numbers (the documents) is none. A service number is
// the file's own key of its services.
QList<Chave> chavesDaSecao(Database& db, const lc::Secao& s) {
    if (s.numero == 5) return {Chave{CampoChave{&lc::campo(5, "sqServico"), QString()}}};
    // The table's name is the layout's; an index's, the database's own, quoted.
    const auto nome = [](const QString& n) {
        return QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    QStringList unicos;
    db.forEachRow(QStringLiteral("PRAGMA index_list(") + nome(QString::fromLatin1(s.tabela)) + QLatin1Char(')'),
                  [&](const RowView& r) {
                      if (r.value(QStringLiteral("unique")).toInt() == 1) unicos << r.value(QStringLiteral("name")).toString();
                  });
    QList<Chave> chaves;
    for (const QString& indice : unicos) {
        Chave chave;
        bool completa = true;
        db.forEachRow(QStringLiteral("PRAGMA index_xinfo(") + nome(indice) + QLatin1Char(')'), [&](const RowView& r) {
            if (r.value(QStringLiteral("key")).toInt() != 1) return;
            const QString coluna = r.value(QStringLiteral("name")).toString();
            if (const lc::Campo* c = campoDaColuna(s, coluna))
                chave << CampoChave{c, r.value(QStringLiteral("coll")).toString()};
            else
                completa = completa && colunaDoContribuinte(coluna);
        });
        if (!completa || chave.isEmpty()) continue;
        std::sort(chave.begin(), chave.end(), [](const CampoChave& a, const CampoChave& b) { return a.campo < b.campo; });
        if (!chaves.contains(chave)) chaves << chave;
    }
    return chaves;
}

// A text as the index's collation compares it: the program's own in any
// letter case (accented capitals too), the engine's NOCASE in any case of
// the letters A to Z, any other byte for byte.
QString textoComparado(const QString& texto, const QString& collation) {
    if (collation.compare(QLatin1String(kCollationName), Qt::CaseInsensitive) == 0) return collationKey(texto);
    if (collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) != 0) return texto;
    QString r = texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

// The key's values as the database compares them: numbers by value, a text
// by the collation of its index.
QString valoresDaChave(const QString& linha, const Chave& chave) {
    QStringList valores;
    for (const CampoChave& c : chave)
        valores << (c.campo->tipo == TipoCampo::Numero ? QString::number(NumeroCampo(linha, *c.campo))
                                                       : textoComparado(trechoAparado(linha, *c.campo), c.collation));
    return valores.join(QLatin1Char('|'));
}

// The key's values as the line shows them, a year and its month as "MM/AAAA".
QString textoDaChave(const QString& linha, const Chave& chave) {
    QStringList texto;
    for (qsizetype i = 0; i < chave.size(); ++i) {
        const QString coluna = QLatin1String(chave.at(i).campo->coluna);
        if (coluna.startsWith(QLatin1String("aa")) && i + 1 < chave.size() &&
            QLatin1String(chave.at(i + 1).campo->coluna) == QStringLiteral("mm") + coluna.mid(2)) {
            texto << trechoAparado(linha, *chave.at(i + 1).campo) + QLatin1Char('/') +
                         trechoAparado(linha, *chave.at(i).campo);
            ++i;
        } else {
            texto << trechoAparado(linha, *chave.at(i).campo);
        }
    }
    return texto.join(QStringLiteral(", "));
}

}  // namespace

std::optional<QString> ProblemaChavesContribuinte(Database& db, const QStringList& linhas) {
    QHash<int, QList<Chave>> chaves;  // by section, read once
    QHash<QString, int> vistas;       // each key of each section read, and its line (1-based)
    return PercorrerRegistros(linhas, [&](int i, const lc::Secao& secao) -> std::optional<QString> {
        if (secao.numero == 1) return std::nullopt;
        if (!chaves.contains(secao.numero)) chaves.insert(secao.numero, chavesDaSecao(db, secao));
        const QString& linha = linhas.at(i);
        const QList<Chave>& daSecao = chaves[secao.numero];
        for (qsizetype k = 0; k < daSecao.size(); ++k) {
            const Chave& chave = daSecao.at(k);
            const QString valores = QStringLiteral("%1#%2#").arg(secao.numero).arg(k) + valoresDaChave(linha, chave);
            const auto antes = vistas.constFind(valores);
            if (antes == vistas.constEnd()) {
                vistas.insert(valores, i + 1);
                continue;
            }
            QList<const lc::Campo*> campos;
            for (const CampoChave& c : chave) campos << c.campo;
            return QStringLiteral("linha %1: ").arg(i + 1) +
                   DescreverProblemaCampos(campos, secao.numero, textoDaChave(linha, chave),
                                           QStringLiteral("a linha %1 traz um registro da seção com %2, e o arquivo "
                                                          "traz cada um uma só vez: copie de novo o arquivo como foi "
                                                          "exportado, ou exporte o contribuinte de novo")
                                               .arg(*antes)
                                               .arg(chave.size() > 1 ? QStringLiteral("os mesmos valores")
                                                                     : QStringLiteral("o mesmo valor")));
        }
        return std::nullopt;
    });
}

}  // namespace kvo
