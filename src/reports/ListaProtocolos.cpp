/*
 * Turns a folder's receipt and status files into sorted list lines. ListarArquivos picks names by
 * wildcard mask. MontarListaProtocolos passes each name through identificar, which reads the
 * reference month and the taxpayer key from the name or, for a receipt, from its "inm" tag after
 * reading the file with LerArquivoCompleto. It then looks up the taxpayer's name in Contribuinte
 * and builds the line and its sort key. Each line keeps its index in the given list, so sorting
 * never loses which file it came from.
 */
#include "reports/ListaProtocolos.h"

#include "core/rules/Arquivos.h"
#include "core/rules/Documentos.h"
#include "core/rules/TextoMarcado.h"
#include "platform/Database.h"
#include "platform/TextCollation.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace kvo {

namespace {

// An empty part counts as not digits, so a tag or name too short to hold a part gives the file no
// line; only ASCII 0 to 9 pass.
bool soDigitos(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// What a file's name and text say about it, before the registry is read.
struct Identificacao {
    bool recibo = false;
    QString mes, ano;
    QString base, filial, digito;
    QString inm;  // the receipt's "inm" as written
};

// Receipt: 27 characters, the first "_" 17th; status file: 24, the first
// "_" 14th. False for a file that gets no line.
bool identificar(const QString& pasta, const QString& nome, Identificacao& id) {
    const qsizetype sublinha = nome.indexOf(QLatin1Char('_'));
    // A receipt has 16 characters before "_", then MM at 17, AAAA at 19 and ".KVO", 27 in all; its
    // taxpayer comes only from the file's text.
    if (nome.size() == 27 && sublinha == 16) {
        id.recibo = true;
        id.mes = nome.mid(17, 2);
        id.ano = nome.mid(19, 4);
        const QString caminho = CaminhoArquivo(pasta, nome);
        QString texto;
        // A receipt that is missing, unreadable or empty is skipped rather than listed without a
        // taxpayer.
        if (!ExisteArquivo(caminho) || !LerArquivoCompleto(caminho, texto) || texto.isEmpty()) return false;
        QString tag = QStringLiteral("inm");
        id.inm = ValorTagXML(tag, texto);
        // nnn.nnn/nnn-nn: the base with its group point, the branch, the check digits.
        id.base = id.inm.left(7).remove(QLatin1Char('.'));
        // For an inm of "123.456/001-47" the base is "123456", the branch "001" and the check
        // digits "47".
        id.filial = id.inm.mid(8, 3);
        id.digito = id.inm.mid(12, 2);
    } else if (nome.size() == 24 && sublinha == 13) {
        // For "PR12345600147_032005.KVO" the month is "03", the year "2005", the base "123456",
        // the branch "001" and the check digits "47"; the first two characters are the status
        // prefix.
        id.mes = nome.mid(14, 2);
        id.ano = nome.mid(16, 4);
        id.base = nome.mid(2, 6);
        id.filial = nome.mid(8, 3);
        id.digito = nome.mid(11, 2);
    } else {
        return false;
    }
    // All five parts must be digits, so a receipt without an "inm" tag yields empty parts and is
    // dropped here.
    return soDigitos(id.mes) && soDigitos(id.ano) && soDigitos(id.base) && soDigitos(id.filial) &&
           soDigitos(id.digito);
}

}  // namespace

QString MascaraCompetencia(int mes, int ano) {
    // Only the month is padded: (3, 2005) gives "*R*_032005.KVO".
    return QStringLiteral("*R*_%1%2.KVO").arg(mes, 2, 10, QLatin1Char('0')).arg(ano);
}

QStringList ListarArquivos(const QString& pasta, const QString& mascara) {
    // The whole name must match.
    const QRegularExpression padrao(QRegularExpression::wildcardToRegularExpression(mascara),
                                    QRegularExpression::CaseInsensitiveOption);
    QStringList nomes;
    // The names come sorted by name without regard to case; the caller's list order is what
    // LinhaProtocolo::posicao indexes.
    for (const QString& nome : QDir(pasta).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (padrao.match(nome).hasMatch()) nomes << nome;
    return nomes;
}

QString CaminhoArquivo(const QString& pasta, const QString& nome) {
    // A folder already ending in either separator gets none added, so it is never doubled.
    if (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\'))) return pasta + nome;
    return pasta + QLatin1Char('/') + nome;
}

bool LerArquivoCompleto(const QString& caminho, QString& texto) {
    texto.clear();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = arquivo.readAll();
    // A read error after a successful open also answers false, with texto left empty.
    if (arquivo.error() != QFileDevice::NoError) return false;
    texto = win1252::decodificar(bytes);
    return true;
}

QList<LinhaProtocolo> MontarListaProtocolos(Database& db, const QString& pasta, const QStringList& arquivos) {
    QList<LinhaProtocolo> linhas;
    for (int posicao = 0; posicao < arquivos.size(); ++posicao) {
        const QString& arquivo = arquivos.at(posicao);
        Identificacao id;
        if (!identificar(pasta, arquivo, id)) continue;

        const Recordset contribuinte = db.query(
            QStringLiteral("SELECT dsRazaoSocial FROM Contribuinte "
                           "WHERE nuINMBase = ? AND nuINMFilial = ? AND nuINMDigito = ?"),
            {id.base.toLongLong(), id.filial.toInt(), id.digito.toInt()});
        // An unregistered taxpayer still gets a line, with an empty name.
        const bool cadastrado = !contribuinte.isEmpty();
        const QString nome = cadastrado ? contribuinte.text(QStringLiteral("dsRazaoSocial")) : QString();

        LinhaProtocolo l;
        l.posicao = posicao;
        l.competencia = id.mes + QLatin1Char('/') + id.ano;
        // Every line starts with four spaces, the month as "MM/AAAA" and a tab.
        const QString inicio = QStringLiteral("    ") + l.competencia + QLatin1Char('\t');
        if (id.recibo) {
            l.inm = id.inm;
            l.nome = nome;
            l.texto = inicio + l.inm + QLatin1Char('\t') + nome;
        } else {
            // A status file's INM is formatted from the 11 digits after its prefix; a receipt
            // keeps its "inm" exactly as the tag wrote it.
            l.inm = FormatarDocumento(QVariant(arquivo.mid(2, 11)), QStringLiteral("INM"));
            l.nome = nome.trimmed();
            // The prefix is uppercased, so "pr" also means "OK"; any prefix other than PR or ER
            // leaves the status empty.
            const QString prefixo = win1252::maiusculas(arquivo.left(2).trimmed());
            l.status = prefixo == QLatin1String("PR")   ? QStringLiteral("OK")
                       : prefixo == QLatin1String("ER") ? QStringLiteral("Erro")
                                                        : QString();
            // The name is padded to 90 characters so the status starts in one column; a longer
            // name gets no padding.
            const QString preenchimento(std::max<qsizetype>(0, 90 - l.nome.size()), QLatin1Char(' '));
            l.texto = inicio + l.inm + QLatin1Char('\t') + l.nome + preenchimento + l.status + QLatin1Char('\t');
        }
        // A taxpayer missing from the registry sorts before every named one.
        l.chave = ChaveOrdenacaoInversa(id.ano + id.mes) + (cadastrado ? nome : QStringLiteral(" ")) + l.inm;
        linhas.append(l);
    }
    // The sort is stable, so lines with equal keys keep the order of the file list.
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaProtocolo& a, const LinhaProtocolo& b) {
        return compareText(a.chave, b.chave) < 0;
    });
    return linhas;
}

}  // namespace kvo
