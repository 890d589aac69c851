/*
 * Implements the program's text order and registers it with SQLite as a collation and a LIKE. Each
 * character folds two ways: to an upper-case base letter without its accent, and to plain upper
 * case. compareText sorts by the first fold, then by length, then by the second, and collationKey
 * joins both folds so that equal keys mean equal texts. Folds of code points below 0x250 come from
 * a table built once on first use. The UTF-8 comparison the collation calls skips decoding when
 * both sides are ASCII.
 */
#include "platform/TextCollation.h"

#include <sqlcipher/sqlite3.h>

#include <array>
#include <cstring>

namespace kvo {

namespace {

// Base letter (without accent) of a character, upper case.
QChar primaryFold(QChar c) {
    // ASCII has no accents, so its base letter is its upper case.
    if (c.unicode() < 0x80) return c.toUpper();
    const QString d = c.decomposition();
    // Only a canonical decomposition names a base letter, its first character: "á" decomposes to
    // "a" plus the combining accent, giving "A". A compatibility form keeps its own letter, in
    // upper case.
    if (!d.isEmpty() && c.decompositionTag() == QChar::Canonical) return d.at(0).toUpper();
    return c.toUpper();
}

struct FoldTable {
    std::array<char16_t, 0x250> primary{};
    std::array<char16_t, 0x250> upper{};
    FoldTable() {
        for (char16_t u = 0; u < 0x250; ++u) {
            primary[u] = primaryFold(QChar(u)).unicode();
            upper[u] = QChar(u).toUpper().unicode();
        }
    }
};

const FoldTable& table() {
    // A function-local static is built once, on the first call, even when threads call at the same
    // time.
    static const FoldTable t;
    return t;
}

char16_t primaryOf(QChar c) {
    // Above the table the fold is computed on each call, with the same result the table would
    // give.
    return c.unicode() < 0x250 ? table().primary[c.unicode()] : primaryFold(c).unicode();
}
char16_t upperOf(QChar c) {
    return c.unicode() < 0x250 ? table().upper[c.unicode()] : c.toUpper().unicode();
}

int asciiUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

bool isAscii(const char* s, int n) {
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

// SQLite passes byte lengths and no terminating zero, hence the length-taking comparison.
int collate(void*, int na, const void* a, int nb, const void* b) {
    return compareTextUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// LIKE with % and _ (and an optional escape), letter case ignored.
bool likeMatch(const QString& p, int pi, const QString& s, int si, QChar esc, bool hasEsc) {
    while (pi < p.size()) {
        QChar pc = p.at(pi);
        // An escape followed by a character matches that character alone, even % or _, ignoring
        // letter case. An escape as the pattern's last character is compared as an ordinary one.
        if (hasEsc && pc == esc && pi + 1 < p.size()) {
            if (si >= s.size() || upperOf(p.at(pi + 1)) != upperOf(s.at(si))) return false;
            pi += 2;
            ++si;
            continue;
        }
        if (pc == u'%') {
            while (pi < p.size() && p.at(pi) == u'%') ++pi;
            if (pi == p.size()) return true;
            // Each split of the rest of the text is tried against the remaining pattern, including
            // the empty rest (k == s.size()).
            for (int k = si; k <= s.size(); ++k)
                if (likeMatch(p, pi, s, k, esc, hasEsc)) return true;
            return false;
        }
        if (si >= s.size()) return false;
        // This compares upper case, not base letters: the pattern 'agua' matches "AGUA" but not
        // "água".
        if (pc != u'_' && upperOf(pc) != upperOf(s.at(si))) return false;
        ++pi;
        ++si;
    }
    return si == s.size();
}

// For "text LIKE pattern", SQLite calls like(pattern, text), so argv[0] is the pattern. NULL in
// either argument gives NULL.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
    QChar esc;
    bool hasEsc = false;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const QString e = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])));
        // An escape of any length but one is ignored, and matching goes on as if no ESCAPE were
        // given.
        if (e.size() == 1) {
            esc = e.at(0);
            hasEsc = true;
        }
    }
    sqlite3_result_int(ctx, likeMatch(pattern, 0, text, 0, esc, hasEsc) ? 1 : 0);
}

}  // namespace

// Example: "água" vs "agulha" compares bases A G U A against A G U L, and 'A' < 'L' gives -1
// before the lengths count. "agua" vs "água" has equal bases, so upper 'A' (0x41) < 'Á' (0xC1)
// gives -1. "ÁGUA" vs "água" gives 0.
int compareText(const QString& a, const QString& b) {
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const char16_t x = primaryOf(a.at(i)), y = primaryOf(b.at(i));
        if (x != y) return x < y ? -1 : 1;
    }
    // When the texts agree over the shorter length, the shorter sorts first: "agu" comes before
    // "agua".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Same letters: the accents decide, letter case never does.
    for (int i = 0; i < n; ++i) {
        const char16_t x = upperOf(a.at(i)), y = upperOf(b.at(i));
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Both halves have text.size() characters, so equal keys imply equal lengths and aligned halves.
QString collationKey(const QString& text) {
    // Equal under compareText: the same length, the same base letters and
    // the same letters once in upper case, position by position.
    QString key;
    key.reserve(2 * text.size());
    for (const QChar c : text) key += QChar(primaryOf(c));
    for (const QChar c : text) key += QChar(upperOf(c));
    return key;
}

int compareTextUtf8(const char* a, int na, const char* b, int nb) {
    // For ASCII both folds are plain upper case, so comparing upper-cased bytes and then lengths
    // gives compareText's answer.
    if (isAscii(a, na) && isAscii(b, nb)) {
        const int n = std::min(na, nb);
        for (int i = 0; i < n; ++i) {
            const int x = asciiUpper(static_cast<unsigned char>(a[i]));
            const int y = asciiUpper(static_cast<unsigned char>(b[i]));
            if (x != y) return x < y ? -1 : 1;
        }
        return na == nb ? 0 : (na < nb ? -1 : 1);
    }
    return compareText(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
}

void registerTextFunctions(sqlite3* db) {
    sqlite3_create_collation(db, kCollationName, SQLITE_UTF8, nullptr, collate);
    // The two- and three-argument forms replace LIKE and LIKE ... ESCAPE on this connection.
    sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                            nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                            nullptr, nullptr);
}

}  // namespace kvo
