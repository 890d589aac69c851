#pragma once
// What the loaders of the table update files (CNAE, holidays) share: the
// reading of the file as Windows-1252 lines, the check that it is such text,
// the failure that stops a file, the fixed-position fields, and the load in
// one transaction with its report.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace kvo {
class Database;
class DbError;
}

namespace kvo::atualizacao {

// A failure that stops the file, with the Portuguese description its box
// shows between the parentheses.
struct Falha {
    QString descricao;
};

// "linha N: " followed by what is wrong there.
QString naLinha(int numero, const QString& problema);
[[noreturn]] void falhar(int numero, const QString& problema);

// The engine refused what line `numero` writes: when it refused the line's
// own values, the database error box is shown and the file stops there with
// `problema`; any other failure of the database (a full disk, a lock) goes
// on as it is, for aplicarEmTransacao to name its cause, no line blamed.
[[noreturn]] void recusaDoBanco(Database& db, const DbError& e, int numero, const QString& problema);

// The first line of the file; empty when the file is missing, cannot be read
// or is empty. The lines are kept for the load.
QString LerPrimeiraLinha(const QString& caminho, QStringList& linhas);

// Throws Falha naming the first line that is not Windows-1252 text: a NUL or
// other control byte (a line end without its CR among them), a line saved
// as UTF-8 (win1252::lidoComoUtf8: a file saved so would otherwise load with
// its accents garbled), or a byte the code page does not define.
void verificarTexto(const QStringList& linhas);

// The trailer of the line scheme: "F" and the count of the file's lines up to
// and including it.
bool ehFinal(const QString& linha);
// Throws Falha naming the trailer when its count is not its own line number:
// a file cut or grown after it was made would otherwise load in part.
void conferirFinal(const QString& linha, int numero);

// Whether the line holds nothing but blanks.
bool emBranco(const QString& linha);
// Whether any line from the index on holds more than blanks.
bool haDadosDepois(const QStringList& linhas, int indice);

// Positions are 1-based; a field beyond the end of a short line is empty.
QString trecho(const QString& linha, int inicio, int largura);
// "posição 2" or "posições 2 a 8", for the messages.
QString posicoes(int inicio, int largura);
// What the line holds, for a message: in quotation marks, the blanks at its
// end left out, its first 40 characters followed by "…" when it is longer.
QString conteudo(const QString& linha);
// Text field: quotation marks removed, blanks trimmed, Null when nothing is left.
QVariant campoTexto(const QString& linha, int inicio, int largura);
// Whether the text, blanks at both ends trimmed, is digits only (not empty).
bool soDigitos(const QString& s);

// Checks that the lines are Windows-1252 text and applies them in one
// transaction of the open database. A Falha or a database failure rolls the
// whole file back and ends in the box "Houve um problema (<descrição>) ao
// tentar atualizar <assunto>."; a failure of the database itself is named
// there by its cause, the engine's refusal of a value is shown first through
// the error report. Answers whether the lines were stored.
bool aplicarEmTransacao(const QStringList& linhas, const std::function<void(Database&)>& aplicar,
                        const QString& assunto);

}  // namespace kvo::atualizacao
