// The taxpayer area of the declaration editor: its save (rules and write
// through GravacaoContribuinte) and the handlers of its options, its
// service-type list and its activity buttons.

#include "core/db/BancoDados.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/ui/ControlesJanela.h"
#include "declaration/CascataDadosFiscais.h"
#include "declaration/GravacaoContribuinte.h"
#include "declaration/ui/AreasRegistro.h"
#include "declaration/ui/ControlesArea.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declaration/ui/frmNuProtocolo.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "registries/ui/ListaAtividades.h"
#include "registries/ui/frmDECPsqCNAE.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace kvo {

using namespace area;

// Holds the fields read by a successful ValidarArea together with its verdict until GravarArea
// takes them, so the save writes the values that were validated.
struct GravacaoPendenteContribuinte {
    CamposAreaContribuinte campos;
    ValidacaoContribuinte validacao;
};

namespace {

// Finds a child widget by name and type. The callers dereference the result.
template <class T = QLineEdit> T* c(const QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}

// Index 1 of a yes/no pair is "Sim".
bool sim(QWidget* w, const char* opcaoSimNao) { return opcao(w, opcaoSimNao, 1)->isChecked(); }

// Enables or disables the frame and both options of a yes/no pair together.
void habilitarSimNao(QWidget* w, const char* frame, const char* nome, bool habilitar) {
    c<QGroupBox>(w, frame)->setEnabled(habilitar);
    opcao(w, nome, 0)->setEnabled(habilitar);
    opcao(w, nome, 1)->setEnabled(habilitar);
}

// Copies every control of the area into plain fields. Validation and the later save work on this
// copy rather than on the live controls. The protocol comes from the editor's field, not from a
// box.
CamposAreaContribuinte camposDaArea(frmDecDeclaracao& e) {
    CamposAreaContribuinte a;
    CamposContribuinte& t = a.contribuinte;
    t.inm = c(&e, "txtINM")->text();
    t.cnpj = c(&e, "txtCNPJ")->text();
    t.razaoSocial = c(&e, "txtNomeRazaoSocial")->text();
    t.nomeFantasia = c(&e, "txtNomeFantasia")->text();
    t.endereco = c(&e, "txtEndereco")->text();
    t.numero = c(&e, "txtNumero")->text();
    t.edificio = c(&e, "txtEdificio")->text();
    t.complemento = c(&e, "txtComplemento")->text();
    t.bairro = c(&e, "txtBairro")->text();
    t.cep = c(&e, "txtCEP")->text();
    t.email = c(&e, "txtEmail")->text();
    t.telefone = c(&e, "txtTelefone")->text();
    t.fax = c(&e, "txtFax")->text();
    t.atividades = ListaAtividades::daJanela(&e).estado();
    a.indiceTipoServico = c<QComboBox>(&e, "cmbTipoServicoPrestado")->currentIndex();
    a.dataHabilitacao = c(&e, "txtdthabilitado")->text();
    a.retificadora = sim(&e, "optDeclaracaoRetificadora");
    a.semMovimento = sim(&e, "optSemMovimento");
    a.simples = sim(&e, "optSimples");
    a.nfs = sim(&e, "optNFS");
    a.enderecoDiferente = sim(&e, "optEnderecoDiferente");
    a.protocolo = e.FnuProtocoloAnterior;
    return a;
}

// The editor as the CNAE picker's caller.
class ChamadorEditor : public ChamadorPsqCNAE {
public:
    explicit ChamadorEditor(frmDecDeclaracao& e) : m_e(e) {}
    QListWidget* listaCNAE() override { return c<QListWidget>(&m_e, "lstCNAE"); }
    void definirAtualizaCNAE(bool v) override { m_e.FstAtualizaCNAE = v; }
    QWidget* janelaChamadora() override { return &m_e; }

private:
    // A reference to the editor. pesquisarCNAE keeps this object on its stack while psq.Exibir
    // runs.
    frmDecDeclaracao& m_e;
};

// Puts the editor into the CONFIRMACAO context, where the user must confirm or cancel the pending
// edit.
void entrarEmEdicao(frmDecDeclaracao& e) {
    e.ContextoEdicao = QStringLiteral("CONFIRMACAO");
    e.AtivarContexto(e.ContextoEdicao);
}

// "Sim" of the rectifying option: the previous protocol is asked; without
// one the option goes back to "Não".
void pedirProtocolo(frmDecDeclaracao& e) {
    // ExibirNuProtocolo fills FnuProtocoloAnterior. An empty answer sets the pair back to "Não",
    // and the handler of "Não" then clears the protocol.
    ExibirNuProtocolo(e.FnuProtocoloAnterior, &e);
    if (e.FnuProtocoloAnterior.isEmpty()) marcarSimNao(&e, "optDeclaracaoRetificadora", 0);
}

void semMovimentoEscolhido(frmDecDeclaracao& e) {
    // Runs only for a registered taxpayer with "Sim" chosen. A non-provider is blocked only by
    // received notes. Any other type is blocked by any movement, unless NFS-e is "Sim".
    if (!e.temContribuinte() || !sim(&e, "optSemMovimento")) return;
    Database& db = banco();
    if (e.tipoDeclaracaoArmazenado() == TipoServicoPrestado::NaoPrestador) {
        if (ExisteNotaRecebida(db, e.chaveDeclaracao())) {
            aviso(QStringLiteral("Impossível Alterar. Existem Notas Fiscais Recebidas Cadastradas que indicam uma "
                                 "Declaração com Movimento."));
            // Setting "Não" fires this handler again through that option's toggle. There the "Sim"
            // check makes it return, so there is no loop.
            marcarSimNao(&e, "optSemMovimento", 0);
        }
    } else if (!sim(&e, "optNFS") && ExisteMovimentoDeclaracao(db, e.chaveDeclaracao())) {
        aviso(QStringLiteral("Impossível Alterar. Existem Notas Fiscais e/ou Cupons Fiscais Cadastrados que indicam "
                             "uma Declaração com Movimento."));
        marcarSimNao(&e, "optSemMovimento", 0);
    }
}

void simplesEscolhido(frmDecDeclaracao& e) {
    if (!e.temContribuinte() || e.tipoDeclaracaoArmazenado() == TipoServicoPrestado::Uniprofissional ||
        !sim(&e, "optSimples"))
        return;
    // Only warns: the "Sim" choice stays.
    if (!SituacoesHabilitadasSimples(banco(), e.chaveDeclaracao()))
        aviso(QStringLiteral("Existem Notas Fiscais Emitidas com Situações não habilitadas para o Simples Nacional. "
                             "Para enviar essa declaração é preciso que as situações das Notas Fiscais dos documentos "
                             "fiscais emitidos cadastrados sejam alteradas."));
}

// Runs on every change of the list, the program's included: the options
// that do not apply to the chosen type.
void tipoServicoEscolhido(frmDecDeclaracao& e, int indice) {
    // The indices are positions in TipoServicoPrestado::kLista. Positions 2 and 3 force Simples to
    // "Não" and lock it, and unlock NFS-e. Position 5 forces NFS-e to "Não" and locks it, leaving
    // Simples as it was. Any other index unlocks both, including -1 as limpar sets it.
    if (indice == 2 || indice == 3) {
        marcarSimNao(&e, "optSimples", 0);
        habilitarSimNao(&e, "fraSimples", "optSimples", false);
        habilitarSimNao(&e, "fraNFS", "optNFS", true);
    } else if (indice == 5) {
        marcarSimNao(&e, "optNFS", 0);
        habilitarSimNao(&e, "fraNFS", "optNFS", false);
    } else {
        habilitarSimNao(&e, "fraSimples", "optSimples", true);
        habilitarSimNao(&e, "fraNFS", "optNFS", true);
    }
}

void pesquisarCNAE(frmDecDeclaracao& e) {
    // Activities belong to a stored taxpayer, so a pending insert must be confirmed before the
    // picker opens.
    if (e.blnInserindoContribuinte) {
        aviso(QStringLiteral("É necessário Confirmar a operação antes de inserir as atividades."));
        return;
    }
    entrarEmEdicao(e);
    ChamadorEditor chamador(e);
    frmDECPsqCNAE psq(&e);
    psq.Exibir(chamador, e.chaveContribuinte());
}

void marcarAtividadePrincipal(frmDecDeclaracao& e) {
    if (e.blnInserindoContribuinte) {
        aviso(QStringLiteral("É necessário Confirmar a operação antes de alterar as atividades."));
        return;
    }
    ListaAtividades lista = ListaAtividades::daJanela(&e);
    if (lista.quantidade() == 0) return;
    // Two or more marked activities are refused. With zero or one marked, the current line becomes
    // the principal activity.
    if (lista.estado().quantidadeMarcadas() >= 2) {
        aviso(QStringLiteral("Somente uma Atividade deve ser selecionada como Atividade Principal."));
        return;
    }
    // With no current line there is no code to take.
    if (lista.widget()->currentRow() < 0) return;
    const qint64 codigo = lista.codigoLinhaAtual();
    // An inactive activity is refused with a message naming its substitute, and the marks are
    // cleared so that no inactive one stays chosen.
    if (AtividadeInativa(banco(), codigo)) {
        aviso(QStringLiteral("A Atividade Selecionada encontra-se inativa (CNAE 1.1). Favor selecionar uma Atividade "
                             "Principal Substituta (CNAE 2.0) :") +
              AtividadeSubstituta(banco(), codigo) +
              QStringLiteral(". Verifique se está cadastrada como Atividades Prestadas."));
        lista.DesmarcarAtividades();
        return;
    }
    lista.MarcarAtividadePrincipal();
    // FstAtualizaCNAE makes the area's save write the activities too. GravarArea resets it after
    // writing.
    e.FstAtualizaCNAE = true;
    entrarEmEdicao(e);
}

void excluirAtividade(frmDecDeclaracao& e) {
    // Unlike the other activity buttons, this one is also refused while an edit awaits
    // confirmation.
    if (e.emConfirmacao() || e.blnInserindoContribuinte) {
        aviso(QStringLiteral("É necessário Confirmar a operação antes de excluir as atividades."));
        return;
    }
    ListaAtividades lista = ListaAtividades::daJanela(&e);
    const QString usada = lista.AtividadeUtilizadaEmNotas(banco());
    if (!usada.isEmpty()) {
        aviso(QStringLiteral("Impossível Excluir Atividade. Existem notas fiscais relacionadas à atividade ") + usada +
              QStringLiteral("."));
        return;
    }
    const ChaveContribuinte chave = e.chaveContribuinte();
    // The deletion is written at once, outside the area's save. The list is then reloaded from the
    // database so it shows what was stored.
    lista.GravarAtividadesContribuinte(banco(), chave, QStringLiteral("EXCLUIR"));
    lista.CarregarAtividadesContribuinte(banco(), chave);
}

}  // namespace

AreaContribuinte::AreaContribuinte() : AreaEditor(Area::Contribuinte) {}
AreaContribuinte::~AreaContribuinte() = default;

void AreaContribuinte::ligarControles(frmDecDeclaracao& e) {
    frmDecDeclaracao* ed = &e;
    // A choice made by the program runs these as a click would; while the
    // area is filled they do nothing.
    auto aoEscolher = [ed](const char* nome, int indice, std::function<void()> corpo) {
        // Only the option that becomes checked runs the body, so a change of a pair runs it once.
        // The body runs through executarProtegido.
        QObject::connect(opcao(ed, nome, indice), &QRadioButton::toggled, ed, [ed, corpo](bool marcado) {
            if (marcado && !ed->blnCarregando) executarProtegido(corpo);
        });
    };
    // Both options of these pairs run their handler; each handler returns unless "Sim" is checked.
    for (int i : {0, 1}) {
        aoEscolher("optSemMovimento", i, [ed] { semMovimentoEscolhido(*ed); });
        aoEscolher("optSimples", i, [ed] { simplesEscolhido(*ed); });
    }
    aoEscolher("optDeclaracaoRetificadora", 1, [ed] { pedirProtocolo(*ed); });
    aoEscolher("optDeclaracaoRetificadora", 0, [ed] { ed->FnuProtocoloAnterior.clear(); });
    // A click outside an edit (the chosen option clicked again included)
    // starts one; on "Sim" the protocol is asked again.
    for (int i : {0, 1})
        QObject::connect(opcao(ed, "optDeclaracaoRetificadora", i), &QRadioButton::clicked, ed, [ed, i] {
            // clicked comes only from the user, not from setChecked. During confirmation the click
            // changes nothing beyond the toggle handlers.
            if (ed->emConfirmacao()) return;
            entrarEmEdicao(*ed);
            if (i == 1) executarProtegido([ed] { pedirProtocolo(*ed); });
        });
    // This connection is not guarded by blnCarregando, so index changes made while filling the
    // area also lock or unlock the options.
    QObject::connect(c<QComboBox>(ed, "cmbTipoServicoPrestado"), &QComboBox::currentIndexChanged, ed,
                     [ed](int indice) { tipoServicoEscolhido(*ed, indice); });
    auto aoClicar = [ed](const char* nome, std::function<void()> corpo) {
        // The body is moved into the slot, and each click runs it through executarProtegido.
        QObject::connect(c<QPushButton>(ed, nome), &QPushButton::clicked, ed,
                         [corpo = std::move(corpo)] { executarProtegido(corpo); });
    };
    aoClicar("cmdPsqCNAE", [ed] { pesquisarCNAE(*ed); });
    aoClicar("cmdAtividadePrincipal", [ed] { marcarAtividadePrincipal(*ed); });
    aoClicar("cmdExcluirAtividade", [ed] { excluirAtividade(*ed); });
}

bool AreaContribuinte::ValidarArea(frmDecDeclaracao& e) {
    // Any earlier pending save is dropped first, so a failed validation leaves nothing for
    // GravarArea to write.
    m_pendente.reset();
    auto p = std::make_unique<GravacaoPendenteContribuinte>();
    p->campos = camposDaArea(e);
    p->validacao = ValidarAreaContribuinte(banco(), e, p->campos);
    const ValidacaoContribuinte& v = p->validacao;
    // The Simples lock follows the verdict whether or not the area is valid.
    if (v.simplesBloqueado) {
        marcarSimNao(&e, "optSimples", 0);
        habilitarSimNao(&e, "fraSimples", "optSimples", false);
    } else {
        habilitarSimNao(&e, "fraSimples", "optSimples", true);
    }
    // The verdict can put the stored type back in the list. That change fires
    // tipoServicoEscolhido, which locks or unlocks the options again.
    if (v.indiceTipoArmazenado) c<QComboBox>(&e, "cmbTipoServicoPrestado")->setCurrentIndex(*v.indiceTipoArmazenado);
    if (!v.valido) {
        if (!v.mensagem.isEmpty()) aviso(v.mensagem);
        return false;
    }
    // Applied only when the area is valid: the verdict may set the NFS-e option, "S" meaning
    // "Sim".
    if (v.opcaoNFS) marcarSimNao(&e, "optNFS", *v.opcaoNFS == QLatin1String("S") ? 1 : 0);
    m_pendente = std::move(p);
    return true;
}

bool AreaContribuinte::GravarArea(frmDecDeclaracao& e) {
    // Without a successful ValidarArea first, nothing is written and the answer is false. The
    // pending data is moved out, so a second call without a new validation also answers false.
    if (!m_pendente) return false;
    const auto pendente = std::move(m_pendente);
    m_chaveGravada =
        GravarAreaContribuinte(banco(), e, pendente->campos, pendente->validacao, e.FstAtualizaCNAE, e.recalculo());
    // After the write, the editor leaves the insert state and the activities flag is cleared.
    e.blnInserindoContribuinte = false;
    e.FstAtualizaCNAE = false;
    return true;
}

void AreaContribuinte::ConcluirGravacao(frmDecDeclaracao& e, bool inseriu) {
    // The rows as written: a new taxpayer's by the keys just typed.
    abrirRegistrosEditor(banco(), e, m_chaveGravada);
    // The area is refreshed from the reopened rows before the context returns to INICIAL. An
    // insert recalculates the totals once more before that.
    e.AtualizarArea();
    if (inseriu) e.RecalcularTotaisDeclaracao();
    e.ContextoEdicao = QStringLiteral("INICIAL");
    e.AtivarContexto(e.ContextoEdicao);
    e.RecalcularTotaisDeclaracao();
}

}  // namespace kvo
