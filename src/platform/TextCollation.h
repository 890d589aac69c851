#pragma once
// Text comparison as the program's users expect it: letter case does not
// matter, accented capitals included ("ÁGUA" equals "água"), and accented
// letters sort beside their plain letter ("água" after "agua", before "agulha").

#include <QString>

struct sqlite3;

namespace kvo {

// The collation's name in the schema: VARCHAR columns declare COLLATE NOCASE_PT.
inline constexpr const char* kCollationName = "NOCASE_PT";

// <0, 0, >0 as a sorts before, equal to, or after b.
int compareText(const QString& a, const QString& b);
// A form of the text that two texts share exactly when compareText finds
// them equal (to find equal texts by hashing, as a unique index compares).
QString collationKey(const QString& text);
// The same on UTF-8 bytes, with a fast path for plain ASCII.
int compareTextUtf8(const char* a, int na, const char* b, int nb);

// Registers the collation and a LIKE that ignores letter case the same way.
void registerTextFunctions(sqlite3* db);

}  // namespace kvo
