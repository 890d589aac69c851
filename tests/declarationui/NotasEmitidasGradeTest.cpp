// The issued-invoice grid of the editor inside the real main window: a row
// typed and stored, a duplicate refused, a failed store that leaves grid and
// database agreeing, the totals line, the follow-up dialogs, deleting rows,
// the import button and the summary grids.

#include "core/arquivo/ArquivoBanco.h"
#include "core/db/BancoDados.h"
#include "core/db/ErrosBanco.h"
#include "platform/CausaFalha.h"
#include "platform/Protegido.h"
#include "core/rules/SituacaoNota.h"
#include "declaration/ui/AreaNotasEmitidas.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/ui/VisaoGrade.h"

#include <QHeaderView>
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

namespace kvo {
namespace {

using namespace kvo::test;

class TotaisNotas : public RecalculoTotais {
public:
    void declaracao(const ChaveDeclaracao&, const QString&) override {
        ++declaracoes;
        if (falhar) throw DbError(3051, QStringLiteral("falha injetada"));
    }
    void servico(const ChaveServicoDeclarado&, const QString&) override {}
    int declaracoes = 0;
    bool falhar = false;
};

class DialogosGravados : public DialogosNotaEmitida {
public:
    void notaExtraviadaCancelada(frmDecDeclaracao&, const QString& s, bool i, qint64 sq) override {
        chamadas << QStringLiteral("cancelada %1 %2 %3").arg(s).arg(i).arg(sq > 0);
        if (excluirNova && i) banco().execute("DELETE FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?", {sq});
    }
    void dadosCupom(frmDecDeclaracao&, const QString& s, bool i, qint64 sq) override {
        chamadas << QStringLiteral("cupom %1 %2 %3").arg(s).arg(i).arg(sq > 0);
    }
    QStringList chamadas;
    bool excluirNova = false;
};

const QStringList kLinha{"P", "15/03/2010", "a", "", "41", "1", "1234,57", "5", "6201501", "11.444.777/0001-61"};

class NotasEmitidasGradeTest : public EditorNaPrincipalTest {
protected:
    void abrir(const QString& tipo) {
        inserirContribuinte(db(), tipo);
        inserirDeclaracaoEditor(db(), 3, 2010, tipo);
        inserirAtividade(db(), 6201501);
        w = abrirEditor(3, 2010, totais);
        clicar(w, "cmdDadosFiscais");
        area = dynamic_cast<AreaNotasEmitidas*>(w->area(Area::NotasEmitidas));
        area->definirDialogos(&dialogos);
        grade = controle<VisaoGrade>(w, "tdbNotaFiscalEmitida")->grade();
        tester = std::make_unique<QAbstractItemModelTester>(grade);
        totais.declaracoes = 0;  // the opening's own recompute
    }
    int notas() { return db().scalar("SELECT count(*) FROM NotaFiscalEmitida").toInt(); }

    TotaisNotas totais;
    DialogosGravados dialogos;
    AreaNotasEmitidas* area = nullptr;
    GradeDesvinculada* grade = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The situation column offers the editor's list of the codes, with the
// editor's own captions.
TEST_F(NotasEmitidasGradeTest, SituacoesComAsLegendasDoEditor) {
    abrir("SG");
    const QVector<ItemValor>& itens = grade->coluna(1).valores;
    ASSERT_EQ(itens.size(), qsizetype(std::size(SituacaoNota::kListaEditor)));
    for (int i = 0; i < itens.size(); ++i) {
        EXPECT_EQ(itens[i].valor.toString(), QString(SituacaoNota::kListaEditor[i].codigo)) << i;
        EXPECT_EQ(itens[i].texto, QString::fromUtf8(SituacaoNota::kListaEditor[i].legenda)) << i;
    }
    EXPECT_EQ(grade->textoValor(1, "M"), "Inf.Movimento Econômico");
    EXPECT_EQ(grade->textoValor(1, "T"), "Retido. Inf. Mov. Econômico");
    EXPECT_EQ(grade->textoValor(1, "L"), "Simples Nacional ");
    EXPECT_EQ(grade->textoValor(1, "U"), "Ensino Fundamental");
}

TEST_F(NotasEmitidasGradeTest, DigitaConfirmaRecusaDuplicataEExclui) {
    abrir("SG");
    DriverGrade d(*grade);
    EXPECT_EQ(grade->totalLinhas(), 0);
    EXPECT_EQ(w->ContextoEdicao, "NEXCLUSAO");

    clicar(w, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(kLinha, 1));
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_EQ(grade->totalLinhas(), 1);
    EXPECT_EQ(totais.declaracoes, 1);
    Recordset r = db().query("SELECT * FROM NotaFiscalEmitida");
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.text("cdSerieNFiscalEmit"), "A") << "the série is upper-cased on leaving its column";
    EXPECT_DOUBLE_EQ(r.number("vlServicoNFiscalEmit"), 1234.57);
    EXPECT_EQ(r.text("dtEmissaoNFiscalEmit"), "2010-03-15");
    EXPECT_EQ(d.textosLinha(0).mid(1), (QStringList{"ISS Próprio", "15/03/2010", "A", "", "41",
                                                    "Nota Fiscal de Prestação de Serviços", "1.234,57", "5,00",
                                                    d.texto(0, 9), "11.444.777/0001-61"}));

    // The same row again: refused, kept in edit as typed.
    clicar(w, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(kLinha, 1));
    msgs.expect("Impossível Inserir. Documento Duplicado.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_TRUE(grade->edicaoNova());
    EXPECT_EQ(d.texto(grade->linhaNova(), 7), "1234,57");
    EXPECT_EQ(notas(), 1);

    // Number 40 instead: stored, placed before the first by its number.
    ASSERT_TRUE(d.digitar(grade->linhaNova(), 5, "40"));
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(grade->totalLinhas(), 2);
    EXPECT_EQ(d.texto(0, 5), "40");
    EXPECT_EQ(grade->linhaAtual(), 0) << "the cursor follows the stored row";

    // A stored row changed to a duplicate of the other: refused as a change.
    ASSERT_TRUE(d.digitar(0, 5, "41"));
    msgs.expect("Impossível Alterar. Documento Duplicado.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    clicar(w, "cmdCancelar");
    EXPECT_FALSE(grade->emEdicao());
    EXPECT_EQ(d.texto(0, 5), "40");

    // Rows selected and deleted through the grid; the selection is public.
    d.selecionar({0});
    EXPECT_EQ(area->linhasSelecionadas(), QList<int>{0});
    EXPECT_EQ(area->idsSelecionados().size(), 1);
    ASSERT_TRUE(d.excluirSelecionadas());
    EXPECT_EQ(grade->totalLinhas(), 1);
    EXPECT_EQ(notas(), 1);
    EXPECT_EQ(d.texto(0, 5), "41");

    // The row left, its number stored by an earlier version as its grouped
    // text, is the same number as the one typed: refused; another number
    // beside it is stored.
    db().execute("UPDATE NotaFiscalEmitida SET nuNotaFiscalEmit = '1.000.000'");
    clicar(w, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(kLinha, 1));
    ASSERT_TRUE(d.digitar(grade->linhaNova(), 5, "1000000"));
    msgs.expect("Impossível Inserir. Documento Duplicado.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(notas(), 1);
    ASSERT_TRUE(d.digitar(grade->linhaNova(), 5, "100000"));
    clicar(w, "cmdConfirmar");
    msgs.verify();
    EXPECT_EQ(notas(), 2);
}

// Under the Simples a withheld invoice takes a typed rate of the 2,00 to
// 5,00 % range, typed through the rate cell's own editor (a drop-down of
// the table's rates that takes digits and a comma); the files carry it with
// two decimals: a third is refused at the row's confirmation, and so is a
// rate outside the range, nothing stored.
TEST_F(NotasEmitidasGradeTest, SimplesRetidoSoComAliquotaQueCabeNosArquivos) {
    inserirContribuinte(db(), "SG");
    inserirDeclaracaoEditor(db(), 3, 2010, "SG", {{"flOpcaoSimplesNacional", "S"}});
    inserirAtividade(db(), 6201501);
    w = abrirEditor(3, 2010, totais);
    clicar(w, "cmdDadosFiscais");
    ASSERT_TRUE(controle<QRadioButton>(w, "optSimples_1")->isChecked());
    VisaoGrade* visao = controle<VisaoGrade>(w, "tdbNotaFiscalEmitida");
    grade = visao->grade();
    DriverGrade d(*grade);
    EXPECT_TRUE(grade->coluna(8).listaEditavel);
    clicar(w, "cmdInserir");
    const int nova = grade->linhaNova();
    // The situation first: the empty rate is pointed out at once, so the
    // rate is typed next.
    msgs.expect("Alíquota inválida. Selecione da lista.");
    ASSERT_TRUE(d.digitar(nova, 1, "R"));
    ASSERT_TRUE(d.digitarNoEditor(*visao, nova, 8, "2,345"));
    QStringList linha = kLinha;
    linha[0] = "R";
    linha[7] = "";
    ASSERT_TRUE(d.digitarLinha(nova, linha, 1));
    const QString faixa = QStringLiteral(
        "Alíquota inválida. (%) Alíquota para os optantes do Simples Nacional, nas situações de ISS Retido ou Retido "
        "e Emitido Cupom, deverão estar dentro do intervalo de 2,00% a 5,00%.");
    const QString arquivos =
        QStringLiteral("Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.");
    const struct {
        const char* digitado;
        QString mensagem;
    } recusadas[] = {{"2,345", arquivos}, {"4,999", arquivos}, {"150", faixa}, {"1,99", faixa}, {"5,01", faixa}};
    for (const auto& r : recusadas) {
        ASSERT_TRUE(d.digitarNoEditor(*visao, nova, 8, QString::fromUtf8(r.digitado))) << r.digitado;
        msgs.expect(r.mensagem);
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO") << r.digitado;
        EXPECT_EQ(notas(), 0) << r.digitado;
    }
    ASSERT_TRUE(d.digitarNoEditor(*visao, nova, 8, "2,79"));
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    ASSERT_EQ(notas(), 1);
    EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalEmitida").toDouble(), 2.79);
    EXPECT_EQ(d.texto(0, 8), "2,79");
}

TEST_F(NotasEmitidasGradeTest, RegraRecusadaEFalhaAoGravarDeixamGradeEBancoIguais) {
    abrir("SG");
    DriverGrade d(*grade);
    clicar(w, "cmdInserir");
    QStringList semTomador = kLinha;
    semTomador[9] = "";
    ASSERT_TRUE(d.digitarLinhaNova(semTomador, 1));
    msgs.expect("Campo CNPJ/CPF Tomador é de Preenchimento Obrigatório.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(totais.declaracoes, 0);

    ASSERT_TRUE(d.digitar(grade->linhaNova(), 10, "11.444.777/0001-61"));
    totais.falhar = true;
    msgs.expectContains("");  // the database error box
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(notas(), 0) << "the row and the totals go together";
    EXPECT_EQ(grade->totalLinhas(), 0);
    EXPECT_TRUE(grade->edicaoNova());
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");

    totais.falhar = false;
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(notas(), 1);
    EXPECT_EQ(grade->totalLinhas(), 1);
}

// A key counter at the largest key the engine can draw refuses every new
// invoice: the box names the rows as the user knows them and advises the compaction where the
// compaction makes room (a counter beyond the table's largest key), after
// which an invoice is stored. Where the table holds a row with that key
// itself (its counter at it or not), no compaction makes room: the box says
// so and what the user can do, never advises it, and never calls it a full
// disk.
TEST_F(NotasEmitidasGradeTest, UmaChaveNoMaximoDizOQueOProgramaPodeFazer) {
    abrir("SG");
    instalarRelatorErrosBanco();
    DriverGrade d(*grade);
    const QString contador =
        "O contador que numera os registros novos em \"Notas Emitidas\" chegou ao maior número possível (o arquivo "
        "do banco de dados foi alterado fora do programa), e nenhum registro novo pode ser numerado: execute a função "
        "\"Compactar/Reparar Banco de Dados\", no menu Ferramentas, que acerta o contador, e tente novamente";
    const QString linha =
        "Um registro em \"Notas Emitidas\" tem o maior número de registro possível (o arquivo do banco de dados foi "
        "alterado fora do programa), e o programa não consegue numerar nenhum registro novo depois dele; a função "
        "\"Compactar/Reparar Banco de Dados\" não muda isso: restaure uma Cópia de Segurança feita antes dessa "
        "alteração ou, sem uma, entre em contato com o suporte do Sistema KVO";
    const struct {
        const char* caso;
        bool linhaNoMaximo;
        const char* contador;  // the counter, as SQL
        QString causa;
    } casos[] = {
        {"the counter at the largest key", false, "9223372036854775807", contador},
        {"a row with the largest key, the counter at it", true, "9223372036854775807", linha},
        {"a row with the largest key, the counter set back by hand", true, "5", linha},
    };
    const auto preparar = [this](const auto& c) {
        db().execute("DELETE FROM NotaFiscalEmitida");
        if (c.linhaNoMaximo)
            db().execute("INSERT INTO NotaFiscalEmitida (sqNotaFiscalEmit, nuCNPJCPFBase, nuCNPJCPFFilial, "
                         "nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial, nuNotaFiscalEmit, cdTipoDocumento) "
                         "SELECT 9223372036854775807, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                         "nuINMBase, nuINMFilial, 99, 1 FROM Declaracao");
        db().execute(QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = 'NotaFiscalEmitida'")
                         .arg(QLatin1String(c.contador)));
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        preparar(c);
        const int antes = notas();
        clicar(w, "cmdInserir");
        ASSERT_TRUE(d.digitarLinhaNova(kLinha, 1));
        msgs.expectContains("3043: " + c.causa + "\r");
        clicar(w, "cmdConfirmar");
        msgs.verify();
        EXPECT_FALSE(msgs.last().texto.contains("disco cheio", Qt::CaseInsensitive));
        EXPECT_EQ(notas(), antes);
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
        clicar(w, "cmdCancelar");
        EXPECT_FALSE(grade->emEdicao());
    }
    // The compaction, which replaces the file the editor reads, does what
    // the box says of it.
    w->close();
    definirRelatorErroBanco({});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        preparar(c);
        ASSERT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
        const auto gravar = [this] {
            db().execute("INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, "
                         "mmRef, nuINMBase, nuINMFilial, nuNotaFiscalEmit, cdTipoDocumento) SELECT nuCNPJCPFBase, "
                         "nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial, 41, 1 FROM Declaracao");
        };
        if (!c.linhaNoMaximo) {
            EXPECT_NO_THROW(gravar());
            continue;
        }
        try {
            gravar();
            ADD_FAILURE() << "stored past the largest key";
        } catch (const DbError& e) {
            EXPECT_EQ(textoFalhaBanco(e.last()), c.causa.left(1).toLower() + c.causa.mid(1));
        }
    }
}

TEST_F(NotasEmitidasGradeTest, DialogosDeSeguimento) {
    abrir("SG");
    DriverGrade d(*grade);
    struct Caso { const char* situacao; const char* numero; QString mensagem; QString chamada; int linhas; };
    dialogos.excluirNova = true;
    const QList<Caso> casos = {
        {"C", "50", "Informe a Nota Substituta, se houver, e o Motivo do Cancelamento.", "cancelada C 1 1", 0},
        {"A", "51", "Informe os dados do Cupom Emitido  referente ao documento cadastrado.", "cupom A 1 1", 1},
        {"E", "52", QString(), QString(), 2},
    };
    for (const Caso& c : casos) {
        dialogos.chamadas.clear();
        clicar(w, "cmdInserir");
        QStringList l = kLinha;
        l[0] = c.situacao;
        l[4] = c.numero;
        ASSERT_TRUE(d.digitarLinhaNova(l, 1));
        if (!c.mensagem.isEmpty()) msgs.expect(c.mensagem);
        clicar(w, "cmdConfirmar");
        if (QString(c.situacao) == "E") {
            // Choosing "E" opens the lost-note dialog from the cell.
            EXPECT_EQ(dialogos.chamadas, QStringList{"cancelada E 1 0"});
        } else {
            EXPECT_EQ(dialogos.chamadas, QStringList{c.chamada}) << c.situacao;
        }
        EXPECT_EQ(grade->totalLinhas(), c.linhas) << "a new cancelled note given up leaves the grid";
        EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    }
}

TEST_F(NotasEmitidasGradeTest, LinhaDeTotaisDaSociedadeUniProfissional) {
    abrir("SU");
    auto* total = controle<QLabel>(w, "lblVlTotalNE");
    EXPECT_FALSE(total->isHidden());
    EXPECT_EQ(total->text(), "0,00");
    DriverGrade d(*grade);
    clicar(w, "cmdInserir");
    QStringList l = kLinha;
    l[0] = "R";
    ASSERT_TRUE(d.digitarLinhaNova(l, 1));
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(total->text(), "1.234,57");
    EXPECT_EQ(controle<QLabel>(w, "lblVlTotalSujRet")->text(), "1.234,57");
}

TEST_F(NotasEmitidasGradeTest, AssistenteCopiaALinhaAnteriorEImportacaoEsperaConfirmacao) {
    abrir("SG");
    DriverGrade d(*grade);
    clicar(w, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(kLinha, 1));
    clicar(w, "cmdConfirmar");

    QStringList importados;
    area->definirImportacao([&](frmDecDeclaracao&, const ChaveDeclaracao& k, const QString& tipo) {
        importados << QStringLiteral("%1/%2 %3").arg(k.competencia.mmRef).arg(k.competencia.aaRef).arg(tipo);
    });
    controle<QCheckBox>(w, "chkAssistentePreenchimento")->setChecked(true);
    clicar(w, "cmdInserir");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(d.texto(grade->linhaNova(), 5), "42");
    EXPECT_EQ(d.texto(grade->linhaNova(), 1), "ISS Próprio");
    msgs.expect("Confirme ou cancele a operação antes de importar os documentos.");
    area->cmdImportarDocumento_Click();
    EXPECT_TRUE(importados.isEmpty());
    clicar(w, "cmdCancelar");
    area->cmdImportarDocumento_Click();
    EXPECT_EQ(importados, QStringList{"3/2010 SG"});
}

TEST_F(NotasEmitidasGradeTest, ResumoMostraANotaGravada) {
    abrir("SG");
    DriverGrade d(*grade);
    clicar(w, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(kLinha, 1));
    clicar(w, "cmdConfirmar");
    clicar(w, "cmdResumo");
    auto* resumo = controle<VisaoGrade>(w, "tdbResumoServicosGerais");
    EXPECT_FALSE(resumo->isHidden());
    DriverGrade r(*resumo->grade());
    ASSERT_EQ(resumo->grade()->totalLinhas(), 1);
    EXPECT_EQ(r.textosLinha(0).mid(1), (QStringList{"1.234,57", "61,73"}));
    clicar(w, "cmdISSRetido");
    EXPECT_EQ(controle<VisaoGrade>(w, "tdbISSRetido")->grade()->totalLinhas(), 0);
}

TEST_F(NotasEmitidasGradeTest, TitulosDasColunasCabemInteiros) {
    abrir("SG");
    auto* visao = controle<VisaoGrade>(w, "tdbNotaFiscalEmitida");
    for (int c = 0; c < grade->columnCount(); ++c) {
        if (visao->isColumnHidden(c)) continue;
        const QString titulo = grade->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(visao->columnWidth(c), visao->horizontalHeader()->fontMetrics().horizontalAdvance(titulo) + 8)
            << titulo.toStdString();
    }
}

}  // namespace
}  // namespace kvo
