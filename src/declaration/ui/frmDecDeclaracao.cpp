// Opening, loading and closing of the declaration editor, and its tabs and
// sub-area buttons.

#include "declaration/ui/frmDecDeclaracao.h"

#include "core/rules/ContagemProfissionais.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/sessao/Formularios.h"
#include "core/db/BancoDados.h"
#include "core/db/ContagemRegistros.h"
#include "core/rules/AtividadesAliquotas.h"
#include "core/ui/Combos.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/JanelaPrincipal.h"
#include "declaration/ExibicaoAreas.h"
#include "declaration/GravacaoProfissionais.h"
#include "declaration/ui/AreasResumo.h"
#include "declaration/ui/RecibosRetencaoTomados.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace kvo {

// The activity code of a contributor that has exactly one activity; cmdDadosFiscais_Click sets it
// each time, empty when there are none or several.
QString GcdAtividadePadrao;

namespace {

// The object name under which the editor is registered and found again when already open.
const QString kNome = QStringLiteral("frmDecDeclaracao");

// Finds a descendant by object name; T defaults to QPushButton and the result is null when no such
// widget exists.
template <class T = QPushButton> T* filho(const QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}

// The caption of a tab or sub-area button in normal case (the bold one shows
// it in capitals).
const std::map<QString, QString>& legendas() {
    // Keyed by button object name; aplicarLegendas walks every entry and skips names with no
    // button.
    static const std::map<QString, QString> m = {
        {QStringLiteral("cmdDadosCadastrais"), QStringLiteral("Dados Cadastrais")},
        {QStringLiteral("cmdDadosFiscais"), QStringLiteral("Dados Fiscais")},
        {QStringLiteral("cmdResumo"), QStringLiteral("Resumo")},
        {QStringLiteral("cmdContribuinte"), QStringLiteral("Contribuinte")},
        {QStringLiteral("cmdResponsaveis"), QStringLiteral("Responsáveis pela Declaração")},
        {QStringLiteral("cmdNotasEmitidas"), QStringLiteral("Notas Emitidas")},
        {QStringLiteral("cmdNotasRecebidas"), QStringLiteral("Serviços Tomados")},
        {QStringLiteral("cmdCupomFiscal"), QStringLiteral("Cupons Emitidos")},
        {QStringLiteral("cmdMovimentoEconomico"), QStringLiteral("Movimento Econômico")},
        {QStringLiteral("cmdServico"), QStringLiteral("Serviço")},
        {QStringLiteral("cmdISSProprio"), QStringLiteral("ISS Próprio")},
        {QStringLiteral("cmdISSRetido"), QStringLiteral("ISS Retido")},
    };
    return m;
}

}  // namespace

frmDecDeclaracao::frmDecDeclaracao(QWidget* parent) : QWidget(parent) {
    // The layout is built first; the areas, the retention receipts and the bar are installed onto
    // it afterwards.
    montarLayout();
    instalarAreasEditor(*this);
    instalarRecibosRetencao(*this);
    ligarBarra();
    ligarDadosFiscais();
}

frmDecDeclaracao::~frmDecDeclaracao() = default;

frmDecDeclaracao* frmDecDeclaracao::carregar() {
    // An editor already open is handed back as it is, so there is never a second one.
    if (auto* aberto = qobject_cast<frmDecDeclaracao*>(formularioCarregado(kNome))) return aberto;
    // Inside the main window the editor is shown as its child; otherwise it is a stand-alone
    // window deleted on close.
    if (auto* principal = JanelaPrincipal::instancia())
        return static_cast<frmDecDeclaracao*>(principal->mostrarFilho(kNome, [] { return new frmDecDeclaracao; }));
    auto* janela = new frmDecDeclaracao;
    janela->setAttribute(Qt::WA_DeleteOnClose);
    registrarFormulario(janela);
    return janela;
}

void abrirEditorNaJanela(const Competencia& c, const ChaveContribuinte& k) {
    frmDecDeclaracao::carregar()->Exibir(c.mmRef, c.aaRef, k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito,
                                         k.nuINMBase, k.nuINMFilial);
}

void frmDecDeclaracao::Exibir(int PnuMes, int PnuAno, qint64 PnuCNPJCPFBase, int PnuCNPJCPFFilial,
                              int PnuCNPJCPFDigito, qint64 PnuINMBase, int PnuINMFilial) {
    // The whole opening runs protected; aberto is false when anything inside failed.
    const bool aberto = executarProtegido([&] {
        // Month and year are stored before the records are opened and the competence text is read.
        PmmRef = PnuMes;
        PaaRef = PnuAno;
        Database& db = banco();
        abrirRegistrosEditor(db, *this,
                             {PnuCNPJCPFBase, PnuCNPJCPFFilial, PnuCNPJCPFDigito, PnuINMBase, PnuINMFilial});
        const QString textoCompetencia = competencia().texto();
        // No contributor record: the editor opens for a new contributor, with an empty name, and
        // the rest of the loading is skipped.
        if (rsContribuinte.isEmpty()) {
            blnInserindoContribuinte = true;
            Carregar();
            filho<QLabel>(this, "lblNomeRazaoSocial")->clear();
            filho<QLabel>(this, "lblCompetencia")->setText(textoCompetencia);
            show();
            return;
        }
        blnInserindoContribuinte = false;
        Carregar();
        filho<QLabel>(this, "lblNomeRazaoSocial")->setText(rsContribuinte.text(QStringLiteral("dsRazaoSocial")));
        filho<QLabel>(this, "lblCompetencia")->setText(textoCompetencia);

        // The Simples Nacional option does not apply to financial institutions
        // and publicity firms: "Não", and the frame off. Choosing "Não" over
        // a shown "Sim" is a change the user must confirm.
        const QString tipo = rsDeclaracao.isEmpty() ? QString()
                                                    : rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
        auto* simNao = filho<QRadioButton>(this, "optSimples_0");
        auto* simSim = filho<QRadioButton>(this, "optSimples_1");
        auto* fraSimples = filho<QGroupBox>(this, "fraSimples");
        // For these two service types "Não" is forced and the whole option is disabled.
        const bool semSimples =
            codigoEm(tipo, {TipoServicoPrestado::InstituicaoFinanceira, TipoServicoPrestado::Publicidade});
        if (semSimples) simNao->setChecked(true);
        fraSimples->setEnabled(!semSimples);
        simNao->setEnabled(!semSimples);
        simSim->setEnabled(!semSimples);

        // Totals are recomputed only when a declaration record exists for the competence.
        if (!rsDeclaracao.isEmpty()) recalcularTotais(db, chaveDeclaracao(), tipo, recalculo());
        preencherOpcaoNFS(db, *this);
        show();
    });
    // An opening the database refused (another program writing to it, say)
    // was told in its box: the half-loaded window closes without storing
    // the totals again, which would only repeat that box.
    if (!aberto) {
        rsDeclaracao = Recordset();
        Fechar();
    }
}

void frmDecDeclaracao::Carregar() {
    // Runs once per opening; closeEvent resets m_carregado so the next Exibir loads again.
    if (m_carregado) return;
    m_carregado = true;
    // Inside an MDI area the sub-window gets the fixed border and is put at the top-left; a
    // stand-alone editor is moved instead.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // A fixed border without minimise and maximise boxes.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->move(0, 0);
    } else {
        move(0, 0);
    }
    AtualizarMenuPrincipal(this, true);
    // The import button is shown only by the Dados Fiscais tab.
    filho(this, "cmdImportarDocumento")->hide();
    FstAtualizaCNAE = false;
    Database& db = banco();
    rsAliquota = db.query(QStringLiteral("SELECT * FROM Aliquota"));

    // For a uni-professional declaration the professionals are read and, if
    // verificarUniProfissional finds a correction, it is stored, the list reread and the user
    // told.
    if (!rsDeclaracao.isEmpty() &&
        rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed() == TipoServicoPrestado::Uniprofissional) {
        rsProfissionais = db.query(QStringLiteral("SELECT * FROM ProfissionaisHabilitados WHERE ") +
                                       ChaveDeclaracao::filtro(),
                                   chaveDeclaracao().valores());
        AtualizarRecordCount(rsProfissionais);
        if (auto correcao = verificarUniProfissional(db, chaveDeclaracao())) {
            gravarCorrecaoUniProfissional(db, chaveDeclaracao(), *correcao, recalculo());
            rsProfissionais.requery();
            aviso(mensagemCorrecaoUniProfissional());
        }
    } else if (!rsDeclaracao.isEmpty()) {
        // Any other existing declaration is checked for a professionals count its type does not
        // use.
        ExcluirContagemSemUso();
    }

    // The editor always opens on Dados Cadastrais, Contribuinte.
    cmdDadosCadastrais_Click();

    Recordset qualificacoes = db.query(QStringLiteral("SELECT * FROM Qualificacao"));
    auto* cmbQualificacao = filho<QComboBox>(this, "cmbQualificacao");
    const bool antes = blnCarregando;
    // blnCarregando is raised while the combo is refilled; index -1 leaves no qualification
    // chosen.
    blnCarregando = true;
    cmbQualificacao->clear();
    for (int i = 0; i < qualificacoes.recordCount(); ++i)
        cmbQualificacao->addItem(qualificacoes.value(i, QStringLiteral("dsQualificacao")).toString(),
                                 qualificacoes.value(i, QStringLiteral("cdQualificacao")).toInt());
    cmbQualificacao->setCurrentIndex(-1);
    blnCarregando = antes;
    blnCarregando = false;
}

// Returns true when there is nothing to remove or it was removed, false when the user says No.
bool frmDecDeclaracao::ExcluirContagemSemUso() {
    const QString tipo = tipoDeclaracaoArmazenado();
    if (contagem_profissionais::tipoMostraContagem(tipo)) return true;
    Database& db = banco();
    const auto contagem = contagemRecusada(db, chaveDeclaracao());
    if (!contagem) return true;
    if (msgBox(contagem_profissionais::perguntaExcluir(*contagem, tipo), Icone::Pergunta, Botoes::SimNao) !=
        Resposta::Sim)
        return false;
    // Qualified call to the namespace function of the same name, which does the delete.
    kvo::ExcluirContagemSemUso(db, chaveDeclaracao());
    return true;
}

void frmDecDeclaracao::closeEvent(QCloseEvent* evento) {
    // A pending edit keeps the editor open.
    if (emConfirmacao()) {
        // The window may stand behind another: it comes to the front to say so.
        trazerParaFrente(*this);
        aviso(QStringLiteral("Confirme ou Cancele a Operação."));
        evento->ignore();
        return;
    }
    // The issued-documents window of a service reads the editor's answers:
    // it closes first, and a pending edit there keeps both open.
    if (auto* documentos = frmNotaFiscalEmitida::aberta()) {
        auto* sub = qobject_cast<QMdiSubWindow*>(documentos->parentWidget());
        // Closing the issued-documents window may be refused by its own pending edit; the editor
        // then stays open too.
        if (!(sub ? sub->close() : documentos->close())) {
            evento->ignore();
            return;
        }
    }
    // The stored totals follow what was saved; a failure is reported and the
    // window closes all the same.
    if (!rsDeclaracao.isEmpty())
        executarProtegido([this] {
            recalcularTotais(banco(), chaveDeclaracao(),
                             rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed(), recalculo());
        });
    // Records dropped, menu released and m_carregado cleared, so reopening starts from Carregar.
    rsDeclaracao = Recordset();
    rsContribuinte = Recordset();
    if (m_carregado) AtualizarMenuPrincipal(this, false);
    m_carregado = false;
    evento->accept();
}

void frmDecDeclaracao::Fechar() {
    // In an MDI area the sub-window is closed, which takes the frame along with the editor.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

// ---- areas --------------------------------------------------------------

AreaEditor* frmDecDeclaracao::area(Area a) const {
    // Null when no area of that kind was installed.
    auto it = m_areas.find(a);
    return it == m_areas.end() ? nullptr : it->second.get();
}

// Looked up through the name in AreaAtual; null when the name matches no area.
AreaEditor* frmDecDeclaracao::areaAtual() const {
    const auto a = areaPeloNome(AreaAtual);
    return a ? area(*a) : nullptr;
}

void frmDecDeclaracao::definirArea(std::unique_ptr<AreaEditor> nova) {
    const Area a = nova->area();
    // m_frames.at throws std::out_of_range when the area has no frame; installing the same area
    // twice replaces and destroys the first.
    nova->montar(*this, m_frames.at(a));
    m_areas[a] = std::move(nova);
    linhaBaseNoFimDoTab();
}

// An area is built after the window's bottom row: Tab would reach its
// controls only after Fechar and Ajuda. The bottom row goes back to the end
// of the order, so Tab reads the window top to bottom.
void frmDecDeclaracao::linhaBaseNoFimDoTab() {
    QList<QWidget*> base;
    for (const char* nome : {"cmdImportarDocumento", "cmdObservacao", "cmdFechar", "cmdAjuda"})
        if (auto* b = findChild<QWidget*>(QString::fromLatin1(nome), Qt::FindDirectChildrenOnly)) base << b;
    QWidget* ultimo = nullptr;
    int passos = 0;
    // Finds the last focusable descendant outside the bottom row; the step cap stops the walk if
    // the chain never returns to the window.
    for (QWidget* w = nextInFocusChain(); w && w != this && passos < 100000; w = w->nextInFocusChain(), ++passos)
        if (isAncestorOf(w) && !base.contains(w)) ultimo = w;
    if (!ultimo) return;
    // Chains the bottom-row buttons after it in the listed order.
    for (QWidget* b : base) {
        setTabOrder(ultimo, b);
        ultimo = b;
    }
}

QGroupBox* frmDecDeclaracao::frameArea(Area a) const { return m_frames.at(a); }

void frmDecDeclaracao::mostrarSomenteFrame(Area a) {
    // Hides every area frame but the given one, and records its name as the current area.
    for (auto& [area, frame] : m_frames) frame->setVisible(area == a);
    AreaAtual = nomeArea(a);
}

void frmDecDeclaracao::aplicarLegendas(QPushButton* aba, QPushButton* subArea) {
    // A null argument keeps the tab or sub-area chosen before.
    if (aba) m_abaAtual = aba;
    if (subArea) m_subAreaAtual = subArea;
    for (const auto& [nome, legenda] : legendas()) {
        auto* b = findChild<QPushButton*>(nome);
        if (!b) continue;
        const bool atual = b == m_abaAtual || b == m_subAreaAtual;
        QString texto = atual ? legenda.toUpper() : legenda;
        // Until the fiscal tab has been opened, the coupon button shows "Cupom Fiscal" instead of
        // its normal caption.
        if (!atual && nome == QLatin1String("cmdCupomFiscal") && !m_abriuAbaFiscal) texto = QStringLiteral("Cupom Fiscal");
        b->setText(texto);
        QFont f = font();
        f.setBold(atual);
        f.setItalic(!atual);
        // A caption in capitals and bold can be wider than its button: a
        // smaller size keeps it whole.
        const int livre = b->width() - 8;
        // Steps down by 0.5 point: a 9-point caption too wide by a little becomes 8.5, then 8, and
        // so on, stopping at 6 even if still too wide.
        while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(texto) > livre)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        b->setFont(f);
    }
}

// The current sub-area's button text, which aplicarLegendas has put in capitals.
QString frmDecDeclaracao::subAreaAtual() const { return m_subAreaAtual ? m_subAreaAtual->text() : QString(); }

// Returns true, after the warning, when an edit waits for Confirmar or Cancelar.
bool frmDecDeclaracao::recusarEmConfirmacao(const QString& texto) {
    if (!emConfirmacao()) return false;
    aviso(texto);
    return true;
}

void frmDecDeclaracao::refazerFaixa(const std::vector<std::pair<QPushButton*, int>>& botoes, int largura) {
    // Hides every button of the strip, then shows only those listed.
    for (auto* b : m_faixa->findChildren<QPushButton*>()) b->hide();
    for (const auto& [b, x] : botoes) {
        // Positions and width are divided by 15 in integers: 1930 puts the button at x 128, and
        // 7350 gives a 490-wide strip.
        b->move(x / 15, 0);
        b->show();
    }
    m_faixa->setFixedWidth(largura / 15);
}

// ---- "Dados Cadastrais" ---------------------------------------------------

void frmDecDeclaracao::cmdDadosCadastrais_Click() {
    if (recusarEmConfirmacao(QStringLiteral("Confirme/Cancele a operação."))) return;
    filho(this, "cmdImportarDocumento")->hide();
    filho<QLabel>(this, "lblContribuinte")->hide();
    filho<QLabel>(this, "lblNomeRazaoSocial")->hide();
    aplicarLegendas(filho(this, "cmdDadosCadastrais"), nullptr);
    refazerFaixa({{filho(this, "cmdContribuinte"), 0}, {filho(this, "cmdResponsaveis"), 1930}}, 7350);
    // The tab always opens on its first sub-area, Contribuinte.
    cmdContribuinte_Click();
}

void frmDecDeclaracao::cmdContribuinte_Click() {
    // During an edit, pressing the button of the area already shown is allowed; any other area is
    // refused.
    if (emConfirmacao() && AreaAtual != nomeArea(Area::Contribuinte)) {
        aviso(QStringLiteral("Confirme/Cancele a operação."));
        return;
    }
    filho<QLabel>(this, "lblContribuinte")->hide();
    filho<QLabel>(this, "lblNomeRazaoSocial")->hide();
    aplicarLegendas(nullptr, filho(this, "cmdContribuinte"));
    mostrarSomenteFrame(Area::Contribuinte);
    PreencherRegistro();
}

void frmDecDeclaracao::cmdResponsaveis_Click() {
    if (emConfirmacao() && AreaAtual != nomeArea(Area::Responsaveis)) {
        aviso(QStringLiteral("Confirme/Cancele a operação."));
        return;
    }
    // Responsáveis needs both a contributor and a declaration record.
    if (rsContribuinte.isEmpty() || rsDeclaracao.isEmpty()) {
        aviso(QStringLiteral("Não existem dados de Contribuinte e Declaração cadastrados para a competência em questão."));
        return;
    }
    auto* nome = filho<QLabel>(this, "lblNomeRazaoSocial");
    // The name label takes the text box's current text, not the stored name.
    nome->setText(findChild<QLineEdit*>(QStringLiteral("txtNomeRazaoSocial"))->text());
    nome->show();
    filho<QLabel>(this, "lblContribuinte")->show();
    aplicarLegendas(nullptr, filho(this, "cmdResponsaveis"));
    mostrarSomenteFrame(Area::Responsaveis);
    PreencherRegistro();
}

// ---- "Dados Fiscais" --------------------------------------------------------

void frmDecDeclaracao::cmdDadosFiscais_Click() {
    if (recusarEmConfirmacao(QStringLiteral("Confirme ou Cancele a operação."))) return;
    // Unlike Responsáveis, this tab is refused only when both records are missing.
    if (rsContribuinte.isEmpty() && rsDeclaracao.isEmpty()) {
        aviso(QStringLiteral("Não existem dados de contribuinte e declaracao cadastrados para a competência em questão."));
        return;
    }
    Database& db = banco();
    const ChaveContribuinte chave = chaveContribuinte();
    Recordset atividades =
        db.query(QStringLiteral("SELECT AEC.cdAtividade FROM AtividadeEconomicaContribuinte AEC WHERE ") +
                     ChaveContribuinte::filtro(QStringLiteral("AEC")),
                 chave.valores());
    // Any type other than NaoPrestador must have at least one activity stored.
    if (tipoContribuinte() != TipoServicoPrestado::NaoPrestador && atividades.isEmpty()) {
        aviso(QStringLiteral("Campo Atividades Prestadas é de preenchimento obrigatório."));
        return;
    }
    const ChaveDeclaracao declaracao = chaveDeclaracao();
    // Old activity codes in the declaration's documents: either an explanation for codes taken in,
    // or an offer to replace them automatically.
    if (ExisteAtividadeInativa(declaracao)) {
        // A code taken in from another computer is no old code: no automatic
        // change is offered for it, only the box that says what brings it here.
        if (const std::optional<QString> trazida = AvisoAtividadeTrazida(declaracao)) {
            msgBox(*trazida, Icone::Exclamacao);
        } else {
            const Resposta r = msgBox(
                QStringLiteral("Existem documentos fiscais cadastrados com código de Atividade Econômica antigo(CNAE 1.1). "
                               "Para enviar essa declaração é preciso que as atividades Econômicas dos documentos fiscais "
                               "cadastrados sejam alterados para um código de Atividade Atual(CNAE 2.0). Confirma essa "
                               "alteração automática?"),
                Icone::Exclamacao, Botoes::SimNao);
            if (r == Resposta::Sim)
                SubstituirAtividadesInativas(declaracao);
            else
                msgBox(QStringLiteral("Para enviar uma retificadora dessa declaração será nescessário a alteração da "
                                      "Atividade Econômica dos documentos fiscais emitidos."),
                       Icone::Informacao);
        }
    }
    // For the competences listed here the flag is set without a query; otherwise it is true when
    // any activity code of the contributor starts with "84".
    if (PaaRef == 2003 || (PaaRef == 2004 && PmmRef < 6)) {
        FstPossuiAtividadeCNAE84 = true;
    } else {
        FstPossuiAtividadeCNAE84 = !db.query(QStringLiteral("SELECT 1 FROM AtividadeEconomicaContribuinte AEC WHERE ") +
                                                 ChaveContribuinte::filtro(QStringLiteral("AEC")) +
                                                 QStringLiteral(" AND substr(cdAtividade, 1, 2) = '84'"),
                                             chave.valores())
                                        .isEmpty();
    }
    const QString tipoDecl = rsDeclaracao.isEmpty() ? QString()
                                                    : rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
    // Decided from the stored type and the Simples "Sim" button; on Yes both coupon and invoice
    // rates are zeroed.
    if (CupomSemAliquota(tipoDecl, filho<QRadioButton>(this, "optSimples_1")->isChecked()) &&
        ExisteAliquotaInformada(declaracao, tipoContribuinte())) {
        const Resposta r = msgBox(
            QStringLiteral("Existem Documentos Fiscais de Cupons Emitidos com Alíquotas inválidas para optantes do "
                           "Simples Nacional. Aliquota deve ser Zero para Optantes do simples Nacional. Para enviar "
                           "essa declaração é preciso que as alíquotas sejam alteradas. Confirma essa alteração "
                           "automática?"),
            Icone::Exclamacao, Botoes::SimNao);
        if (r == Resposta::Sim) {
            ZerarAliquotaCupons(declaracao);
            ZerarAliquotaNotas(declaracao);
        } else {
            msgBox(QStringLiteral("Para enviar uma retificadora dessa declaração será nescessário a alteração dos "
                                  "documentos Cupons Emitidos."),
                   Icone::Informacao);
        }
    }
    GcdAtividadePadrao = atividades.recordCount() == 1 ? atividades.value(0, QStringLiteral("cdAtividade")).toString()
                                                       : QString();
    filho<QLabel>(this, "lblNomeRazaoSocial")->setText(findChild<QLineEdit*>(QStringLiteral("txtNomeRazaoSocial"))->text());
    // The type for configuring the tab comes from the combo's current selection, not the stored
    // declaration.
    const int indice = findChild<QComboBox*>(QStringLiteral("cmbTipoServicoPrestado"))->currentIndex();
    const QString tipo = codigoTipoServico(indice);
    aplicarLegendas(filho(this, "cmdDadosFiscais"), nullptr);
    ConfigurarDadosFiscais(tipo);
    // The import button appears for every non-empty type except construction and publicity.
    if (!tipo.isEmpty() && !codigoEm(tipo, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade}))
        filho(this, "cmdImportarDocumento")->show();
    filho<QLabel>(this, "lblContribuinte")->show();
    filho<QLabel>(this, "lblNomeRazaoSocial")->show();
    aplicarLegendas(filho(this, "cmdDadosFiscais"), nullptr);
}

// ---- "Resumo" ----------------------------------------------------------------

void frmDecDeclaracao::cmdResumo_Click() {
    if (recusarEmConfirmacao(QStringLiteral("Confirme ou Cancele a operação."))) return;
    if (rsContribuinte.isEmpty() && rsDeclaracao.isEmpty()) {
        aviso(QStringLiteral("Não existem dados de contribuinte e declaracao cadastrados para a competência em questão."));
        return;
    }
    filho(this, "cmdImportarDocumento")->hide();
    filho<QLabel>(this, "lblContribuinte")->show();
    filho<QLabel>(this, "lblNomeRazaoSocial")->show();
    aplicarLegendas(filho(this, "cmdResumo"), nullptr);
    // A non-provider declaration shows only the retained-ISS summary; other types show both,
    // opening on ISS Próprio.
    if (rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed() == TipoServicoPrestado::NaoPrestador) {
        refazerFaixa({{filho(this, "cmdISSRetido"), 0}}, 2115);
        cmdISSRetido_Click();
    } else {
        refazerFaixa({{filho(this, "cmdISSProprio"), 0}, {filho(this, "cmdISSRetido"), 1940}}, 4050);
        cmdISSProprio_Click();
    }
}

void frmDecDeclaracao::cmdISSProprio_Click() {
    if (emConfirmacao() && AreaAtual != nomeArea(Area::ResumoISSProprio)) {
        aviso(QStringLiteral("Confirme/Cancele a operação."));
        return;
    }
    // Pressed again while its summary is shown: nothing changes (a typed
    // payment date stays).
    if (AreaAtual == nomeArea(Area::ResumoISSProprio)) return;
    if (rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed() ==
        TipoServicoPrestado::Uniprofissional) {
        // For a uni-professional declaration the professionals are reread so the summary counts
        // what is stored now.
        rsProfissionais = banco().query(QStringLiteral("SELECT * FROM ProfissionaisHabilitados WHERE ") +
                                            ChaveDeclaracao::filtro(),
                                        chaveDeclaracao().valores());
        AtualizarRecordCount(rsProfissionais);
    }
    aplicarLegendas(nullptr, filho(this, "cmdISSProprio"));
    mostrarSomenteFrame(Area::ResumoISSProprio);
    // The typed amounts are boxes of the user only for a uni-professional
    // declaration.
    const bool su = tipoDeclaracaoArmazenado() == TipoServicoPrestado::Uniprofissional;
    for (const char* nome : {"txtTotalFaturado", "txtISSRetidoTerceiros"})
        if (auto* caixa = findChild<QLineEdit*>(QString::fromLatin1(nome))) caixa->setEnabled(su);
    PreencherRegistro();
    // The summary's own opening step runs after the area is filled.
    if (auto* resumo = dynamic_cast<AreaResumoISSProprio*>(area(Area::ResumoISSProprio))) resumo->aoAbrir(*this);
}

void frmDecDeclaracao::cmdISSRetido_Click() {
    // Unlike ISS Próprio, pressing this again while shown refills the area.
    if (emConfirmacao() && AreaAtual != nomeArea(Area::ResumoISSRetido)) {
        aviso(QStringLiteral("Confirme/Cancele a operação."));
        return;
    }
    aplicarLegendas(nullptr, filho(this, "cmdISSRetido"));
    mostrarSomenteFrame(Area::ResumoISSRetido);
    PreencherRegistro();
    if (auto* resumo = dynamic_cast<AreaResumoISSRetido*>(area(Area::ResumoISSRetido))) resumo->aoAbrir(*this);
}

}  // namespace kvo
