#pragma once
// A column of a list report's streamed rows, read by its position: found by
// name on the first row, then read as the engine holds it, without a generic
// value and without looking its name up again on every row. Each read
// answers what the read by name answers (Null gives the fallback); a value
// the engine holds in another type than the one asked goes the general way.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kvo {

class RowView;

class ColunaLista {
public:
    explicit ColunaLista(const char* nome) : m_nome(QString::fromLatin1(nome)) {}

    bool nula(const RowView& r) const;
    QString texto(const RowView& r) const;
    double numero(const RowView& r, double seNula = 0.0) const;
    qint64 inteiro(const RowView& r, qint64 seNula = 0) const;
    // "dd/MM/yyyy", or the empty text when the column holds no date.
    QString data(const RowView& r) const;
    // The amount as "#,##0.00", or the empty text when Null.
    QString valor(const RowView& r) const;
    // A stored whole number as every door shows it (numero_inteiro::texto),
    // or the empty text when Null.
    QString numeroInteiro(const RowView& r) const;

private:
    int indice(const RowView& r) const;
    QString m_nome;
    mutable int m_indice = -1;
    // Rows repeat a date, a series or a kind over many rows: the text of the
    // last value read is given again, the same text, so the document that
    // keeps it knows it at once.
    mutable QByteArray m_ultimoTexto, m_ultimaData;
    mutable QString m_ultimoTextoLido, m_ultimaDataTexto;
};

// A stored date's text ("yyyy-MM-dd", with anything after the tenth
// character) as "dd/MM/yyyy", or the empty text when it is no date: the same
// as reading it as a date and writing it in that form, straight from its
// digits.
QString dataArmazenadaComoTexto(QByteArrayView iso);

}  // namespace kvo
