#pragma once
// The outside component that packs the written declaration files for
// sending. Packing lies outside this program: its default does nothing, and
// tests put a recording double in its place (Servicos::definirEmpacotamento).

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace kvo {

// The component could not be created or failed; what() says why.
class ErroEmpacotamento : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ComponenteEmpacotamento {
public:
    virtual ~ComponenteEmpacotamento() = default;
    // Readies the component for one delivery; throws ErroEmpacotamento when
    // it cannot be created.
    virtual void criar() {}
    // Packs the files: one path per selected declaration, in list order,
    // then the fixed values the sending program passes ("", "KVO", "7.8.0",
    // "", ""). Throws ErroEmpacotamento when it fails.
    virtual void GerarArquivo(const QStringList& caminhos, const QString& parametro1, const QString& sistema,
                              const QString& versao, const QString& parametro4, const QString& parametro5) = 0;
};

// The program's component: packing is done outside the program.
class EmpacotamentoExterno : public ComponenteEmpacotamento {
public:
    void GerarArquivo(const QStringList&, const QString&, const QString&, const QString&, const QString&,
                      const QString&) override {}
};

}  // namespace kvo
