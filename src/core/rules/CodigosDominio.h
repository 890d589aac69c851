#pragma once
// The codes of the domain's lists as the tables store them and the files
// carry them. Each list is defined once, in the header of its family beside
// this one, as named constants; the lists a window shows pair those constants
// with the window's captions. Code compares and lists through the constants,
// never through a bare text, so a mistyped code does not compile.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <span>

namespace kvo {

// A stored code.
using Codigo = QLatin1StringView;

// One item of a list a window shows: the stored code and its caption.
struct ItemCodigo {
    Codigo codigo;
    const char* legenda;  // UTF-8
};

// Whether `valor` is exactly one of `codigos`.
bool codigoEm(QStringView valor, std::initializer_list<Codigo> codigos);
bool codigoEm(QStringView valor, std::span<const Codigo> codigos);

// The caption of `codigo` in `lista`; the empty text for a code the list
// does not hold.
QString legendaDe(std::span<const ItemCodigo> lista, QStringView codigo);

// The code whose caption is `legenda` in `lista`; the empty text for a
// caption the list does not hold.
QString codigoDe(std::span<const ItemCodigo> lista, QStringView legenda);

// The position of `codigo` in `lista`, or -1.
int posicaoDe(std::span<const ItemCodigo> lista, QStringView codigo);

// The code at `posicao` of `lista`; the empty text outside the list.
QString codigoNaPosicao(std::span<const ItemCodigo> lista, int posicao);

// The codes of `lista`, in its order.
QStringList codigosDe(std::span<const ItemCodigo> lista);

// A code as an SQL text literal ('R'), and codes as an SQL list ('R','D'),
// so that statements name codes through the constants too. A code is a
// fixed text of the program, never a user's value.
QString sqlCodigo(Codigo codigo);
QString sqlCodigos(std::initializer_list<Codigo> codigos);
QString sqlCodigos(std::span<const Codigo> codigos);
// The codes of `lista` as an SQL list, in its order.
QString sqlCodigos(std::span<const ItemCodigo> lista);

}  // namespace kvo
