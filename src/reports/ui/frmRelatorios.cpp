/*
 * A dialog that shows a composed report in a print preview and prints it on the program's printer.
 * Each report entry point first gathers its arguments into parameter, filter or section
 * structures. It then hands `visualizar` a composing callback and, for most reports, a proposed
 * file name. `visualizar` deletes any loaded instance, builds a fresh window and runs the callback
 * under `executarProtegido` with a wait cursor, opening the window modally only when the callback
 * returns true. List reports add an empty-result message through `visualizarLista`, consolidated
 * reports first select their services through `selecionarConsolidado`, and retention receipts
 * first read the taxpayer through `lerContribuinte`.
 */
#include "reports/ui/frmRelatorios.h"

#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/rules/Documentos.h"
#include "core/rules/TextoMarcado.h"
#include "core/sessao/Formularios.h"
#include "core/totals/TotaisDeclaracao.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/JanelaPrincipal.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "platform/ui/BarraPrevia.h"
#include "platform/ui/DialogoImprimir.h"
#include "platform/ui/QtPrinterService.h"
#include "platform/ui/PreviaImpressao.h"
#include "platform/ui/VisualizarImpressao.h"
#include "reports/EmissaoDAM.h"
#include "reports/listas/RelatoriosListas.h"
#include "reports/NomeArquivoDocumento.h"
#include "reports/ProtocoloEntrega.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace kvo {

namespace {
// The same topic feeds the help button's registration and its click handler, so the two always
// open the same page.
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::Relatorios;

// Renders the municipal emblem picture into a transparent pixmap the size of the label. Each axis
// is scaled on its own so that the picture's bounding rectangle fills the pixmap exactly.
QPixmap pixmapEmblema() {
    QPixmap p(px(420), px(405));
    p.fill(Qt::transparent);
    QPainter g(&p);
    const QPicture& emblema = emblemaMunicipio();
    const QRect origem = emblema.boundingRect();
    // The scale is per axis, so the aspect ratio can change. For example, a pixmap 300 wide over a
    // picture 600 wide gives a horizontal factor of 0.5, whatever the vertical factor is.
    g.scale(double(p.width()) / origem.width(), double(p.height()) / origem.height());
    // The translation is applied after scaling, in picture coordinates, so the bounding
    // rectangle's top-left corner lands on the pixmap's origin even when the picture does not
    // start at (0,0).
    g.translate(-origem.topLeft());
    g.drawPicture(0, 0, emblema);
    return p;
}
}  // namespace

// The printer is created in high resolution. The print path reuses this same object, so a choice
// made in the print dialog carries over to the next print while the window lives.
frmRelatorios::frmRelatorios(QWidget* parent) : QDialog(parent), m_impressora(new QPrinter(QPrinter::HighResolution)) {
    // `carregado()` finds the loaded window by this exact name, so the two strings must stay
    // equal.
    setObjectName(QStringLiteral("frmRelatorios"));
    setWindowTitle(QStringLiteral("Visualizar Relatórios"));
    // A fixed border and no minimise button; it opens maximised.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // This is the starting size only: `exibir` maximises the window, and `posicionar` recomputes
    // every placement from the current size.
    resize(px(11910), px(7590));
    // Registering the window is what lets `formularioCarregado` return it later, which
    // `visualizar` uses to remove an earlier window.
    registrarFormulario(this);

    // The program's printer: what the print button prints on.
    if (const PrinterService* impressoras = Servicos::impressorasInstaladas())
        aplicarConfiguracao(impressoras->configuracao(), *m_impressora);

    vpRelatorio = new QWidget(this);
    vpRelatorio->setObjectName(QStringLiteral("vpRelatorio"));
    // The preview paints a page of the recorded document only when it is in
    // view; the document stays as composed.
    m_previa = new PreviaImpressao(vpRelatorio);
    m_previa->setObjectName(QStringLiteral("previaRelatorio"));
    // The toolbar's print action goes through `imprimir`, the same path that asks for a
    // destination and then prints the recorded document.
    QToolBar* barra = criarBarraPrevia(*m_previa, [this] { imprimir(); }, vpRelatorio);
    auto* camadas = new QVBoxLayout(vpRelatorio);
    camadas->setContentsMargins(0, 0, 0, 0);
    camadas->setSpacing(0);
    camadas->addWidget(barra);
    // Stretch factor 1 gives the preview all the height left under the toolbar.
    camadas->addWidget(m_previa, 1);

    cmdFechar = new QPushButton(QStringLiteral("Fechar"), this);
    cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    cmdFechar->resize(px(1335), px(375));
    // Auto-default is off so that Enter in the preview does not press this button and close the
    // dialog.
    cmdFechar->setAutoDefault(false);
    // Closing rejects the dialog, which ends the modal run started in `exibir`.
    connect(cmdFechar, &QPushButton::clicked, this, &QDialog::reject);

    cmdAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    cmdAjuda->setObjectName(QStringLiteral("cmdAjuda"));
    cmdAjuda->setToolTip(QStringLiteral("Abre o arquivo de Ajuda"));
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);
    cmdAjuda->resize(px(1335), px(375));
    cmdAjuda->setAutoDefault(false);
    connect(cmdAjuda, &QPushButton::clicked, this,
            [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });

    imgPomba = new QLabel(this);
    imgPomba->setObjectName(QStringLiteral("imgPomba"));
    imgPomba->setGeometry(px(120), px(6720), px(420), px(405));
    imgPomba->setScaledContents(true);
    imgPomba->setPixmap(pixmapEmblema());
    // The emblem label is built at a fixed position and then hidden; `posicionar` never moves it.
    imgPomba->hide();

    setTabOrder(vpRelatorio, cmdFechar);
    setTabOrder(cmdFechar, cmdAjuda);
    // This lays out the controls for the initial size; `resizeEvent` repeats it whenever the size
    // changes.
    posicionar();
}

frmRelatorios::~frmRelatorios() = default;

frmRelatorios* frmRelatorios::carregado() {
    return qobject_cast<frmRelatorios*>(formularioCarregado(QStringLiteral("frmRelatorios")));
}

void frmRelatorios::posicionar() {
    const int w = width();
    const int h = height();
    // The preview spans the full width and leaves a band at the bottom for the buttons. `std::max`
    // gives a window shorter than that band a zero-height preview instead of a negative one.
    vpRelatorio->setGeometry(0, 0, w, std::max(0, h - px(1000)));
    // Both buttons are anchored to the bottom-right corner, so they follow the window's edges.
    // Fechar sits `px(1560)` further left than Ajuda, more than a button's width, which leaves a
    // gap between them.
    cmdFechar->move(w - px(3150), h - px(855));
    cmdAjuda->move(w - px(1590), h - px(855));
}

void frmRelatorios::resizeEvent(QResizeEvent* e) {
    // The base class handles the event first; then the children are placed again for the new size.
    QDialog::resizeEvent(e);
    posicionar();
}

int frmRelatorios::exibir() {
    // The window is moved to the top edge while keeping its x, then maximised.
    move(x(), 0);
    setWindowState(windowState() | Qt::WindowMaximized);
    // The preview is given the address of the report's document, so the document must outlive the
    // modal run; it lives as long as this window.
    m_previa->definirDocumento(&m_relatorio.vpRelatorio());
    // This returns the dialog service's result, which `visualizar` ignores.
    return Servicos::dialogos().executar(*this);
}

void frmRelatorios::imprimir() {
    // The system's queues and the PDF writer, which proposes a file named
    // after the document.
    if (!escolherImpressao(*m_impressora, m_relatorio.FdsArquivo, this)) return;
    WaitCursor espera;
    ::kvo::imprimir(m_relatorio.vpRelatorio(), *m_impressora);
}

bool frmRelatorios::visualizar(const std::function<bool(ComposicaoRelatorio&)>& compor, const QString& arquivo) {
    // A document always starts from a freshly loaded window.
    delete carregado();
    // The unique_ptr owns the window for the rest of this call. Whichever way the call ends, the
    // window is destroyed on return, shown or not.
    std::unique_ptr<frmRelatorios> janela(new frmRelatorios(widgetJanelaPrincipal()));
    // The name is set before composing, so a composer may replace it, as the retention receipts
    // do.
    janela->relatorio().FdsArquivo = arquivo;
    bool composto = false;
    // If `compor` does not return normally inside the protected run, `composto` is never assigned
    // and stays false.
    executarProtegido([&] {
        WaitCursor espera;
        composto = compor(janela->relatorio());
    });
    // When composition fails or is empty, the window is destroyed without ever being shown.
    if (!composto) return false;
    // The result reports that composition succeeded, not how the window was closed.
    janela->exibir();
    return true;  // the window unloads here, and the document with it
}

void frmRelatorios::EmissaoDAM(int PnuAno, int PnuMes, qint64 PnuCNPJCPFBase, int PnuCNPJCPFFilial,
                               int PnuCNPJCPFDigito, const QString& PtpDAM, const QDate& PdtVencimento,
                               QDate& PdtPagamento, double PvlTributo, bool PstValorCalculado, qint64 PnuINMBase,
                               int PnuINMFilial) {
    // The arguments are gathered into `ParametrosDAM`. `ComporDAM` can change the payment date
    // held in `p`, which is why it is copied back to the caller's reference.
    ParametrosDAM p;
    p.nuAno = PnuAno;
    p.nuMes = PnuMes;
    p.nuCNPJCPFBase = PnuCNPJCPFBase;
    p.nuCNPJCPFFilial = PnuCNPJCPFFilial;
    p.nuCNPJCPFDigito = PnuCNPJCPFDigito;
    p.tpDAM = PtpDAM;
    p.dtVencimento = PdtVencimento;
    p.dtPagamento = PdtPagamento;
    p.vlTributo = PvlTributo;
    p.stValorCalculado = PstValorCalculado;
    p.nuINMBase = PnuINMBase;
    p.nuINMFilial = PnuINMFilial;
    // The composer captures `p` and `PdtPagamento` by reference, so any change to the date reaches
    // the caller's variable.
    visualizar(
        [&](ComposicaoRelatorio& r) {
            const bool ok = ComporDAM(r, banco(), p);
            // This copies the date back before the window is shown, so the caller's date already
            // matches the composed slip while the preview is open.
            PdtPagamento = p.dtPagamento;
            return ok;
        });  // the slip names itself: the INM's check digit is in the taxpayer's row
    // The adjusted date goes back even when the slip failed after the move.
    PdtPagamento = p.dtPagamento;
}

void frmRelatorios::visualizarLista(const std::function<bool(ComposicaoRelatorio&)>& compor, const QString& arquivo) {
    // `vazio` is set only from a returned false, so a composer that fails inside the protected run
    // gives no empty-result message.
    bool vazio = false;
    visualizar(
        [&](ComposicaoRelatorio& r) {
            vazio = !compor(r);
            return !vazio;
        },
        arquivo);
    // The empty-result message comes after `visualizar` has returned, once the unshown window is
    // already gone.
    if (vazio) msgBox(QStringLiteral("Não há registros para o relatório e filtro escolhido!"), Icone::Nenhum);
}

void frmRelatorios::MontarSQLRelatorioNotaFiscalUtilizada(
    bool PblnSemRetencao, bool PblnComRetencao, bool PblnNaoIncidente, bool PblnEstimativa,
    bool PblnCanceladoExtraviado, bool PblnImuneIsento, bool PblnMovimentoEconomico, bool PblnRetMovimentoEconomico,
    bool PblnSimples, int PintMesRef, int PintAnoRef, const QString& PstrCampoOrdPrimaria,
    const QString& PstrCampoOrdSecundaria, qint64 PlngNuINMBase, int PintNuINMFilial, int PintNuINMDigito,
    qint64 PlngNuCNPJBase, int PintNuCNPJFilial, int PintNuCNPJDigito) {
    // The situation flags are copied one to one into the structure the query builder reads.
    SituacoesNotaFiscal s;
    s.semRetencao = PblnSemRetencao;
    s.comRetencao = PblnComRetencao;
    s.naoIncidente = PblnNaoIncidente;
    s.estimativa = PblnEstimativa;
    s.canceladoExtraviado = PblnCanceladoExtraviado;
    s.imuneIsento = PblnImuneIsento;
    s.movimentoEconomico = PblnMovimentoEconomico;
    s.retMovimentoEconomico = PblnRetMovimentoEconomico;
    s.simples = PblnSimples;
    // One filter drives both the query and the proposed file name, so the name always reflects the
    // month, year and registrations that were filtered.
    const FiltroRelatorio f{PintMesRef,      PintAnoRef,     PlngNuINMBase,    PintNuINMFilial,
                            PintNuINMDigito, PlngNuCNPJBase, PintNuCNPJFilial, PintNuCNPJDigito};
    visualizarLista([&](ComposicaoRelatorio& r) {
        // The query is built inside the composer, so building it runs under the wait cursor and
        // the protected run.
        return ComporRelatorioNotaFiscalUtilizada(
            r, banco(), ConsultaNotaFiscalUtilizada(s, f, PstrCampoOrdPrimaria, PstrCampoOrdSecundaria), PintMesRef,
            PintAnoRef);
    }, nomeArquivoRelatorio(kRelNotaFiscalUtilizada, f));
}

void frmRelatorios::MontarSQLRelatorioCupomFiscalUtilizado(int PintMesRef, int PintAnoRef,
                                                           const QString& PstrCampoOrdPrimaria,
                                                           const QString& PstrCampoOrdSecundaria,
                                                           qint64 PlngNuINMBase, int PintNuINMFilial,
                                                           int PintNuINMDigito, qint64 PlngNuCNPJBase,
                                                           int PintNuCNPJFilial, int PintNuCNPJDigito) {
    const FiltroRelatorio f{PintMesRef,      PintAnoRef,     PlngNuINMBase,    PintNuINMFilial,
                            PintNuINMDigito, PlngNuCNPJBase, PintNuCNPJFilial, PintNuCNPJDigito};
    visualizarLista([&](ComposicaoRelatorio& r) {
        return ComporRelatorioCupomFiscalUtilizado(
            r, banco(), ConsultaCupomFiscalUtilizado(f, PstrCampoOrdPrimaria, PstrCampoOrdSecundaria), PintMesRef,
            PintAnoRef);
    }, nomeArquivoRelatorio(kRelCupomFiscalUtilizado, f));
}

void frmRelatorios::MontarSQLRelatorioDocRecebido(bool PblnSemRetencao, bool PblnComRetencao, bool PblnRecibo,
                                                  int PintMesRef, int PintAnoRef,
                                                  const QString& PstrCampoOrdPrimaria,
                                                  const QString& PstrCampoOrdSecundaria, qint64 PlngNuINMBase,
                                                  int PintNuINMFilial, int PintNuINMDigito, qint64 PlngNuCNPJBase,
                                                  int PintNuCNPJFilial, int PintNuCNPJDigito) {
    const FiltroRelatorio f{PintMesRef,      PintAnoRef,     PlngNuINMBase,    PintNuINMFilial,
                            PintNuINMDigito, PlngNuCNPJBase, PintNuCNPJFilial, PintNuCNPJDigito};
    visualizarLista([&](ComposicaoRelatorio& r) {
        return ComporRelatorioDocumentoFiscalRecebido(
            r, banco(),
            ConsultaDocRecebido(PblnSemRetencao, PblnComRetencao, PblnRecibo, f, PstrCampoOrdPrimaria,
                                PstrCampoOrdSecundaria),
            PintMesRef, PintAnoRef);
    }, nomeArquivoRelatorio(kRelDocumentoFiscalRecebido, f));
}

void frmRelatorios::MontarSQLRelatorioMovimentoEconomico(int PintMesRef, int PintAnoRef, qint64 PlngNuINMBase,
                                                         int PintNuINMFilial, int PintNuINMDigito,
                                                         qint64 PlngNuCNPJBase, int PintNuCNPJFilial,
                                                         int PintNuCNPJDigito) {
    const FiltroRelatorio f{PintMesRef,      PintAnoRef,     PlngNuINMBase,    PintNuINMFilial,
                            PintNuINMDigito, PlngNuCNPJBase, PintNuCNPJFilial, PintNuCNPJDigito};
    visualizarLista([&](ComposicaoRelatorio& r) {
        return ComporRelatorioMovimentoEconomico(r, banco(), ConsultaMovimentoEconomico(f), PintMesRef, PintAnoRef);
    }, nomeArquivoRelatorio(kRelMovimentoEconomico, f));
}

void frmRelatorios::VisualizarProtocoloEntrega(const QStringList& PstrXMLEnviadaSucesso) {
    // The first element is skipped: with three strings, two texts compose the receipt and name the
    // file. An empty or one-element list yields no texts.
    const QStringList textos = PstrXMLEnviadaSucesso.mid(1);
    visualizar([&](ComposicaoRelatorio& r) { return ComporProtocoloEntrega(r, textos); },
               nomeArquivoReciboEntrega(textos));
}

// The global qualifier forwards to the free function instead of calling this member again.
QString frmRelatorios::XMLErros(const QString& texto) { return ::kvo::XMLErros(texto); }

bool frmRelatorios::selecionarConsolidado(const QStringList& tipos, const FiltroRelatorio& filtro,
                                          Recordset& servicos) {
    // Both steps run in one protected call. The earlier months' totals are refreshed before
    // selecting, so the selection reads up-to-date balances.
    const bool selecionou = executarProtegido([&] {
        WaitCursor espera;
        // The balances carried into the month are those its summary shows
        // once opened: the earlier months' totals are brought up to date.
        AtualizarTotaisAteMes(banco(), ChaveDeclaracao{{filtro.nuCNPJBase, filtro.nuCNPJFilial, filtro.nuCNPJDigito,
                                                        filtro.nuINMBase, filtro.nuINMFilial},
                                                       {filtro.aaRef, filtro.mmRef}});
        servicos = SelecionarServicosConsolidado(banco(), tipos, filtro);
    });
    // On failure the caller stops without any message from here.
    if (!selecionou) return false;
    // An empty selection shows the shared empty-result message and returns false, so no window is
    // built.
    if (servicos.isEmpty()) {
        msgBox(QStringLiteral("Não há registros para o relatório e filtro escolhido!"), Icone::Nenhum);
        return false;
    }
    return true;
}

void frmRelatorios::MontarSQLRelatorioConsolidadoCCivil(bool PblnSubEmpreitado, bool PblnMateriais,
                                                        bool PblnNEmitidas, bool PblnCupomFiscal,
                                                        bool PblnMovEconomica, int PintMesRef, int PintAnoRef,
                                                        qint64 PlngNuINMBase, int PintNuINMFilial,
                                                        int PintNuINMDigito, qint64 PlngNuCNPJBase,
                                                        int PintNuCNPJFilial, int PintNuCNPJDigito) {
    Recordset servicos;
    const FiltroRelatorio f{PintMesRef,      PintAnoRef,     PlngNuINMBase,    PintNuINMFilial,
                            PintNuINMDigito, PlngNuCNPJBase, PintNuCNPJFilial, PintNuCNPJDigito};
    // Selection happens first because the file name is computed from the selected services, and
    // function arguments are evaluated before the preview starts.
    if (!selecionarConsolidado(tiposServicoConsolidadoCCivil(), f, servicos)) return;
    VisualizarRelatorioConsolidadoCCivil(servicos, PblnSubEmpreitado, PblnMateriais, PblnNEmitidas, PblnCupomFiscal,
                                         PblnMovEconomica, PintMesRef, PintAnoRef,
                                         nomeArquivoConsolidado(kRelConsolidadoCCivil, f, servicos));
}

void frmRelatorios::MontarSQLRelatorioConsolidadoPublicidade(bool PblnProducao, bool PblnNEmitidas,
                                                             bool PblnCupomFiscal, bool PblnMovEconomica,
                                                             int PintMesRef, int PintAnoRef, qint64 PlngNuINMBase,
                                                             int PintNuINMFilial, int PintNuINMDigito,
                                                             qint64 PlngNuCNPJBase, int PintNuCNPJFilial,
                                                             int PintNuCNPJDigito) {
    Recordset servicos;
    const FiltroRelatorio f{PintMesRef,      PintAnoRef,     PlngNuINMBase,    PintNuINMFilial,
                            PintNuINMDigito, PlngNuCNPJBase, PintNuCNPJFilial, PintNuCNPJDigito};
    // This follows the same order as the civil-construction report, with the publicity service
    // types.
    if (!selecionarConsolidado(tiposServicoConsolidadoPublicidade(), f, servicos)) return;
    VisualizarRelatorioConsolidadoPublicidade(servicos, PblnProducao, PblnNEmitidas, PblnCupomFiscal,
                                              PblnMovEconomica, PintMesRef, PintAnoRef,
                                              nomeArquivoConsolidado(kRelConsolidadoPublicidade, f, servicos));
}

void frmRelatorios::VisualizarRelatorioConsolidadoCCivil(Recordset& servicos, bool PblnSubEmpreitado,
                                                         bool PblnMateriais, bool PblnNEmitidas, bool PblnCupomFiscal,
                                                         bool PblnMovEconomica, int PintMesRef, int PintAnoRef,
                                                         const QString& arquivo) {
    // Only the civil-construction sections are set here; the others keep the structure's defaults.
    SecoesConsolidado secoes;
    secoes.subEmpreitado = PblnSubEmpreitado;
    secoes.materiais = PblnMateriais;
    secoes.notasEmitidas = PblnNEmitidas;
    secoes.cupomFiscal = PblnCupomFiscal;
    secoes.movEconomica = PblnMovEconomica;
    // The composer reads the very recordset the caller selected, captured by reference, so its
    // current row carries over into composition.
    visualizar(
        [&](ComposicaoRelatorio& r) {
            return ComporRelatorioConsolidadoCCivil(r, banco(), servicos, secoes, PintMesRef, PintAnoRef);
        },
        arquivo);
}

void frmRelatorios::VisualizarRelatorioConsolidadoPublicidade(Recordset& servicos, bool PblnProducao,
                                                              bool PblnNEmitidas, bool PblnCupomFiscal,
                                                              bool PblnMovEconomica, int PintMesRef, int PintAnoRef,
                                                              const QString& arquivo) {
    // This sets production instead of subcontracting and materials; the other sections keep their
    // defaults.
    SecoesConsolidado secoes;
    secoes.producao = PblnProducao;
    secoes.notasEmitidas = PblnNEmitidas;
    secoes.cupomFiscal = PblnCupomFiscal;
    secoes.movEconomica = PblnMovEconomica;
    visualizar(
        [&](ComposicaoRelatorio& r) {
            return ComporRelatorioConsolidadoPublicidade(r, banco(), servicos, secoes, PintMesRef, PintAnoRef);
        },
        arquivo);
}

namespace {

// The taxpayer of the documents; false (after its message or the error box)
// when there is none to draw a receipt for.
bool lerContribuinte(const Recordset& PrcsNotas, Recordset& contribuinte) {
    // `executarProtegido` returns false when the read does not complete, and then no second
    // message is shown here.
    if (!executarProtegido([&] { contribuinte = ContribuinteDosDocumentos(banco(), PrcsNotas); })) return false;
    // A read that succeeds but finds no row gets its own message and also stops the receipt.
    if (contribuinte.isEmpty()) {
        msgBox(QStringLiteral("Não foram encontrados os dados do contribuinte!"));
        return false;
    }
    return true;
}

ParametrosReciboRetencao parametrosRecibo(const QString& nome, qint64 inmBase, int inmFilial, int inmDigito,
                                          const QString& tabela, const QString& tipo, const QString& descObra,
                                          const QString& enderecoObra, double material, double subEmpreitada,
                                          double producao) {
    // These fields only carry the provider and construction values unchanged to the receipt
    // composers.
    ParametrosReciboRetencao p;
    p.PstrNmRazaoSocialPrestador = nome;
    p.PlngINMBasePrestador = inmBase;
    p.PintINMFilialPrestador = inmFilial;
    p.PintINMDigitoPrestador = inmDigito;
    p.PstrNmTabela = tabela;
    p.PstrTpDeducao = tipo;
    p.PstrDescObra = descObra;
    p.PstrEnderecoObra = enderecoObra;
    p.PdblMaterial = material;
    p.PdblSubEmpreitada = subEmpreitada;
    p.PdblProducao = producao;
    return p;
}

}  // namespace

void frmRelatorios::MontarSQLRelatorioRecebidoRetencao(Recordset& PrcsNotas, int PlngPosicao,
                                                       const QString& PstrNmRazaoSocialPrestador,
                                                       qint64 PlngINMBasePrestador, int PintINMFilialPrestador,
                                                       int PintINMDigitoPrestador, const QString& PstrNmTabela,
                                                       const QString& PstrTpDeducao, const QString& PstrDescObra,
                                                       const QString& PstrEnderecoObra, double PdblMaterial,
                                                       double PdblSubEmpreitada, double PdblProducao) {
    Recordset contribuinte;
    // Without a taxpayer no receipt window is built.
    if (!lerContribuinte(PrcsNotas, contribuinte)) return;
    VisualizarReciboRetencaoISSFonte(
        contribuinte, PrcsNotas, PlngPosicao,
        parametrosRecibo(PstrNmRazaoSocialPrestador, PlngINMBasePrestador, PintINMFilialPrestador,
                         PintINMDigitoPrestador, PstrNmTabela, PstrTpDeducao, PstrDescObra, PstrEnderecoObra,
                         PdblMaterial, PdblSubEmpreitada, PdblProducao));
}

void frmRelatorios::MontarSQLRelatorioRecebidoRetencaoAgrupado(
    Recordset& PrcsNotas, const QString& PstrNmRazaoSocialPrestador, qint64 PlngINMBasePrestador,
    int PintINMFilialPrestador, int PintINMDigitoPrestador, const QString& PstrNmTabela, const QString& PstrTpDeducao,
    const QString& PstrDescObra, const QString& PstrEnderecoObra, double PdblMaterial, double PdblSubEmpreitada,
    double PdblProducao) {
    Recordset contribuinte;
    if (!lerContribuinte(PrcsNotas, contribuinte)) return;
    // The grouped receipt takes no position argument; its composer receives the whole documents
    // recordset.
    VisualizarReciboRetencaoAgrupadoISSFonte(
        contribuinte, PrcsNotas,
        parametrosRecibo(PstrNmRazaoSocialPrestador, PlngINMBasePrestador, PintINMFilialPrestador,
                         PintINMDigitoPrestador, PstrNmTabela, PstrTpDeducao, PstrDescObra, PstrEnderecoObra,
                         PdblMaterial, PdblSubEmpreitada, PdblProducao));
}

// No name is passed in, so the composer sets `FdsArquivo` itself. Returning true always shows the
// window once composing finishes.
bool frmRelatorios::VisualizarReciboRetencaoISSFonte(const Recordset& contribuinte, Recordset& PrcsNotas,
                                                     int PlngPosicao, const ParametrosReciboRetencao& p) {
    // Named once composed: the documents are then at the receipt's row.
    return visualizar([&](ComposicaoRelatorio& r) {
        ComporReciboRetencaoISSFonte(r, banco(), contribuinte, PrcsNotas, PlngPosicao, p);
        // `false` selects the single-receipt file name, and `true` selects the grouped one.
        r.FdsArquivo = nomeArquivoReciboRetencao(banco(), false, contribuinte, PrcsNotas, p.PstrNmTabela);
        return true;
    });
}

bool frmRelatorios::VisualizarReciboRetencaoAgrupadoISSFonte(const Recordset& contribuinte, Recordset& PrcsNotas,
                                                             const ParametrosReciboRetencao& p) {
    return visualizar([&](ComposicaoRelatorio& r) {
        ComporReciboRetencaoAgrupadoISSFonte(r, banco(), contribuinte, PrcsNotas, p);
        // The grouped variant names its file the same way, with `true`, after composing has moved
        // the documents to their final row.
        r.FdsArquivo = nomeArquivoReciboRetencao(banco(), true, contribuinte, PrcsNotas, p.PstrNmTabela);
        return true;
    });
}

}  // namespace kvo
