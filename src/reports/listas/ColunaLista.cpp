/*
 * Reads one named column of streamed rows by a cached position, switching on the type the engine
 * holds for each value. Null, integer, real and text are read directly; anything else goes through
 * the generic value. The column index is looked up on the first read and kept in a mutable member.
 * Text and date reads keep the last raw bytes with their converted text, so a repeated value
 * returns the same QString without converting again. dataArmazenadaComoTexto rewrites a stored
 * yyyy-MM-dd date as dd/MM/yyyy by moving its digits, and sends any other form to
 * Database::toDate.
 */
#include "reports/listas/ColunaLista.h"

#include "core/rules/NumeroInteiro.h"
#include "platform/Database.h"
#include "platform/Money.h"

#include <QDate>

#include <limits>

namespace kvo {

namespace {

bool digitos(QByteArrayView t, int de, int ate) {
    for (int i = de; i < ate; ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

int numeroDe(QByteArrayView t, int de, int ate) {
    int n = 0;
    for (int i = de; i < ate; ++i) n = n * 10 + (t[i] - '0');
    return n;
}

QString comoTextoDeData(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

}  // namespace

QString dataArmazenadaComoTexto(QByteArrayView iso) {
    // The shape check only reads the first ten characters, so anything after the day, such as a
    // time, is ignored.
    const bool forma = iso.size() >= 10 && digitos(iso, 0, 4) && iso[4] == '-' && digitos(iso, 5, 7) &&
                       iso[7] == '-' && digitos(iso, 8, 10);
    const int ano = forma ? numeroDe(iso, 0, 4) : 0;
    const int mes = forma ? numeroDe(iso, 5, 7) : 0;
    const int dia = forma ? numeroDe(iso, 8, 10) : 0;
    // Years of four digits that are a day of the calendar; anything else is
    // read the general way.
    if (ano < 1000 || !QDate::isValid(ano, mes, dia))
        return comoTextoDeData(Database::toDate(QString::fromUtf8(iso)));
    // The characters are reordered as day, month and year with slashes: ten UTF-16 units, with no
    // parse or format call.
    const char16_t t[10] = {char16_t(iso[8]), char16_t(iso[9]), u'/', char16_t(iso[5]), char16_t(iso[6]), u'/',
                            char16_t(iso[0]), char16_t(iso[1]), char16_t(iso[2]), char16_t(iso[3])};
    return QString(reinterpret_cast<const QChar*>(t), 10);
}

int ColunaLista::indice(const RowView& r) const {
    // A negative index means not yet found. When the column is absent it stays negative, so the
    // lookup is tried again on every row.
    if (m_indice < 0) {
        m_indice = r.fieldIndex(m_nome);
        // Reads by name only to raise the same failure a by-name read raises; the result is
        // discarded.
        if (m_indice < 0) r.value(m_nome);  // absent: fails as a read by name fails
    }
    return m_indice;
}

bool ColunaLista::nula(const RowView& r) const { return r.isNull(indice(r)); }

QString ColunaLista::texto(const RowView& r) const {
    const int c = indice(r);
    switch (r.columnType(c)) {
    case RowView::ColumnType::Null: return QString();
    case RowView::ColumnType::Text: {
        const QByteArrayView bytes = r.utf8(c);
        // Converts only when the bytes differ from the last value. The bytes are copied because
        // the view belongs to the current row.
        if (bytes != m_ultimoTexto) {
            m_ultimoTexto = bytes.toByteArray();
            m_ultimoTextoLido = QString::fromUtf8(bytes);
        }
        return m_ultimoTextoLido;
    }
    default: return r.value(c).toString();
    }
}

double ColunaLista::numero(const RowView& r, double seNula) const {
    const int c = indice(r);
    switch (r.columnType(c)) {
    case RowView::ColumnType::Null: return seNula;
    case RowView::ColumnType::Real: return r.real(c);
    case RowView::ColumnType::Integer: return static_cast<double>(r.int64(c));
    default: break;
    }
    // A text or a blob, as the read by name reads it: a text that holds a
    // number is that number; anything else is no figure (NaN, which the
    // list shows as such), never 0.
    if (r.columnType(c) == RowView::ColumnType::Blob) return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    const double d = r.value(c).toDouble(&ok);
    return ok ? d : std::numeric_limits<double>::quiet_NaN();
}

qint64 ColunaLista::inteiro(const RowView& r, qint64 seNula) const {
    const int c = indice(r);
    switch (r.columnType(c)) {
    case RowView::ColumnType::Null: return seNula;
    case RowView::ColumnType::Integer: return r.int64(c);
    // Real, text and blob values go through the generic value's conversion to a whole number.
    default: return r.value(c).toLongLong();
    }
}

QString ColunaLista::data(const RowView& r) const {
    const int c = indice(r);
    switch (r.columnType(c)) {
    case RowView::ColumnType::Null: return QString();
    case RowView::ColumnType::Text: {
        const QByteArrayView iso = r.utf8(c);
        // Same caching as texto: a run of rows with one date converts it once and returns the same
        // text.
        if (iso != m_ultimaData) {
            m_ultimaData = iso.toByteArray();
            m_ultimaDataTexto = dataArmazenadaComoTexto(iso);
        }
        return m_ultimaDataTexto;
    }
    // A non-text, non-null value, such as a number, is read through Database::toDate and shown
    // empty if that gives no valid date.
    default: return comoTextoDeData(Database::toDate(r.value(c)));
    }
}

// Null gives empty text; a text that is no number reaches formatarValor as NaN from numero.
QString ColunaLista::valor(const RowView& r) const { return nula(r) ? QString() : formatarValor(numero(r)); }

QString ColunaLista::numeroInteiro(const RowView& r) const {
    const int c = indice(r);
    switch (r.columnType(c)) {
    case RowView::ColumnType::Null: return QString();
    // Integers are wrapped in a QVariant so every type ends in the same numero_inteiro::texto
    // formatting.
    case RowView::ColumnType::Integer: return numero_inteiro::texto(QVariant(r.int64(c)));
    default: return numero_inteiro::texto(r.value(c));
    }
}

}  // namespace kvo
