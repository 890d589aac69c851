#include "declaration/ui/AreaResumoProfissionais.h"

#include "core/db/BancoDados.h"
#include "core/db/ContagemRegistros.h"
#include "declaration/GravacaoProfissionais.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QLineEdit>

namespace kvo {

namespace {

QString textoCaixa(const QWidget* w, const char* nome) {
    auto* caixa = w->findChild<QLineEdit*>(QString::fromLatin1(nome));
    return caixa ? caixa->text() : QString();
}

CamposProfissionais camposDaArea(const frmDecDeclaracao& e) {
    CamposProfissionais c{textoCaixa(&e, "txtTotalFaturado"), textoCaixa(&e, "txtISSRetidoTerceiros"),
                          textoCaixa(&e, "txtnuProfissionais"), {}, {}};
    if (!e.rsDeclaracao.isEmpty() && !e.blnInserindoProfissionais) {
        c.totalFaturadoArmazenado = e.rsDeclaracao.value(QStringLiteral("vlTotalFaturado"));
        c.issRetidoArmazenado = e.rsDeclaracao.value(QStringLiteral("vlReceitaSujeitoRetencao"));
    }
    return c;
}

}  // namespace

bool AreaResumoProfissionais::ValidarArea(frmDecDeclaracao& e) {
    // The toolbar's Confirmar takes no focus: the professionals' box that has
    // it is left as if the focus went on, so the count is saved as the box
    // shows it once left, a whole number, in the user's sight. A count the
    // user changed without the focus (text dropped on the box) was never
    // left: it is taken so too. A stored count the user did not touch is
    // kept as it is.
    auto* profissionais = e.findChild<QLineEdit*>(QStringLiteral("txtnuProfissionais"));
    if (profissionais && (QApplication::focusWidget() == profissionais || profissionais->isModified()) &&
        !CalcularISSUniProfissional(e))
        return false;
    const auto recusa = ValidarResumoProfissionais(camposDaArea(e));
    if (!recusa) return true;
    msgBox(recusa->mensagem, Icone::Exclamacao);
    if (auto* w = e.findChild<QWidget*>(recusa->foco)) w->setFocus();
    return false;
}

bool AreaResumoProfissionais::GravarArea(frmDecDeclaracao& e) {
    Database& db = banco();
    const ChaveDeclaracao chave = e.chaveDeclaracao();
    GravarResumoProfissionais(db, chave, camposDaArea(e), e.blnInserindoProfissionais);
    e.blnInserindoProfissionais = false;
    e.rsDeclaracao.requery();
    e.rsProfissionais =
        db.query(QStringLiteral("SELECT * FROM ProfissionaisHabilitados WHERE ") + ChaveDeclaracao::filtro(),
                 chave.valores());
    AtualizarRecordCount(e.rsProfissionais);
    return true;
}

}  // namespace kvo
