#pragma once
// What the record areas of the declaration editor show, worked out from the
// stored rows without a widget: the texts of the boxes and the states of
// options and locks that follow a rule. The editor copies them into its
// controls.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace kvo {

// Items 0 to 6 of the service-type list: "SG", "CC", "PP", "AD", "ED", "NP", "SU".
std::optional<int> indiceTipoServico(const QString& codigo);
QString codigoTipoServico(int indice);

// The declaration's "S"/"N" flag as the index of its option pair ("Não" 0, "Sim" 1).
int indiceSimNao(const QVariant& flag);

// The accountant's registry number: base in 8 digits, "-", check digits in
// 2; empty when the base is Null.
QString textoCRC(const QVariant& base, const QVariant& digito);
// The responsible person's CPF (base and check digits), masked; empty when Null.
QString textoCPFResponsavel(const QVariant& base, const QVariant& digito);
// The client of a declared service: a CPF when its branch is 0, else a CNPJ,
// masked; empty without a document.
QString textoDocumentoCliente(const QVariant& base, const QVariant& filial, const QVariant& digito);
// The accountant's name for the declaration's CRC columns; empty when the
// state is Null or no accountant has that CRC.
QString nomeContador(Database& db, const QVariant& base, const QVariant& digito, const QVariant& uf);

// Economic movement of one MovimentoEconomico row. `simples`: the declaration
// opted for the Simples Nacional and is not "SU".
struct ExibicaoMovimento {
    bool aliquotaTravada = false;
    // True when the rule puts "0,0" in the rate box although the row holds
    // another rate: the area then waits for Confirmar or Cancelar.
    bool aliquotaZeradaPeloSimples = false;
    QString aliquota;
    bool estimativa = false;
    QString receitaISSProprio;
    QString totalISS;
    QString receita;
    QString receitaSujeitaRetencao;
};
ExibicaoMovimento exibicaoMovimento(const Recordset& movimento, bool simples);

// Education movement of one row; `ate2006`: the competence is not after 12/2006.
struct ExibicaoMovimentoEducacao {
    bool conveniado = false;
    bool imune = false;
    QString receitaMesesAnteriores;
    QString previsaoReceitaTotalMensal;
    QString receitaAntecipada;
    QString valorTotalMensalDescontos;
    QString valorTotalMensalBolsas;
    QString valorTotalMensalInadimplentes;
    QString receitaAntecipadaCompetencia;
    QString receitaRetencaoEducacao;
    QString receitaTributavel;
    bool aliquotaTravada = false;
    bool aliquotaZeradaPeloSimples = false;
    QString aliquota;
    QString totalISS;
};
ExibicaoMovimentoEducacao exibicaoMovimentoEducacao(const Recordset& movimento, bool simplesDeclaracao,
                                                    bool simples, bool ate2006);
// The competence is not after December 2006.
bool competenciaAte2006(const Competencia& competencia);

// "Saldo Inicial" of a declared service: editable, and what it shows. While a
// new service is entered it is editable for a "CC" declaration; a shown
// service only in its first month, for a deduction other than "N" (or none)
// and a kind other than "IN", "RF" and "OC".
struct ExibicaoSaldoInicial {
    bool habilitado = false;
    QString texto;
};
ExibicaoSaldoInicial exibicaoSaldoInicial(Database& db, const Recordset& servico, const QString& tipoDeclaracao,
                                          const Competencia& competencia, bool inserindo);

}  // namespace kvo
