// The economic movement areas: the general one (one row) and the education
// one (one row per rate).

#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/ui/Combos.h"
#include "declaration/ExibicaoAreas.h"
#include "declaration/ui/AreasRegistro.h"
#include "declaration/ui/ControlesArea.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/Win1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace kvo {

using namespace area;

namespace {

// findChild searches all descendants by objectName and answers nullptr when the name is absent;
// callers dereference the result at once, so every name used must already have been created by
// montar.
template <class T = QLineEdit> T* c(const QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}

// True only when a declaration row exists and its flag, trimmed and upper-cased, is "S"; for
// example " s " counts, while "N" or an empty field does not.
bool simplesDeclaracao(const frmDecDeclaracao& e) {
    return !e.rsDeclaracao.isEmpty() &&
           win1252::maiusculas(e.rsDeclaracao.text(QStringLiteral("flOpcaoSimplesNacional")).trimmed()) ==
               QLatin1String("S");
}

// Simples Nacional that fixes the rate: not for uni-professional societies.
bool simples(const frmDecDeclaracao& e) {
    return simplesDeclaracao(e) && e.rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed() !=
                                       TipoServicoPrestado::Uniprofissional;
}

// The rate box locked: no typing, the list still shows its text.
void travar(QComboBox* combo, bool travado) {
    // Only an editable list has a text box to make read-only; the "travado" property is set on
    // every list all the same.
    if (combo->lineEdit()) combo->lineEdit()->setReadOnly(travado);
    combo->setProperty("travado", travado);
}

// Under Simples Nacional a stored rate other than 0 is shown as "0,0": the
// program's change counts as the user's, so the area waits for Confirmar or
// Cancelar.
void aliquotaZeradaPeloSimples(frmDecDeclaracao& e, QComboBox* combo) {
    // blnCarregando is left true afterwards, not restored to whatever it was before.
    e.blnCarregando = false;
    combo->setEditText(QStringLiteral("0,0"));
    e.blnCarregando = true;
}

}  // namespace

// ---- general movement ------------------------------------------------------------

void AreaMovimento::montar(frmDecDeclaracao& editor, QGroupBox* frame) {
    // Controls are created under the layout's parent widget p, which is where c later finds them
    // by name.
    QGridLayout* g = conteudo(frame);
    QWidget* p = g->parentWidget();
    g->addWidget(rotulo(p, QStringLiteral("Atividade Econômica:"), "lblAtividadesPrestadas"), 0, 0);
    // Activity descriptions run to hundreds of characters: the list takes the
    // area's whole width and its drop-down shows each item whole.
    g->addWidget(lista(p, "cmbAtividadesPrestadas", false, false), 0, 1, 1, 3);
    g->addWidget(rotulo(p, QStringLiteral("Receita Total na Competência:")), 1, 0);
    g->addWidget(caixa(p, "txtReceita", 18), 1, 1);
    g->addWidget(rotulo(p, QStringLiteral("(-) Receita Sujeita a Retenção:")), 2, 0);
    g->addWidget(caixa(p, "txtReceitaSujeitaRetencao", 18), 2, 1);
    g->addWidget(rotulo(p, QStringLiteral("(=) Receita Tributável:")), 3, 0);
    g->addWidget(caixa(p, "txtReceitaISSProprio", 18), 3, 1);
    g->addWidget(rotulo(p, QStringLiteral("(%) Alíquota: ")), 4, 0);
    g->addWidget(lista(p, "cmbAliquota", true), 4, 1);
    g->addWidget(marca(p, "chkEstimativaMovEconomico", QStringLiteral("Estimativa")), 4, 2);
    g->addWidget(rotulo(p, QStringLiteral("Total ISS:")), 5, 0);
    g->addWidget(rotulo(p, QStringLiteral("0,00"), "lblTotalISSMovimentoEconomico"), 5, 1);
    // The stretch on row 6 keeps the rows packed at the top, and the stretch on column 3 takes the
    // spare width.
    g->setRowStretch(6, 1);
    g->setColumnStretch(3, 1);
    // txtReceitaISSProprio also gets the change hook and the decimal filter, although
    // habilitarEdicao keeps it disabled.
    for (const char* nome : {"txtReceita", "txtReceitaSujeitaRetencao", "txtReceitaISSProprio"}) {
        ligarAlteracao(editor, c(p, nome));
        aceitarDecimal(c(p, nome));
    }
    ligarAlteracao(editor, c<QComboBox>(p, "cmbAliquota"));
    aceitarAliquota(c<QComboBox>(p, "cmbAliquota"));
}

void AreaMovimento::PreencherRegistro(frmDecDeclaracao& e) {
    AreaEditor::PreencherRegistro(e);
    // With no movement row the rate box keeps the Simples lock all the same.
    if (!temRegistro(e)) travar(c<QComboBox>(&e, "cmbAliquota"), simples(e));
}

void AreaMovimento::preencher(frmDecDeclaracao& e) {
    const Recordset& m = e.rsMovimentoEconomico;
    auto* aliquota = c<QComboBox>(&e, "cmbAliquota");
    // The Simples lock is applied before the fields are filled and again at 441, there combined
    // with the display's own lock.
    const bool ehSimples = simples(e);
    travar(aliquota, ehSimples);
    // The activity is selected only for the ServicosGerais service type with a non-null
    // cdAtividade; otherwise the list keeps its current item.
    if (e.rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed() == TipoServicoPrestado::ServicosGerais &&
        !m.isNull(QStringLiteral("cdAtividade")))
        SelecionarItemCombo(c<QComboBox>(&e, "cmbAtividadesPrestadas"), m.value(QStringLiteral("cdAtividade")).toString());
    // exibicaoMovimento turns the movement row into the display texts and flags, given the Simples
    // decision.
    const ExibicaoMovimento x = exibicaoMovimento(m, ehSimples);
    c<QCheckBox>(&e, "chkEstimativaMovEconomico")->setChecked(x.estimativa);
    c(&e, "txtReceitaISSProprio")->setText(x.receitaISSProprio);
    if (x.aliquotaZeradaPeloSimples) {
        aliquotaZeradaPeloSimples(e, aliquota);
    } else {
        aliquota->setEditText(x.aliquota);
    }
    travar(aliquota, x.aliquotaTravada || ehSimples);
    c<QLabel>(&e, "lblTotalISSMovimentoEconomico")->setText(x.totalISS);
    c(&e, "txtReceita")->setText(x.receita);
    c(&e, "txtReceitaSujeitaRetencao")->setText(x.receitaSujeitaRetencao);
}

void AreaMovimento::limpar(frmDecDeclaracao& e) {
    // All three receipt boxes are emptied, including the computed one.
    for (const char* nome : {"txtReceita", "txtReceitaSujeitaRetencao", "txtReceitaISSProprio"}) c(&e, nome)->clear();
    c<QComboBox>(&e, "cmbAliquota")->setEditText(QString());
    c<QLabel>(&e, "lblTotalISSMovimentoEconomico")->setText(QStringLiteral("0,00"));
    c<QCheckBox>(&e, "chkEstimativaMovEconomico")->setChecked(false);
    auto* atividades = c<QComboBox>(&e, "cmbAtividadesPrestadas");
    // The first activity is selected when the list has any items, and -1 (none) when it is empty.
    atividades->setCurrentIndex(atividades->count() > 0 ? 0 : -1);
}

void AreaMovimento::habilitarEdicao(frmDecDeclaracao& e, bool habilitar) {
    // The whole frame follows habilitar, but the taxable-receipt box is disabled in both cases, so
    // the user never types that computed value.
    e.frameArea(Area::MovimentoEconomico)->setEnabled(habilitar);
    c(&e, "txtReceitaISSProprio")->setEnabled(false);
}

// ---- education movement -------------------------------------------------------------

namespace {
// The nine education boxes. montar wires them and limpar fills them; the list includes the
// computed txtReceitaTributavel.
const char* const kCaixasEducacao[] = {"txtReceitaMesesAnteriores",       "txtReceitaAntecipada",
                                       "txtPrevisaoReceitaTotalMensal",   "txtValorTotalMensalInadimplentes",
                                       "txtValorTotalMensalBolsas",       "txtValorTotalMensalDescontos",
                                       "txtReceitaAntecipadaCompetencia", "txtReceitaRetencaoEducacao",
                                       "txtReceitaTributavel"};
}

void AreaMovimentoEducacao::montar(frmDecDeclaracao& editor, QGroupBox* frame) {
    QGridLayout* g = conteudo(frame);
    QWidget* p = g->parentWidget();
    g->addWidget(marca(p, "chkImune", QStringLiteral("Imune")), 0, 0, 1, 2);
    g->addWidget(marca(p, "chkConveniadoTRZ", QStringLiteral("Escola conveniada da TRZ")), 1, 0, 1, 2);
    // The two checkboxes take rows 0 and 1. Each campo call adds a label and a box on the current
    // row and advances, so the nine fields take rows 2 to 10, the rate row 11 and the total row
    // 12.
    int linha = 2;
    auto campo = [&](const QString& legenda, const char* nome, const char* rotuloNome = nullptr) {
        g->addWidget(rotulo(p, legenda, rotuloNome), linha, 0);
        g->addWidget(caixa(p, nome, 18), linha, 1);
        ++linha;
    };
    campo(QStringLiteral("Receita Realizada Meses Anteriores:"), "txtReceitaMesesAnteriores");
    campo(QStringLiteral("(+) Receita Antecipada:"), "txtReceitaAntecipada");
    campo(QStringLiteral("(+) Receita Total Mensal:"), "txtPrevisaoReceitaTotalMensal");
    campo(QStringLiteral("(-) Total Mensal de Inadimplência:"), "txtValorTotalMensalInadimplentes");
    campo(QStringLiteral("(-) Total Mensal de Bolsas Concedidas:"), "txtValorTotalMensalBolsas");
    // The discount label is named so that habilitarEdicao can change its caption by competence.
    campo(QStringLiteral("(-) Total Mensal de Descontos e deduções:"), "txtValorTotalMensalDescontos", "lblDescontos");
    campo(QStringLiteral("(-) Receita Antecipada Competência:"), "txtReceitaAntecipadaCompetencia");
    campo(QStringLiteral("(-) Receita Sujeita a Retenção:"), "txtReceitaRetencaoEducacao");
    campo(QStringLiteral("(=) Receita Tributável:"), "txtReceitaTributavel");
    g->addWidget(rotulo(p, QStringLiteral("(%) Alíquota:")), linha, 0);
    g->addWidget(lista(p, "cmbPercentualAliquota", true), linha++, 1);
    g->addWidget(rotulo(p, QStringLiteral("Total ISS:")), linha, 0);
    g->addWidget(rotulo(p, QString(), "lblTotalISSMovimentoEducacao"), linha++, 1);
    g->setColumnStretch(2, 1);
    for (const char* nome : kCaixasEducacao) {
        ligarAlteracao(editor, c(p, nome));
        aceitarDecimal(c(p, nome));
    }
    ligarAlteracao(editor, c<QComboBox>(p, "cmbPercentualAliquota"));
    aceitarAliquota(c<QComboBox>(p, "cmbPercentualAliquota"));
}

void AreaMovimentoEducacao::preencher(frmDecDeclaracao& e) {
    // The competence decides which display rules apply, through competenciaAte2006.
    const bool ate2006 = competenciaAte2006(e.competencia());
    // Both Simples tests are passed: the declaration flag alone, and the flag excluding
    // uni-professional societies.
    const ExibicaoMovimentoEducacao x =
        exibicaoMovimentoEducacao(e.rsMovimentoEconomico, simplesDeclaracao(e), simples(e), ate2006);
    c<QCheckBox>(&e, "chkConveniadoTRZ")->setChecked(x.conveniado);
    c<QCheckBox>(&e, "chkImune")->setChecked(x.imune);
    c(&e, "txtReceitaMesesAnteriores")->setText(x.receitaMesesAnteriores);
    c(&e, "txtPrevisaoReceitaTotalMensal")->setText(x.previsaoReceitaTotalMensal);
    c(&e, "txtReceitaAntecipada")->setText(x.receitaAntecipada);
    c(&e, "txtValorTotalMensalDescontos")->setText(x.valorTotalMensalDescontos);
    c(&e, "txtValorTotalMensalBolsas")->setText(x.valorTotalMensalBolsas);
    c(&e, "txtValorTotalMensalInadimplentes")->setText(x.valorTotalMensalInadimplentes);
    auto* aliquota = c<QComboBox>(&e, "cmbPercentualAliquota");
    if (x.aliquotaZeradaPeloSimples)
        aliquotaZeradaPeloSimples(e, aliquota);
    else
        aliquota->setEditText(x.aliquota);
    // Here the lock comes only from the display result, unlike the general area, which also adds
    // the Simples test.
    travar(aliquota, x.aliquotaTravada);
    c(&e, "txtReceitaRetencaoEducacao")->setText(x.receitaRetencaoEducacao);
    c(&e, "txtReceitaAntecipadaCompetencia")->setText(x.receitaAntecipadaCompetencia);
    c(&e, "txtReceitaTributavel")->setText(x.receitaTributavel);
    c<QLabel>(&e, "lblTotalISSMovimentoEducacao")->setText(x.totalISS);
}

void AreaMovimentoEducacao::limpar(frmDecDeclaracao& e) {
    c<QCheckBox>(&e, "chkConveniadoTRZ")->setChecked(false);
    c<QCheckBox>(&e, "chkImune")->setChecked(false);
    // While a movement is being inserted, the boxes and the total show "0,00" and the rate "0,0";
    // otherwise all of them are emptied.
    const QString valor = e.blnInserindoMovimento ? QStringLiteral("0,00") : QString();
    for (const char* nome : kCaixasEducacao) c(&e, nome)->setText(valor);
    c<QLabel>(&e, "lblTotalISSMovimentoEducacao")->setText(valor);
    c<QComboBox>(&e, "cmbPercentualAliquota")
        ->setEditText(e.blnInserindoMovimento ? QStringLiteral("0,0") : QString());
}

void AreaMovimentoEducacao::habilitarEdicao(frmDecDeclaracao& e, bool habilitar) {
    e.frameArea(Area::MovimentoEconomicoEducacao)->setEnabled(habilitar);
    // The computed taxable-receipt box stays disabled whatever habilitar says.
    c(&e, "txtReceitaTributavel")->setEnabled(false);
    const bool ate2006 = competenciaAte2006(e.competencia());
    // These three boxes are enabled only for a competence up to 2006; inside a disabled frame, Qt
    // keeps them disabled until the frame itself is enabled.
    for (const char* nome : {"txtReceitaAntecipadaCompetencia", "txtValorTotalMensalBolsas",
                             "txtValorTotalMensalInadimplentes"})
        c(&e, nome)->setEnabled(ate2006);
    // The same box changes caption by competence, from deductions up to 2006 to unconditional
    // discounts afterwards.
    c<QLabel>(&e, "lblDescontos")
        ->setText(ate2006 ? QStringLiteral("(-) Total Mensal de Descontos e deduções:")
                          : QStringLiteral("(-) Total de Descontos Incondicionais:"));
}

}  // namespace kvo
