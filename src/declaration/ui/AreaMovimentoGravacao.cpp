#include "declaration/ui/AreaMovimentoGravacao.h"

#include "core/db/BancoDados.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/Aliquota.h"
#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/ValorMonetario.h"
#include "declaration/DadosFiscais.h"
#include "declaration/MovimentoEconomico.h"
#include "declaration/MovimentoEducacao.h"
#include "declaration/TotaisMes.h"
#include "declaration/ui/ControlesArea.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Protegido.h"
#include "platform/Win1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace kvo {

namespace {

template <class T = QLineEdit> T* c(const QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}


// Writes into a box as the program, not as the user: no edit starts.
void escreverPrograma(frmDecDeclaracao& e, QLineEdit* caixa, const QString& texto) {
    const bool antes = e.blnCarregando;
    e.blnCarregando = true;
    caixa->setText(texto);
    e.blnCarregando = antes;
}

// An amount or rate box: emptied on entry when it shows the empty value
// ("0,00", "0,0"); on leaving, its text (empty counting as 0) rewritten in
// its format and the area recomputed, or the box's warning when it is not a
// number (the text then stays as typed). A rate list takes and loses the
// focus itself (its text box only hears of it through the list), and a rate
// picked from the list counts as the box left.
class CaixaValor : public QObject {
public:
    CaixaValor(frmDecDeclaracao& e, QLineEdit* caixa, QWidget* foco, const char* vazio,
               std::function<QString(double)> formatar, QString mensagem, std::function<void()> recalcular)
        : QObject(caixa),
          m_e(e),
          m_caixa(caixa),
          m_vazio(QString::fromLatin1(vazio)),
          m_formatar(std::move(formatar)),
          m_mensagem(std::move(mensagem)),
          m_recalcular(std::move(recalcular)) {
        foco->installEventFilter(this);
    }

    // An amount box (`legenda` its caption) takes what the amount's
    // definition takes: anything else is refused with its box and stays as
    // typed, never cut to the box's length nor rounded.
    void quantia(QString legenda) { m_legenda = std::move(legenda); }

    // False when the box refused its text (its warning shown).
    bool sair() {
        // An amount box reads by the amount's definition, the rate list by
        // the rate's (blank is 0 for both).
        const std::optional<double> lido =
            !m_legenda.isEmpty() || m_caixa->text().trimmed().isEmpty()
                ? valor_monetario::lerTexto(m_caixa->text())
                : aliquota::ler(m_caixa->text());
        if (!lido) {
            msgBox(m_mensagem, Icone::Exclamacao);
            return false;
        }
        const double valor = *lido;
        if (!m_legenda.isEmpty()) {
            valor_monetario::Recusa motivo = valor_monetario::Recusa::Nenhuma;
            const auto v = valor_monetario::lerDigitado(m_caixa->text(), &motivo);
            if (!v) {
                // A box the user has not typed in shows the stored amount (a
                // third decimal an earlier version stored): left as it is.
                if (!m_caixa->isModified()) return true;
                msgBox(valor_monetario::mensagemRecusa(m_legenda, m_caixa->text(), motivo), Icone::Exclamacao);
                return false;
            }
            escreverPrograma(m_e, m_caixa, valor_monetario::textoCaixa(*v));
            m_recalcular();
            return true;
        }
        escreverPrograma(m_e, m_caixa, m_formatar(valor));
        m_recalcular();
        return true;
    }

    // The box that has the focus inside `area` is left as if the focus went
    // on (a toolbar's Confirmar takes no focus): a box emptied on entry and
    // not typed in shows its value again. False when the box refused its text.
    static bool concluirFoco(const QWidget* area) {
        QWidget* foco = QApplication::focusWidget();
        if (!foco || !area->isAncestorOf(foco)) return true;
        QObject* caixa = foco;
        if (auto* lista = qobject_cast<QComboBox*>(foco); lista && lista->lineEdit()) caixa = lista->lineEdit();
        for (QObject* filho : caixa->children())
            if (auto* valor = dynamic_cast<CaixaValor*>(filho)) return valor->sair();
        return true;
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        // A box or list destroyed with the focus loses it as a bare widget,
        // no longer the box it was: nothing of it is read then.
        if (!qobject_cast<QLineEdit*>(alvo) && !qobject_cast<QComboBox*>(alvo)) return false;
        if (evento->type() == QEvent::FocusIn) {
            if (m_caixa->text() == m_vazio) escreverPrograma(m_e, m_caixa, QString());
        } else if (evento->type() == QEvent::FocusOut) {
            // A box left for a menu, a list's drop-down or another window is
            // not left.
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
            if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
                executarProtegido([this] { (void)sair(); });
        }
        return false;
    }

private:
    frmDecDeclaracao& m_e;
    QLineEdit* m_caixa;
    QString m_vazio;
    std::function<QString(double)> m_formatar;
    QString m_mensagem;
    QString m_legenda;
    std::function<void()> m_recalcular;
};

// An amount box, `legenda` its caption.
void caixaValor(frmDecDeclaracao& e, QLineEdit* caixa, const char* legenda, const char* mensagem,
                std::function<void()> recalcular) {
    aceitarDecimal(caixa);
    auto* valor = new CaixaValor(e, caixa, caixa, "0,00", [](double v) { return valor_monetario::textoCaixa(v); },
                                 QString::fromUtf8(mensagem), std::move(recalcular));
    valor->quantia(QString::fromUtf8(legenda));
}

// The rate list: its text box is emptied and left as an amount box is, the
// list's own focus standing for the box's; it reads and shows a rate as a
// rate box does; a value picked from the list is left at once.
void listaValor(frmDecDeclaracao& e, QComboBox* lista, const char* mensagem, std::function<void()> recalcular) {
    // The list takes what the rate's definition reads (aceitarAliquota).
    QLineEdit* caixa = lista->lineEdit();
    auto* valor = new CaixaValor(e, caixa, lista, "0,0", [](double v) { return aliquota::texto(v); },
                                 QString::fromUtf8(mensagem), std::move(recalcular));
    QObject::connect(lista, &QComboBox::activated, valor,
                     [valor] { executarProtegido([valor] { (void)valor->sair(); }); });
}

bool sim(const QWidget* w, const char* opcao) {
    auto* o = w->findChild<QRadioButton*>(QString::fromLatin1(opcao) + QStringLiteral("_1"));
    return o && o->isChecked();
}

// The row shown by the area, for an alteration; nothing while inserting.
std::optional<qint64> sequenciaAtual(const frmDecDeclaracao& e) {
    const Recordset& rs = e.rsMovimentoEconomico;
    if (e.blnInserindoMovimento || rs.isEmpty() || rs.bof() || rs.eof()) return std::nullopt;
    return rs.integer(QStringLiteral("sqMovimentoEconomico"));
}

// The rate of the row shown, for an alteration; Null while inserting.
QVariant aliquotaGravada(const frmDecDeclaracao& e) {
    if (!sequenciaAtual(e)) return {};
    return e.rsMovimentoEconomico.value(QStringLiteral("pcAliquotaISS"));
}

// An amount of the row shown, for an alteration; Null while inserting.
QVariant valorGravado(const frmDecDeclaracao& e, const char* coluna) {
    if (!sequenciaAtual(e)) return {};
    return e.rsMovimentoEconomico.value(QString::fromLatin1(coluna));
}

// The declaration's movement rows again, the written one current.
void reabrirMovimentos(frmDecDeclaracao& e, qint64 sq) {
    e.rsMovimentoEconomico = abrirMovimentosEconomicos(banco(), e.chaveDeclaracao());
    Recordset& rs = e.rsMovimentoEconomico;
    rs.moveFirst();
    for (int i = 0; i < rs.recordCount(); ++i)
        if (rs.value(i, QStringLiteral("sqMovimentoEconomico")).toLongLong() == sq) rs.setAbsolutePosition(i);
}

// Writes the movement row (`gravar` answers its sequence) with the
// declaration's totals recomputed, in one transaction: a row that would take
// a month's total past what the files carry is refused with its box naming
// it (`movimento`), and nothing of it stays.
std::optional<qint64> gravarMovimentoDentroDoMes(frmDecDeclaracao& e, const QString& movimento,
                                                 const std::function<qint64()>& gravar) {
    return gravarDentroDoMes(banco(), e.chaveDeclaracao(), movimento, [&]() -> std::optional<qint64> {
        const qint64 sq = gravar();
        e.recalculo().declaracao(e.chaveDeclaracao(), e.tipoDeclaracaoArmazenado());
        return sq;
    });
}

bool recusar(frmDecDeclaracao& e, const std::optional<RecusaArea>& recusa) {
    if (!recusa) return false;
    msgBox(recusa->mensagem, Icone::Exclamacao);
    if (recusa->cancelar) e.CancelarOperacao();
    return true;
}

// ---- general movement ----

CamposMovimento camposMovimento(const frmDecDeclaracao& e) {
    CamposMovimento m;
    m.receita = c(&e, "txtReceita")->text();
    m.receitaSujeitaRetencao = c(&e, "txtReceitaSujeitaRetencao")->text();
    m.receitaTributavel = c(&e, "txtReceitaISSProprio")->text();
    m.aliquota = c<QComboBox>(&e, "cmbAliquota")->currentText();
    m.aliquotaGravada = aliquotaGravada(e);
    m.receitaGravada = valorGravado(e, "vlMesAtual");
    m.sujeitaGravada = valorGravado(e, "vlReceitaSujeitoRetencao");
    m.estimativa = c<QCheckBox>(&e, "chkEstimativaMovEconomico")->isChecked();
    auto* atividades = c<QComboBox>(&e, "cmbAtividadesPrestadas");
    m.cdAtividade = atividades->currentIndex() < 0 ? -1 : atividades->currentData().toLongLong();
    return m;
}

// A chosen activity that is no longer active is refused at once.
void atividadeEscolhida(frmDecDeclaracao& e, int indice) {
    auto* atividades = c<QComboBox>(&e, "cmbAtividadesPrestadas");
    if (indice < 0) return;
    const qint64 codigo = atividades->itemData(indice).toLongLong();
    if (codigo <= 0 || !AtividadeInativa(banco(), codigo)) return;
    msgBox(QStringLiteral("Atividade Inativa. Existe uma Atividade Econômica substituta: ") +
               AtividadeSubstituta(banco(), codigo) +
               QStringLiteral(". Verifique se está cadastrada no cadastro de contribuinte."),
           Icone::Exclamacao);
    atividades->setCurrentIndex(0);
}

// ---- education movement ----

CamposMovimentoEducacao camposEducacao(const frmDecDeclaracao& e) {
    CamposMovimentoEducacao m;
    m.receitaMesesAnteriores = c(&e, "txtReceitaMesesAnteriores")->text();
    m.receitaAntecipada = c(&e, "txtReceitaAntecipada")->text();
    m.previsaoReceitaTotalMensal = c(&e, "txtPrevisaoReceitaTotalMensal")->text();
    m.valorTotalMensalInadimplentes = c(&e, "txtValorTotalMensalInadimplentes")->text();
    m.valorTotalMensalBolsas = c(&e, "txtValorTotalMensalBolsas")->text();
    m.valorTotalMensalDescontos = c(&e, "txtValorTotalMensalDescontos")->text();
    m.receitaAntecipadaCompetencia = c(&e, "txtReceitaAntecipadaCompetencia")->text();
    m.receitaRetencaoEducacao = c(&e, "txtReceitaRetencaoEducacao")->text();
    m.receitaTributavel = c(&e, "txtReceitaTributavel")->text();
    m.aliquota = c<QComboBox>(&e, "cmbPercentualAliquota")->currentText();
    m.aliquotaGravada = aliquotaGravada(e);
    m.anterioresGravado = valorGravado(e, "vlAtrasado");
    m.antecipadaGravado = valorGravado(e, "vlReceitaAntecipada");
    m.totalGravado = valorGravado(e, "vlMesAtual");
    m.inadimplentesGravado = valorGravado(e, "vlInadimplencia");
    m.bolsasGravado = valorGravado(e, "vlBolsaConcedida");
    m.descontosGravado = valorGravado(e, "vlDesconto");
    m.antecipadaCompetenciaGravado = valorGravado(e, "vlReceitaAntecipadaCompetencia");
    m.retencaoGravado = valorGravado(e, "vlReceitaSujeitoRetencao");
    m.imune = c<QCheckBox>(&e, "chkImune")->isChecked();
    m.conveniado = c<QCheckBox>(&e, "chkConveniadoTRZ")->isChecked();
    return m;
}

}  // namespace

// ---- the editor's recomputes ----

void frmDecDeclaracao::CalcularMovimentoEconomico() {
    const CalculoMovimento r = kvo::CalcularMovimentoEconomico(camposMovimento(*this));
    if (r.numerico) escreverPrograma(*this, c(this, "txtReceitaISSProprio"), r.receitaTributavel);
    c<QLabel>(this, "lblTotalISSMovimentoEconomico")->setText(r.totalISS);
}

void frmDecDeclaracao::CalcularMovimentoEducacao() {
    const CalculoMovimentoEducacao r = kvo::CalcularMovimentoEducacao(camposEducacao(*this));
    if (!r.calculado) return;
    if (r.numerico) escreverPrograma(*this, c(this, "txtReceitaTributavel"), r.receitaTributavel);
    c<QLabel>(this, "lblTotalISSMovimentoEducacao")->setText(r.totalISS);
}

// ---- general movement ----

void AreaMovimentoGravacao::montar(frmDecDeclaracao& e, QGroupBox* frame) {
    AreaMovimento::montar(e, frame);
    frmDecDeclaracao* ed = &e;
    auto recalcular = [ed] { ed->CalcularMovimentoEconomico(); };
    caixaValor(e, c(ed, "txtReceita"), "Receita Total na Competência",
               "Formato de número incorreto no Campo Receita Total na Competência.", recalcular);
    caixaValor(e, c(ed, "txtReceitaSujeitaRetencao"), "Receita Sujeita a Retenção",
               "Formato de número incorreto no Campo Receita Sujeita a Retenção.", recalcular);
    listaValor(e, c<QComboBox>(ed, "cmbAliquota"), "Formato de número incorreto no Campo Aliquota.", recalcular);
    auto* atividades = c<QComboBox>(ed, "cmbAtividadesPrestadas");
    QObject::connect(atividades, &QComboBox::currentIndexChanged, ed, [ed](int indice) {
        executarProtegido([ed, indice] { atividadeEscolhida(*ed, indice); });
    });
}

bool AreaMovimentoGravacao::ValidarArea(frmDecDeclaracao& e) {
    if (!CaixaValor::concluirFoco(e.frameArea(Area::MovimentoEconomico))) return false;
    SituacaoMovimento s;
    s.semMovimento = sim(&e, "optSemMovimento");
    s.tipoServico = e.tipoDeclaracaoArmazenado();
    s.simples = !e.rsDeclaracao.isEmpty() &&
                win1252::maiusculas(e.rsDeclaracao.text(QStringLiteral("flOpcaoSimplesNacional")).trimmed()) ==
                    QLatin1String("S");
    return !recusar(e, ValidarMovimentoEconomico(banco(), camposMovimento(e), s));
}

bool AreaMovimentoGravacao::GravarArea(frmDecDeclaracao& e) {
    const std::optional<qint64> sq = sequenciaAtual(e);
    const CamposMovimento campos = camposMovimento(e);
    const std::optional<qint64> gravado = gravarMovimentoDentroDoMes(
        e, descreverDocumento(QStringLiteral("o movimento econômico com Receita Total na Competência"), {},
                              valor_monetario::lerCaixa(campos.receita, campos.receitaGravada).value_or(0.0)),
        [&] {
            GravarMovimentoEconomico(banco(), e.chaveDeclaracao(), e.tipoDeclaracaoArmazenado(), campos, sq);
            return sq.value_or(1);
        });
    if (!gravado) return false;
    e.blnInserindoMovimento = false;
    reabrirMovimentos(e, *gravado);
    return true;
}

// ---- education movement ----

void AreaMovimentoEducacaoGravacao::montar(frmDecDeclaracao& e, QGroupBox* frame) {
    AreaMovimentoEducacao::montar(e, frame);
    frmDecDeclaracao* ed = &e;
    auto recalcular = [ed] { ed->CalcularMovimentoEducacao(); };
    const struct {
        const char* nome;
        const char* legenda;
        const char* mensagem;
    } caixas[] = {
        {"txtReceitaMesesAnteriores", "Receita Realizada Meses Anteriores",
         "Formato de número incorreto no Campo Receita Realizada Meses Anteriores."},
        {"txtReceitaAntecipada", "Receita Antecipada", "Formato de número incorreto no Campo Receita Antecipada."},
        {"txtPrevisaoReceitaTotalMensal", "Receita Total Mensal",
         "Formato de número incorreto no Campo Receita Total Mensal."},
        {"txtValorTotalMensalInadimplentes", "Total Mensal de Inadimplência",
         "Formato de número incorreto no Campo Total Mensal de Inadimplência."},
        {"txtValorTotalMensalBolsas", "Total Mensal de Bolsas Concedidas",
         "Formato de número incorreto no Campo Total Mensal de Bolsas Concedidas."},
        {"txtValorTotalMensalDescontos", "Total Mensal de Descontos e deduções",
         "Formato de número incorreto no Campo Total Mensal de Descontos/Deduções."},
        {"txtReceitaAntecipadaCompetencia", "Receita Antecipada Competência",
         "Formato de número incorreto no Campo Receita Antecipada."},
        {"txtReceitaRetencaoEducacao", "Receita Sujeita a Retenção",
         "Formato de número incorreto no Campo Receita Sujeita a Retenção."},
    };
    for (const auto& x : caixas) caixaValor(e, c(ed, x.nome), x.legenda, x.mensagem, recalcular);
    listaValor(e, c<QComboBox>(ed, "cmbPercentualAliquota"), "Formato de número incorreto no Campo Aliquota.",
               recalcular);
    // The two boxes act on every change, the program's included.
    QObject::connect(c<QCheckBox>(ed, "chkImune"), &QCheckBox::toggled, ed,
                     [ed] { executarProtegido([ed] { ed->chkImune_Click(); }); });
    auto* conveniado = c<QCheckBox>(ed, "chkConveniadoTRZ");
    QObject::connect(conveniado, &QCheckBox::toggled, ed,
                     [ed] { executarProtegido([ed] { ed->chkConveniadoTRZ_Click(); }); });
    // Only the user's tick is an edit: the program clears the box when the
    // Simples Nacional hides it.
    QObject::connect(conveniado, &QCheckBox::clicked, ed, [ed] { ed->MarcarAlteracao(); });
}

void AreaMovimentoEducacaoGravacao::preencher(frmDecDeclaracao& e) {
    AreaMovimentoEducacao::preencher(e);
    e.CalcularMovimentoEducacao();
}

bool AreaMovimentoEducacaoGravacao::ValidarArea(frmDecDeclaracao& e) {
    SituacaoMovimentoEducacao s;
    s.semMovimento = sim(&e, "optSemMovimento");
    s.simples = sim(&e, "optSimples");
    if (!CaixaValor::concluirFoco(e.frameArea(Area::MovimentoEconomicoEducacao))) return false;
    return !recusar(e, ValidarMovimentoEducacao(banco(), e.chaveDeclaracao(), camposEducacao(e), s, sequenciaAtual(e)));
}

bool AreaMovimentoEducacaoGravacao::GravarArea(frmDecDeclaracao& e) {
    const CamposMovimentoEducacao campos = camposEducacao(e);
    const std::optional<qint64> sq = gravarMovimentoDentroDoMes(
        e, descreverDocumento(QStringLiteral("o movimento de educação com Receita Total Mensal"), {},
                              valor_monetario::lerCaixa(campos.previsaoReceitaTotalMensal, campos.totalGravado)
                                  .value_or(0.0)),
        [&] { return GravarMovimentoEducacao(banco(), e.chaveDeclaracao(), campos, sequenciaAtual(e)); });
    if (!sq) return false;
    e.blnInserindoMovimento = false;
    reabrirMovimentos(e, *sq);
    return true;
}

QString AreaMovimentoEducacaoGravacao::contextoAposGravacao(frmDecDeclaracao& e) const {
    return ContextoMovimentoEconomico(banco(), e.chaveDeclaracao());
}

}  // namespace kvo
