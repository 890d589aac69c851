#pragma once
// What every record function of a fiscal-document file reads the same way:
// fields cut from the line by position, dates spelled "DD/MM/AAAA", the
// CPF/CNPJ of a person in the line, and the two ways a line ends early (a
// broken rule, with its text; a failure the line cannot explain, without).

#include "core/rules/TipoCampo.h"
#include "import/RegistrosDocumentosFiscais.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace kvo::registro {

// A check that fails ends the line with its text.
struct Recusa {
    QString texto;
};
// A failure the line cannot explain (a field that is no number where one is
// compared, a value the store would refuse): the line is refused with no text.
struct FalhaInesperada {};

// The characters at 1-based `inicio`, `largura` of them (fewer at the end).
QString trecho(const QString& linha, int inicio, int largura);
// The field read with a reading kind of the codec.
QVariant ler(const QString& linha, TipoCampo tipo, int inicio, int largura);

// The fields of the record lines, by what they hold. A layout says where
// each of its fields stands and the kind it is read with.
enum class Campo {
    Data,
    Serie,
    SubSerie,
    Numero,
    Tipo,
    Situacao,
    Valor,
    Retido,
    Aliquota,
    Iss,
    Atividade,
    Base,    // the root of a CPF/CNPJ
    Filial,
    Digito,
    Municipio,
    Pagamento,
    Simples,
    Motivo,
    DataSubstituta,
    SerieSubstituta,
    SubSerieSubstituta,
    NumeroSubstituta,
    TipoSubstituta,
    Ocorrencia,
    Publicacao,
    Justificativa,
    Maquina,
    ContadorZ,
    Cupom,
    Inicial,
    Final,
    Aplicado,
    Operacao,
    TipoPublicidade,
    Educacao,
    // The headers' own: the competence and the count of a table's lines.
    Mes,
    Ano,
    Quantidade,
};

// A field of a layout: its place, the kind it is read with, its name as a
// refusal names it and the code of its own rule ("DE16").
struct CampoLeiaute {
    Campo campo;
    int inicio = 0;
    int largura = 0;
    TipoCampo tipo = TipoCampo::Texto;
    QString nome;
    QString codigo;
    int fim() const { return inicio + largura - 1; }
};

// The fields of a record line, in the order of the line. Every field the
// record function reads is read through it, by the kind it gives.
class LeiauteCampos {
public:
    LeiauteCampos() = default;
    const QList<CampoLeiaute>& campos() const { return m_campos; }
    bool tem(Campo c) const;
    // The field; a layout without it is a fault of the program.
    const CampoLeiaute& operator[](Campo c) const;
    // Adds a field, or puts it in place of the one of the same kind.
    void definir(const CampoLeiaute& campo);
    // Adds a field at the end of the line.
    void acrescentar(Campo campo, int inicio, int largura, TipoCampo tipo, const char* nome, const QString& codigo) {
        m_campos.append({campo, inicio, largura, tipo, QString::fromUtf8(nome), codigo});
    }

private:
    QList<CampoLeiaute> m_campos;
};

// The fields an issued or received document's line begins with, each with
// the code of its rule: the emission date (4-13), série (14-18), subsérie
// (19-23), number (24-33) and document type (34-35).
void acrescentarDocumento(LeiauteCampos& leiaute, const QString& codigoData, const QString& codigoSerie,
                          const QString& codigoNumero, const QString& codigoTipo);

// Whether the kind holds a number (an amount, a rate, a whole number).
bool campoNumerico(TipoCampo tipo);
// Whether the kind takes no sign: every number and date of these files.
inline bool campoSemSinal(TipoCampo tipo) {
    return campoNumerico(tipo) || tipo == TipoCampo::Data || tipo == TipoCampo::DataHora;
}

// Checks every field of the line by its kind, before any rule reads one: a
// sign in a number or date field, a decimal comma or point in a number
// field (an amount holds centavos as digits, a rate hundredths, a number a
// whole number) and an amount past what a document holds each end the line
// naming the field, its positions and what it holds, under the code of the
// field's own rule. A field left blank, or holding another character, is
// left to the rules (a missing or unreadable field).
void verificarCampos(const QString& linha, const LeiauteCampos& leiaute);

// The field read with the kind its layout gives.
QVariant ler(const QString& linha, const CampoLeiaute& campo);
inline bool ausente(const QVariant& v) { return v.isNull(); }
// Null for a missing field, else the number (double, whole number) or text.
inline QVariant real(const QVariant& v) { return ausente(v) ? QVariant() : QVariant(v.toDouble()); }
inline QVariant inteiro(const QVariant& v) { return ausente(v) ? QVariant() : QVariant(v.toLongLong()); }
// The text in the code page's capitals; a missing field stays missing.
QVariant maiusculo(const QVariant& v);

// The first year of a document's date the program takes, as its windows do.
inline constexpr int kPrimeiroAnoDocumento = 1998;
// A document's date of an earlier year ends the line under `codigo`; a
// text that spells no date is left to the rules.
void recusarAntesDoPrimeiroAno(const QDate& data, const QString& codigo);

// Stores a document (`gravar`) of amount `valor`: one that would take a
// total of the declaration past what the files carry is not stored and ends
// the line naming it, under `codigo` (the code of its value's rule).
void gravarNoTotalDoMes(ContextoRegistro& contexto, double valor, const QString& codigo,
                        const std::function<void()>& gravar);

// The code that opens a coded text ("DR13" of "DR13 - ...").
QString codigoDoTexto(const QString& texto);

bool somenteDigitos(const QString& t);
// The whole number a numeric field spells (blanks around, optional sign,
// digits); false when it has a decimal part.
bool inteiroDoCampo(const QString& campo, qint64& valor);

// The calendar date of "dd/mm/aaaa" (or, when `curta`, also with one-digit
// day or month); an invalid date when the text spells none.
QDate dataDiaMesAno(const QString& texto, bool curta);
// A date text spelled day first; a failure the line cannot explain when it
// spells no date.
QDate dataDoTexto(const QString& texto);
// Null for a missing date, else the date its text spells (see dataDoTexto).
QVariant dataOuNulo(const QVariant& texto);
// The competence the date text names by its characters 4-5 (month) and
// 7-10 (year); a failure the line cannot explain when they are no numbers.
Competencia competenciaDoTexto(const QString& textoData);
// The 3rd and 6th characters are "/".
bool barrasNoLugar(const QString& textoData);

bool existe(Database& db, const QString& sql, const Params& valores);

// The CPF or CNPJ of a person named in the line at the 1-based positions of
// its base (9 characters), branch (4) and check digits (2). Branch 0 is a
// CPF (the 9 characters of the base and the 2 of the digits), not compared
// with the declarant; any other, a CNPJ (the last 8 characters of the base,
// the branch, the digits). A CPF with other characters than digits cannot be
// checked: a failure the line cannot explain.
enum class ResultadoDocumento { Valido, CPFInvalido, CNPJInvalido, CNPJDoDeclarante };
ResultadoDocumento verificarCPFCNPJ(const QString& linha, int base, int filial, int digito,
                                      const ChaveContribuinte& declarante);

// The fields of the lines the record function takes in this import.
const LeiauteCampos& camposRegistro(FuncaoRegistro funcao, const EstadoImportacao& estado);

// Runs a record function's body: a Recusa gives false with its text, a
// FalhaInesperada false with no text; what the body answers otherwise.
bool executar(QString& mensagem, const std::function<bool(QString& aviso)>& corpo);

}  // namespace kvo::registro
