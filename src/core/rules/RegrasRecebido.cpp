#include "core/rules/RegrasRecebido.h"

#include "core/rules/Datas.h"

namespace kvo::recebido {

bool emissaoNoMes(const QDate& emissao, int mes, int ano) { return emissao.month() == mes && emissao.year() == ano; }

bool emissaoAteOMes(const QDate& emissao, int mes, int ano) { return emissao <= UltimoDiaMes(mes, ano); }

bool exigeEmissaoNoMes(bool retido, bool retencaoPropria) { return !retido || !retencaoPropria; }

Retencao conferirRetencao(const QDate& retencao, const QDate& emissao, int mes, int ano) {
    if (retencao.month() != mes || retencao.year() != ano) return Retencao::ForaDoMes;
    if (retencao < emissao) return Retencao::AntesDaEmissao;
    return Retencao::Valida;
}

ISSRetido conferirISSRetido(double iss, double valor) {
    if (iss == 0) return ISSRetido::Zero;
    if (iss > valor) return ISSRetido::AcimaDoValor;
    return ISSRetido::Valido;
}

bool temPrestador(qint64 base, int filial, int digito) { return base != 0 || filial != 0 || digito != 0; }

}  // namespace kvo::recebido
