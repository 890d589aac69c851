// Every rate box, list and grid cell of the windows, found by walking each
// window's controls and its grids' columns (a control named for a rate, a
// column captioned for one), each typed and pasted into as a user does: the
// keys go where the keyboard sends them (a list that takes typing has them
// before its box), a cell is typed through the editor its view opens, and a
// list cell also on its open drop-down, opened with F2. Each reads what it
// is given by the rate's definition: "2.5" is 2,5 %, "0.2" 0,2 %, and a
// pasted " 2,75 " 2,75 %.

#include "core/rules/Aliquota.h"
#include "deductions/ui/frmMapaDeducao.h"
#include "deductionsui/ArgumentosMapaTeste.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSet>
#include <QAbstractButton>
#include <QTest>

#include <functional>
#include <string>

namespace kvo {
namespace {

using namespace kvo::test;

// One door of a rate: a grid's column, or a list or a box.
struct Porta {
    QString nome;
    VisaoGrade* visao = nullptr;
    int coluna = -1;
    QWidget* controle = nullptr;
};

bool nomeDeAliquota(const QString& texto) {
    static const QRegularExpression aliquota(QStringLiteral("al[ií]quota"), QRegularExpression::CaseInsensitiveOption);
    return aliquota.match(texto).hasMatch();
}

bool dentroDeGrade(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const VisaoGrade*>(p)) return true;
    return false;
}

// The doors the window shows for typing now: a shown grid's shown columns
// captioned for a rate, and the enabled lists and boxes named for one (a
// list's own box is the list's).
QList<Porta> portasDeAliquota(QWidget* janela) {
    QList<Porta> portas;
    for (VisaoGrade* v : janela->findChildren<VisaoGrade*>()) {
        if (!v->isVisibleTo(janela) || !v->grade()) continue;
        const GradeDesvinculada& g = *v->grade();
        for (int c = 0; c < g.columnCount(); ++c)
            if (!g.coluna(c).oculta && nomeDeAliquota(g.coluna(c).titulo))
                portas << Porta{v->objectName() + QStringLiteral(" / ") + g.coluna(c).titulo, v, c, nullptr};
    }
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        const bool lista = qobject_cast<QComboBox*>(w);
        const bool caixa = qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget());
        if ((!lista && !caixa) || dentroDeGrade(w) || !w->isVisibleTo(janela) || !w->isEnabled() ||
            !nomeDeAliquota(w->objectName()))
            continue;
        portas << Porta{w->objectName(), nullptr, -1, w};
    }
    return portas;
}

// Where the keyboard sends a key typed in `w`: a list's box hands its focus
// to the list, which passes the key on to the box itself.
QWidget* alvoDasTeclas(QWidget* w) {
    while (w->focusProxy()) w = w->focusProxy();
    return w;
}

void entrar(QWidget* alvo, const QString& texto, bool colar) {
    if (colar) {
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(alvo, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    for (const QChar c : texto) {
        if (c == QLatin1Char('.')) QTest::keyClick(alvo, Qt::Key_Period, Qt::KeypadModifier);
        else QTest::keyClicks(alvo, QString(c));
    }
}

QLineEdit* caixaDe(QWidget* w) {
    if (auto* lista = qobject_cast<QComboBox*>(w)) return lista->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// A style that takes a moment to close a list (it flashes the item first),
// as some desktops' do: keys typed meanwhile still reach the open list.
class EstiloQueDemoraAFecharLista : public QProxyStyle {
public:
    int styleHint(StyleHint dica, const QStyleOption* opcao, const QWidget* w,
                  QStyleHintReturn* retorno) const override {
        if (dica == SH_Menu_FlashTriggeredItem) return 1;
        return QProxyStyle::styleHint(dica, opcao, w, retorno);
    }
};

const struct Entrada {
    const char* texto;
    bool colar;
    double lida;
} kEntradas[] = {
    {"2.5", false, 2.5},
    {"0.2", false, 0.2},
    {"2,35", false, 2.35},
    {" 2,75 ", true, 2.75},
};

class AliquotaEmCadaPortaTest : public EditorNaPrincipalTest {
protected:
    void TearDown() override {
        if (notas) notas->CancelarOperacao();
        if (mapa) mapa->ContextoEdicao = "INICIAL";
        delete mapa.data();
        definirAberturaMapaDeducao({});
        EditorNaPrincipalTest::TearDown();
    }

    // What a door takes of each entry. A cell is typed on the grid's new-row
    // line through the editor its view opens (a list cell also on its list
    // opened with F2, keys and paste going to the open list); what the row
    // would hand its window is read by the column's reader. A list or box
    // is read by the rate's definition. No box shows while typing.
    void conferir(const Porta& p, const char* estado) {
        const std::string onde = std::string(estado) + ": " + p.nome.toStdString();
        for (const Entrada& e : kEntradas) {
            SCOPED_TRACE(onde + " <- \"" + e.texto + (e.colar ? "\" pasted" : "\" typed"));
            const std::size_t caixas = msgs.shown().size();
            if (p.visao) {
                conferirCelula(p, e, false);
                if (p.visao->grade()->coluna(p.coluna).listaSuspensa) conferirCelula(p, e, true);
            } else {
                QWidget* alvo = alvoDasTeclas(p.controle);
                p.controle->setFocus(Qt::TabFocusReason);
                QLineEdit* caixa = caixaDe(p.controle);
                ASSERT_TRUE(caixa);
                EXPECT_FALSE(caixa->isReadOnly()) << "the rate takes no typed key";
                caixa->selectAll();
                entrar(alvo, QString::fromUtf8(e.texto), e.colar);
                const auto lida = aliquota::ler(caixa->text());
                ASSERT_TRUE(lida) << caixa->text().toStdString();
                EXPECT_NEAR(*lida, e.lida, 1e-12) << caixa->text().toStdString();
            }
            EXPECT_EQ(msgs.shown().size(), caixas);
        }
    }

    void conferirCelula(const Porta& p, const Entrada& e, bool listaAberta) {
        SCOPED_TRACE(listaAberta ? "on the list opened with F2" : "in the cell");
        GradeDesvinculada& g = *p.visao->grade();
        const int linha = g.linhaNova();
        ASSERT_GE(linha, 0) << "the grid takes no new row";
        ASSERT_TRUE(g.apontarCelula(linha, p.coluna));
        const QModelIndex celula = g.index(linha, p.coluna);
        ASSERT_EQ(p.visao->currentIndex(), celula);
        p.visao->setFocus(Qt::TabFocusReason);
        if (listaAberta) QTest::keyClick(p.visao, Qt::Key_F2);
        else p.visao->edit(celula);
        const QPointer<QWidget> editor = p.visao->indexWidget(celula);
        ASSERT_TRUE(editor) << "the cell opens no editor";
        QWidget* alvo = alvoDasTeclas(editor);
        if (listaAberta) {
            auto* lista = qobject_cast<QComboBox*>(editor);
            ASSERT_TRUE(lista);
            ASSERT_TRUE(lista->view()->isVisible()) << "F2 opens the list";
            alvo = lista->view();
        } else if (QLineEdit* caixa = caixaDe(editor)) {
            caixa->selectAll();
        }
        entrar(alvo, QString::fromUtf8(e.texto), e.colar);
        // The list closes, whenever its style lets it.
        QTRY_VERIFY(!editor || !qobject_cast<QComboBox*>(editor) || !qobject_cast<QComboBox*>(editor)->view()->isVisible());
        p.visao->concluirEdicaoCelula();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QVariant v = g.valor(linha, p.coluna);
        const LeitorNumero& leitor = g.coluna(p.coluna).leitor;
        const std::optional<double> lida =
            v.typeId() == QMetaType::QString ? (leitor ? leitor(v.toString()) : aliquota::ler(v.toString()))
                                             : std::optional<double>(v.toDouble());
        ASSERT_TRUE(lida) << v.toString().toStdString();
        EXPECT_NEAR(*lida, e.lida, 1e-12) << v.toString().toStdString();
        g.cancelarEdicao();
    }

    // The main window again, the editor and what it opened closed.
    void reabrirPrincipal() {
        fecharPrincipal();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        principal = new mdiKvoContribuinte;
        principal->resize(1366, 768);
        principal->show();
    }

    // Each door the window shows now (one at least).
    void conferirJanela(QWidget* janela, const char* estado) {
        const QList<Porta> portas = portasDeAliquota(janela);
        QStringList nomes;
        for (const Porta& p : portas) nomes << p.nome;
        EXPECT_GE(portas.size(), 1) << estado << ": " << nomes.join(QStringLiteral(", ")).toStdString();
        for (const Porta& p : portas) {
            conferir(p, estado);
            vistas.insert(janela->metaObject()->className() + QStringLiteral(" ") + p.nome);
        }
        // What was typed is dropped, so the window may go to another area.
        if (auto* cancelar = janela->findChild<QAbstractButton*>(QStringLiteral("cmdCancelar"));
            cancelar && cancelar->isEnabled() && cancelar->isVisibleTo(janela))
            cancelar->click();
    }

    TotaisAnotados totais;
    QPointer<frmNotaFiscalEmitida> notas;
    QPointer<frmMapaDeducao> mapa;
    QSet<QString> vistas;  // the doors walked, by window
};

TEST_F(AliquotaEmCadaPortaTest, CadaPortaDeAliquotaLePelaDefinicao) {
    // Boxes the windows show as they open (a declaration of two movements,
    // an inactive activity) are answered; typing shows none.
    msgs.tolerate(Resposta::Ok);
    const QVariantMap cliente{{"nmRazaoSocialCliente", "Cliente"}, {"nuCNPJCPFBaseCliente", 11444777},
                              {"nuCNPJCPFFilialCliente", 1},       {"nuCNPJCPFDigitoCliente", 61},
                              {"dsEndereco", "Rua A"},             {"nuEndereco", "10"},
                              {"nuCEP", 40000000},                 {"dsBairro", "Centro"},
                              {"dsMunicipio", "Salvador"},         {"sgUF", "BA"},
                              {"dtInicio", "2009-01-01"}};

    // The general declaration: its movement and its three document grids.
    inserirContribuinte(db(), "SG");
    inserirDeclaracaoEditor(db(), 5, 2009, "SG");
    inserirAtividade(db(), 6201501);
    w = abrirEditor(5, 2009, totais);
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdMovimentoEconomico");
    clicar(w, "cmdInserir");
    conferirJanela(w, "SG movement");
    for (const char* botao : {"cmdNotasEmitidas", "cmdCupomFiscal", "cmdNotasRecebidas"}) {
        clicar(w, botao);
        conferirJanela(w, botao);
    }
    reabrirPrincipal();

    // An education declaration's movement.
    db().execute("UPDATE Contribuinte SET stTipoServicoPrestado = 'ED'");
    inserirDeclaracaoEditor(db(), 6, 2009, "ED");
    w = abrirEditor(6, 2009, totais);
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdMovimentoEconomico");
    clicar(w, "cmdInserir");
    conferirJanela(w, "ED movement");
    reabrirPrincipal();

    // A construction declaration: a service of another municipality (its
    // rate list), one whose invoices carry their own rate (its documents
    // window), and the deduction maps of construction and publicity.
    db().execute("UPDATE Contribuinte SET stTipoServicoPrestado = 'CC'");
    const ChaveDeclaracao obra = inserirDeclaracaoEditor(db(), 7, 2009, "CC");
    QVariantMap fora = cliente;
    fora.insert({{"stTipoServico", "CO"}, {"stTipoDeducaoMaterial", "N"}, {"dsServico", "Obra fora"},
                 {"pcAliquotaISS", 5.0}});
    const qint64 co = inserirServico(db(), fora, {obra});
    const qint64 oc = inserirServico(db(), {{"stTipoServico", "OC"}, {"stTipoDeducaoMaterial", "N"},
                                            {"dsServico", "Outros"}, {"pcAliquotaISS", 5.0}},
                                     {obra});
    w = abrirEditor(7, 2009, totais);
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdServico");
    clicar(w, "cmdAlterar");
    conferirJanela(w, "CC service");
    clicar(w, "cmdProx");
    clicar(w, "cmdNFEmitida");
    notas = frmNotaFiscalEmitida::aberta();
    ASSERT_TRUE(notas);
    for (const char* botao : {"cmdNotasEmitidas", "cmdCupomFiscal"}) {
        clicar(notas, botao);
        conferirJanela(notas, botao);
    }
    clicar(notas, "cmdMovimentoEconomico");
    clicar(notas, "cmdInserir");
    conferirJanela(notas, "service movement");

    for (const char* tipo : {"CC", "PP"}) {
        mapa = new frmMapaDeducao(principal);
        mapa->definirRecalculo([] {});
        ASSERT_TRUE(mapa->carregar(argumentosMapa(co, QString::fromLatin1(tipo), QStringLiteral("Obra fora"))));
        mapa->show();
        if (QString::fromLatin1(tipo) == QLatin1String("CC")) clicar(mapa, "cmdSubempreitada");
        conferirJanela(mapa, tipo);
        delete mapa.data();
    }
    Q_UNUSED(oc);
    // Each door once at least: the editor's three lists and three grids, the
    // service window's two grids and list, the maps' two grids.
    EXPECT_EQ(vistas.size(), 11) << QStringList(vistas.values()).join(QStringLiteral(", ")).toStdString();
}

// Keys typed on a rate cell's open list reach the cell in order while a
// style takes its moment to close the list (it flashes the rate shown
// first): "2,35" typed over 5,00 is 2,35 %, never ",35" or "235".
TEST_F(AliquotaEmCadaPortaTest, TeclasNaListaQueSeFechaChegamEmOrdem) {
    inserirContribuinte(db(), "CC");
    const ChaveDeclaracao obra = inserirDeclaracaoEditor(db(), 5, 2009, "CC");
    const qint64 sq = inserirServico(db(), {{"stTipoServico", "CS"}}, {obra});
    mapa = new frmMapaDeducao(principal);
    mapa->definirRecalculo([] {});
    ASSERT_TRUE(mapa->carregar(argumentosMapa(sq, QStringLiteral("CC"), QStringLiteral("Obra"))));
    mapa->show();
    clicar(mapa, "cmdSubempreitada");
    VisaoGrade* visao = nullptr;
    int coluna = -1;
    for (const Porta& p : portasDeAliquota(mapa))
        if (p.visao) visao = p.visao, coluna = p.coluna;
    ASSERT_TRUE(visao);
    GradeDesvinculada& g = *visao->grade();
    const int linha = g.linhaNova();
    ASSERT_TRUE(DriverGrade(g).digitarNoEditor(*visao, linha, coluna, QStringLiteral("5,00")));
    ASSERT_TRUE(g.apontarCelula(linha, coluna));
    visao->setFocus(Qt::TabFocusReason);
    visao->edit(g.index(linha, coluna));
    auto* lista = qobject_cast<QComboBox*>(visao->indexWidget(g.index(linha, coluna)));
    ASSERT_TRUE(lista);
    auto* estilo = new EstiloQueDemoraAFecharLista;
    estilo->setParent(lista);
    lista->setStyle(estilo);
    QTest::keyClick(lista, Qt::Key_F4);
    ASSERT_TRUE(lista->view()->isVisible());
    ASSERT_TRUE(lista->view()->selectionModel()->hasSelection()) << "the list shows the cell's rate";
    for (const QChar c : QStringLiteral("2,35")) {
        // The key goes where the keyboard sends it: the list while it
        // shows, the cell's box after.
        QWidget* alvo = lista->view()->isVisible() ? static_cast<QWidget*>(lista->view()) : lista;
        QTest::keyClicks(alvo, QString(c));
    }
    EXPECT_EQ(lista->currentText(), "2,35");
    visao->concluirEdicaoCelula();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g.valor(linha, coluna).toString(), "2,35");
    g.cancelarEdicao();
}

}  // namespace
}  // namespace kvo
