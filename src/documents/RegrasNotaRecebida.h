#pragma once
// The rules a service taken (a row of the editor's services-taken grid) must
// pass before it is stored. The check reads the row's cells and answers the
// first rule that fails, nothing when the row passes. One rule writes into
// the row: without the early-retention flag, the retention date of a
// withheld row becomes the emission date, and stays so even when a later
// rule fails.
//
// A cell is read either as the text typed or as the value the grid parsed it
// into (a QDate, a double); both forms give the same answer.

#include "documents/RegrasNotaEmitida.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace kvo {

struct CelulasNotaRecebida {
    QVariant emissao;
    QVariant retencao;          // the retention (payment) date
    QVariant tipoDocumento;     // code; "6" is the receipt
    QVariant serie;
    QVariant subSerie;
    QVariant numero;
    QVariant valor;
    QVariant issRetido;         // "S" or "N"
    QVariant prestadorSimples;  // "S" or "N"
    QVariant aliquota;
    QVariant valorISS;          // the ISS withheld
    QVariant prestador;         // CPF or CNPJ, masked or not
    QVariant municipio;         // "ORV", "OUT" (or the keys "L", "O")
    // A stored row whose rate cell was not typed in (aliquotaIntocada): the
    // save keeps the stored rate as it is, judged by no rule made after it
    // was stored.
    bool aliquotaIntocada = false;
};

struct ContextoNotaRecebida {
    int mmRef = 0;
    int aaRef = 0;
    int aaRefDeclaracao = 0;             // the open declaration's aaRef
    bool possuiAtividadeCNAE84 = false;  // the retention date may differ from the emission date
    QString cnpjDeclarante;              // the declarant's CNPJ/CPF as shown
    bool verificaPrestador = false;      // "Verificar cadastro de Prestador" ticked
    // The rate list and the série rules (the issued invoices' lookups).
    ConsultasRegrasNota consultas;
    // Asks about a provider not registered (or registered elsewhere); false
    // when the user answered No. Shows its own boxes.
    std::function<bool(const QString& cpfCnpj, const QString& municipio)> confirmarPrestador;
    // The program's lookups on the open database and the provider registry.
    static ContextoNotaRecebida doBanco();
};

// The municipality code a cell stands for: "L"/"l" is "ORV", "O"/"o" is
// "OUT", anything else as it stands (trimmed).
QString codigoMunicipioPrestador(const QVariant& celula);

// The row's provider is from the municipality (an empty cell counts so).
bool prestadorLocal(const QVariant& municipio);

std::optional<FalhaRegra> RegrasNotaRecebida(CelulasNotaRecebida& celulas, const ContextoNotaRecebida& contexto);

}  // namespace kvo
