#pragma once
// Text files of the program: one byte per character in the Windows-1252 code
// page; lines written with CR LF and read up to CR LF or a lone CR.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace kvo::win1252 {

// The five bytes the code page leaves undefined, the one list of them. They
// decode to the control code point of the same number, but no reader of the
// program's files takes them as text (see representavel).
inline constexpr unsigned char kBytesIndefinidos[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
constexpr bool byteIndefinido(unsigned char b) {
    for (const unsigned char i : kBytesIndefinidos)
        if (b == i) return true;
    return false;
}
// Where the first character that a decoded undefined byte became stands in a
// line read from a file; -1 when there is none.
qsizetype primeiroIndefinido(QStringView linha);

// Whether the code page has the character, so a file can carry it: a
// letter outside it ("Ő"), half of a character beyond 16 bits (an emoji),
// or the control code point of one of the five bytes the code page leaves
// undefined (which the readers refuse) has no byte a file may hold.
bool representavel(QChar c);
// Where the first character the code page lacks stands in the text; -1
// when a file can carry the whole text.
qsizetype primeiroNaoRepresentavel(QStringView texto);
// The character at `i`, whole: both halves of a character beyond 16 bits.
QString caractereEm(QStringView texto, qsizetype i);
// The first character the code page lacks, whole, for a message; empty
// when a file can carry the whole text.
QString primeiroCaractereNaoRepresentavel(QStringView texto);

// A character for a message to the user: itself in double quotes where it
// can be seen, its code point where it cannot (a control character, a
// combining mark on its own, a blank or a format character: U+0081, U+0327).
QString nomeCaractere(QStringView caractere);
// A text for a message: each character the code page lacks that cannot be
// seen stands as its code point in angle brackets ("Ã<U+0081>GUA").
QString textoParaMensagem(QStringView texto);

// The text composed (Unicode NFC): a letter typed or pasted as a base letter
// and combining marks ("c" U+0327) becomes the one character the code page
// has ("ç").
QString composto(const QString& texto);

// A character the code page lacks becomes "?".
QByteArray codificar(const QString& texto);
// The same bytes appended to `destino`.
void acrescentar(QByteArray& destino, QStringView texto);
// The same bytes of one line of a text file appended to `destino` (the same
// bytes acrescentar appends), judged in the same pass: answers where the first
// character stands that a line cannot carry as it is, one the code page lacks
// (see representavel) or a control character; -1 when the line is plain text.
qsizetype acrescentarLinha(QByteArray& destino, QStringView texto);
QString decodificar(const QByteArray& bytes);
// Byte length of the text once written (one byte per character).
inline int tamanho(const QString& texto) { return texto.size(); }
// Upper case by the code page's own letters, for every text a user types
// that is stored in capitals: a letter becomes its one-character capital
// only where the code page has that capital (ÿ Ÿ, š Š, œ Œ, ž Ž, à À); a
// letter whose capital it lacks (µ, whose capital is Greek) or whose capital
// is no single character (ß) stays as it is, so the text keeps its width.
QString maiusculas(const QString& texto);

// Whether the bytes of a line were saved as UTF-8: they read whole as UTF-8
// and one of their multi-byte characters is a character the code page has
// (a byte-order mark at their start counts as one). Windows-1252 text may
// read whole as UTF-8 too, an accented capital before a no-break space or
// a typographic quote ("JOSÉ" NBSP "SILVA", "CAFÉ”"), but then as
// characters no Windows-1252 text saved again as UTF-8 holds (U+0260,
// U+0254). `caracteres`, when given, becomes the number of characters of
// the UTF-8 reading, the byte-order mark not counted.
bool lidoComoUtf8(QByteArrayView bytes, qsizetype* caracteres = nullptr);

// Splits file bytes into lines at CR LF or a lone CR; a last line without an
// end is kept, nothing follows the last end.
QStringList separarLinhas(const QByteArray& bytes);

// Reads a whole file into lines; false (with the reason) when it cannot be
// opened or a read fails, and then no line is given.
bool lerLinhas(const QString& caminho, QStringList& linhas, QString* erro = nullptr);
// Reads a file line by line without holding it whole: lines end at CR LF or
// a lone CR; a last line without an end is kept.
class LeitorLinhas {
public:
    explicit LeitorLinhas(QIODevice& dispositivo) : m_dispositivo(dispositivo) {}
    // The next line; false at the end of the file.
    bool proxima(QString& linha);
    // A read failed (the lines so far were read).
    bool falhou() const { return m_falhou; }

private:
    bool encher();
    QIODevice& m_dispositivo;
    QByteArray m_buffer;
    qsizetype m_posicao = 0;
    bool m_fim = false;
    bool m_falhou = false;
};

// Writes lines, each ending in CR LF; false (with the reason) on failure.
bool gravarLinhas(const QString& caminho, const QStringList& linhas, QString* erro = nullptr);

// Writes a file line by line; a failed write is remembered and answered by fechar().
class Gravador {
public:
    explicit Gravador(const QString& caminho);
    bool aberto() const { return m_ok; }
    void linha(const QString& texto);
    // Flushes and closes; false when anything failed.
    bool fechar();
    QString erro() const { return m_arquivo.errorString(); }

private:
    QFile m_arquivo;
    bool m_ok = false;
};

}  // namespace kvo::win1252
