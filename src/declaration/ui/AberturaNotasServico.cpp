// The editor's button "Dados Fiscais do Serviço": the issued-documents
// window of the declared service shown, reading the editor's Simples and
// no-movement answers live.

#include "core/rules/Aliquota.h"
#include "declaration/ui/AreaServicoGravacao.h"

#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "platform/Messages.h"
#include "platform/Money.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

namespace kvo {

namespace {

// The editor's two answers, read when the window asks; "Não" once the
// editor is gone.
class OpcoesDoEditor : public OpcoesEditorDeclaracao {
public:
    explicit OpcoesDoEditor(frmDecDeclaracao& editor) : m_editor(&editor) {}
    bool simples() const override { return sim("optSimples_1"); }
    bool semMovimento() const override { return sim("optSemMovimento_1"); }

private:
    // Looks up the named radio button on every call, so the answer follows the editor's current
    // choice. The "_1" button of a pair is its "Sim". A missing button or a destroyed editor both
    // answer false.
    bool sim(const char* nome) const {
        auto* o = m_editor ? m_editor->findChild<QRadioButton*>(QString::fromLatin1(nome)) : nullptr;
        return o && o->isChecked();
    }
    // A QPointer becomes null when the editor is destroyed, so sim never reaches a deleted window.
    QPointer<frmDecDeclaracao> m_editor;
};

}  // namespace

void AreaServicoGravacao::cmdNFEmitida_Click(frmDecDeclaracao& e) {
    // Refused while the editor waits for another operation to be confirmed or cancelled.
    if (e.emConfirmacao()) {
        msgBox(QStringLiteral("Confirme ou Cancele a operação."), Icone::Exclamacao);
        return;
    }
    const Recordset& s = e.rsServicoPrestado;
    // No current service row means no service to open the documents of.
    if (s.isEmpty() || s.bof() || s.eof()) return;
    const QString tipoDeclaracao = e.tipoDeclaracao();
    const bool construcao = tipoDeclaracao == TipoServicoPrestado::ConstrucaoCivil;
    // Construction and the other declaration types keep separate service-type lists, so the list
    // read depends on the declaration type. A missing list passes index -1 to
    // codigoServicoDeclarado.
    auto* lista = e.findChild<QComboBox*>(construcao ? QStringLiteral("cmbTipoServicoCCivil")
                                                     : QStringLiteral("cmbTipoServicoPProp"));
    const QString tipoLista = codigoServicoDeclarado(tipoDeclaracao, lista ? lista->currentIndex() : -1);
    // The window works with cupom fiscal when the chosen service code is one of the two "other"
    // types.
    const bool cupomFiscal =
        codigoEm(tipoLista, {TipoServicoDeclarado::OutrosNaoConstrucao, TipoServicoDeclarado::OutrosPublicidade});
    const auto* caixaAliquota = e.findChild<QComboBox*>(QStringLiteral("cmbAliquotaServico"));
    // A rate that is missing or that aliquota::ler cannot read becomes 0.
    const double pcAliquota = caixaAliquota ? aliquota::ler(caixaAliquota->currentText()).value_or(0.0) : 0.0;
    const auto* cliente = e.findChild<QLineEdit*>(QStringLiteral("txtnuCNPJCPF"));
    const ChaveContribuinte k = e.chaveContribuinte();

    // The editor's live answers and its totals recalculation are handed to the window before
    // Exibir is called. The key parts come from the editor's current taxpayer key.
    frmNotaFiscalEmitida* janela = frmNotaFiscalEmitida::carregar();
    janela->definirOpcoesEditor(std::make_shared<OpcoesDoEditor>(e));
    janela->definirRecalculoTotais(&e.recalculo());
    janela->Exibir(e.PmmRef, e.PaaRef, k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase,
                   k.nuINMFilial, e.rsContribuinte.text(QStringLiteral("dsRazaoSocial")),
                   s.text(QStringLiteral("dsServico")), s.integer(QStringLiteral("sqServico")), cupomFiscal, pcAliquota,
                   tipoDeclaracao, cliente ? cliente->text() : QString(), s.text(QStringLiteral("stTipoServico")).trimmed());
}

}  // namespace kvo
