#pragma once
// How GoogleTest prints a QString in a failed comparison: its text, in
// double quotes (UTF-8), so the message shows what differs instead of the
// object's bytes. Every test file sees it (the test build includes it
// first); a list of texts prints as the texts it holds.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }
