/*
 * Adds validation, saving and the accountant picker to the responsible-persons area. camposDaArea
 * collects every field from the editor's widgets by object name. ValidarArea passes the fields to
 * ValidarAreaResponsaveis and, on refusal, shows the message and focuses the named widget.
 * GravarArea stores the same fields and requeries the declaration row.
 */
#include "declaration/ui/AreaResponsaveisGravacao.h"

#include "core/db/BancoDados.h"
#include "declaration/GravacaoResponsaveis.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "registries/ui/frmPsqSelContador.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace kvo {

namespace {

// Finds a child widget by object name, as a QLineEdit unless another type is given; the result is
// null when no child has that name.
template <class T = QLineEdit> T* c(const QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}

CamposResponsaveis camposDaArea(const frmDecDeclaracao& e) {
    CamposResponsaveis r;
    r.nome = c(&e, "txtNomeResponsavel")->text();
    r.cpf = c(&e, "txtCPF")->text();
    auto* qualificacao = c<QComboBox>(&e, "cmbQualificacao");
    // -1 means no qualification is chosen; otherwise the item's data is taken, not its position in
    // the list.
    r.qualificacao = qualificacao->currentIndex() < 0 ? -1 : qualificacao->currentData().toInt();
    r.endereco = c(&e, "txtEndResp")->text();
    r.numero = c(&e, "txtNumResp")->text();
    r.edificio = c(&e, "txtEdificioResp")->text();
    r.complemento = c(&e, "txtCompResp")->text();
    r.bairro = c(&e, "txtBairroResp")->text();
    r.cep = c(&e, "txtCepResp")->text();
    r.telefone = c(&e, "txtTelefoneResponsavel")->text();
    r.email = c(&e, "TxtEmailResp")->text();
    r.crc = c(&e, "txtCRC")->text();
    r.ufCRC = c(&e, "txtUFCRC")->text();
    r.enderecoDiferente = c<QCheckBox>(&e, "chkEndDifAnteriorResp")->isChecked();
    return r;
}

// The editor as the accountant picker's caller: what the picker writes is a
// change of the user's.
class ChamadorContador : public ChamadorPsqSelContador {
public:
    explicit ChamadorContador(frmDecDeclaracao& e) : m_e(e) {}
    void definirCRC(const QString& t) override { escrever("txtCRC", t); }
    void definirUFCRC(const QString& t) override { escrever("txtUFCRC", t); }
    void definirNomeContador(const QString& t) override { escrever("txtNomeContador", t); }

private:
    void escrever(const char* nome, const QString& texto) {
        QLineEdit* caixa = c(&m_e, nome);
        // Unchanged text is skipped, so picking the accountant already shown does not mark the
        // declaration as changed.
        if (caixa->text() == texto) return;
        caixa->setText(texto);
        m_e.MarcarAlteracao();
    }
    frmDecDeclaracao& m_e;
};

}  // namespace

void AreaResponsaveisGravacao::montar(frmDecDeclaracao& e, QGroupBox* frame) {
    AreaResponsaveis::montar(e, frame);
    frmDecDeclaracao* ed = &e;
    // The picker opens on the stack inside executarProtegido, with a caller that lives only for
    // the Exibir call.
    QObject::connect(c<QPushButton>(ed, "cmdPsqSelContador"), &QPushButton::clicked, ed, [ed] {
        executarProtegido([ed] {
            ChamadorContador chamador(*ed);
            frmPsqSelContador psq(chamador, ed);
            psq.Exibir();
        });
    });
}

bool AreaResponsaveisGravacao::ValidarArea(frmDecDeclaracao& e) {
    const auto recusa = ValidarAreaResponsaveis(camposDaArea(e));
    if (!recusa) return true;
    msgBox(recusa->mensagem, Icone::Exclamacao);
    if (!recusa->foco.isEmpty())
        if (auto* w = e.findChild<QWidget*>(recusa->foco)) w->setFocus();
    return false;
}

bool AreaResponsaveisGravacao::GravarArea(frmDecDeclaracao& e) {
    GravarAreaResponsaveis(banco(), e.chaveDeclaracao(), camposDaArea(e));
    // Requeried so that rsDeclaracao holds the row just written.
    e.rsDeclaracao.requery();
    return true;
}

}  // namespace kvo
