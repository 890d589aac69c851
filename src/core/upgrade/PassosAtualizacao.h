#pragma once
// The upgrade steps the runner calls in its fixed order. Each answers true
// when its change was made; a step that fails answers false (the runner
// undoes what it did). Steps that change structure are in
// PassosEstrutura.cpp, those that change data, code rows or load the CNAE
// tables in PassosDados.cpp.

#include "platform/DbError.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kvo {

// Runs the statements of a step; a database failure makes the step answer
// false (its box is the runner's to show).
template <class F>
bool passo(F corpo) {
    try {
        corpo();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Structure.
bool AlterarCupomParaDouble();                // 3
bool AlterarTamanhoSerieSubstituta();         // 4
bool CriarTabelasUniProfissional();           // 6
bool AcrescentarChaveINM();                   // 9
bool ExcluirChavesEstrangeiras();             //   first half of 9
bool RecriarChavesEstrangeiras();             //   second half of 9
bool AcrescentarDadosResponsavel();           // 11
bool CriarTabelaPrestador();                  // 16
bool CriarTabelaAliquota();                   // 17
bool AcrescentarAnoISSUniProfissional();      // 21
bool AcrescentarDsObservacao();               // 23
bool AcrescentarDadosCupomNota();             // 24
bool AlterarEducacaoPreEscolar();             // 26
bool AcrescentarFlImuneServicoEducacao();     // 31
bool AcrescentarStOperacao();                 // 33
bool AcrescentarStAtivoCNAE();                // 39
bool AcrescentarFlOpcaoSimplesNacional();     // 44
bool AcrescentarFlPrestadorSimplesNacional(); // 46
bool AlterarNumeroNotaParaDouble();           // 47
bool AcrescentarFlOpcaoNFS();                 // 48
bool AcrescentarDtHabilitadoNFS();            // 49

// Data, code rows and CNAE tables.
void AtualizarISSRetidoCCPP();                // 1 (a failure reaches the caller)
bool AlterarServicoReforma();                 // 12
bool CorrigirTsCriacaoServicos();             // 13
bool CorrigirDataFinalServicos();             // 14
bool IncluirFeriados2004();                   // 19 and 36
bool ImportarCNAE2004();                      // 28 and 40
bool IncluirTipoDocumento9();                 // 29
bool RecalcularBolsasEducacao();              // 30
bool IncluirFeriados2005();                   // 37
bool IncluirTipoDocumento12();                // 38
bool IncluirAtividadesSubstitutas();          // 41 and 43
bool ImportarCNAE2007();                      // 42
bool IncluirMotivosSimplesNacional();         // 45
bool ImportarCNAE2011();                      // 50
bool IncluirTipoDocumento13();                // 51
bool ImportarCNAE2012();                      // 52
bool ImportarCNAEAtual();                     // 53
bool IncluirFeriadosEntregues();              // 54

// The CNAE update files the steps load, looked up in the program folder.
inline const QString kArquivoCNAE2004 = QStringLiteral("ATUALIZACAOCNAEKVO_10_08_2004.CNAE");
inline const QString kArquivoCNAE2007 = QStringLiteral("ATUALIZACAOCNAEKVO_02_03_2007.CNAE");
inline const QString kArquivoCNAE2011 = QStringLiteral("ATUALIZACAOCNAEKVO_03_01_2011.CNAE");
inline const QString kArquivoCNAE2012 = QStringLiteral("ATUALIZACAOCNAEKVO_03_01_2012.CNAE");
// The current CNAE table and the national holidays of the years after 2005,
// which ship beside the program: a new installation's template holds them,
// and the start brings a database of an earlier version to the same tables.
inline const QString kArquivoCNAEAtual = QStringLiteral("AtualizacaoCNAE_2_3.CNAE");
inline const QString kArquivoFeriados = QStringLiteral("AtualizacaoFeriados.fer");

// The CNAE update files that ship beside the program, the newest first.
QStringList arquivosCNAEEntregues();

// The loader the CNAE steps call with the path of the file (ImportarCNAE
// unless replaced; an empty function restores it).
using CarregadorCNAE = std::function<bool(const QString&)>;
void definirCarregadorCNAE(CarregadorCNAE carregador);

}  // namespace kvo
