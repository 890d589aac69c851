// The declared-service area's save, list handlers, client-number check and
// its buttons to the deduction map and the document import.

#include "declaration/ui/AreaServicoGravacao.h"

#include "core/db/BancoDados.h"
#include "core/rules/CodigosDeducao.h"
#include "core/rules/DocumentoPessoa.h"
#include "core/rules/Documentos.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/ValorMonetario.h"
#include "core/ui/ControlesJanela.h"
#include "declaration/AberturaMapaDeducao.h"
#include "declaration/ui/EditorDadosFiscaisJanela.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "import/ui/frmImportarDocumentosFiscais.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Protegido.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

namespace kvo {

namespace {

// Same lookup as the area's: by object name among all descendants, null when nothing matches.
template <class T = QLineEdit> T* c(const QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}

// The declaration's kind decides which of the two type lists is live: the construction list for
// ConstrucaoCivil, the publicity list otherwise.
bool construcao(const frmDecDeclaracao& e) { return e.tipoDeclaracao() == TipoServicoPrestado::ConstrucaoCivil; }

QComboBox* listaTipo(const frmDecDeclaracao& e) {
    return c<QComboBox>(&e, construcao(e) ? "cmbTipoServicoCCivil" : "cmbTipoServicoPProp");
}

// Maps the live list's index to a service code. The handlers treat an empty result, for instance
// with no item chosen, as nothing to do.
QString codigoAtual(const frmDecDeclaracao& e) {
    return codigoServicoDeclarado(e.tipoDeclaracao(), listaTipo(e)->currentIndex());
}

// True only while the cursor is on a record: the set is not empty and the cursor is past neither
// end.
bool servicoAtual(const frmDecDeclaracao& e) {
    const Recordset& s = e.rsServicoPrestado;
    return !s.isEmpty() && !s.bof() && !s.eof();
}

// A change made by the user puts the editor in its "CONFIRMACAO" context. While blnCarregando is
// set, changes made by filling the controls start no edit.
void entrarEmEdicao(frmDecDeclaracao& e) {
    if (e.blnCarregando) return;
    e.ContextoEdicao = QStringLiteral("CONFIRMACAO");
    e.AtivarContexto(e.ContextoEdicao);
}

// The entry fields of a works service; the client's two boxes can stay off.
void ligarEntrada(frmDecDeclaracao& e, bool ligar, bool cliente = true) {
    for (const char* nome : {"tsvDescServico", "txtInicio", "txtFim", "txtAlvara", "txtInscricaoImobiliaria"})
        c(&e, nome)->setEnabled(ligar);
    // The client's boxes open only when the entry opens and the client is wanted. OutrosConstrucao
    // passes cliente false.
    for (const char* nome : {"txtnuCNPJCPF", "txtRazaoSocClienteCCivil"}) c(&e, nome)->setEnabled(ligar && cliente);
    c<QGroupBox>(&e, "fraEnderecoServico")->setEnabled(ligar);
}

// The user chose a per-month kind: what a works service holds goes.
void limparEntrada(frmDecDeclaracao& e, int deducao) {
    for (const char* nome : {"tsvDescServico", "txtRazaoSocClienteCCivil", "txtnuCNPJCPF", "txtInicio", "txtFim",
                             "txtAlvara", "txtSaldoInicial", "txtInscricaoImobiliaria", "txtEndServico",
                             "txtCompServico", "txtBairroServico", "txtCEPServico", "txtNumeroServico",
                             "txtMunicipioServico"})
        c(&e, nome)->clear();
    c<QComboBox>(&e, "cmbUFServico")->setCurrentIndex(-1);
    c<QComboBox>(&e, "cmbAliquotaServico")->setEditText(QString());
    // The deduction list takes the index the caller passes. Setting it fires
    // cmbDeducaoMaterial_Click through its connection whenever the index changes.
    c<QComboBox>(&e, "cmbDeducaoMaterial")->setCurrentIndex(deducao);
}

// The buttons that need a stored service stay off while one is inserted.
void ligarBotao(frmDecDeclaracao& e, const char* nome, bool ligar) {
    c<QPushButton>(&e, nome)->setEnabled(ligar && !e.blnInserindoServico);
}

// Leaving the client's number: a valid CPF or CNPJ takes its mask; anything
// else is refused while the user edits, and the focus goes back. Focus
// moving to Cancelar or Fechar, or to another window, is let through, so the
// rule never keeps the user from abandoning the edit.
class DocumentoCliente : public QObject {
public:
    // Parented to the box, so the filter is destroyed together with it.
    DocumentoCliente(frmDecDeclaracao& e, QLineEdit* caixa) : QObject(caixa), m_e(e), m_caixa(caixa) {}

    bool eventFilter(QObject* alvo, QEvent* evento) override {
        // A box destroyed with the focus loses it as a bare widget, no longer
        // a box: nothing of it is read then.
        if (alvo != m_caixa || !qobject_cast<QLineEdit*>(alvo)) return false;
        // On entry the mask is stripped, so the user edits bare digits. The blocker keeps this
        // rewrite from emitting the box's text-change signals.
        if (evento->type() == QEvent::FocusIn) {
            const QSignalBlocker b(m_caixa);
            m_caixa->setText(RetirarMascara(m_caixa->text()));
        } else if (evento->type() == QEvent::FocusOut) {
            sair(static_cast<QFocusEvent*>(evento)->reason());
        }
        return false;
    }

private:
    // Does nothing while the editor is loading or the box is off. A valid number is masked as CPF
    // or CNPJ according to its class, and then the method stops with no other check.
    void sair(Qt::FocusReason motivo) {
        if (m_e.blnCarregando || !m_caixa->isEnabled()) return;
        const QString digitos = RetirarMascara(m_caixa->text());
        const QString tipo = ClassificarCPFCNPJ(digitos);
        if ((tipo == ClasseCPFCNPJ::CPF || tipo == ClasseCPFCNPJ::CNPJ) && lerDocumentoGrade(digitos)) {
            const QSignalBlocker b(m_caixa);
            m_caixa->setText(FormatarDocumento(QVariant(digitos), tipo));
            return;
        }
        // An invalid number is refused only in the confirmation context. A focus lost to a window
        // switch or to a popup passes without a warning.
        if (!m_e.emConfirmacao() || motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason) return;
        // By the time FocusOut is handled, focusWidget is the widget taking the focus, which is
        // how a move to Cancelar or Fechar is recognised.
        if (const QWidget* nova = QApplication::focusWidget()) {
            const QString nome = nova->objectName();
            if (nome == QLatin1String("cmdCancelar") || nome == QLatin1String("cmdFechar")) return;
        }
        aviso(QStringLiteral("CNPJ/CPF do Cliente inválido."));
        // Refocusing is deferred until the current focus change has finished. The QPointer turns
        // the call into a no-op if the box is destroyed meanwhile, and a box that is hidden or off
        // is not refocused.
        QPointer<QLineEdit> caixa = m_caixa;
        QTimer::singleShot(0, m_caixa, [caixa] {
            if (caixa && caixa->isEnabled() && caixa->isVisible()) caixa->setFocus(Qt::OtherFocusReason);
        });
    }

    frmDecDeclaracao& m_e;
    QLineEdit* m_caixa;
};

// "Saldo Inicial" shows a typed amount in its money format when left; one
// the amount's definition refuses stays as typed (the save names it), never
// cut to the box's length nor rounded.
class SaldoInicial : public QObject {
public:
    explicit SaldoInicial(QLineEdit* caixa) : QObject(caixa), m_caixa(caixa) {}
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        // Only a non-empty text that lerDigitado accepts is rewritten in the money format.
        // Anything else stays exactly as typed, for the validation to report.
        if (alvo == m_caixa && evento->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(alvo)) {
            const QString t = m_caixa->text().trimmed();
            const auto v = valor_monetario::lerDigitado(t);
            if (!t.isEmpty() && v) {
                const QSignalBlocker b(m_caixa);
                m_caixa->setText(valor_monetario::textoCaixa(*v));
            }
        }
        return false;
    }

private:
    QLineEdit* m_caixa;
};

}  // namespace

// Builds the base layout, then wires the handlers. Each one runs inside executarProtegido, and
// each connection uses the editor as its context, so it is dropped when the editor is destroyed.
// currentIndexChanged also fires on programmatic index changes.
void AreaServicoGravacao::montar(frmDecDeclaracao& e, QGroupBox* frame) {
    AreaServico::montar(e, frame);
    frmDecDeclaracao* ed = &e;
    auto aoMudar = [ed](const char* nome, void (*corpo)(frmDecDeclaracao&)) {
        QObject::connect(c<QComboBox>(ed, nome), &QComboBox::currentIndexChanged, ed,
                         [ed, corpo] { executarProtegido([ed, corpo] { corpo(*ed); }); });
    };
    aoMudar("cmbTipoServicoCCivil", &cmbTipoServicoCCivil_Click);
    aoMudar("cmbTipoServicoPProp", &cmbTipoServicoPProp_Click);
    aoMudar("cmbDeducaoMaterial", &cmbDeducaoMaterial_Click);
    auto aoClicar = [ed](const char* nome, void (*corpo)(frmDecDeclaracao&)) {
        QObject::connect(c<QPushButton>(ed, nome), &QPushButton::clicked, ed,
                         [ed, corpo] { executarProtegido([ed, corpo] { corpo(*ed); }); });
    };
    aoClicar("cmdMapaDeducao", &cmdMapaDeducao_Click);
    aoClicar("cmdImportarDocumentoServico", &cmdImportarDocumentoServico_Click);
    aoClicar("cmdNFEmitida", &cmdNFEmitida_Click);
    QLineEdit* documento = c(ed, "txtnuCNPJCPF");
    documento->installEventFilter(new DocumentoCliente(e, documento));
    QLineEdit* saldo = c(ed, "txtSaldoInicial");
    saldo->installEventFilter(new SaldoInicial(saldo));
}

// Runs only under a construction declaration. The monthly kinds (Concretagem, OutrosNaoConstrucao)
// close the works entry. A user's choice of one of them also clears the entry and sets the
// deduction to the list's last item.
void AreaServicoGravacao::cmbTipoServicoCCivil_Click(frmDecDeclaracao& e) {
    if (!construcao(e)) return;
    entrarEmEdicao(e);
    const QString tipo = codigoAtual(e);
    if (tipo.isEmpty()) return;
    const bool usuario = !e.blnCarregando;
    const bool mensal = codigoEm(tipo, {TipoServicoDeclarado::Concretagem, TipoServicoDeclarado::OutrosNaoConstrucao});
    const bool limpar = usuario && mensal;
    if (limpar) limparEntrada(e, c<QComboBox>(&e, "cmbDeducaoMaterial")->count() - 1);
    // The description takes the kind's caption even during a load, so a monthly service always
    // shows that caption.
    if (mensal) c(&e, "tsvDescServico")->setText(legendaServicoDeclarado(tipo));
    // ExecucaoAdministracao forces deduction index 1, which fires cmbDeducaoMaterial_Click. That
    // handler then sets the saldo to "0,00", closes it, and turns the map button off.
    if (tipo == TipoServicoDeclarado::ExecucaoAdministracao) c<QComboBox>(&e, "cmbDeducaoMaterial")->setCurrentIndex(1);
    const bool obra =
        codigoEm(tipo, {TipoServicoDeclarado::ConstrucaoOrvalina, TipoServicoDeclarado::ConstrucaoOutrosMunicipios});
    ligarBotao(e, "cmdNFEmitida", true);
    // The map opens for the two construction kinds and for Concretagem, always subject to
    // ligarBotao's insert rule.
    ligarBotao(e, "cmdMapaDeducao", obra || tipo == TipoServicoDeclarado::Concretagem);
    c<QGroupBox>(&e, "fraDeducoes")
        ->setEnabled(
            !codigoEm(tipo, {TipoServicoDeclarado::ExecucaoAdministracao, TipoServicoDeclarado::OutrosNaoConstrucao}));
    ligarEntrada(e, !mensal, tipo != TipoServicoDeclarado::OutrosConstrucao);
    c<QComboBox>(&e, "cmbAliquotaServico")->setEnabled(tipo != TipoServicoDeclarado::OutrosNaoConstrucao);
    // OutrosConstrucao always closes the saldo, after cmbDeducaoMaterial_Click may have opened it.
    if (tipo == TipoServicoDeclarado::OutrosConstrucao) c(&e, "txtSaldoInicial")->setEnabled(false);
}

// Runs only under a non-construction declaration. Index 0 is publicity, with entry, deductions,
// rate and map on. Any other index turns all four off and takes the item's text as the
// description. A choice made by the user also clears the entry and sets deduction index 0.
void AreaServicoGravacao::cmbTipoServicoPProp_Click(frmDecDeclaracao& e) {
    if (construcao(e)) return;
    entrarEmEdicao(e);
    auto* lista = c<QComboBox>(&e, "cmbTipoServicoPProp");
    const bool publicidade = lista->currentIndex() == 0;
    if (!publicidade) {
        if (!e.blnCarregando) limparEntrada(e, 0);
        c(&e, "tsvDescServico")->setText(lista->currentText());
    }
    ligarBotao(e, "cmdNFEmitida", true);
    ligarBotao(e, "cmdMapaDeducao", publicidade);
    c<QGroupBox>(&e, "fraDeducoes")->setEnabled(publicidade);
    ligarEntrada(e, publicidade);
    c<QComboBox>(&e, "cmbAliquotaServico")->setEnabled(publicidade);
}

// Concretagem and OutrosConstrucao leave the saldo as it is. Deduction index 1 sets "0,00", closes
// the box and turns the map off.
void AreaServicoGravacao::cmbDeducaoMaterial_Click(frmDecDeclaracao& e) {
    entrarEmEdicao(e);
    const QString tipo = codigoAtual(e);
    auto* saldo = c(&e, "txtSaldoInicial");
    if (codigoEm(tipo, {TipoServicoDeclarado::Concretagem, TipoServicoDeclarado::OutrosConstrucao})) return;
    if (c<QComboBox>(&e, "cmbDeducaoMaterial")->currentIndex() == 1) {
        ligarBotao(e, "cmdMapaDeducao", false);
        saldo->setEnabled(false);
        saldo->setText(QStringLiteral("0,00"));
        return;
    }
    // With no services the saldo opens. Under construction it opens for an insert. For a stored
    // service, it opens only if the record's deduction is not NaoAplicavel, its kind is not
    // OutrosNaoConstrucao, and the service's first competence is the one being declared. A
    // non-construction declaration that has services keeps its current state.
    if (e.rsServicoPrestado.isEmpty()) {
        saldo->setEnabled(true);
    } else if (construcao(e)) {
        bool ligar = e.blnInserindoServico;
        if (!ligar && servicoAtual(e)) {
            const Recordset& s = e.rsServicoPrestado;
            const QString deducao = s.text(QStringLiteral("stTipoDeducaoMaterial")).trimmed();
            ligar = deducao != TipoDeducaoMaterial::NaoAplicavel &&
                    s.text(QStringLiteral("stTipoServico")).trimmed() != TipoServicoDeclarado::OutrosNaoConstrucao &&
                    primeiraCompetenciaServico(banco(), s.integer(QStringLiteral("sqServico"))) == e.competencia().numero();
        }
        saldo->setEnabled(ligar);
    }
    ligarBotao(e, "cmdMapaDeducao", true);
}

// Refused while an edit awaits confirmation, and ignored with no current service. The arguments
// come from the editor and the current record. The client's number is taken from the box as shown,
// mask included.
void AreaServicoGravacao::cmdMapaDeducao_Click(frmDecDeclaracao& e) {
    if (e.emConfirmacao()) {
        aviso(QStringLiteral("Confirme ou Cancele a operação."));
        return;
    }
    if (!servicoAtual(e)) return;
    const ChaveContribuinte k = e.chaveContribuinte();
    ArgumentosMapaDeducao a;
    a.PnuAno = e.PaaRef;
    a.PnuMes = e.PmmRef;
    a.PnuCNPJCPFBase = k.nuCNPJCPFBase;
    a.PnuCNPJCPFFilial = k.nuCNPJCPFFilial;
    a.PnuCNPJCPFDigito = k.nuCNPJCPFDigito;
    a.PnuINMBase = k.nuINMBase;
    a.PnuINMFilial = k.nuINMFilial;
    a.PdsServico = e.rsServicoPrestado.text(QStringLiteral("dsServico"));
    a.PnuServico = e.rsServicoPrestado.integer(QStringLiteral("sqServico"));
    a.PtpDeducao = e.tipoDeclaracao();
    a.PnmContribuinte = e.rsContribuinte.text(QStringLiteral("dsRazaoSocial"));
    a.PnuCNPJCPFCliente = c(&e, "txtnuCNPJCPF")->text();
    a.PflPossuiAtividade75 = e.FstPossuiAtividadeCNAE84;
    abrirMapaDeducao(a);
}

// Refused during confirmation and ignored with no current service. Every service value is read
// before the window opens, and the cursor position is kept so the same service can be shown again
// afterwards.
void AreaServicoGravacao::cmdImportarDocumentoServico_Click(frmDecDeclaracao& e) {
    if (e.emConfirmacao()) {
        aviso(QStringLiteral("Confirme ou cancele a operação antes de importar os documentos."));
        return;
    }
    if (!servicoAtual(e)) return;
    const Recordset& s = e.rsServicoPrestado;
    const int posicao = s.absolutePosition();
    const ChaveContribuinte k = e.chaveContribuinte();
    const QString tipo = s.text(QStringLiteral("stTipoServico")).trimmed();
    const qint64 sq = s.integer(QStringLiteral("sqServico"));
    const QString descricao = s.text(QStringLiteral("dsServico"));
    // The window receives "S" when the service's material deduction is Mapas and "N" for any other
    // deduction.
    const QString mapa = s.text(QStringLiteral("stTipoDeducaoMaterial")).trimmed() == TipoDeducaoMaterial::Mapas
                             ? QStringLiteral("S")
                             : QStringLiteral("N");
    const qint64 baseCliente = s.integer(QStringLiteral("nuCNPJCPFBaseCliente"));
    const int filialCliente = static_cast<int>(s.integer(QStringLiteral("nuCNPJCPFFilialCliente")));
    const int digitoCliente = static_cast<int>(s.integer(QStringLiteral("nuCNPJCPFDigitoCliente")));
    const double aliquota = s.number(QStringLiteral("pcAliquotaISS"));
    // With no contributor record the enablement date is passed as a null QDate.
    const QDate habilitacao = e.rsContribuinte.isEmpty() ? QDate() : e.rsContribuinte.date(QStringLiteral("dthabilitadoNFS"));

    // ponte is declared before janela, so it is destroyed after it and outlives the window's use
    // of it.
    EditorDadosFiscaisJanela ponte(e);
    frmImportarDocumentosFiscais janela(&e);
    janela.definirEditor(&ponte);
    janela.Exibir(k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial, e.PaaRef, e.PmmRef,
                  e.tipoDeclaracao(), tipo, sq, descricao, listaTipo(e)->currentText(), mapa, baseCliente,
                  filialCliente, digitoCliente, aliquota, habilitacao);

    // The same service as before, read again.
    Recordset& servicos = e.rsServicoPrestado;
    // The old position is used only while it is still inside the set. Otherwise the cursor stays
    // where it is, and PreencherRegistro fills from it with blnCarregando already cleared.
    if (posicao >= 0 && posicao < servicos.recordCount()) servicos.setAbsolutePosition(posicao);
    e.blnCarregando = false;
    e.PreencherRegistro();
}

// Takes a raw snapshot of the controls, as text and indexes, plus whether the saldo is open. It
// also reads the declarant's CNPJ from "txtCNPJ", a box outside this area.
CamposServico AreaServicoGravacao::camposDaArea(frmDecDeclaracao& e) {
    CamposServico a;
    a.indiceTipo = listaTipo(e)->currentIndex();
    a.indiceDeducao = c<QComboBox>(&e, "cmbDeducaoMaterial")->currentIndex();
    a.descricao = c(&e, "tsvDescServico")->text();
    a.cliente = c(&e, "txtRazaoSocClienteCCivil")->text();
    a.documentoCliente = c(&e, "txtnuCNPJCPF")->text();
    a.inicio = c(&e, "txtInicio")->text();
    a.fim = c(&e, "txtFim")->text();
    a.alvara = c(&e, "txtAlvara")->text();
    a.inscricao = c(&e, "txtInscricaoImobiliaria")->text();
    a.aliquota = c<QComboBox>(&e, "cmbAliquotaServico")->currentText();
    a.saldoInicial = c(&e, "txtSaldoInicial")->text();
    a.saldoInicialHabilitado = c(&e, "txtSaldoInicial")->isEnabled();
    a.endereco = c(&e, "txtEndServico")->text();
    a.numero = c(&e, "txtNumeroServico")->text();
    a.cep = c(&e, "txtCEPServico")->text();
    a.bairro = c(&e, "txtBairroServico")->text();
    a.complemento = c(&e, "txtCompServico")->text();
    a.municipio = c(&e, "txtMunicipioServico")->text();
    a.uf = c<QComboBox>(&e, "cmbUFServico")->currentText();
    a.cnpjDeclarante = c(&e, "txtCNPJ")->text();
    return a;
}

// The snapshot is kept in m_campos so GravarArea writes exactly what passed here. A refusal may
// cancel the whole edit; otherwise the named control gets the focus, and only if it is enabled.
bool AreaServicoGravacao::ValidarArea(frmDecDeclaracao& e) {
    m_campos = camposDaArea(e);
    const ValidacaoServico v = ValidarAreaServico(banco(), e, m_campos);
    if (v.valido) return true;
    if (!v.mensagem.isEmpty()) aviso(v.mensagem);
    if (v.cancelarEdicao) {
        e.CancelarOperacao();
        return false;
    }
    if (!v.foco.isEmpty())
        if (auto* w = e.findChild<QWidget*>(v.foco); w && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
    return false;
}

// Writes the m_campos taken by the last ValidarArea, so validation must run first. The returned
// sequence number is what ConcluirGravacao looks for.
bool AreaServicoGravacao::GravarArea(frmDecDeclaracao& e) {
    m_sqGravado = GravarServicoDeclarado(banco(), e, m_campos, e.recalculo());
    e.blnInserindoServico = false;
    return true;
}

// Reads the list again and moves to the service just written. If its number is not found, the
// cursor stays where the requery left it. The area and totals are then refreshed, and the editor
// goes back to "INICIAL".
void AreaServicoGravacao::ConcluirGravacao(frmDecDeclaracao& e, bool) {
    // The list read again, on the service just written.
    Recordset& servicos = e.rsServicoPrestado;
    servicos.requery();
    const int posicao = posicaoServico(servicos, m_sqGravado);
    if (posicao >= 0) servicos.setAbsolutePosition(posicao);
    e.blnCarregando = false;
    e.AtualizarArea();
    e.RecalcularTotaisDeclaracao();
    e.ContextoEdicao = QStringLiteral("INICIAL");
    e.AtivarContexto(e.ContextoEdicao);
}

}  // namespace kvo
