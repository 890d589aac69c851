// Every rate box, list and grid cell of the windows, found by walking each
// window's controls and its grids' columns (a control named for a rate, a
// column captioned for one), each typed and pasted into as a user does: the
// keys go where the keyboard sends them (a list that takes typing has them
// before its box), a cell is typed through the editor its view opens, and a
// list cell also on its open drop-down, opened with F2. Each reads what it
// is given by the rate's definition: "2.5" is 2,5 %, "0.2" 0,2 %, and a
// pasted " 2,75 " 2,75 %. Each door then stores what it read: a grid's row
// typed whole on its new-row line (its rate in the cell, and again on the
// cell's list opened with F2), or the stored row its window shows altered,
// is confirmed and the stored rate read from its table; where the door's
// rates refuse the value, its box shows and nothing is stored.

#include "core/rules/Aliquota.h"
#include "deductions/ui/frmMapaDeducao.h"
#include "deductionsui/ArgumentosMapaTeste.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/LinhasTabela.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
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

// How each door's rate reaches its table. A grid's row is typed from
// `primeira` on, the door's own cell left to the door; `n` numbers the row
// so each entry is a row of its own. A list or box alters the stored row its
// window shows. `sql` reads the stored rate (the row's number bound for a
// grid); `recusadas` are the entries its rates refuse, with `recusa` the box.
// A withheld row's ISS (`colunaISS`) is typed after its rate, as the rate
// makes it of the row's 1.000,00.
struct Gravacao {
    const char* janela;
    const char* porta;
    int primeira;
    QStringList (*linha)(int n);
    const char* sql;
    QStringList recusadas;
    const char* recusa;
    int colunaISS = -1;
};

// A coupon of Z counter `n` on `dia`, its COO numbers its own.
QStringList linhaCupom(const QString& dia, int n) {
    return {"1", dia, QString::number(n), QString::number(n * 100), QString::number(n * 100 + 50), "1000,00"};
}

const char* const kForaDaLista = "Alíquota inválida. Selecione um valor da lista de alíquotas.";
const QStringList kSoDaLista{QStringLiteral("0.2")};

const Gravacao kGravacoes[] = {
    {"frmDecDeclaracao", "tdbNotaFiscalEmitida", 1,
     [](int n) {
         return QStringList{"P", "15/05/2009", "a", "", QString::number(n), "1", "1000,00", "", "6201501",
                            "11.444.777/0001-61"};
     },
     "SELECT pcAliquotaISS FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = ? AND sqServico IS NULL", kSoDaLista,
     kForaDaLista},
    {"frmDecDeclaracao", "tdbCupomFiscal", 0,
     [](int n) { return linhaCupom(QStringLiteral("10/05/2009"), n); },
     "SELECT pcAliquotaISS FROM CupomEmitido WHERE nuContadorZ = ? AND sqServico IS NULL", kSoDaLista, kForaDaLista},
    {"frmDecDeclaracao", "tdbNotaFiscalRecebida", 0,
     [](int n) {
         return QStringList{"15/05/2009", "", "1", "a", "", QString::number(n), "1000,00", "S", "N", "", "",
                            "11.444.777/0001-61", "ORV"};
     },
     "SELECT pcAliquotaISS FROM NotaFiscalRecebida WHERE nuNotaFiscalRec = ?", kSoDaLista, kForaDaLista, 10},
    {"frmNotaFiscalEmitida", "tdbNotaFiscalEmitida", 1,
     [](int n) {
         return QStringList{"P", "15/07/2009", "a", "", QString::number(n), "1", "1000,00", "", "", "6201501",
                            "11.444.777/0001-61"};
     },
     "SELECT pcAliquotaISS FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = ? AND sqServico IS NOT NULL", kSoDaLista,
     kForaDaLista},
    {"frmNotaFiscalEmitida", "tdbCupomFiscal", 0,
     [](int n) { return linhaCupom(QStringLiteral("10/07/2009"), n); },
     "SELECT pcAliquotaISS FROM CupomEmitido WHERE nuContadorZ = ? AND sqServico IS NOT NULL", kSoDaLista,
     kForaDaLista},
    {"frmMapaDeducao", "tdbNFSubEmpreitada", 0,
     [](int n) {
         return QStringList{"10/07/2009", "15/07/2009", "1", "A", "", QString::number(n), "1000,00", "", "S", "N",
                            "", "", "", "11.444.777/0001-61", "ORV"};
     },
     "SELECT pcAliquotaISS FROM NotaServicoSubEmpreitado WHERE nuNotaFiscalSubEmp = ?", kSoDaLista, kForaDaLista, 11},
    {"frmMapaDeducao", "tdbProducao", 0,
     [](int n) {
         return QStringList{"10/07/2009", "15/07/2009", "1", "A", "", QString::number(n), "1000,00", "S", "N", "",
                            "", "v", "", "11.444.777/0001-61", "l"};
     },
     "SELECT pcAliquotaISS FROM NotaServicoSubEmpreitado WHERE nuNotaFiscalSubEmp = ?", kSoDaLista, kForaDaLista, 10},
    {"frmDecDeclaracao", "cmbAliquota", 0, nullptr, "SELECT pcAliquotaISS FROM MovimentoEconomico WHERE mmRef = 5",
     kSoDaLista, kForaDaLista},
    // Education takes 2 % and 5 % alone.
    {"frmDecDeclaracao", "cmbPercentualAliquota", 0, nullptr,
     "SELECT pcAliquotaISS FROM MovimentoEconomico WHERE mmRef = 6",
     {QStringLiteral("2.5"), QStringLiteral("0.2"), QStringLiteral("2,35"), QStringLiteral(" 2,75 ")},
     "Alíquota inválida. Para serviço de Educação somente as aliquotas de 5 e 2% são permitidas."},
    {"frmNotaFiscalEmitida", "cmbAliquota", 0, nullptr,
     "SELECT pcAliquotaISS FROM MovimentoEconomico WHERE mmRef = 7", kSoDaLista, kForaDaLista},
    // A service of another municipality carries that municipality's rate, any the files carry.
    {"frmDecDeclaracao", "cmbAliquotaServico", 0, nullptr,
     "SELECT pcAliquotaISS FROM ServicoPrestado WHERE dsServico = 'Obra fora'", {}, nullptr},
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
                QLineEdit* caixa = caixaDe(p.controle);
                ASSERT_TRUE(caixa);
                digitarNaCaixa(p, e);
                const auto lida = aliquota::ler(caixa->text());
                ASSERT_TRUE(lida) << caixa->text().toStdString();
                EXPECT_NEAR(*lida, e.lida, 1e-12) << caixa->text().toStdString();
            }
            EXPECT_EQ(msgs.shown().size(), caixas);
        }
    }

    // Types an entry into a list or box, as the keyboard sends it.
    void digitarNaCaixa(const Porta& p, const Entrada& e) {
        digitou = false;
        QWidget* alvo = alvoDasTeclas(p.controle);
        p.controle->setFocus(Qt::TabFocusReason);
        QLineEdit* caixa = caixaDe(p.controle);
        ASSERT_TRUE(caixa);
        EXPECT_FALSE(caixa->isReadOnly()) << "the rate takes no typed key";
        caixa->selectAll();
        entrar(alvo, QString::fromUtf8(e.texto), e.colar);
        digitou = true;
    }

    void conferirCelula(const Porta& p, const Entrada& e, bool listaAberta) {
        SCOPED_TRACE(listaAberta ? "on the list opened with F2" : "in the cell");
        GradeDesvinculada& g = *p.visao->grade();
        const int linha = g.linhaNova();
        digitarNaCelula(p, e, listaAberta);
        if (!digitou) return;
        const QVariant v = g.valor(linha, p.coluna);
        const LeitorNumero& leitor = g.coluna(p.coluna).leitor;
        const std::optional<double> lida =
            v.typeId() == QMetaType::QString ? (leitor ? leitor(v.toString()) : aliquota::ler(v.toString()))
                                             : std::optional<double>(v.toDouble());
        ASSERT_TRUE(lida) << v.toString().toStdString();
        EXPECT_NEAR(*lida, e.lida, 1e-12) << v.toString().toStdString();
        g.cancelarEdicao();
    }

    // Types an entry into the door's cell of the new-row line through the
    // editor its view opens (or on its list opened with F2), and leaves it.
    void digitarNaCelula(const Porta& p, const Entrada& e, bool listaAberta) {
        digitou = false;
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
        digitou = true;
    }

    // What the door stores of each entry, by its recipe: the row confirmed
    // as a user does, its rate read from its table; or, where the door's
    // rates refuse the entry, its box and nothing stored.
    void conferirGravacao(QWidget* janela, const Porta& p, const Gravacao& r, const char* estado, bool listaAberta) {
        const std::string onde = std::string(estado) + ": " + p.nome.toStdString() + " stored" +
                                 (listaAberta ? " (on the list opened with F2)" : "");
        int n = listaAberta ? 71 : 61;
        for (const Entrada& e : kEntradas) {
            SCOPED_TRACE(onde + " <- \"" + e.texto + (e.colar ? "\" pasted" : "\" typed"));
            ++n;
            if (p.visao) {
                // The provider is known by number alone: no lookup asked.
                if (auto* verificar = janela->findChild<QCheckBox*>(QStringLiteral("chkVerificaPrestador"));
                    verificar && verificar->isChecked())
                    verificar->click();
                clicarSeLigado(janela, "cmdInserir");
                QStringList linha = r.linha(n);
                if (p.coluna - r.primeira < linha.size()) linha[p.coluna - r.primeira].clear();
                digitou = DriverGrade(*p.visao->grade()).digitarLinhaNova(linha, r.primeira);
                EXPECT_TRUE(digitou) << "the row's other cells take no typing";
                if (digitou) digitarNaCelula(p, e, listaAberta);
                if (digitou && r.colunaISS >= 0) {
                    GradeDesvinculada& g = *p.visao->grade();
                    const QString iss =
                        QString::number(e.lida * 10, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
                    EXPECT_TRUE(DriverGrade(g).digitar(g.linhaNova(), r.colunaISS, iss));
                }
            } else {
                clicarSeLigado(janela, "cmdCancelar");
                clicarSeLigado(janela, "cmdAlterar");
                digitarNaCaixa(p, e);
            }
            if (!digitou) {
                clicarSeLigado(janela, "cmdCancelar");
                return;
            }
            const Params chave = p.visao ? Params{n} : Params{};
            const QVariant antes = p.visao ? QVariant() : db().scalar(QString::fromLatin1(r.sql), chave);
            const std::size_t caixas = msgs.shown().size();
            clicar(janela, "cmdConfirmar");
            const QVariant gravada = db().scalar(QString::fromLatin1(r.sql), chave);
            const bool recusada = r.recusadas.contains(QString::fromUtf8(e.texto));
            const bool caixa = msgs.shown().size() > caixas;
            const std::string texto = caixa ? msgs.last().texto.toStdString() : std::string();
            if (caixa) clicarSeLigado(janela, "cmdCancelar");
            if (recusada) {
                EXPECT_TRUE(caixa) << "refused with its box";
                if (caixa) EXPECT_EQ(texto, r.recusa);
                EXPECT_EQ(gravada, antes) << "nothing stored";
            } else {
                EXPECT_FALSE(caixa) << texto;
                EXPECT_FALSE(gravada.isNull()) << "nothing stored";
                EXPECT_NEAR(gravada.toDouble(), e.lida, 1e-12);
            }
        }
    }

    static void clicarSeLigado(QWidget* janela, const char* nome) {
        auto* botao = janela->findChild<QAbstractButton*>(QString::fromLatin1(nome));
        if (botao && botao->isEnabled() && botao->isVisibleTo(janela)) botao->click();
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
        const QString classe = QString::fromLatin1(janela->metaObject()->className()).section(QStringLiteral("::"), -1);
        for (const Porta& p : portas) {
            conferir(p, estado);
            vistas.insert(classe + QStringLiteral(" ") + p.nome);
            const QString nome = p.visao ? p.visao->objectName() : p.controle->objectName();
            const Gravacao* receita = nullptr;
            for (const Gravacao& r : kGravacoes)
                if (classe == QLatin1String(r.janela) && nome == QLatin1String(r.porta)) receita = &r;
            if (receita) {
                conferirGravacao(janela, p, *receita, estado, false);
                if (p.visao && p.visao->grade()->coluna(p.coluna).listaSuspensa)
                    conferirGravacao(janela, p, *receita, estado, true);
                gravadas.insert(classe + QStringLiteral(" ") + p.nome);
            }
        }
        // What was typed is dropped, so the window may go to another area.
        if (auto* cancelar = janela->findChild<QAbstractButton*>(QStringLiteral("cmdCancelar"));
            cancelar && cancelar->isEnabled() && cancelar->isVisibleTo(janela))
            cancelar->click();
    }

    TotaisAnotados totais;
    QPointer<frmNotaFiscalEmitida> notas;
    QPointer<frmMapaDeducao> mapa;
    QSet<QString> vistas;    // the doors walked, by window
    QSet<QString> gravadas;  // those whose stored rate was read
    bool digitou = false;    // the last entry reached its door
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

    // The rates of the table the lists offer: 0,2 is none of them.
    db().execute("DELETE FROM Aliquota");
    for (double a : {2.0, 2.35, 2.5, 2.75, 3.0, 5.0})
        db().execute("INSERT INTO Aliquota (pcAliquota) VALUES (?)", {a});
    // A stored movement of 1.000,00 at 5 % in each movement area, for its
    // list to alter.
    const auto movimento = [&](const ChaveDeclaracao& chave, QVariantMap colunas) {
        colunas.insert({{"sqMovimentoEconomico", 1}, {"vlMesAtual", 1000.0}, {"vlReceitaSujeitoRetencao", 0.0},
                        {"vlReceitaTributavel", 1000.0}, {"pcAliquotaISS", 5.0}});
        inserirLinha(db(), "MovimentoEconomico", comChave(chave, colunas));
    };

    // The general declaration: its movement and its three document grids.
    inserirContribuinte(db(), "SG");
    movimento(inserirDeclaracaoEditor(db(), 5, 2009, "SG"),
              {{"cdAtividade", 6201501}, {"flEstimativaMovEconomico", "N"}});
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
    inserirAtividade(db(), 8512100);
    movimento(inserirDeclaracaoEditor(db(), 6, 2009, "ED"),
              {{"vlAtrasado", 0.0}, {"vlReceitaAntecipada", 0.0}, {"vlInadimplencia", 0.0},
               {"vlBolsaConcedida", 0.0}, {"vlDesconto", 0.0}, {"vlReceitaAntecipadaCompetencia", 0.0},
               {"flEscolaConveniada", "N"}, {"flImuneServicoEducacao", "N"}});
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
    movimento(obra, {{"sqServico", oc}, {"cdAtividade", 6201501}, {"flEstimativaMovEconomico", "N"}});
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
    // The service's stored movement, altered.
    clicar(notas, "cmdMovimentoEconomico");
    clicar(notas, "cmdAlterar");
    conferirJanela(notas, "service movement");

    for (const char* tipo : {"CC", "PP"}) {
        mapa = new frmMapaDeducao(principal);
        mapa->definirRecalculo([] {});
        // The map of the construction declaration's month, where its rows are stored.
        ArgumentosMapaDeducao argumentos = argumentosMapa(co, QString::fromLatin1(tipo), QStringLiteral("Obra fora"));
        argumentos.PnuMes = 7;
        ASSERT_TRUE(mapa->carregar(argumentos));
        mapa->show();
        if (QString::fromLatin1(tipo) == QLatin1String("CC")) clicar(mapa, "cmdSubempreitada");
        conferirJanela(mapa, tipo);
        delete mapa.data();
    }
    // Each door once at least: the editor's three lists and three grids, the
    // service window's two grids and list, the maps' two grids; and each
    // stored what it read, or refused it, in its table.
    EXPECT_EQ(vistas.size(), 11) << QStringList(vistas.values()).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(gravadas.size(), 11) << QStringList(gravadas.values()).join(QStringLiteral(", ")).toStdString();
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
