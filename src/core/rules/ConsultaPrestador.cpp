#include "core/rules/ConsultaPrestador.h"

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

}  // namespace kvo
