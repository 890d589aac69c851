/*
 * Checks how ExibirErrosBanco turns a list of database errors into one critical message box: a
 * fixed opening, one line per error built from the ErroAplicacao table or from the code's range,
 * and a closing advice. The fixture seeds two error rows, one with a text and one with a Null
 * text, and clears any error reporter a test installs. Other tests check that the wait cursor is
 * gone when the box comes up, and that a failure inside executarProtegido reaches the box once a
 * reporter is installed. They also check that common engine causes get their own sentence, and
 * that with no database the error goes back to the caller.
 */
#include "core/db/BancoDados.h"
#include "core/db/ErrosBanco.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "support/TestDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QGuiApplication>

namespace kvo {
namespace {

// Each line of the box ends in a bare CR; the expected texts are built as kInicio, then the error
// lines, then one of the two endings.
const QString kInicio = QStringLiteral("Ocorreram os seguintes erros: \r");
const QString kFim = QStringLiteral(
    "Encerre a aplicação e tente novamente. Persistindo o erro envie um e-mail para \r"
    "suporte@teste.invalid ou entre em contato com o suporte do Sistema KVO.");
// The ending used after a cause sentence that already says what to do: the same text as kFim
// without its first sentence telling the user to close the application.
const QString kFimComCausa = QStringLiteral(
    "Persistindo o erro envie um e-mail para \r"
    "suporte@teste.invalid ou entre em contato com o suporte do Sistema KVO.");

class ErrosBancoTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // INSERT OR REPLACE makes both rows hold exactly these values whatever the test database
        // already had: 3022 gets a text, and 3314 gets a Null text for the case that expects
        // nothing after the colon.
        db().execute(QStringLiteral("INSERT OR REPLACE INTO ErroAplicacao (cdErro, dsErro) VALUES (?, ?)"),
                     {3022, QStringLiteral("Registro já existente.")});
        db().execute(QStringLiteral("INSERT OR REPLACE INTO ErroAplicacao (cdErro, dsErro) VALUES (?, ?)"),
                     {3314, QVariant()});
    }
    void TearDown() override {
        // Clears the reporter that FalhaDeUmTratadorPassaPelaCaixa installs, so no later test
        // inherits it.
        definirRelatorErroBanco({});
        DbTest::TearDown();
    }
};

// Every item carries the same engine text, and no expected line in UmaLinhaPorErroDaLista contains
// it, which shows that an ordinary code's line comes from the table or the code's range.
QList<DbErrorItem> lista(std::initializer_list<int> numeros) {
    QList<DbErrorItem> erros;
    for (int n : numeros) erros.append(DbErrorItem{n, QStringLiteral("engine text")});
    return erros;
}

TEST_F(ErrosBancoTest, UmaLinhaPorErroDaLista) {
    struct Caso {
        const char* nome;
        QList<DbErrorItem> erros;
        QString linhas;
    };
    // Rule traced by the cases: a code with a table text shows that text. A code without one shows
    // the database label when it lies in 2420 through 3626, both ends included, and the system
    // label otherwise. A Null text leaves only "3314: ", and an empty list gives a single
    // unknown-error line.
    const Caso casos[] = {
        {"3022 com texto, 3146 sem", lista({3022, 3146}),
         QStringLiteral("3022: Registro já existente.\r3146: (Base de dados KVO)\r")},
        {"2419 fora da faixa do motor", lista({2419}), QStringLiteral("2419: (Sistema KVO)\r")},
        {"2420 primeiro da faixa", lista({2420}), QStringLiteral("2420: (Base de dados KVO)\r")},
        {"3626 último da faixa", lista({3626}), QStringLiteral("3626: (Base de dados KVO)\r")},
        {"3627 fora da faixa", lista({3627}), QStringLiteral("3627: (Sistema KVO)\r")},
        {"texto nulo não acrescenta nada", lista({3314}), QStringLiteral("3314: \r")},
        {"lista vazia", {}, QStringLiteral("Erro desconhecido.\r")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The expectation is set before the call so the recorder can match the box as it is shown;
        // verify then checks that it was.
        msgs.expect(kInicio + c.linhas + kFim);
        ExibirErrosBanco(c.erros);
        ASSERT_FALSE(msgs.shown().empty());
        EXPECT_EQ(msgs.last().icone, Icone::Critico);
        EXPECT_EQ(msgs.last().botoes, Botoes::Ok);
        EXPECT_EQ(msgs.last().titulo, QStringLiteral("KVO - Quarvelo"));
        msgs.verify();
    }
}

// Records whether the hourglass was still on when the box came up.
class CursorNaCaixa : public MessageService {
public:
    Resposta mostrar(const Mensagem&) override {
        ++caixas;
        // Read inside mostrar, so it reflects the cursor at the moment the box is shown, not after
        // ExibirErrosBanco returns.
        cursorAlterado = QGuiApplication::overrideCursor() != nullptr;
        return Resposta::Ok;
    }
    int caixas = 0;
    // Starts true so that, if the box never comes up, the EXPECT_FALSE in the test still fails.
    bool cursorAlterado = true;
};

TEST_F(ErrosBancoTest, CaixaComOPonteiroNormal) {
    CursorNaCaixa registro;
    // The recorder replaces the fixture's message service only for this call, and msgs is put back
    // right after it, before registro goes out of scope.
    Servicos::definirMensagens(&registro);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is pushed twice, so the final check needs ExibirErrosBanco to leave no override
    // at all rather than pop a single level.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ExibirErrosBanco(lista({3022}));
    Servicos::definirMensagens(&msgs);
    EXPECT_EQ(registro.caixas, 1);
    EXPECT_FALSE(registro.cursorAlterado);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ErrosBancoTest, FalhaDeUmTratadorPassaPelaCaixa) {
    instalarRelatorErrosBanco();
    // The injected ChaveDuplicada failure surfaces as code 3022, whose table text is the expected
    // line.
    db().failNextMatching(QStringLiteral("^UPDATE AtualizaDados"), erro::ChaveDuplicada);
    msgs.expect(kInicio + QStringLiteral("3022: Registro já existente.\r") + kFim);
    // executarProtegido catches the failure and the installed reporter shows the box; the call
    // then reports false instead of throwing.
    const bool ok = executarProtegido(
        [this] { db().execute(QStringLiteral("UPDATE AtualizaDados SET DsAtualizacao = DsAtualizacao")); });
    EXPECT_FALSE(ok);
}

// A common cause (a full disk, another program holding the database) is
// told in its own sentence with the engine's text as the detail, looked up
// nowhere: the box comes up even while the engine's own rollback keeps the
// connection from running any statement.
TEST_F(ErrosBancoTest, UmaCausaComumEhDitaEmPortugues) {
    // desfazMotor marks a cause for which the engine rolls the transaction back by itself; among
    // these cases only SQLITE_FULL does.
    const struct {
        int codigo;
        bool desfazMotor;
        QString linha;
    } casos[] = {
        {SQLITE_FULL, true,
         QStringLiteral("3043: Disco cheio: libere espaço no disco e tente novamente\r")},
        {SQLITE_BUSY, false,
         QStringLiteral("3260: Banco de dados em uso por outro programa: feche o outro programa e tente novamente\r")},
        // The file was replaced under this connection (a restore or a
        // compaction in another window or program).
        {SQLITE_READONLY_DBMOVED, false,
         QStringLiteral("3051: O banco de dados foi substituído por outro arquivo depois que esta janela o abriu "
                        "(por outro programa, ou pelo KVO aberto em outra janela), e esta janela não lê nem grava "
                        "mais nele: o que foi gravado agora não entrou no banco de dados. Feche o programa e "
                        "inicie-o novamente\r")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha.toStdString());
        // A transaction is opened for each case so transactionLost can tell whether the engine
        // undid it; t ends it at the end of the iteration.
        Transaction t(db());
        db().failNextMatchingAsEngine(QStringLiteral("^UPDATE AtualizaDados"), c.codigo, c.desfazMotor);
        try {
            db().execute(QStringLiteral("UPDATE AtualizaDados SET DsAtualizacao = DsAtualizacao"));
            ADD_FAILURE() << "stored";
        } catch (const DbError& e) {
            EXPECT_EQ(db().transactionLost(), c.desfazMotor);
            // The sentence says what to do: no second advice to end the
            // program beside "feche o outro programa".
            msgs.expect(kInicio + c.linha + kFimComCausa);
            ExibirErrosBanco(e.errors());
            msgs.verify();
        }
    }
}

TEST_F(ErrosBancoTest, SemBancoAFalhaVaiParaQuemChamou) {
    // Without a database the texts cannot be looked up, so ExibirErrosBanco throws DbError to its
    // caller instead of showing a box.
    GdbBancoDados.reset();
    EXPECT_THROW(ExibirErrosBanco(lista({3022})), DbError);
}

}  // namespace
}  // namespace kvo
