// Every button of the registries does what its row says (see
// support/PercursoControles.h). The three registries share their record
// toolbar, so they share its rows.

#include "registries/ui/JanelaCadastro.h"
#include "registries/ui/frmCadContador.h"
#include "registries/ui/frmCadPrestador.h"
#include "registries/ui/frmContContribuinte.h"
#include "registries/ui/frmDECPsqCNAE.h"
#include "registries/ui/frmPsqSelContador.h"
#include "registries/ui/ListaAtividades.h"
#include "registriesui/LinhasCadastro.h"
#include "support/PercursoControles.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

namespace kvo {
namespace {

using namespace kvo::test;

// Gets the registry window being walked, to read its record position, insert flag and edit
// context.
JanelaCadastro& cad(Percurso& p) { return *qobject_cast<JanelaCadastro*>(&p.janela()); }

// An effect checked by the current record index. Its text names the expected state.
Efeito naPosicao(int posicao) {
    return estado(QStringLiteral("record %1").arg(posicao), [posicao](Percurso& p) { return cad(p).posicaoAtual() == posicao; });
}
Efeito contexto(const QString& nome) {
    // An effect checked by the window's edit context name.
    return estado("context " + nome, [nome](Percurso& p) { return cad(p).ContextoEdicao() == nome; });
}
// A setup step for apos: move to the last record so that the backward buttons have somewhere to
// go.
void noUltimo(Percurso& p) { p.pressionar("cmdUlt"); }
// A setup step for apos: start an edit of the shown record.
void alterando(Percurso& p) { p.pressionar("cmdAlterar"); }

// The record toolbar of a registry holding two records, on the first.
TabelaControles barraCadastro(const QString& perguntaExclusao, TopicoAjuda topico, std::function<int()> contar) {
    // The rows are keyed by control name. With two records and the window on the first, Próx and
    // Últ must reach index 1, while Pri and Ant reach index 0 only after noUltimo. Confirmar and
    // Cancelar are off at first, and after an Alterar they return the window to INICIAL.
    return {
        {"cmdInserir", estado("inserting", [](Percurso& p) {
             // Inserir both sets the insert flag and switches to CONFIRMACAO.
             return cad(p).inserindo() && cad(p).ContextoEdicao() == "CONFIRMACAO";
         })},
        {"cmdAlterar", contexto("CONFIRMACAO")},
        // Asked first; "Não" keeps the record.
        {"cmdExcluir", e({mostra(perguntaExclusao, Resposta::Nao),
                          vale("kept", [contar](Percurso&) { return contar() == 2; })})},
        {"cmdConfirmar", e({desligado(), apos(alterando, contexto("INICIAL"))})},
        {"cmdCancelar", e({desligado(), apos(alterando, contexto("INICIAL"))})},
        {"cmdPri", apos(noUltimo, naPosicao(0))},
        {"cmdAnt", apos(noUltimo, naPosicao(0))},
        {"cmdProx", naPosicao(1)},
        {"cmdUlt", naPosicao(1)},
        {"cmdFechar", fecha()},
        {"cmdAjuda", ajuda(topico)},
    };
}

// The person type: the number's caption follows it; the context does not
// change.
Efeito escolhaTipoPessoa(const QString& legenda) {
    // Choosing a person type checks the option, recaptions the number's frame and leaves the
    // context at INICIAL, so it is not taken as an edit.
    return estado("the number captioned " + legenda, [legenda](Percurso& p) {
        // The option of the row being walked, looked up by the walk's current control name.
        auto* opcao = qobject_cast<QAbstractButton*>(p.controle(p.nome()));
        return opcao->isChecked() && p.janela().findChild<QGroupBox*>("fraCPFCNPJ")->title() == legenda &&
               cad(p).ContextoEdicao() == "INICIAL";
    });
}

TabelaControles tipoPessoa() {
    // Option 0 captions the number "CPF" and option 1 captions it "CNPJ".
    return {{"optTipoPessoa_0", escolhaTipoPessoa("CPF")}, {"optTipoPessoa_1", escolhaTipoPessoa("CNPJ")}};
}

class BotoesCadastrosTest : public DbTest {
protected:
    // The table name is formatted into the SQL text, not bound, so only fixed names are passed.
    int contar(const char* tabela) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt(); }
    // Windows left with an edit are dropped without questions.
    static void descartar(QWidget* j) { delete j; }
};

// Two accountants give the navigation rows two records. The toolbar rows and the person type rows
// are joined into one table.
TEST_F(BotoesCadastrosTest, Contador) {
    inserirContador(db(), "Ana", 1234, 5, "BA");
    inserirContador(db(), "Bruno", 5678, 1, "BA");
    Percurso(msgs, mostrado<frmCadContador>(), descartar)
        .percorrer(unir({barraCadastro("Deseja Excluir o registro selecionado?", TopicoAjuda::CadastroContadorPrestador,
                                       [this] { return contar("Contador"); }),
                         tipoPessoa()}));
}

// The provider window shares the same toolbar rows, help topic and delete question as the
// accountant window.
TEST_F(BotoesCadastrosTest, Prestador) {
    inserirPrestador(db(), "Alfa", 11222333, 1, 81);
    inserirPrestador(db(), "Beta", 11444777, 1, 61);
    Percurso(msgs, mostrado<frmCadPrestador>(), descartar)
        .percorrer(unir({barraCadastro("Deseja Excluir o registro selecionado?", TopicoAjuda::CadastroContadorPrestador,
                                       [this] { return contar("Prestador"); }),
                         tipoPessoa()}));
}

TEST_F(BotoesCadastrosTest, Contribuinte) {
    // Two contributors differ by number, digit, INM filial and name. The other columns are fixed
    // literals in the SQL.
    for (auto [cnpj, digito, inm, nome] : {std::tuple{11222333, 81, 789, "Escola"}, {11444777, 61, 790, "Oficina"}})
        db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                     "nuINMFilial, nuINMDigito, dsRazaoSocial, stTipoPessoa, stTipoServicoPrestado, dsEndereco, "
                     "nuEndereco, dsBairro, nuCEP, nuTelefone, flExisteDeclaracaoGravada) VALUES (?, 1, ?, 123456, ?, "
                     "78, ?, 'J', 'SG', 'Rua A', '10', 'Centro', 88000123, '4833334444', 'N')",
                     {cnpj, digito, inm, nome});
    // Links one activity to the first contributor's full key, so the first record's list holds one
    // line.
    db().execute("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                 "nuINMBase, nuINMFilial, cdAtividade) VALUES (11222333, 1, 81, 123456, 789, 6201501)");
    // Finds the activity list of the contributor window.
    auto lista = [](Percurso& p) { return p.janela().findChild<QListWidget*>("lstCNAE"); };
    const TabelaControles atividades = {
        // The ticked activities are deleted at once; during an edit it is
        // refused.
        {"cmdExcluirAtividade",
         e({apos([=](Percurso& p) { lista(p)->item(0)->setCheckState(Qt::Checked); },
                 estado("the activity deleted",
                        [=, this](Percurso& p) {
                            // The activity must leave both the list and the table, so the delete
                            // is written at once rather than at Confirmar.
                            return lista(p)->count() == 0 && contar("AtividadeEconomicaContribuinte") == 0;
                        })),
            apos(alterando, mostra("É necessário Confirmar a operação antes de excluir as atividades."))})},
        // The current line becomes the main activity, an edit to confirm.
        {"cmdAtividadePrincipal",
         apos([=](Percurso& p) { lista(p)->setCurrentRow(0); }, contexto("CONFIRMACAO"))},
        {"cmdPsqCNAE", abreDialogo("frmDECPsqCNAE")},
    };
    // The walk joins the shared toolbar rows with the contributor's activity rows.
    Percurso(msgs, mostrado<frmContContribuinte>(), descartar)
        .percorrer(unir({barraCadastro("Deseja Excluir o registro selecionado?", TopicoAjuda::CadastroContribuinte,
                                       [this] { return contar("Contribuinte"); }),
                         atividades}));
}


// A window that opens the CNAE picker: its own activity list and flag.
class ChamadorCNAE : public QWidget, public ChamadorPsqCNAE {
public:
    // The list the picker fills and ticks.
    ChamadorCNAE() { lstCNAE = ListaAtividades::criarLista(this); }
    QListWidget* listaCNAE() override { return lstCNAE; }
    // The picker reports through this call. The flag lets the cmdOk row check that it happened.
    void definirAtualizaCNAE(bool v) override { FstAtualizaCNAE = v; }
    QWidget* janelaChamadora() override { return this; }
    QListWidget* lstCNAE;
    // Stays false until the picker reports that it updated the list.
    bool FstAtualizaCNAE = false;
};

// Counts the ticked lines of a list.
int marcadas(QListWidget* l) {
    int n = 0;
    for (int i = 0; i < l->count(); ++i) n += l->item(i)->checkState() == Qt::Checked;
    return n;
}

TEST_F(BotoesCadastrosTest, PesquisaCNAE) {
    // Only the five key columns are inserted. valores() supplies them in that column order.
    const ChaveContribuinte chave{11222333, 1, 81, 123456, 1};
    db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                 "VALUES (?, ?, ?, ?, ?)",
                 chave.valores());
    // Lives on the stack for the whole walk. The dialog keeps a reference to it, and the cmdOk row
    // reads its fields.
    ChamadorCNAE chamador;
    auto arvore = [](Percurso& p) { return p.janela().findChild<QListWidget*>("lstCNAE"); };
    auto caixa = [](Percurso& p, const char* nome) { return p.janela().findChild<QLineEdit*>(QLatin1String(nome)); };
    // The code of an activity typed and looked for: its line is ticked.
    auto localizado = [=](Percurso& p) {
        // Types an activity code and runs the search. The cmdLimparSelecao and cmdOk rows need a
        // ticked line first.
        caixa(p, "txtCodigo")->setText("6201501");
        p.pressionar("cmdLocalizar");
    };
    // Each run of the walk gets a new dialog, loaded with the caller and the key before it is
    // shown.
    Percurso(msgs, [&] {
        auto* d = new frmDECPsqCNAE;
        d->carregar(chamador, chave);
        d->show();
        return d;
    }).percorrer({
        // The search by code or by description: only its box is on.
        {"optPesquisa_0", apos([](Percurso& p) { p.pressionar("optPesquisa_1"); },
                               estado("the code box on", [=](Percurso& p) {
                                   // Option 0 must switch back from description mode, so option 1
                                   // is pressed first. Each mode turns on only its own box.
                                   return caixa(p, "txtCodigo")->isEnabled() && !caixa(p, "txtDescricao")->isEnabled();
                               }))},
        {"optPesquisa_1", estado("the description box on", [=](Percurso& p) {
             return !caixa(p, "txtCodigo")->isEnabled() && caixa(p, "txtDescricao")->isEnabled();
         })},
        {"cmdLocalizar", apos([=](Percurso& p) { caixa(p, "txtCodigo")->setText("6201501"); },
                              estado("its line ticked", [=](Percurso& p) { return marcadas(arvore(p)) == 1; }))},
        {"cmdLimparSelecao", apos(localizado, estado("nothing ticked", [=](Percurso& p) { return marcadas(arvore(p)) == 0; }))},
        // The ticked activities go to the caller's list.
        {"cmdOk", apos(localizado, estado("the activity in the caller's list", [&](Percurso&) {
                           // The caller is captured by reference, so this reads the list the
                           // picker actually wrote to.
                           return chamador.lstCNAE->count() == 1 && chamador.FstAtualizaCNAE;
                       }))},
        {"cmdAjuda", ajuda(TopicoAjuda::CadastroContribuinte)},
    });
}


// Records what the accountant picker writes into its caller.
class ChamadorContador : public ChamadorPsqSelContador {
public:
    // Each write is recorded with a tag, so a test can check both which value arrived and that
    // Cancelar wrote nothing.
    void definirCRC(const QString& t) override { escritas << "CRC=" + t; }
    void definirUFCRC(const QString& t) override { escritas << "UF=" + t; }
    void definirNomeContador(const QString& t) override { escritas << "Nome=" + t; }
    // Stays empty unless the picker calls a setter.
    QStringList escritas;
};

TEST_F(BotoesCadastrosTest, PesquisaContador) {
    inserirContador(db(), "Ana", 1234, 5, "BA");
    ChamadorContador chamador;
    Percurso(msgs, [&] {
        // The dialog writes into the caller it is constructed with.
        auto* d = new frmPsqSelContador(chamador);
        d->show();
        return d;
    }).percorrer({
        // Without a line chosen it refuses; with one, the caller gets it.
        {"cmdOK", e({mostra("Contador deve ser selecionado."),
                     apos([](Percurso& p) { p.janela().findChild<QListWidget*>("lstContador")->setCurrentRow(0); },
                          estado("the accountant written", [&](Percurso&) {
                              // One accountant, "Ana", is inserted, so row 0 is hers. Her name
                              // must reach the caller after OK.
                              return chamador.escritas.contains("Nome=Ana");
                          }))})},
        {"cmdCancelar", e({fecha(), vale("nothing written", [&](Percurso&) { return chamador.escritas.isEmpty(); })})},
        {"cmdAjuda", ajuda(TopicoAjuda::Responsaveis)},
    });
}

}  // namespace
}  // namespace kvo
