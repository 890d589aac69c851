#pragma once
// A packing component for tests: it installs itself while it lives, records
// every call with its arguments, and can be told to fail when created or
// when called.

#include "platform/ComponenteEmpacotamento.h"
#include "platform/Services.h"

#include <QList>

namespace kvo::test {

class EmpacotamentoGravado : public ComponenteEmpacotamento {
public:
    struct Chamada {
        QStringList caminhos;
        QStringList valores;  // the five values after the paths
    };

    EmpacotamentoGravado() { Servicos::definirEmpacotamento(this); }
    ~EmpacotamentoGravado() override { Servicos::definirEmpacotamento(nullptr); }
    EmpacotamentoGravado(const EmpacotamentoGravado&) = delete;
    EmpacotamentoGravado& operator=(const EmpacotamentoGravado&) = delete;

    void criar() override {
        ++criacoes;
        if (falharAoCriar) throw ErroEmpacotamento("componente ausente");
    }
    void GerarArquivo(const QStringList& caminhos, const QString& p1, const QString& sistema, const QString& versao,
                      const QString& p4, const QString& p5) override {
        chamadas.append({caminhos, {p1, sistema, versao, p4, p5}});
        if (falharAoGerar) throw ErroEmpacotamento("falha ao empacotar");
    }

    bool falharAoCriar = false;
    bool falharAoGerar = false;
    int criacoes = 0;
    QList<Chamada> chamadas;
};

}  // namespace kvo::test
