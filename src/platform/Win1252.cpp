/*
 * Converts between Qt text and Windows-1252 bytes for files whose lines end in CR LF. byteDe maps
 * a character to its byte and underlies every check of what the encoding can hold.
 * acrescentarLinha encodes a line and reports the first character it had to refuse, while
 * decodificar maps every byte back to a character. Lines are read whole through separarLinhas or
 * piecewise by LeitorLinhas, and written by Gravador, whose failures persist until fechar reports
 * them. The remaining helpers name a refused character for a message and judge whether bytes read
 * as UTF-8 instead.
 */
#include "platform/Win1252.h"

#include <array>

namespace kvo::win1252 {

namespace {

// 0x80..0x9F; the five undefined bytes keep their control code points.
constexpr std::array<char16_t, 32> kAlto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// ASCII and 0xA0–0xFF map to the byte of the same value. Only 0x80–0x9F need the table, searched
// linearly, with the index giving the byte. Any other character gives -1.
int byteDe(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace

// A character from an undefined byte carries that byte's value, so byteIndefinido judges its code
// directly. The range test confines that call to 0x81–0x9D. The result is -1 when no such
// character is found.
qsizetype primeiroIndefinido(QStringView linha) {
    const qsizetype n = linha.size();
    const char16_t* c = linha.utf16();
    for (qsizetype i = 0; i < n; ++i)
        if (c[i] >= 0x81 && c[i] <= 0x9D && byteIndefinido(static_cast<unsigned char>(c[i]))) return i;
    return -1;
}

// The five undefined bytes decode to their control code points, but no
// reader of the program's files takes them as text.
bool representavel(QChar c) {
    // A character is representable only when it has a byte and that byte is not undefined.
    const int b = byteDe(c.unicode());
    return b >= 0 && !byteIndefinido(static_cast<unsigned char>(b));
}

qsizetype primeiroNaoRepresentavel(QStringView texto) {
    const qsizetype n = texto.size();
    const char16_t* c = texto.utf16();
    // Characters below 0x80 are never checked. The result is -1 when every character passes.
    for (qsizetype i = 0; i < n; ++i)
        if (c[i] >= 0x80 && !representavel(QChar(c[i]))) return i;
    return -1;
}

QString caractereEm(QStringView texto, qsizetype i) {
    // An index on either half of a surrogate pair yields the whole pair, while a lone surrogate
    // comes back alone. The index i must lie within texto.
    if (texto.at(i).isLowSurrogate() && i > 0 && texto.at(i - 1).isHighSurrogate()) --i;
    const bool par = texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate();
    return texto.mid(i, par ? 2 : 1).toString();
}

QString primeiroCaractereNaoRepresentavel(QStringView texto) {
    const qsizetype i = primeiroNaoRepresentavel(texto);
    // Returns an empty string when nothing is refused.
    return i < 0 ? QString() : caractereEm(texto, i);
}

namespace {

// Whether a character shows in a message: not a mark that joins the one
// before it, a blank, a control or format character or a code point with no
// character.
bool visivel(char32_t u) {
    switch (QChar::category(u)) {
    case QChar::Mark_NonSpacing: case QChar::Mark_SpacingCombining: case QChar::Mark_Enclosing:
    case QChar::Separator_Space: case QChar::Separator_Line: case QChar::Separator_Paragraph:
    case QChar::Other_Control: case QChar::Other_Format: case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse: case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}

char32_t codigo(QStringView c) {
    if (c.size() == 2 && c.at(0).isHighSurrogate() && c.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(c.at(0), c.at(1));
    // A surrogate pair gives its full code point. Otherwise the first unit is used, and an empty
    // string gives 0.
    return c.isEmpty() ? 0 : c.at(0).unicode();
}

QString codigoTexto(char32_t u) {
    // The code has at least four upper-case hex digits: 0xA0 gives "U+00A0" and 0x1F600 gives
    // "U+1F600".
    return QStringLiteral("U+%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString nomeCaractere(QStringView caractere) {
    const char32_t u = codigo(caractere);
    // A visible character is quoted as it is. One that would show as nothing is named by its code
    // instead.
    if (visivel(u)) return QLatin1Char('"') + caractere.toString() + QLatin1Char('"');
    return codigoTexto(u);
}

QString textoParaMensagem(QStringView texto) {
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QString c = caractereEm(texto, i);
        // Steps past the second half of a surrogate pair, since caractereEm returned both halves.
        i += c.size() - 1;
        const char32_t u = codigo(c);
        // Only a pair, or a character the encoding cannot hold, that would not show becomes
        // "<U+XXXX>". A representable character stays whatever its category.
        if ((c.size() > 1 || !representavel(c.at(0))) && !visivel(u))
            r += QLatin1Char('<') + codigoTexto(u) + QLatin1Char('>');
        else
            r += c;
    }
    return r;
}

QString composto(const QString& texto) {
    // Plain ASCII, as most texts are, is composed already.
    for (const QChar c : texto)
        if (c.unicode() >= 0x80) return texto.normalized(QString::NormalizationForm_C);
    return texto;
}

qsizetype acrescentarLinha(QByteArray& destino, QStringView texto) {
    const qsizetype inicio = destino.size();
    const qsizetype n = texto.size();
    // destino always grows by exactly one byte per character of texto, refused ones included.
    destino.resize(inicio + n);
    char* saida = destino.data() + inicio;
    const char16_t* entrada = texto.utf16();
    // Most lines are plain printable ASCII: narrowed and judged in one plain
    // loop the compiler turns into vector code. `fora` gets bit 7 or above
    // from a character past 0x7E (c + 1) or below 0x20 (c - 0x20 wraps).
    char16_t fora = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = entrada[i];
        // Worked values: 'A' (0x41) gives 0x42|0x21 = 0x63, and '~' (0x7E) gives 0x7F|0x5E = 0x7F,
        // both under 0x80. DEL (0x7F) gives 0x80, a tab (0x09) wraps to 0xFFE9, and 'é' (0xE9)
        // gives at least 0xEA.
        fora |= static_cast<char16_t>((c + 1) | (c - 0x20));
        saida[i] = static_cast<char>(c);
    }
    // When every character is 0x20–0x7E, the narrowing already wrote the right bytes and nothing
    // is refused.
    if (fora < 0x80) return -1;
    qsizetype recusado = -1;
    // The second pass rewrites every byte, because narrowing kept only the low byte of characters
    // above 0xFF.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = entrada[i];
        int b = c;
        if (c >= 0x80) {
            b = byteDe(c);
            // A refused character is still written, as '?' when it has no byte and as its
            // undefined byte otherwise. Only the index of the first refusal is kept.
            if (b < 0 || byteIndefinido(static_cast<unsigned char>(b))) {
                if (recusado < 0) recusado = i;
                if (b < 0) b = '?';
            }
        } else if (c < 0x20 || c == 0x7F) {
            // A control character, a CR or LF inside the line included, keeps its byte but counts
            // as refused.
            if (recusado < 0) recusado = i;
        }
        saida[i] = static_cast<char>(b);
    }
    return recusado;
}

// The refusal index is dropped here; a caller that needs it calls acrescentarLinha.
void acrescentar(QByteArray& destino, QStringView texto) { acrescentarLinha(destino, texto); }

QByteArray codificar(const QString& texto) {
    QByteArray out;
    acrescentar(out, texto);
    return out;
}

QString decodificar(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes 0x80–0x9F go through the table, and every other byte becomes the code point of the
        // same value. Every byte sequence therefore decodes, with one character per byte.
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kAlto[b - 0x80] : char16_t(b)));
    }
    return out;
}

QString maiusculas(const QString& texto) {
    QString out = texto;
    for (QChar& ch : out) {
        const QChar up = ch.toUpper();
        // A letter is raised only when both it and its upper case have a byte, so "ç" becomes "Ç".
        // A letter whose upper case the encoding lacks stays as it is.
        if (up != ch && byteDe(up.unicode()) >= 0 && byteDe(ch.unicode()) >= 0) ch = up;
    }
    return out;
}

QStringList separarLinhas(const QByteArray& bytes) {
    QStringList linhas;
    qsizetype inicio = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Only CR ends a line: CR LF counts as one end, and a lone LF stays inside the line.
        // "a\r\nb\rc" gives "a", "b", "c", and "a\r\n" gives only "a", with no empty last line.
        if (bytes[i] == '\r') {
            linhas << decodificar(bytes.mid(inicio, i - inicio));
            if (i + 1 < n && bytes[i + 1] == '\n') ++i;
            inicio = i + 1;
        }
    }
    // Text after the last CR forms a line of its own.
    if (inicio < n) linhas << decodificar(bytes.mid(inicio));
    return linhas;
}

// Returns true only for well-formed UTF-8 that starts with the byte-order mark or holds a
// character from U+0080 that Windows-1252 can represent. Pure ASCII without the mark gives false.
// caracteres receives the count after the mark, and is set only when the whole input passed.
bool lidoComoUtf8(QByteArrayView bytes, qsizetype* caracteres) {
    static constexpr char kMarca[] = "\xEF\xBB\xBF";
    qsizetype i = 0, n = 0;
    bool doCodigo = false;
    if (bytes.startsWith(QByteArrayView(kMarca, 3))) {
        i = 3;
        doCodigo = true;
    }
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        ++n;
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The continuation bytes a lead byte announces, and the least code
        // point of that length (a longer form of a smaller one is no UTF-8).
        const int seguintes = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        if (seguintes == 0 || i + seguintes >= bytes.size()) return false;
        static constexpr char32_t kMenor[] = {0, 0x80, 0x800, 0x10000};
        // The lead byte's payload bits are 0x1F, 0x0F or 0x07. For "á" as C3 A1, (0xC3 & 0x1F) <<
        // 6 | 0x21 gives 0xE1.
        char32_t u = b & (0x7F >> (seguintes + 1));
        for (int k = 1; k <= seguintes; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            u = (u << 6) | (c & 0x3F);
        }
        // A longer form of a smaller code point is refused: E0 80 80 gives 0, below 0x800. F4 90
        // 80 80 gives 0x110000, above the Unicode range.
        if (u < kMenor[seguintes] || u > 0x10FFFF) return false;
        if (u <= 0xFFFF && representavel(QChar(static_cast<char16_t>(u)))) doCodigo = true;
        i += seguintes + 1;
    }
    if (caracteres) *caracteres = n;
    return doCodigo;
}

bool lerLinhas(const QString& caminho, QStringList& linhas, QString* erro) {
    // On any failure linhas stays empty, and erro, when given, holds Qt's message.
    linhas.clear();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro) *erro = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    // A read that fails once the file is open (a disk error, a file that
    // cannot be read as a whole) gives no lines: half a file is no file.
    if (f.error() != QFileDevice::NoError) {
        if (erro) *erro = f.errorString();
        return false;
    }
    linhas = separarLinhas(bytes);
    return true;
}

bool LeitorLinhas::encher() {
    if (m_fim) return false;
    // Drops what proxima has consumed, so m_buffer holds only unread bytes and m_posicao restarts
    // at 0.
    m_buffer.remove(0, m_posicao);
    m_posicao = 0;
    const QByteArray bloco = m_dispositivo.read(1 << 16);
    if (bloco.isEmpty()) {
        // An empty read while the device is open and not at its end counts as a failure. It ends
        // reading all the same.
        if (!m_dispositivo.atEnd() && m_dispositivo.isOpen()) m_falhou = true;
        m_fim = true;
        return false;
    }
    m_buffer.append(bloco);
    return true;
}

bool LeitorLinhas::proxima(QString& linha) {
    // The scan resumes where the last one stopped, so a line read across many blocks is not
    // rescanned from its start.
    qsizetype busca = m_posicao;
    for (;;) {
        const qsizetype cr = m_buffer.indexOf('\r', busca);
        // A CR at the end of what was read may be the first half of CR LF.
        if (cr >= 0 && (cr + 1 < m_buffer.size() || m_fim)) {
            linha = decodificar(m_buffer.mid(m_posicao, cr - m_posicao));
            m_posicao = cr + 1;
            if (m_posicao < m_buffer.size() && m_buffer.at(m_posicao) == '\n') ++m_posicao;
            return true;
        }
        // This is how far past m_posicao the scan got, stopping at a CR that ends the buffer so it
        // is looked at again. encher resets m_posicao, so busca restarts at the same distance.
        const qsizetype procurado = (cr >= 0 ? cr : m_buffer.size()) - m_posicao;
        const bool leu = encher();
        busca = m_posicao + procurado;
        // After a fresh block, or once the end is reached with a CR ending the buffer (m_fim now
        // lets that CR end the line), the search runs again.
        if (leu || cr >= 0) continue;
        // At the end, leftover bytes without a CR make a last line; with none left there are no
        // more lines.
        if (m_posicao >= m_buffer.size()) return false;
        linha = decodificar(m_buffer.mid(m_posicao));
        m_posicao = m_buffer.size();
        return true;
    }
}

bool gravarLinhas(const QString& caminho, const QStringList& linhas, QString* erro) {
    // One Gravador writes the whole list. The result is false, with its message, when opening, any
    // write or closing fails.
    Gravador g(caminho);
    for (const QString& l : linhas) g.linha(l);
    const bool ok = g.fechar();
    if (!ok && erro) *erro = g.erro();
    return ok;
}

Gravador::Gravador(const QString& caminho) : m_arquivo(caminho) {
    // A failed open leaves m_ok false: linha then writes nothing and fechar returns false.
    m_ok = m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void Gravador::linha(const QString& texto) {
    if (!m_ok) return;
    QByteArray b = codificar(texto);
    b.append("\r\n", 2);
    // A short write keeps m_ok false, so every later line is skipped.
    if (m_arquivo.write(b) != b.size()) m_ok = false;
}

bool Gravador::fechar() {
    if (m_arquivo.isOpen()) {
        // A failed flush or close also fails the whole file.
        if (!m_arquivo.flush()) m_ok = false;
        m_arquivo.close();
        if (m_arquivo.error() != QFileDevice::NoError) m_ok = false;
    }
    return m_ok;
}

}  // namespace kvo::win1252
