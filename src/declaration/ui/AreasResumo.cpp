// The summary pages of the editor: display of the own and withheld ISS, the
// uni-professional boxes and the payment-slip frames.

#include "declaration/ui/AreasResumo.h"

#include "core/db/BancoDados.h"
#include "core/db/ContagemRegistros.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/Aliquota.h"
#include "core/rules/ContagemProfissionais.h"
#include "core/rules/NumeroInteiro.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposGuiaRecibo.h"
#include "core/rules/ValorMonetario.h"
#include "core/ui/ControlesJanela.h"
#include "declaration/EmissaoGuia.h"
#include "declaration/GravacaoProfissionais.h"
#include "declaration/ResumoISS.h"
#include "declaration/ui/ControlesArea.h"
#include "declaration/ui/RotuloPontilhado.h"
#include "declaration/ui/frmDecCompensacao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Protegido.h"
#include "platform/ui/VisaoGrade.h"
#include "reports/ui/frmRelatorios.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace kvo {

using namespace area;

namespace {

// One emitter for the whole program, built on first use. definirEmissorGuia replaces it, and
// emitirGuia reads it at each emission.
EmissorGuia& emissor() {
    static EmissorGuia e;
    return e;
}

// Finds a child of `w` by object name and type (QLineEdit unless told otherwise). It gives null
// when nothing of that name and type exists, and most callers dereference the result at once, so
// each name used must be one that montar or frameGuia has set.
template <class T = QLineEdit> T* c(const QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}

// A disabled, grey, right-aligned summary box starting at "0,00".
QLineEdit* caixaResumo(QWidget* pai, const char* nome, bool negrito = false) {
    // The box starts disabled and shows "0,00" until a fill writes the month's figure. Its width
    // is fixed at 105 so every summary column lines up.
    QLineEdit* b = caixa(pai, nome, 0);
    b->setAlignment(Qt::AlignRight);
    b->setEnabled(false);
    b->setText(QStringLiteral("0,00"));
    b->setFixedWidth(105);
    if (negrito) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

// The caption of a summary box, with its dot leader.
QLabel* legenda(QWidget* pai, const QString& texto, const char* nome = nullptr) {
    // The object name is set only when given, so that a later fill can find the caption with c and
    // show or hide it (as with "lblBaseCalculo").
    auto* l = new RotuloPontilhado(texto, pai);
    if (nome) l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// Radio buttons with the same parent widget are auto-exclusive in Qt. frameGuia relies on this: it
// puts the value options and the date options under different parents so each pair forms its own
// group.
QRadioButton* radio(QWidget* pai, const char* nome, const QString& legenda) {
    auto* r = new QRadioButton(legenda, pai);
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

// Focus in and out of a box, for the handlers that act on them.
class Foco : public QObject {
public:
    // The filter is a child of `pai`, so it is destroyed with the box it watches. Either handler
    // may be empty; eventFilter checks each one before calling it.
    Foco(QObject* pai, std::function<void()> entrou, std::function<void()> saiu)
        : QObject(pai), m_entrou(std::move(entrou)), m_saiu(std::move(saiu)) {}
    // It always returns false, so focus events still reach the box after the handlers run.
    bool eventFilter(QObject* o, QEvent* e) override {
        // A box destroyed with the focus loses it as a bare widget, no longer
        // a box: the handlers, which read it, are not called then.
        if (!qobject_cast<QLineEdit*>(o)) return false;
        if (e->type() == QEvent::FocusIn && m_entrou) m_entrou();
        if (e->type() == QEvent::FocusOut && m_saiu) m_saiu();
        return false;
    }

private:
    std::function<void()> m_entrou, m_saiu;
};

// The box owns the filter, so each call adds one more filter for as long as the box lives.
void aoFocar(QLineEdit* caixa, std::function<void()> entrou, std::function<void()> saiu) {
    caixa->installEventFilter(new Foco(caixa, std::move(entrou), std::move(saiu)));
}

// An informed value is rewritten with "#,###,##0.#0" when left (a text that
// is not a number stays).
void formatarAoSair(QLineEdit* caixa) {
    // This acts only on focus out. An empty box stays empty, and a text that lerTexto cannot read
    // (such as "abc") is left as typed for a later check.
    aoFocar(caixa, {}, [caixa] {
        const auto v = valor_monetario::lerTexto(caixa->text());
        if (v && !caixa->text().trimmed().isEmpty())
            caixa->setText(formatarNumero(*v, QStringLiteral("#,###,##0.#0")));
    });
}

// The payment-slip frame: value options, informed box, payment date options
// with the date box, and "Emitir &DAM".
// The limit option's caption holds both dates and is wider than the frame in
// the usual font: it takes the width the frame gives it and its font shrinks
// until the caption shows whole (a point smaller at most, when it fits so).
void ajustarLegendaLimite(QRadioButton* opcao) {
    // It starts one point below the parent's font. `livre` is the width the option has after the
    // radio indicator, the label spacing and a 2-pixel margin. The loop then shrinks the font by
    // half a point at a time, but not below 6 points. For example, a 9-point parent gives 8, then
    // 7.5, 7 and so on, until the caption's advance fits or the floor is reached. The font is set
    // only when it differs from the current one.
    QFont f = opcao->parentWidget()->font();
    f.setPointSizeF(f.pointSizeF() - 1);
    const int livre = opcao->width() - opcao->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, opcao) -
                      opcao->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, opcao) - 2;
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(opcao->text()) > livre)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    if (f != opcao->font()) opcao->setFont(f);
}

// The option's caption fits again at each resize. A resize that reaches it
// while it is destroyed finds no radio button (qobject_cast), so nothing of
// one is asked.
class AjusteLegendaLimite : public QObject {
public:
    using QObject::QObject;
    // Only Resize events are acted on, and the event is never consumed.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            if (auto* opcao = qobject_cast<QRadioButton*>(o)) ajustarLegendaLimite(opcao);
        return false;
    }
};

// It builds the payment-slip frame for both summary pages. Every widget name comes from the
// caller, so the own and withheld pages get separate names, which pedidoDe, selecionarLimite and
// aoAbrir later look up with c. The limit option starts with no caption; selecionarLimite gives it
// one.
QGroupBox* frameGuia(QWidget* pai, const char* frame, const char* optCalc, const QString& legCalc, const char* optInf,
                     const QString& legInf, const char* txtInf, const char* optData, const char* optDataInf,
                     const char* txtData, const char* cmdEmitir) {
    auto* f = new QGroupBox(QStringLiteral("Emissão do DAM"), pai);
    f->setObjectName(QString::fromLatin1(frame));
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(4, 4, 4, 4);
    auto* valores = new QWidget(f);
    // The two value options share the `valores` widget, so choosing one unchecks the other.
    auto* vv = new QGridLayout(valores);
    vv->setContentsMargins(0, 0, 0, 0);
    vv->addWidget(radio(valores, optCalc, legCalc), 0, 0, 1, 2);
    vv->addWidget(radio(valores, optInf, legInf), 1, 0);
    QLineEdit* inf = caixa(valores, txtInf, 0);
    inf->setAlignment(Qt::AlignRight);
    inf->setFixedWidth(90);
    // The informed value accepts decimal input and is reformatted as a number when focus leaves
    // it.
    aceitarDecimal(inf);
    formatarAoSair(inf);
    vv->addWidget(inf, 1, 1);
    v->addWidget(valores);
    auto* datas = new QGroupBox(QStringLiteral("Data de Pagamento"), f);
    auto* dv = new QGridLayout(datas);
    dv->setContentsMargins(4, 4, 4, 4);
    QRadioButton* limite = radio(datas, optData, QString());
    // With a horizontally ignored size policy, the long caption cannot widen the frame. The option
    // takes whatever width the grid gives it, and the filter refits the font at each resize.
    limite->setSizePolicy(QSizePolicy::Ignored, limite->sizePolicy().verticalPolicy());
    limite->installEventFilter(new AjusteLegendaLimite(limite));
    // The first fit runs here, before any resize has happened.
    ajustarLegendaLimite(limite);
    dv->addWidget(limite, 0, 0, 1, 2);
    dv->addWidget(radio(datas, optDataInf, QStringLiteral("Data:")), 1, 0);
    // The date box is built under `datas`, the same parent as the two date options.
    QLineEdit* data = caixa(datas, txtData, 10);
    data->setFixedWidth(90);
    aceitarData(data);
    dv->addWidget(data, 1, 1, Qt::AlignLeft);
    v->addWidget(datas);
    auto* emitir = new QPushButton(QStringLiteral("Emitir &DAM"), f);
    emitir->setObjectName(QString::fromLatin1(cmdEmitir));
    v->addWidget(emitir, 0, Qt::AlignRight);
    v->addStretch(1);

    // Choosing "Data:" enables, empties and focuses the box; the limit
    // option disables and empties it.
    auto* optDataW = datas->findChild<QRadioButton*>(QString::fromLatin1(optData));
    auto* optDataInfW = datas->findChild<QRadioButton*>(QString::fromLatin1(optDataInf));
    // The box is the connection's context, so the connection ends when the box is destroyed.
    // `toggled` fires both when an option is checked and when it is unchecked, and only the
    // checking is acted on.
    QObject::connect(optDataInfW, &QRadioButton::toggled, data, [data](bool on) {
        if (!on) return;
        data->setEnabled(true);
        data->clear();
        data->setFocus();
    });
    // Choosing the limit date leaves the box empty and closed, so a date typed earlier is not
    // read.
    QObject::connect(optDataW, &QRadioButton::toggled, data, [data](bool on) {
        if (!on) return;
        data->clear();
        data->setEnabled(false);
    });
    return f;
}

// The rate column (the first) as a rate is shown, with at least
// `casasMinimas` decimals and every one stored; the others as amounts.
void definirFormatoAliquota(GradeDesvinculada* g, int casasMinimas) {
    // This replaces the amount formatter that gradeResumo put on column 0. A text value (such as a
    // trimmed service name) or a null passes through as its string; a null shows as empty.
    g->definirFormato(0, [casasMinimas](const QVariant& v) {
        if (v.isNull() || v.typeId() == QMetaType::QString) return v.toString();
        return aliquota::texto(v.toDouble(), casasMinimas);
    });
}

// The grid model is returned and the view is not. Callers find the view by `nome` with
// c<VisaoGrade>. The grid takes `dono` by reference, so the owner must outlive the grid; the areas
// keep owners in unique_ptr members for that reason. Every column is locked, right-aligned and
// formatted as an amount, and then column 0 becomes the rate with `casasAliquota` minimum
// decimals.
GradeDesvinculada* gradeResumo(QWidget* pai, const char* nome, GradeResumo& dono, const QStringList& titulos,
                               int casasAliquota = 1) {
    auto* g = new GradeDesvinculada(dono, pai);
    g->definirColunas(titulos);
    g->permitirAlteracao(false);
    for (int i = 0; i < titulos.size(); ++i) {
        g->travarColuna(i, true);
        g->definirAlinhamento(i, Qt::AlignRight | Qt::AlignVCenter);
        g->definirFormato(i, [](const QVariant& v) {
            if (v.isNull() || v.typeId() == QMetaType::QString) return v.toString();
            return formatarValor(v.toDouble());
        });
    }
    definirFormatoAliquota(g, casasAliquota);
    auto* vista = new VisaoGrade(pai);
    vista->setObjectName(QString::fromLatin1(nome));
    vista->definirGrade(g);
    vista->setMinimumHeight(90);
    vista->setMinimumWidth(120);
    return g;
}

// The summary recordset of the editor from a stored query; none where a
// value the summary reads is no number (`naoNumero`): its rows would be
// figures of it.
void abrirResumo(frmDecDeclaracao& e, const QString& consulta, GradeDesvinculada* grade,
                 const std::optional<ValorNaoNumero>& naoNumero) {
    // When a value is no number, the recordset is replaced by an empty one. Its count then gives
    // lngQtdResumo = 0, and the grid shows no rows.
    e.rsResumo = naoNumero ? Recordset() : abrirDetalheResumo(banco(), consulta, e.chaveDeclaracao());
    AtualizarRecordCount(e.rsResumo);
    // totalLinhas reads lngQtdResumo, so it has to be stored before recarregar asks the grid for
    // its rows.
    e.lngQtdResumo = e.rsResumo.recordCount();
    if (grade) grade->recarregar();
}

ChaveContribuinte contribuinteDe(const frmDecDeclaracao& e) { return e.chaveContribuinte(); }

// The summary's boxes of `nomes`: where a value they read is no number, each
// shows that it holds no figure and its tip names the value and where it is
// mended.
void mostrarNaoNumero(frmDecDeclaracao& e, std::initializer_list<const char*> nomes,
                      const std::optional<ValorNaoNumero>& naoNumero) {
    // With no such value the tip is empty, which clears a tip left over from a declaration shown
    // earlier. Every name in `nomes` must exist, because c's result is dereferenced.
    const QString dica = naoNumero ? QStringLiteral("Sem valor: %1.%2").arg(naoNumero->texto, naoNumero->onde)
                                   : QString();
    for (const char* nome : nomes) c(&e, nome)->setToolTip(dica);
}

// The slip prints the month's count of professionals: one the files cannot
// carry (a fraction an earlier version stored, a sign, too many digits,
// none) is no count the month can declare. A kind whose page has no count
// box is asked whether to drop it; Não leaves the slip unmade, as the
// question says. False when the slip is not to be made.
bool contagemDaGuiaAceita(frmDecDeclaracao& e) {
    // For a kind whose page shows no count, the verdict is whatever ExcluirContagemSemUso returns.
    // Otherwise only a count that contagemRecusada reports blocks the slip.
    if (!contagem_profissionais::tipoMostraContagem(e.tipoDeclaracaoArmazenado())) return e.ExcluirContagemSemUso();
    const auto recusada = contagemRecusada(banco(), e.chaveDeclaracao());
    if (!recusada) return true;
    // A count in the Nenhuma state has nothing stored to quote, so the message then carries no
    // parenthesized text.
    const QString guardado = recusada->estado == contagem_profissionais::Estado::Nenhuma
                                 ? QString()
                                 : QStringLiteral(" (%1)").arg(contagem_profissionais::guardado(*recusada));
    aviso(QStringLiteral("Impossível Emitir DAM. Número de Profissionais Habilitados %1%2. Digite-o de novo na "
                         "caixa \"Número de Profissionais Habilitados\" (Resumo, ISS Próprio), como um número "
                         "inteiro, e confirme.")
              .arg(contagem_profissionais::predicado(*recusada), guardado));
    return false;
}

void emitirGuia(frmDecDeclaracao& e, const PedidoGuia& pedido) {
    // The steps run in this order: analyse the request, check the count, refuse with the analysis'
    // message, ask its question, then emit. A "Não" or a refusal at any step returns before
    // anything is emitted.
    const AnaliseGuia a = analisarEmissaoGuia(pedido);
    // The count's verdict comes before every answer of the slip's own boxes
    // (above all "Não há imposto a ser recolhido", which a count that is no
    // number gives for want of an ISS): only an edit not yet confirmed is
    // answered first, as the count may be what is being typed.
    if (!(pedido.proprio && pedido.emConfirmacao) && !contagemDaGuiaAceita(e)) return;
    if (!a.ok()) {
        aviso(a.recusa);
        return;
    }
    // Any answer other than Sim to the analysis' question drops the slip.
    if (!a.pergunta.isEmpty() && msgBox(a.pergunta, Icone::Exclamacao, Botoes::SimNao) != Resposta::Sim) return;
    const ChaveContribuinte k = contribuinteDe(e);
    QDate pagamento = a.pagamento;
    const EmissorGuia& f = emissor();
    // When an emitter has been set through definirEmissorGuia and tests true, it receives the
    // slip. Otherwise the reports form's EmissaoDAM gets the same arguments in the same order.
    if (f)
        f(e.PaaRef, e.PmmRef, k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito,
          pedido.proprio ? TipoDAM::Proprio : TipoDAM::Retido, a.vencimento, pagamento, a.valor,
          pedido.valorCalculado, k.nuINMBase, k.nuINMFilial);
    else
        frmRelatorios::EmissaoDAM(e.PaaRef, e.PmmRef, k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito,
                                  pedido.proprio ? TipoDAM::Proprio : TipoDAM::Retido, a.vencimento, pagamento,
                                  a.valor, pedido.valorCalculado, k.nuINMBase, k.nuINMFilial);
}

// Everything except the own ISS's calculated value is read from the page's widgets by name, so the
// page must already be built and filled. Only "txtINM" is allowed to be absent.
PedidoGuia pedidoDe(frmDecDeclaracao& e, bool proprio) {
    PedidoGuia p;
    p.proprio = proprio;
    p.emConfirmacao = e.emConfirmacao();
    if (auto* inm = c(&e, "txtINM")) p.inm = inm->text();
    p.competencia = e.competencia();
    if (proprio) {
        p.valorCalculado = c<QRadioButton>(&e, "optBaseCalculoNFEmitida")->isChecked();
        // The month's due ISS, never a box's text.
        const ResumoISSProprio r = resumoISSProprio(banco(), e);
        p.textoCalculado = r.impostoDevido.texto();
        p.naoNumero = r.naoNumero;
        p.textoInformado = c(&e, "txtVlISSProprio")->text();
        // The slip is paid at the limit date unless the informed-date option is checked.
        p.pagarNoLimite = !c<QRadioButton>(&e, "optDataPagInformada")->isChecked();
        p.textoData = c(&e, "txtDtPagInformada")->text();
    } else {
        // For the withheld slip, the calculated value is the text PreencherRegistro last wrote
        // into "txtISSRetidoDevido". The no-number check is made against the database separately.
        p.valorCalculado = c<QRadioButton>(&e, "optISSRetCalculado")->isChecked();
        p.textoCalculado = c(&e, "txtISSRetidoDevido")->text();
        p.naoNumero = valorNaoNumeroDoMes(banco(), e.chaveDeclaracao(), ResumoDoValor::Retido);
        p.textoInformado = c(&e, "txtISSRetInformado")->text();
        p.pagarNoLimite = !c<QRadioButton>(&e, "optDataPagInfISSRetido")->isChecked();
        p.textoData = c(&e, "txtDtPagISSRetido")->text();
    }
    return p;
}

// The caption is rebuilt from the competência's due date, and the tooltip repeats it because the
// shrunk font may still hide part of it. The text changes before the fit, so the fit runs again.
// setChecked on an option that is already checked emits no `toggled`, so the box is cleared and
// disabled here explicitly rather than left to frameGuia's handler.
void selecionarLimite(frmDecDeclaracao& e, const char* opcaoLimite, const char* caixaData) {
    auto* opt = c<QRadioButton>(&e, opcaoLimite);
    opt->setText(legendaVencimento(e.competencia()));
    opt->setToolTip(opt->text());
    ajustarLegendaLimite(opt);
    opt->setChecked(true);
    auto* data = c(&e, caixaData);
    data->clear();
    data->setEnabled(false);
}

}  // namespace

// Every later emission, from either page, uses the emitter given here.
void definirEmissorGuia(EmissorGuia e) { emissor() = std::move(e); }

// ---- the summary grid's rows ----------------------------------------------------

int GradeResumo::totalLinhas(const GradeDesvinculada&) { return int(m_editor.lngQtdResumo); }

// Each cell reads the recordset field named by colunas[coluna]. A leading '-' negates the value,
// keeping a zero as 0 so it never shows as "-0"; a leading '+' shows a negative as 0. For example,
// "-vlMaterialTotal" holding 150 shows -150, and "+vlISSProprioDevido" holding -20 shows 0. An
// empty name, or a column beyond colunas (as before PreencherRegistro sets the per-service names),
// gives an empty cell. "dsServico" is returned as trimmed text.
QVariant GradeResumo::valorCelula(const GradeDesvinculada&, int linha, int coluna) {
    if (coluna < 0 || coluna >= colunas.size() || linha < 0 || linha >= m_editor.rsResumo.recordCount()) return {};
    QString nome = colunas.at(coluna);
    if (nome.isEmpty()) return {};
    const QChar regra = nome.at(0);
    if (regra == QLatin1Char('-') || regra == QLatin1Char('+')) nome = nome.mid(1);
    const QVariant v = m_editor.rsResumo.value(linha, nome);
    if (v.isNull() || nome == QLatin1String("dsServico")) return v.isNull() ? QVariant() : QVariant(v.toString().trimmed());
    const double n = v.toDouble();
    if (regra == QLatin1Char('-')) return n == 0 ? 0.0 : -n;
    if (regra == QLatin1Char('+')) return n < 0 ? 0.0 : n;
    return n;
}

// ---- own ISS --------------------------------------------------------------------

void AreaResumoISSProprio::montar(frmDecDeclaracao& editor, QGroupBox* frame) {
    // The left side holds the boxes, the hidden uni-professional group, the two detail grids
    // (general visible, per-service hidden), the base total and the compensation. The right side
    // holds the slip frame.
    QGridLayout* g = conteudo(frame);
    QWidget* p = g->parentWidget();
    auto* esquerda = new QWidget(p);
    auto* l = new QGridLayout(esquerda);
    l->setContentsMargins(0, 0, 0, 0);
    l->setVerticalSpacing(2);
    int linha = 0;
    // `par` adds a caption and its box on the next row, moving the shared `linha` forward.
    auto par = [&](const QString& texto, QLineEdit* caixa, const char* nomeRotulo = nullptr) {
        l->addWidget(legenda(esquerda, texto, nomeRotulo), linha, 0);
        l->addWidget(caixa, linha++, 1, Qt::AlignLeft);
    };
    par(QStringLiteral("Total Faturado:"), caixaResumo(esquerda, "txtTotalFaturado"));
    par(QStringLiteral("Faturado com ISS Retido por Terceiros:"), caixaResumo(esquerda, "txtISSRetidoTerceiros"));

    // Uni-professional part.
    auto* uni = new QGroupBox(esquerda);
    uni->setObjectName(QStringLiteral("fraUniProfissionais"));
    auto* ul = new QGridLayout(uni);
    ul->setContentsMargins(4, 2, 4, 2);
    // The count box accepts at most kAlgarismos characters. preencherUniProfissional can widen
    // that limit for a longer stored text.
    QLineEdit* nu = caixa(uni, "txtnuProfissionais", contagem_profissionais::kAlgarismos);
    nu->setAlignment(Qt::AlignRight);
    nu->setText(QStringLiteral("0"));
    nu->setFixedWidth(105);
    ul->addWidget(legenda(uni, QStringLiteral("Número de Profissionais Habilitados:")), 0, 0);
    ul->addWidget(nu, 0, 1, Qt::AlignLeft);
    ul->addWidget(legenda(uni, QStringLiteral("Valor por Profissional:")), 1, 0);
    ul->addWidget(caixaResumo(uni, "txtValorProfissional", true), 1, 1, Qt::AlignLeft);
    ul->addWidget(legenda(uni, QStringLiteral("Total ISS Próprio:")), 2, 0);
    ul->addWidget(caixaResumo(uni, "txtISSProprioSU", true), 2, 1, Qt::AlignLeft);
    // The group stays hidden until preencherUniProfissional shows it for a uni-professional
    // declaration.
    uni->hide();
    l->addWidget(uni, linha++, 0, 1, 2);

    l->addWidget(rotulo(esquerda, QStringLiteral("Detalhamento da Base Cálculo ISS Próprio:"), "lblDetalhamento"), linha++,
                 0, 1, 2);
    m_donoGeral = std::make_unique<GradeResumo>(editor);
    // A value below zero, the rate's included, is shown as 0.
    m_donoGeral->colunas = {"+pcAliquotaISS", "+vlBaseCalculoTotal", "+vlISSProprioTotal"};
    m_geral = gradeResumo(esquerda, "tdbResumoServicosGerais", *m_donoGeral,
                          {QStringLiteral("Aliquota(%)"), QStringLiteral("Base de Cálculo"), QStringLiteral("ISS Próprio")});
    // The per-service grid gets its column names only in PreencherRegistro. Until then, every one
    // of its cells is empty.
    m_donoPP = std::make_unique<GradeResumo>(editor);
    m_pp = gradeResumo(esquerda, "tdbResumoPP", *m_donoPP,
                       {QStringLiteral("Aliquota (%)"), QStringLiteral("Serviço"), QStringLiteral("Receita"),
                        QStringLiteral("Material"), QStringLiteral("Sub Empreitada"), QStringLiteral("Saldo Anterior"),
                        QStringLiteral("Base de Cálculo"), QStringLiteral("Valor ISS"), QStringLiteral("ISS Retido"),
                        QStringLiteral("ISS Próprio")});
    // Column 1 is the service's name: left-aligned and the one that takes the spare width.
    m_pp->definirAlinhamento(1, Qt::AlignLeft | Qt::AlignVCenter);
    m_pp->definirExpansivel(1);
    auto* vGeral = c<VisaoGrade>(esquerda, "tdbResumoServicosGerais");
    auto* vPP = c<VisaoGrade>(esquerda, "tdbResumoPP");
    l->addWidget(vGeral, linha++, 0, 1, 2);
    l->addWidget(vPP, linha++, 0, 1, 2);
    vPP->hide();
    par(QStringLiteral("Base Cálculo Total ISS Próprio Devido:"), caixaResumo(esquerda, "txtBaseCalculoTotal"),
        "lblBaseCalculo");
    auto* compensar = new QPushButton(QStringLiteral("Compensação de ISS Próprio"), esquerda);
    compensar->setObjectName(QStringLiteral("cmdCompensarISS"));
    par(QStringLiteral("ISS a ser compensado:"), caixaResumo(esquerda, "txtCompensarISS", true));
    par(QStringLiteral("ISS Próprio Devido:"), caixaResumo(esquerda, "txtImpostoDevido", true));
    l->addWidget(compensar, linha++, 0, Qt::AlignLeft);
    l->setRowStretch(linha, 1);
    g->addWidget(esquerda, 0, 0);

    QGroupBox* dam = frameGuia(p, "FraEmissaoDAM", "optBaseCalculoNFEmitida",
                               QStringLiteral("Valor do ISS Próprio Devido calculado."), "optInformarBaseCalculo",
                               QStringLiteral("Valor do ISS Próprio Devido Informado:"), "txtVlISSProprio", "optDataPag",
                               "optDataPagInformada", "txtDtPagInformada", "cmdEmitirDamIssProprio");
    // The frame's fixed width is the width the limit option's caption is fitted to.
    dam->setFixedWidth(368);
    g->addWidget(dam, 0, 1, Qt::AlignTop);
    g->setColumnStretch(0, 1);

    // Value options: the informed box is on, empty, only with its option;
    // with the calculated value it shows "0,00", as on the withheld page.
    auto* informado = c(dam, "txtVlISSProprio");
    // A value option checked again rewrites the informed box, so a value typed before switching to
    // the calculated value is dropped.
    QObject::connect(c<QRadioButton>(dam, "optBaseCalculoNFEmitida"), &QRadioButton::toggled, informado,
                     [informado](bool on) {
                         if (!on) return;
                         informado->setText(QStringLiteral("0,00"));
                         informado->setEnabled(false);
                     });
    QObject::connect(c<QRadioButton>(dam, "optInformarBaseCalculo"), &QRadioButton::toggled, informado,
                     [informado](bool on) {
                         if (!on) return;
                         informado->setEnabled(true);
                         informado->clear();
                         informado->setFocus();
                     });
    // Both buttons run their work through executarProtegido, with the editor as the connection's
    // context.
    QObject::connect(c<QPushButton>(dam, "cmdEmitirDamIssProprio"), &QPushButton::clicked, &editor,
                     [this, &editor] { executarProtegido([&] { emitir(editor); }); });
    QObject::connect(compensar, &QPushButton::clicked, &editor,
                     [&editor] { executarProtegido([&] { AbrirCompensacao(editor); }); });

    // The uni-professional boxes: digits and the comma; a "0" is emptied on
    // entering; a change by the user is an edit.
    QLineEdit* total = c(esquerda, "txtTotalFaturado");
    QLineEdit* retido = c(esquerda, "txtISSRetidoTerceiros");
    // Each of the three boxes gets decimal input, and a change in it counts as an edit. On focus
    // in, a "0" is emptied: always in the count box, and in the two totals only for a
    // uni-professional declaration. blnCarregando is raised around the clear and then put back as
    // it was, so the clearing runs as a load does rather than as the user's change.
    for (QLineEdit* b : {nu, total, retido}) {
        aceitarDecimal(b);
        ligarAlteracao(editor, b);
        aoFocar(b, [b, &editor] {
            const bool su = editor.tipoDeclaracaoArmazenado() == TipoServicoPrestado::Uniprofissional;
            if (b->text() == QLatin1String("0") && (su || b->objectName() == QLatin1String("txtnuProfissionais"))) {
                const bool antes = editor.blnCarregando;
                editor.blnCarregando = true;
                b->clear();
                editor.blnCarregando = antes;
            }
        }, {});
    }
    // Leaving the count box recalculates the uni-professional figures. A false result has already
    // warned the user, so it is not used here.
    aoFocar(nu, {}, [this, &editor] { executarProtegido([&] { (void)CalcularISSUniProfissional(editor); }); });
}

// The count and the two uni-professional results go back to "0". The two typed totals are closed
// until habilitarEdicao opens them.
void AreaResumoISSProprio::limpar(frmDecDeclaracao& e) {
    for (const char* nome : {"txtnuProfissionais", "txtISSProprioSU", "txtValorProfissional"})
        c(&e, nome)->setText(QStringLiteral("0"));
    c(&e, "txtTotalFaturado")->setEnabled(false);
    c(&e, "txtISSRetidoTerceiros")->setEnabled(false);
}

void AreaResumoISSProprio::habilitarEdicao(frmDecDeclaracao& e, bool habilitar) {
    // The group is looked up with a check, while the three boxes are dereferenced directly and
    // must exist.
    if (auto* f = c<QGroupBox>(&e, "fraUniProfissionais")) f->setEnabled(habilitar);
    for (const char* nome : {"txtnuProfissionais", "txtTotalFaturado", "txtISSRetidoTerceiros"})
        c(&e, nome)->setEnabled(habilitar);
    if (habilitar) c(&e, "txtTotalFaturado")->setFocus();
}

// A text lerTexto cannot read counts as 0.0.
double AreaResumoISSProprio::issProfissionais(frmDecDeclaracao& e) const {
    return valor_monetario::lerTexto(c(&e, "txtISSProprioSU")->text()).value_or(0.0);
}

void AreaResumoISSProprio::PreencherRegistro(frmDecDeclaracao& e) {
    // For a uni-professional declaration, ConfigurarBarraArea is called inside
    // preencherUniProfissional instead, under blnCarregando.
    const QString tipo = e.tipoDeclaracaoArmazenado();
    if (tipo != TipoServicoPrestado::Uniprofissional) e.ConfigurarBarraArea();
    c(&e, "txtCompensarISS")->setText(QStringLiteral("0,00"));
    const ResumoISSProprio r = resumoISSProprio(banco(), e);
    c(&e, "txtCompensarISS")->setText(r.compensarISS.texto());
    c(&e, "txtBaseCalculoTotal")->show();
    c<QLabel>(&e, "lblBaseCalculo")->show();
    // When the summary was not calculated, only the compensation box and the base total's
    // visibility have been refreshed; every other box keeps what it showed before.
    if (!r.calculado) return;
    if (tipo == TipoServicoPrestado::Uniprofissional) {
        preencherUniProfissional(e, r);
        return;
    }

    c<QGroupBox>(&e, "fraUniProfissionais")->hide();
    auto* vGeral = c<VisaoGrade>(&e, "tdbResumoServicosGerais");
    auto* vPP = c<VisaoGrade>(&e, "tdbResumoPP");
    // The general grid shows only when the detail is by rate and the detail is shown. The
    // per-service grid follows porServico alone.
    vGeral->setVisible(r.porAliquota() && r.mostrarDetalhe());
    vPP->setVisible(r.porServico());
    c<QLabel>(&e, "lblDetalhamento")->setVisible(r.mostrarDetalhe());
    c<QGroupBox>(&e, "FraEmissaoDAM")->setVisible(r.mostrarDetalhe());
    c(&e, "txtBaseCalculoTotal")->setVisible(r.mostrarBase());
    c<QLabel>(&e, "lblBaseCalculo")->setVisible(r.mostrarBase());
    // The column map is rebuilt at each fill. Civil construction reads its revenue from
    // vlServicoPrestado and shows Material and Saldo Anterior. Other kinds blank those two names,
    // so their cells are empty and their columns are hidden, and column 4's title reads
    // "Produção". Material and production are shown negated.
    if (r.porServico()) {
        const bool cc = r.tipo == TipoServicoPrestado::ConstrucaoCivil;
        m_donoPP->colunas = {"pcAliquotaISS", "dsServico", cc ? "vlServicoPrestado" : "vlBaseCalculoTotal",
                             "-vlMaterialTotal", "-vlProducaoTotal", "vlSaldoDeducao", "vlBaseCalculoISSPP",
                             "vlISSProprioTotal", "vlISSRetido", "+vlISSProprioDevido"};
        if (!cc) {
            m_donoPP->colunas[3].clear();
            m_donoPP->colunas[5].clear();
        }
        m_pp->definirColunas({QStringLiteral("Aliquota (%)"), QStringLiteral("Serviço"), QStringLiteral("Receita"),
                              QStringLiteral("Material"), cc ? QStringLiteral("Sub Empreitada") : QStringLiteral("Produção"),
                              QStringLiteral("Saldo Anterior"), QStringLiteral("Base de Cálculo"),
                              QStringLiteral("Valor ISS"), QStringLiteral("ISS Retido"), QStringLiteral("ISS Próprio")});
        m_pp->ocultarColuna(3, !cc);
        m_pp->ocultarColuna(5, !cc);
        m_pp->definirExpansivel(1);
        // The ten columns match the ten titles above. Columns after the service name are formatted
        // as amounts, with a null shown as empty, and column 0 then gets the rate format.
        for (int i = 0; i < 10; ++i) {
            m_pp->travarColuna(i, true);
            m_pp->definirAlinhamento(i, i == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (i > 1)
                m_pp->definirFormato(i, [](const QVariant& v) {
                    return v.isNull() ? QString() : formatarValor(v.toDouble());
                });
        }
        definirFormatoAliquota(m_pp, 1);
    }
    // The detail recordset is loaded into whichever grid is visible.
    abrirResumo(e, r.consultaDetalhe, r.porServico() ? m_pp : m_geral, r.naoNumero);

    c(&e, "txtTotalFaturado")->setText(r.totalFaturado.texto());
    c(&e, "txtISSRetidoTerceiros")->setText(r.issRetidoTerceiros.texto());
    c(&e, "txtBaseCalculoTotal")->setText(r.baseCalculoTotal.texto());
    c(&e, "txtImpostoDevido")->setText(r.impostoDevido.texto());
    // These boxes receive a tip only when a value read by the summary is no number; otherwise
    // their tips are cleared.
    mostrarNaoNumero(e, {"txtTotalFaturado", "txtISSRetidoTerceiros", "txtBaseCalculoTotal", "txtCompensarISS",
                         "txtImpostoDevido"},
                     r.naoNumero);
}

void AreaResumoISSProprio::preencherUniProfissional(frmDecDeclaracao& e, const ResumoISSProprio& r) {
    c<QGroupBox>(&e, "fraUniProfissionais")->show();
    c<VisaoGrade>(&e, "tdbResumoServicosGerais")->hide();
    c<VisaoGrade>(&e, "tdbResumoPP")->hide();
    c<QLabel>(&e, "lblDetalhamento")->show();
    c<QGroupBox>(&e, "FraEmissaoDAM")->show();
    // The block runs only when no load is already under way, and it raises blnCarregando itself so
    // that the calls inside it do not run it again.
    if (!e.blnCarregando) {
        e.blnCarregando = true;
        e.ConfigurarBarraArea();
        // What the user types in the count box; a stored text longer than
        // that widens it below, for that declaration only.
        c(&e, "txtnuProfissionais")->setMaxLength(contagem_profissionais::kAlgarismos);
        // While professionals are being inserted, the area is cleared and opened for editing, and
        // the method returns before the boxes below are set or blnCarregando is lowered.
        if (e.blnInserindoProfissionais) {
            e.LimparArea();
            e.HabilitarEdicaoArea(true);
            return;
        }
        // With no stored row, the area is cleared and closed. blnCarregando is raised again after
        // these calls for the filling that follows.
        if (e.rsProfissionais.isEmpty()) {
            e.LimparArea();
            e.HabilitarEdicaoArea(false);
            e.blnCarregando = true;
        } else {
            e.HabilitarEdicaoArea(true);
            e.blnCarregando = true;
            const QVariant nu = e.rsProfissionais.value(0, QStringLiteral("nuProfissionaisHabilitados"));
            // As stored, in any form (a text "2,5" the column kept as text),
            // and whole: a stored text longer than the box takes widens it
            // for that text, so the box never shows another number.
            QLineEdit* caixaNu = c(&e, "txtnuProfissionais");
            // The stored value is shown as text, and the limit is the larger of kAlgarismos and
            // that text's length. A stored text one character longer than kAlgarismos therefore
            // raises the limit by one, so the text is not cut short.
            const QString textoNu = nu.isNull() ? QString() : numero_inteiro::textoContagem(nu);
            caixaNu->setMaxLength(
                std::max(contagem_profissionais::kAlgarismos, static_cast<int>(textoNu.size())));
            caixaNu->setText(textoNu);
            c(&e, "txtValorProfissional")
                ->setText(valorPorProfissional(banco(), e.PaaRef, numero_inteiro::contagemArmazenada(nu).value_or(0.0)));
            const double vlISS = e.rsProfissionais.value(0, QStringLiteral("vlISS")).toDouble();
            c(&e, "txtISSProprioSU")->setText(formatarNumero(vlISS, QStringLiteral("#,###,##0.#0")));
        }
    }
    // The two boxes the user types show what is stored, so a save that
    // does not touch them keeps it.
    auto armazenado = [&e](const char* coluna, const CaixaResumo& soma) {
        const QVariant v = e.rsDeclaracao.isEmpty() ? QVariant() : e.rsDeclaracao.value(QString::fromLatin1(coluna));
        return v.isNull() ? soma.texto() : valor_monetario::textoCaixa(v.toDouble());
    };
    c(&e, "txtTotalFaturado")->setText(armazenado("vlTotalFaturado", r.totalFaturado));
    c(&e, "txtBaseCalculoTotal")->setText(r.baseCalculoTotal.texto());
    c(&e, "txtISSRetidoTerceiros")->setText(armazenado("vlReceitaSujeitoRetencao", r.issRetidoTerceiros));
    c(&e, "txtImpostoDevido")->setText(r.impostoDevido.texto());
    e.blnCarregando = false;
}

// For a declaration that is not uni-professional, nothing is touched and the result is true. An
// unreadable count warns and returns false with the boxes unchanged. Otherwise the count box is
// rewritten with the calculated profissionais text.
bool AreaResumoISSProprio::CalcularISSUniProfissional(frmDecDeclaracao& e) {
    if (e.tipoDeclaracaoArmazenado() != TipoServicoPrestado::Uniprofissional) return true;
    QLineEdit* nu = c(&e, "txtnuProfissionais");
    const BandaUniProfissional b = calcularBandaUniProfissional(banco(), e.PaaRef, nu->text());
    if (!b.numero) {
        aviso(QStringLiteral("Formato de número incorreto no Número de Profissionais Habilitados."));
        return false;
    }
    const bool antes = e.blnCarregando;
    // The rewrites run under blnCarregando, restored afterwards, so writing the results is not
    // taken for the user's change.
    e.blnCarregando = true;
    nu->setText(b.profissionais);
    // "ISS Próprio Devido" stays the month's (its own ISS less the
    // compensations): a count not yet saved is no figure a slip charges.
    c(&e, "txtISSProprioSU")->setText(b.iss);
    c(&e, "txtValorProfissional")->setText(b.valorProfissional);
    e.blnCarregando = antes;
    return true;
}

// Each opening returns the slip frame to its defaults: the limit date is selected with its box
// empty and closed, and the calculated value is selected with the informed box at "0,00" and
// disabled.
void AreaResumoISSProprio::aoAbrir(frmDecDeclaracao& e) {
    selecionarLimite(e, "optDataPag", "txtDtPagInformada");
    c<QRadioButton>(&e, "optBaseCalculoNFEmitida")->setChecked(true);
    c(&e, "txtVlISSProprio")->setText(QStringLiteral("0,00"));
    c(&e, "txtVlISSProprio")->setEnabled(false);
}

// Builds the own-ISS request from the page and hands it to emitirGuia.
void AreaResumoISSProprio::emitir(frmDecDeclaracao& e) { emitirGuia(e, pedidoDe(e, true)); }

// ---- withheld ISS ------------------------------------------------------------------

void AreaResumoISSRetido::montar(frmDecDeclaracao& editor, QGroupBox* frame) {
    // Same layout as the own page without the uni-professional part. The rate column shows at
    // least 2 decimals here instead of 1.
    QGridLayout* g = conteudo(frame);
    QWidget* p = g->parentWidget();
    auto* esquerda = new QWidget(p);
    auto* l = new QGridLayout(esquerda);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(legenda(esquerda, QStringLiteral("Total Notas Recebidas:")), 0, 0);
    l->addWidget(caixaResumo(esquerda, "txtTotalNotasRecebidas"), 0, 1, Qt::AlignLeft);
    l->addWidget(legenda(esquerda, QStringLiteral("Base Cálculo Total ISS Retido:")), 1, 0);
    l->addWidget(caixaResumo(esquerda, "txtTotalBaseCalculoISSRetido"), 1, 1, Qt::AlignLeft);
    l->addWidget(rotulo(esquerda, QStringLiteral("Detalhamento da Base de Cálculo do ISS Retido:"),
                        "lblDetalhamentoISSRetido"),
                 2, 0, 1, 2);
    m_dono = std::make_unique<GradeResumo>(editor);
    // No prefixes are used here, so every value shows as stored, negatives included.
    m_dono->colunas = {"pcAliquotaISS", "vlBaseCalculoTotal", "vlISSRetidoTotal"};
    m_grade = gradeResumo(esquerda, "tdbISSRetido", *m_dono,
                          {QStringLiteral("Aliquota(%)"), QStringLiteral("Base de Cálculo"), QStringLiteral("ISS Retido")},
                          2);
    l->addWidget(c<VisaoGrade>(esquerda, "tdbISSRetido"), 3, 0, 1, 2);
    l->addWidget(legenda(esquerda, QStringLiteral("ISS Retido Devido:")), 4, 0);
    l->addWidget(caixaResumo(esquerda, "txtISSRetidoDevido", true), 4, 1, Qt::AlignLeft);
    l->setRowStretch(5, 1);
    g->addWidget(esquerda, 0, 0);
    QGroupBox* dam = frameGuia(p, "FraEmissaoDAMRetido", "optISSRetCalculado",
                               QStringLiteral("Valor do ISS Retido Devido calculado."), "optISSRetInformado",
                               QStringLiteral("Valor do ISS Retido Devido Informado:"), "txtISSRetInformado",
                               "optDataPagISSRetido", "optDataPagInfISSRetido", "txtDtPagISSRetido",
                               "cmdEmitirDamIssRetido");
    dam->setFixedWidth(368);
    g->addWidget(dam, 0, 1, Qt::AlignTop);
    g->setColumnStretch(0, 1);
    auto* informado = c(dam, "txtISSRetInformado");
    // Choosing the informed value opens the box, focuses it and empties it for typing.
    QObject::connect(c<QRadioButton>(dam, "optISSRetInformado"), &QRadioButton::toggled, informado,
                     [informado](bool on) {
                         if (!on) return;
                         informado->setEnabled(true);
                         informado->setFocus();
                         informado->clear();
                     });
    // Returning to the calculated value rewrites the informed box to "0,00" and closes it.
    QObject::connect(c<QRadioButton>(dam, "optISSRetCalculado"), &QRadioButton::toggled, informado,
                     [informado](bool on) {
                         if (!on) return;
                         informado->setText(QStringLiteral("0,00"));
                         informado->setEnabled(false);
                     });
    QObject::connect(c<QPushButton>(dam, "cmdEmitirDamIssRetido"), &QPushButton::clicked, &editor,
                     [this, &editor] { executarProtegido([&] { emitir(editor); }); });
}

// The detail comes from the stored query "ResumoISSRetido". The three boxes are then written, and
// the no-number tips are refreshed with the same verdict.
void AreaResumoISSRetido::PreencherRegistro(frmDecDeclaracao& e) {
    e.ConfigurarBarraArea();
    const ResumoISSRetido r = calcularResumoISSRetido(banco(), e.chaveDeclaracao());
    abrirResumo(e, QStringLiteral("ResumoISSRetido"), m_grade, r.naoNumero);
    c(&e, "txtTotalNotasRecebidas")->setText(r.totalNotasRecebidas.texto());
    c(&e, "txtTotalBaseCalculoISSRetido")->setText(r.baseCalculoISSRetido.texto());
    c(&e, "txtISSRetidoDevido")->setText(r.issRetidoDevido.texto());
    mostrarNaoNumero(e, {"txtTotalNotasRecebidas", "txtTotalBaseCalculoISSRetido", "txtISSRetidoDevido"},
                     r.naoNumero);
}

// The withheld page resets its slip frame the same way the own page does.
void AreaResumoISSRetido::aoAbrir(frmDecDeclaracao& e) {
    selecionarLimite(e, "optDataPagISSRetido", "txtDtPagISSRetido");
    auto* calc = c<QRadioButton>(&e, "optISSRetCalculado");
    calc->setChecked(true);
    c(&e, "txtISSRetInformado")->setText(QStringLiteral("0,00"));
    c(&e, "txtISSRetInformado")->setEnabled(false);
}

// Builds the withheld-ISS request from the page and hands it to emitirGuia.
void AreaResumoISSRetido::emitir(frmDecDeclaracao& e) { emitirGuia(e, pedidoDe(e, false)); }

}  // namespace kvo
