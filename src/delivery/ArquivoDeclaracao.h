#pragma once
// The declaration file for sending: one fixed-width text file per
// declaration, carrying the taxpayer, its activities, the declaration, its
// accountant and its declared services and fiscal documents to the finance
// department. The record layouts are in LayoutArquivoDeclaracao.h.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QDate>
#include <QString>

#include <stdexcept>
#include <vector>

namespace kvo {

// A failure that ends one file and is not the engine's: a value that does
// not fit its field, a section too long for its count, a file that cannot
// be written. texto() is the sentence for the user: what is refused
// (motivo) and, for a value the user set, where it is mended (onde, "" for
// none).
class ErroArquivoDeclaracao : public std::runtime_error {
public:
    explicit ErroArquivoDeclaracao(const QString& texto, const QString& onde = {});
    QString texto() const { return m_motivo + m_onde; }
    QString motivo() const { return m_motivo; }
    QString onde() const { return m_onde; }

private:
    QString m_motivo;
    QString m_onde;
};

// The taxpayer has no activity: the file cannot be written.
class SemAtividadeEconomica : public std::runtime_error {
public:
    SemAtividadeEconomica() : std::runtime_error("no activity") {}
};

inline const QString kMensagemSemAtividade =
    QStringLiteral("Não existem atividades econômicas relacionadas a este contribuinte!");

// "NNNNNNFFFDD_MMAAAA.kvo": the INM as 6+3+2 digits, the month as 2 digits
// and the year with its digits as stored.
QString NomeArquivoDeclaracao(qint64 nuINMBase, int nuINMFilial, int nuINMDigito, int mmRef, int aaRef);

// Writes the file of the declaration into the folder and answers its path.
// The file is written under a work name in the folder and takes its final
// name only when complete, so a failure leaves no partial file and an
// earlier file of that name as it was. Marks nothing. Throws DbError (a
// query failed, or 3021 when the taxpayer or the declaration is missing),
// SemAtividadeEconomica and ErroArquivoDeclaracao.
QString EscreverArquivoDeclaracao(Database& db, const ChaveDeclaracao& chave, int nuINMDigito, const QString& pasta,
                                  const QDate& dataGravacao, const QString& versao);

// What the file of the declaration would refuse, with nothing written: the
// file composed line by line as EscreverArquivoDeclaracao composes it, each
// field judged as it judges it, and every refusal of a value kept, in the
// order of the file, each naming the row and where it is mended. Empty when
// the file would be written. What a check names by rules of its own is not
// in it: a missing taxpayer or declaration, no activity, a count of
// professionals the file cannot carry. Throws DbError.
std::vector<ErroArquivoDeclaracao> RecusasArquivoDeclaracao(Database& db, const ChaveDeclaracao& chave,
                                                            int nuINMDigito);

// The whole operation: writes the file with today's date and this
// program's version, then marks every taxpayer row of that registry number
// as having a written declaration. Shows its own failures (the database
// error box, or a box naming the cause) and then answers the empty text;
// nothing is then left in the folder and nothing is marked. A failed mark
// does not change the answer: with `marcaNaoGravada` its cause goes there
// for the caller's own box (see TextoMarcaNaoGravada), else that box is
// shown here.
QString GravarArquivoDeclaracao(const ChaveDeclaracao& chave, int nuINMDigito, const QString& pasta,
                                QString* marcaNaoGravada = nullptr);

// The one box for files written whose "declaration written" mark could not
// be saved: the files are whole and may be sent; what the missing mark means
// and how to save it.
QString TextoMarcaNaoGravada(const QStringList& arquivos, const QString& causa);

}  // namespace kvo
