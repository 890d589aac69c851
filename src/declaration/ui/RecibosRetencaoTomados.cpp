/*
 * Adds the two withholding-receipt buttons to the services-taken frame and runs them. Each click
 * reads the grid's state through selecaoServicosTomados and hands it, with the confirmation flag,
 * to a request function. The address dialog opens only when that function returns a request. The
 * click handlers run inside executarProtegido.
 */
#include "declaration/ui/RecibosRetencaoTomados.h"

#include "core/db/BancoDados.h"
#include "declaration/ui/AreaGradeDocumento.h"
#include "declaration/ui/ControlesArea.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "documents/ui/frmEnderecoPrestadorServico.h"
#include "platform/Protegido.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace kvo {

namespace {

void abrirDialogo(frmDecDeclaracao& editor, DocumentosRecibo& pedido) {
    frmEnderecoPrestadorServico dialogo(&editor);
    dialogo.Exibir(pedido.notas, pedido.posicao, QStringLiteral("NOTAFISCALRECEBIDA"), QString());
}

}  // namespace

SelecaoServicosTomados selecaoServicosTomados(frmDecDeclaracao& editor) {
    SelecaoServicosTomados s;
    PagedRecordset& rs = editor.rsNotaFiscalRecebida;
    // The count of stored records is filled first, so it is returned even when the area or its
    // grid is missing.
    s.documentos = rs.recordCount();
    auto* area = dynamic_cast<AreaGradeDocumento*>(editor.area(Area::NotasRecebidas));
    if (!area || !area->grade()) return s;
    const QList<int> linhas = area->linhasSelecionadas();
    s.selecionadas = static_cast<int>(linhas.size());
    const int atual = area->grade()->linhaAtual();
    // A current row inside the stored records gives the id. Otherwise, with exactly one row
    // selected, that row's id is used. Example: 3 stored records, cursor on the new-row line at 3,
    // row 1 selected gives record 1's id. With several rows selected and no valid current row,
    // idAtual stays unset.
    if (atual >= 0 && atual < rs.recordCount()) s.idAtual = rs.id(atual);
    else if (linhas.size() == 1 && linhas.first() < rs.recordCount()) s.idAtual = rs.id(linhas.first());
    return s;
}

void cmdImpRecRetencaoNota_Click(frmDecDeclaracao& editor) {
    auto pedido = PedirReciboRetencaoNota(banco(), editor.emConfirmacao(), selecaoServicosTomados(editor));
    if (pedido) abrirDialogo(editor, *pedido);
}

void cmdImpRecRetencaoAgrupado_Click(frmDecDeclaracao& editor) {
    auto pedido = PedirReciboRetencaoAgrupado(banco(), editor.emConfirmacao(), editor.chaveDeclaracao(),
                                              selecaoServicosTomados(editor));
    if (pedido) abrirDialogo(editor, *pedido);
}

void instalarRecibosRetencao(frmDecDeclaracao& editor) {
    QGroupBox* frame = editor.frameArea(Area::NotasRecebidas);
    // An existing content widget named after the frame plus "Conteudo" with a grid layout is
    // reused; otherwise area::conteudo supplies the layout, and its parent becomes the buttons'
    // parent.
    auto* conteudo = frame->findChild<QWidget*>(frame->objectName() + QStringLiteral("Conteudo"));
    auto* grade = conteudo ? qobject_cast<QGridLayout*>(conteudo->layout()) : nullptr;
    if (!grade) {
        grade = area::conteudo(frame);
        conteudo = grade->parentWidget();
    }
    auto* linha = new QHBoxLayout;
    auto botao = [&](const char* nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, conteudo);
        b->setObjectName(QString::fromLatin1(nome));
        linha->addWidget(b);
        return b;
    };
    QPushButton* nota = botao("cmdImpRecRetencaoNota", QStringLiteral("Recibo de Retenção por Nota"));
    QPushButton* agrupado = botao("cmdImpRecRetencaoAgrupado", QStringLiteral("Recibo de Retenção Agrupado"));
    linha->addStretch(1);
    // The buttons go on a new last row spanning every column, or at least one column when the
    // layout has none yet.
    grade->addLayout(linha, grade->rowCount(), 0, 1, std::max(1, grade->columnCount()));
    QObject::connect(nota, &QPushButton::clicked, &editor,
                     [&editor] { executarProtegido([&editor] { cmdImpRecRetencaoNota_Click(editor); }); });
    QObject::connect(agrupado, &QPushButton::clicked, &editor,
                     [&editor] { executarProtegido([&editor] { cmdImpRecRetencaoAgrupado_Click(editor); }); });
}

}  // namespace kvo
