#pragma once
// The help document that ships in the program folder (KVOHelp.html), opened
// at a topic by the desktop's viewer or, where the desktop has none, by the
// program's own help window.

#include <QList>
#include <QUrl>

#include <functional>

namespace kvo {

// Every help topic a window can ask for, with its number: the page of the
// document carries the anchor "topico-N". Windows name their topic from this
// one list, and the list is what the document is checked against, so a
// window cannot ask for a topic the document has no page for.
// Where one topic serves several windows, the name is the main one's.
#define KVO_TOPICOS_AJUDA(X)                                                                                     \
    X(Indice, 0)                     /* the index of the document */                                            \
    X(ServicoConstrucaoCivil, 1)     /* editor: declared service (construction and other types) */              \
    X(NotasFiscaisServico, 2)        /* issued documents of one declared service */                             \
    X(ServicoPublicidade, 3)         /* editor: declared service of a publicity firm */                         \
    X(ReciboRetencao, 4)             /* provider data of a withholding receipt */                               \
    X(NovaDeclaracao, 6)                                                                                          \
    X(AbrirDeclaracao, 7)                                                                                         \
    X(AreaContribuinte, 8)           /* editor: taxpayer and declaration */                                     \
    X(Responsaveis, 9)               /* editor: responsible persons; the accountant picker */                   \
    X(NotasEmitidas, 10)                                                                                          \
    X(CuponsEmitidos, 11)                                                                                         \
    X(MovimentoEducacao, 13)                                                                                      \
    X(MovimentoEconomico, 14)                                                                                     \
    X(DeducaoMaterial, 16)           /* deduction map tabs */                                                   \
    X(DeducaoSubEmpreitada, 17)                                                                                   \
    X(DeducaoProducao, 18)                                                                                        \
    X(Relatorios, 19)                /* the report preview */                                                   \
    X(Topicos, 20)                   /* main window, menu "Tópicos" */                                          \
    X(NotasRecebidas, 25)            /* editor: services taken */                                               \
    X(ISSUniProfissional, 26)                                                                                     \
    X(VerificarPendencias, 30)                                                                                    \
    X(GravarDeclaracao, 31)                                                                                       \
    X(ProtocoloRecebimento, 33)                                                                                   \
    X(CadastroContadorPrestador, 35)                                                                              \
    X(CadastroContribuinte, 36)      /* the taxpayer registry; the CNAE picker */                               \
    X(SelecionarRelatorio, 37)                                                                                    \
    X(SalvarCopiaSeguranca, 38)                                                                                   \
    X(RestaurarCopiaSeguranca, 39)                                                                                \
    X(ExportarContribuinte, 40)                                                                                   \
    X(ImportarDados, 41)             /* taxpayer import, CNAE and holiday updates */                            \
    X(ImportarDocumentosFiscais, 44)                                                                              \
    X(ResumoISSRetido, 45)                                                                                        \
    X(ResumoISSProprio, 46)                                                                                       \
    X(DadosNotaEmitida, 47)          /* cancelled or lost note; coupon data of a note */                        \
    X(Compensacao, 48)                                                                                            \
    X(Observacao, 49)                /* the declaration's note */

enum class TopicoAjuda : int {
#define KVO_TOPICO_AJUDA_ENUM(nome, numero) nome = numero,
    KVO_TOPICOS_AJUDA(KVO_TOPICO_AJUDA_ENUM)
#undef KVO_TOPICO_AJUDA_ENUM
};

// Every topic of the list above, in its order.
QList<TopicoAjuda> topicosAjuda();

// The anchor of a topic in the document: "topico-N", or "indice" for the index.
QString ancoraAjuda(TopicoAjuda topico);

// The address of a help topic: the document at the topic's anchor.
QUrl enderecoAjuda(TopicoAjuda topico);

// Shows the help document at the address's anchor in a window of the
// program. The windows install it when the program starts, since the logic
// links no widgets; an empty one removes it.
using JanelaAjuda = std::function<void(const QUrl& endereco)>;
void definirJanelaAjuda(JanelaAjuda janela);

// Opens the help at the topic, or at its index for `TopicoAjuda::Indice`:
// through the desktop's viewer, or in the program's help window when the
// desktop cannot open it. Never silent: a missing document, or no way to
// show it, is told in a box.
void ExibirAjuda(TopicoAjuda topico);

}  // namespace kvo
