#pragma once
// What the delivery accepts as the rate of a month's document: the rows of
// each document table that the check of pending items holds to a rate, by
// the declaration's option for the Simples Nacional, and which rates pass
// there (a rate of the table Aliquota, a rate from 2 to 5 %, or none at all).
//
// The check counts and names the refused rows by these parts. The taxpayer
// export, refusing a rate stored with more decimals than the files carry,
// asks the same parts what the delivery accepts in the row, so that each of
// the two says what passes the other: the export names the delivery's rates
// beside its own two decimals, the check names rates that have two decimals.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace kvo {
class Database;
}

namespace kvo::aliquota_entrega {

// The tables whose rate the check judges: the documents', and the declared
// services' (ServicoPrestado, by its own rule, apart from the parts below).
enum class Tabela { NotaEmitida, NotaRecebida, SubEmpreitada, Cupom, Movimento, Servico };

// The rates that pass in the rows of a part.
enum class Aceita {
    DaLista,       // a rate of the table Aliquota
    DeDoisACinco,  // a rate from 2 to 5 %
    Zero,          // no rate (0)
};

// One part of the rate rule of the month's documents: the rows of one table
// that it holds (`linhas`, SQL after the declaration's filter; empty for
// every row) and, among them, those whose rate it refuses (`recusa`).
// An issued invoice's table goes by the name NFE.
struct Parte {
    const char* nome;
    Tabela tabela;
    QString linhas;
    QString recusa;
    Aceita aceita;
    // The rows the part refuses, as one SQL condition.
    QString condicao() const;
};

// Whether a declaration is held to the rule of a taxpayer that does not opt
// for the Simples Nacional: a uni-professional society, or the option "N".
// Any other declaration (the option "S", or neither) is held to the
// optant's rule.
bool naoOptante(const QString& flOpcaoSimplesNacional, const QString& stTipoServicoPrestado);

// The parts of the rule a declaration is held to.
std::vector<Parte> partes(bool naoOptante);

// The declared services (of the table ServicoPrestado, named `alias`) whose
// rate the check holds to the table Aliquota: every kind but a construction
// of another municipality and the other services.
QString servicoComAliquotaDaLista(const QString& alias);

// What the rows of a part accept, as the object of a sentence: "uma alíquota
// da lista de alíquotas (2,0%, 3,0% ou 5,0%)", "uma alíquota de 2,00% a
// 5,00%, com duas casas decimais" or "a alíquota zero": each has two
// decimals at most, as the files carry a rate.
QString textoAceita(Database& db, Aceita aceita);

// What the delivery accepts as the rate of a row of `tabela` whose columns
// `colunas` (by their names in the table) hold `valores`, in a declaration
// held to the rule `naoOptante`; nothing when no part holds the row. A
// declared service's row needs its kind (stTipoServico) only.
std::optional<Aceita> aceitaNaLinha(Database& db, Tabela tabela, const QStringList& colunas,
                                    const QVariantList& valores, bool naoOptante);

}  // namespace kvo::aliquota_entrega
