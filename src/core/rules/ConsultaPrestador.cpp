#include "core/rules/ConsultaPrestador.h"

#include "core/rules/CodigoMunicipio.h"
#include "platform/Win1252.h"

namespace kvo {

namespace {

class SemPrestadores : public ConsultaPrestador {
public:
    bool RetornaDadosPrestador(Recordset& rs, qint64, int, int) override {
        rs = Recordset();
        return false;
    }
    bool ExistePrestador(const QString&, const QString&, const QString&) override { return false; }
    bool ExistePrestadorMunicipio(const QString&, const QString&, const QString&) override { return false; }
};

SemPrestadores& padrao() {
    static SemPrestadores p;
    return p;
}

ConsultaPrestador*& instalada() {
    static ConsultaPrestador* c = nullptr;
    return c;
}

}  // namespace

ConsultaPrestador& consultaPrestador() { return instalada() ? *instalada() : padrao(); }

void definirConsultaPrestador(ConsultaPrestador* consulta) { instalada() = consulta; }

QString municipioPrestador(const QString& digitos) {
    qint64 base = 0;
    int filial = 0, digito = 0;
    if (digitos.size() == 11) {
        base = digitos.left(9).toLongLong();
        digito = digitos.right(2).toInt();
    } else if (digitos.size() == 14) {
        base = digitos.left(8).toLongLong();
        filial = digitos.mid(8, 4).toInt();
        digito = digitos.right(2).toInt();
    }
    Recordset rs;
    if (!consultaPrestador().RetornaDadosPrestador(rs, base, filial, digito)) return QString();
    const bool orv =
        win1252::maiusculas(rs.text(QStringLiteral("dsMunicipioPrestador")).trimmed()) == CodigoMunicipio::Orvalina;
    return orv ? CodigoMunicipio::Orvalina : CodigoMunicipio::Outros;
}

}  // namespace kvo
