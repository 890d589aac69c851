#pragma once
// How the declared-service area opens the deduction map of a service. The
// map window installs its opener; until one is installed the request is
// refused with a message, so the button never does nothing in silence.

#include <QString>

#include <functional>

namespace kvo {

struct ArgumentosMapaDeducao {
    int PnuAno = 0;
    int PnuMes = 0;
    qint64 PnuCNPJCPFBase = 0;
    int PnuCNPJCPFFilial = 0;
    int PnuCNPJCPFDigito = 0;
    qint64 PnuINMBase = 0;
    int PnuINMFilial = 0;
    QString PdsServico;
    qint64 PnuServico = 0;
    QString PtpDeducao;          // the declaration's type, "CC" or "PP"
    QString PnmContribuinte;
    QString PnuCNPJCPFCliente;   // the client's number as shown, with its mask
    bool PflPossuiAtividade75 = false;
};

using AberturaMapaDeducao = std::function<void(const ArgumentosMapaDeducao&)>;
// Installs the opener (an empty one removes it).
void definirAberturaMapaDeducao(AberturaMapaDeducao abertura);
// Opens the map modally; without an opener tells the user it is not
// available and answers false.
bool abrirMapaDeducao(const ArgumentosMapaDeducao& argumentos);

}  // namespace kvo
