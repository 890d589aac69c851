#pragma once
// The record lines of a fiscal-document file and the functions that take
// them. The dispatch table (DespachoRegistros.cpp) says, for the kind of
// import and the table number of a line, which record function takes it or
// with which text it is refused; the function table (FuncoesRegistro.cpp)
// says which code implements each record function. A new record function is
// added to the function table only: the file frame and the dispatch table
// stay as they are.

#include "import/EstadoImportacao.h"
#include "import/TotaisDoMes.h"
#include "platform/Database.h"

#include <QString>

namespace kvo {

// The values of the accepted first line of the file; they equal the window
// state's by the time a record line is read.
struct CabecalhoArquivo {
    ChaveDeclaracao declaracao;
    int nuINMDigito = 0;
    QString stTipoServicoPrestado;
    QString subtipo;  // service import only
};

// The declaration row read after the first line.
struct DeclaracaoImportacao {
    bool existe = false;
    QString flOpcaoSimplesNacional;
    QString stTipoServicoPrestado;
};

// What a record function reads besides its line.
struct ContextoRegistro {
    Database& db;
    const EstadoImportacao& estado;
    const CabecalhoArquivo& cabecalho;
    const DeclaracaoImportacao& declaracao;
    // The taxpayer has a public-administration activity (CNAE "84..."), or
    // the competence is before June 2004.
    bool possuiAtividadeCNAE84 = false;
    // The month's totals the file has reached; none: each line reads them
    // from the declaration.
    TotaisDoMes* totais = nullptr;
};

// A record function. It starts with an empty message and answers:
// - false with a coded text: the line is refused (an "ERRO" row);
// - true with a coded text: the line is not stored, the file does not fail
//   (an "AVISO" row; the same document is already stored);
// - true with no text: the line was stored; the frame brings the
//   declaration's totals up to date once, before the file is committed;
// - false with no text: an unexpected failure (the line is refused with an
//   empty description). A DbError or ErroCampo thrown by the function is
//   taken as this answer.
using ImportadorRegistro = bool (*)(ContextoRegistro& contexto, const QString& linha, QString& mensagem);

enum class FuncaoRegistro {
    NotaEmitida,         // issued invoices, general layout (295)
    NotaEmitidaServico,  // issued invoices with the taker and rate of the declared service
    NotaEmitidaTomador,  // issued invoices with the taker in the line
    NotaEmitidaOutros,   // issued invoices with a coupon reference
    CupomEmitido,        // fiscal coupons
    NotaRecebida,        // services taken
    NotaSubEmpreitada,   // subcontracted (and production) services
    NotaMaterial,        // material invoices
};

// Where a record line goes.
struct DestinoRegistro {
    enum class Tipo {
        Funcao,  // to `funcao`
        Recusa,  // refused with `recusa` (false)
        Aceita,  // accepted, nothing stored, no row (true)
    };
    Tipo tipo = Tipo::Recusa;
    FuncaoRegistro funcao = FuncaoRegistro::NotaEmitida;
    QString recusa;
};

// The destination of a record line of `tabela` for this import.
DestinoRegistro destinoRegistro(const EstadoImportacao& estado, int tabela);

// The code of a record function.
ImportadorRegistro importadorRegistro(FuncaoRegistro funcao);

}  // namespace kvo
