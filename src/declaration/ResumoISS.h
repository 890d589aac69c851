#pragma once
// The figures of the editor's two tax summaries, without widgets: the own
// ISS of the month by service type (with the compensations registered in the
// declaration) and the ISS the taxpayer withheld from its providers.
//
// Each figure is built as a box of the screen builds it: a first sum written
// with the box's two-decimal pattern, then each further sum added to the
// number read back from the box and written again. Every partial result is
// therefore rounded to the cent before the next sum is added. A box here is a
// count of centavos, and adding a sum rounds once, as writing the box does,
// so the figures computed are the ones the screen shows.

#include "core/rules/Chaves.h"
#include "core/rules/TipoServicoPrestado.h"
#include "declaration/ValoresDoMes.h"
#include "platform/Database.h"

#include <QString>

#include <optional>

namespace kvo {

// A summary box: its number in centavos, rounded half away from zero at each
// write. A sum that is no finite number (a document's value stored as
// infinity) makes no figure: the box holds none from then on, its number is
// NaN, so nothing computed from it passes for a figure, and its text says so.
class CaixaResumo {
public:
    // "Set the box to a sum".
    void definir(double soma);
    // "Add a sum to the box": the sum plus the box's number, rounded.
    void somar(double soma);
    void subtrair(double soma) { somar(-soma); }
    // The box holds no figure: a value it reads is no number.
    void anular() { m_centavos.reset(); }
    // Whether the box holds a figure.
    bool valido() const { return m_centavos.has_value(); }
    std::optional<qint64> centavos() const { return m_centavos; }
    double numero() const;
    // The text the box shows ("#,##0.00": 1.234,50; -12,00; 0,00), or
    // kTextoSemValor.
    QString texto() const;

private:
    std::optional<qint64> m_centavos = 0;
};

// What a summary box shows where its sum is no figure.
inline const QString kTextoSemValor = QStringLiteral("inválido");

// The own-ISS summary of a declaration.
struct ResumoISSProprio {
    QString tipo;         // stTipoServicoPrestado of the declaration
    QString opcaoSimples; // flOpcaoSimplesNacional: "S", "N" or empty (neither)
    CaixaResumo totalFaturado;
    CaixaResumo issRetidoTerceiros;
    CaixaResumo baseCalculoTotal;
    CaixaResumo compensarISS;
    CaixaResumo impostoDevido;
    // Whether anything past the compensation total was computed (not for
    // "NP" or an unknown type).
    bool calculado = false;
    // The stored query of the detail grid ("ResumoISSProprioSG", "...ME",
    // "...CC", "...PP"); empty for "SU" and where nothing was computed.
    QString consultaDetalhe;
    // The first value the summary reads that is no number, where the month
    // has one: then every box holds no figure (kTextoSemValor) and the slip
    // is refused naming it.
    std::optional<ValorNaoNumero> naoNumero;

    bool simples() const { return opcaoSimples == QLatin1String("S"); }
    bool naoSimples() const { return opcaoSimples == QLatin1String("N"); }
    // General services, financial institutions and education: the grid by rate.
    bool porAliquota() const;
    // Construction and publicity: the grid by declared service.
    bool porServico() const;
    // The grid, the base with its label, the detail label and the slip frame
    // are shown (general, financial and education types hide them under the
    // Simples Nacional option; the others always show them).
    bool mostrarDetalhe() const { return !(porAliquota() && simples()); }
    // The base box (hidden for education and where the detail is hidden).
    bool mostrarBase() const { return mostrarDetalhe() && tipo != TipoServicoPrestado::Educacao; }
    // The own ISS the compensations are measured against: the due ISS with
    // the compensations added back.
    double issAntesDasCompensacoes() const { return impostoDevido.numero() + compensarISS.numero(); }
};

// The sum of the compensations registered in the declaration (whatever the
// month of the credit).
double totalCompensado(Database& db, const ChaveDeclaracao& chave);

// Computes the own-ISS summary of the declaration for its service type and
// Simples Nacional option. For "SU" the figures are the declaration's stored
// totals (typed by the user and completed by the totals engine).
ResumoISSProprio calcularResumoISSProprio(Database& db, const ChaveDeclaracao& chave, const QString& tipo,
                                          const QString& opcaoSimples);

struct EstadoEditor;
// The own-ISS summary of the month open in the editor, as the Resumo's page
// shows it when filled: for the type and Simples Nacional option of the
// declaration's row as read. Its "ISS Próprio Devido" (the month's own ISS
// less its compensations) is the one figure the page's box shows, the slip
// charges and the compensation window's limit starts from, whatever box of
// the page the user entered or left since.
ResumoISSProprio resumoISSProprio(Database& db, const EstadoEditor& editor);

// The uni-professional ISS of a typed number of professionals: the number
// rewritten as a whole number ("########0"), the band value of the year
// ("#,###,###.#0"; "0,00" when no band holds the number) and the ISS N x V
// ("#,###,##0.#0"). `numero` is false when the text is not a number (an
// empty text counts as 0).
struct BandaUniProfissional {
    bool numero = false;
    QString profissionais;
    QString valorProfissional;
    QString iss;
    double valorISS = 0;
};
BandaUniProfissional calcularBandaUniProfissional(Database& db, int ano, const QString& textoProfissionais);
// The value per professional ("#,###,###.#0") of a stored count as it is,
// "0,00" when no band of the year holds it.
QString valorPorProfissional(Database& db, int ano, double profissionais);

// The withheld-ISS summary of a declaration.
struct ResumoISSRetido {
    CaixaResumo totalNotasRecebidas;
    CaixaResumo baseCalculoISSRetido;
    CaixaResumo issRetidoDevido;
    // As the own summary's.
    std::optional<ValorNaoNumero> naoNumero;
};
ResumoISSRetido calcularResumoISSRetido(Database& db, const ChaveDeclaracao& chave);

// The detail grid's rows: the stored query by name with the declaration's
// seven parameters.
Recordset abrirDetalheResumo(Database& db, const QString& consulta, const ChaveDeclaracao& chave);

}  // namespace kvo
