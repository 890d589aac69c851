/*
 * Builds what the import window's file list shows: a file's real name on disk found without regard
 * to letter case, the folder's files matching a service pattern, and the space-padded text of each
 * list item. Items of a service import keep the index of their name in the list they were built
 * from, so a chosen item leads back to its file name. Names of another length, with a non-numeric
 * sequence, or whose taxpayer has no row give no item.
 */
#include "import/ArquivosDocumentosFiscais.h"

#include "core/db/BancoDados.h"
#include "core/rules/Documentos.h"
#include "platform/Messages.h"

#include <QDir>

namespace kvo {

namespace {

// A run of n spaces; the item texts are columns separated by these fixed gaps.
QString brancos(int n) { return QString(n, QLatin1Char(' ')); }

// The taxpayer's formatted CNPJ and municipal registration, each followed by four spaces; the
// registration's check digit comes from the import state, not from the declaration's key.
QString documentos(const EstadoImportacao& e) {
    const ChaveContribuinte& c = e.declaracao.contribuinte;
    return FormatarCNPJ(c.nuCNPJCPFBase, c.nuCNPJCPFFilial, c.nuCNPJCPFDigito) + brancos(4) +
           FormatarINM(c.nuINMBase, c.nuINMFilial, e.nuINMDigito) + brancos(4);
}

}  // namespace

QString nomeNoDisco(const QString& pasta, const QString& nome) {
    // Listed in name order, so when two names differ only in case, the first of them in that order
    // is the one answered.
    const QStringList arquivos = QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& a : arquivos)
        if (a.compare(nome, Qt::CaseInsensitive) == 0) return a;
    return {};
}

QStringList arquivosDoPadrao(const QString& pasta, const QString& padrao) {
    QDir dir(pasta);
    dir.setNameFilters({padrao});
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // Name filters of QDir are case-insensitive by default.
    return dir.entryList();
}

QString itemDeclaracao(const EstadoImportacao& estado) {
    return brancos(4) + estado.declaracao.competencia.texto() + brancos(6) + documentos(estado) +
           estado.dsRazaoSocial;
}

QList<ItemArquivoServico> ListarArquivosServico(const EstadoImportacao& estado, const QStringList& nomes) {
    QList<ItemArquivoServico> itens;
    for (int i = 0; i < nomes.size(); ++i) {
        const QString& nome = nomes.at(i);
        // Only names of exactly 29 characters are taken; the three characters from 0-based place
        // 22 (the 23rd to 25th) are the file's sequence.
        if (nome.size() != 29) continue;
        const QString sequencia = nome.mid(22, 3);
        bool numerico = true;
        // QChar::isDigit also accepts digits of other scripts; the test below 128 keeps only ASCII
        // 0-9.
        for (const QChar c : sequencia) numerico = numerico && c.isDigit() && c.unicode() < 128;
        if (!numerico) {
            msgBox(QStringLiteral("O sequencial do arquivo ") + nome + QStringLiteral(" não é numérico."),
                   Icone::Exclamacao);
            continue;
        }
        // The company name comes from the Contribuinte row of the declaration's registration and
        // is queried again for each name; when there is no row the name gives no item and no box.
        const Recordset contribuinte = banco().query(
            QStringLiteral("SELECT dsRazaoSocial FROM Contribuinte WHERE nuINMBase = ? AND nuINMFilial = ?"),
            {estado.declaracao.contribuinte.nuINMBase, estado.declaracao.contribuinte.nuINMFilial});
        if (contribuinte.isEmpty()) continue;
        const QString razao = contribuinte.text(QStringLiteral("dsRazaoSocial"));
        // i is the name's place in nomes, kept as it is even when earlier names were skipped.
        itens.append({brancos(5) + sequencia + brancos(6) + estado.declaracao.competencia.texto() + brancos(11) +
                          documentos(estado) + razao,
                      i});
    }
    return itens;
}

}  // namespace kvo
