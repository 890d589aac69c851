/*
 * Upgrades the database file by running a fixed, numbered list of steps, each applied at most
 * once. A step's number is written to AtualizaDados in the same transaction as its action, and a
 * recorded number is skipped at every later start. executarAtualizacao walks the list in order,
 * decides for each step whether it is due, and runs it through executarPasso. After a failure it
 * shows the step's box and, by the step's reaction, goes on, stops, or asks for the program to
 * end. CriarTabelaAtualizaDados must have succeeded first so that the record table exists.
 */
#include "core/upgrade/AtualizacaoBanco.h"

#include "core/sessao/AvisoStatus.h"
#include "core/db/BancoDados.h"
#include "core/totals/ConsultasArmazenadas.h"
#include "core/upgrade/PassosAtualizacao.h"
#include "core/upgrade/ReconstrucaoTabela.h"
#include "core/rules/Arquivos.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace kvo {

namespace {

// The separator between the sentences of a box; linhas joins a box's sentences with it.
const QChar kCR(13);

QString linhas(const QStringList& l) { return l.join(kCR); }

const QString kCompactar = QStringLiteral("Execute a função Compactar/Reparar banco de dados no menu Ferramentas.");

// The failure boxes of the steps.
QString formaC(const QString& x) {
    // Failure text in three parts: the step's own sentence, the advice to compact and repair, and
    // the advice to restart. formaE builds the same three parts.
    return linhas({x, kCompactar, QStringLiteral("Após ter excutado a Compactação/Reparação com sucesso, feche e abra novamente o Sistema KVO.")});
}
QString formaE(const QString& x) {
    return linhas({x, kCompactar, QStringLiteral("Após ter executado a Compactação/Reparação com sucesso, feche e abra novamente o Sistema KVO.")});
}
QString formaP(const QString& x) {
    // formaC's text with a fourth line for when the problem persists.
    return linhas({formaC(x), QStringLiteral("Persistindo o problema entre em contato com a GARPE.")});
}

// Opening sentences shared by several steps' failure boxes. R17 and R46 are used as whole boxes,
// without the compact-and-repair advice.
const QString Q = QStringLiteral("Não foi possível atualizar as consultas do Banco de Dados do Sistema KVO.");
const QString B = QStringLiteral("Não foi possível atualizar o Banco de Dados do Sistema KVO.");
const QString T15 = QStringLiteral("Não foi possível atualizar a tabela de Atividades Econômicas do Banco de Dados do Sistema KVO.");
const QString T16 = QStringLiteral("Não foi possível atualizar a tabela de Atividades Econômica do Banco de Dados do Sistema KVO.");
const QString R17 = QStringLiteral("Não foi possível atualizar o Banco de Dados do Sistema KVO. Abra novamente o Sistema KVO, persistindo o erro Entre em contato com a GARPE!");
const QString R46 = QStringLiteral("Não foi possível atualizar o Banco de Dados do Sistema KVO - Código Atualização 46. Abra novamente o Sistema KVO, persistindo o erro Entre em contato com a GARPE!");
// The box falhaPropria shows for a database error outside a step's own action.
const QString kFalhaPropria = QStringLiteral("Não foi possível atualizar o Banco de Dados do Sistema KVO. Entre em contato com a GARPE!");

// Status-bar notices for the long steps; the leading spaces are part of the text shown.
const QString N1 = QStringLiteral("   Atenção : A g u a r d e ... Atualizando a tabela de Atividades Economica - CNAE 2.0 ...");
const QString N2 = QStringLiteral("   Atenção : I N C L U I N D O Atividades Econômicas Ativas - CNAE 2.0 ...");
const QString N3 = QStringLiteral("   Atenção : I N C L U I N D O Atividades Economica Ativas - CNAE 2.0 ...");
const QString N4 = QStringLiteral("   Atenção : A g u a r d e ... Atualizando ...");
const QString kConcla = QStringLiteral(" Conforme Resoluções CONCLA (Comissão Nacional de Classificação)  de 05/09/2006, a tabela CNAE-Fiscal 1.1, vigente em 2006, deverá ser substituída pela tabela CNAE - versão 2.0. Essa atualização levará alguns segundos.");
const QString kSucessoCNAE = QStringLiteral("Atividades Econômicas(CNAE 2.0) foi atualizada com sucesso.");

// What the run does after a step fails: go on to the next step, stop the run, or end the program.
enum class Reacao { Prosseguir, Parar, Encerrar };

// One entry of the upgrade list. acao answers true on success. numero and descricao form the row
// written to AtualizaDados. The last three arguments are optional and default to no notice, no
// CONCLA box and no success box.
struct Passo {
    Passo(int n, const QString& d, std::function<bool()> a, const QString& m, Reacao r, const QString& av = {},
          bool c = false, bool s = false)
        : numero(n), descricao(d), acao(std::move(a)), mensagemFalha(m), reacao(r), aviso(av), concla(c), sucesso(s) {}
    int numero;
    QString descricao;
    std::function<bool()> acao;
    QString mensagemFalha;
    Reacao reacao;
    QString aviso;   // notice on the status bar while it runs
    bool concla;     // the CONCLA box before
    bool sucesso;    // the success box after
};

// The stored queries are texts of the program written for the columns that
// steps 9 and 26 bring; before those exist no query can compile, and there
// is nothing in the file to recreate, so the earlier query steps are done.
bool esquemaDasConsultas() {
    const QList<QPair<QString, QString>> colunas = {
        {"Declaracao", "nuINMBase"},          {"Declaracao", "flEstimativaMovEconomico"},
        {"NotaFiscalMaterial", "vlMaterialAplicado"}, {"NotaServicoSubEmpreitado", "vlServicoAplicado"},
        {"Declaracao", "flServicoEducacao"},  {"CupomEmitido", "flServicoEducacao"},
    };
    for (const auto& [tabela, coluna] : colunas)
        if (!banco().columnExists(tabela, coluna)) return false;
    return true;
}

// Example: on a file without nuINMBase, step 2 answers true at once and is recorded, so it never
// runs again. Step 27, after steps 9 and 26 have added the columns, actually calls
// RecriarConsultas.
bool consultas() { return !esquemaDasConsultas() || RecriarConsultas(); }

const QList<Passo>& passos() {
    using R = Reacao;
    // Built once, on the first call. The order here is the run order, and each number is what
    // AtualizaDados records, so numbers must stay unique and unchanged. Step 1 always counts as
    // done because its action answers true. Steps 40 and 42 show both the CONCLA box and the
    // success box; steps 50 and 52 show only the success box.
    static const QList<Passo> lista = {
        {1, QStringLiteral("Atualiza dados de ISS Retido para Notas Fiscais de Outros Serviços para PP e CC"),
         [] { AtualizarISSRetidoCCPP(); return true; }, QString(), R::Parar},
        {2, QStringLiteral("Atualiza as consultas do Access ajustando alterando o script de cada uma delas."), consultas, formaC(Q), R::Prosseguir},
        {3, QStringLiteral("Altera o tipo de dados de alguns campos de Long para Double."), AlterarCupomParaDouble,
         formaP(QStringLiteral("Não foi possível atualizar a tabela de CupomEmitido.")), R::Prosseguir},
        {4, QStringLiteral("Altera o tamanho do campo de Série e Sub-Série de notas substitutas."), AlterarTamanhoSerieSubstituta,
         formaP(QStringLiteral("Não foi possível atualizar a tabela de Nota Fiscal Emitida.")), R::Prosseguir},
        {5, QStringLiteral("Atualiza as consultas do Access incluindo a situação de estimativa."), consultas, formaC(Q), R::Prosseguir},
        {6, QStringLiteral("Atualiza o banco da KVO para comtemplar Sociedade Uni-Profissionais e Estimativa."), CriarTabelasUniProfissional, formaC(B), R::Prosseguir},
        {7, QStringLiteral("Atualiza o banco da KVO para resolver o problema com os dados da declaração zerados para CC e PP. Atualiza os dados de Base de Cálculo para Serviços em Outro Município."), consultas, formaC(B), R::Prosseguir},
        {8, QStringLiteral("Atualiza o banco da KVO para resolver o problema com os dados da declaração para CC e PP. "), consultas, formaC(B), R::Prosseguir},
        {9, QStringLiteral("Acrescenta os campos de INM e outros necessários para a versão 3 do sistema KVO."), AcrescentarChaveINM, formaC(B), R::Prosseguir},
        {10, QStringLiteral("Atualiza o banco da KVO para permitir que o INM seja chave e novos serviços em CC. "), consultas, formaC(B), R::Prosseguir},
        {11, QStringLiteral("Acrescenta os campos de Responsavel pela informação."), AcrescentarDadosResponsavel, formaC(B), R::Prosseguir},
        {12, QStringLiteral("Altera o Serviço de Reforma para Construção Civil e Reforma em Orvalina."), AlterarServicoReforma, formaC(B), R::Prosseguir},
        {13, QStringLiteral("Corrigir o campo TsCriacao da tabela ServicosPrestados quando está preenchido apenas com a Data."), CorrigirTsCriacaoServicos, formaC(B), R::Prosseguir},
        {14, QStringLiteral("Corrigir a Data Fim dos serviços de Não Construção Civil e Não Publicidade e Propaganda quando o mês e o ano para a Data Início e Fim forem diferentes."), CorrigirDataFinalServicos, formaC(B), R::Prosseguir},
        {15, QStringLiteral("Alterar cálculo da Base de Cálculo para Publicidade e Propaganda."), consultas, formaC(B), R::Prosseguir},
        {16, QStringLiteral("Criar Tabela Prestador."), CriarTabelaPrestador, formaC(B), R::Prosseguir},
        {17, QStringLiteral("Criar Tabela Alíquota."), CriarTabelaAliquota, formaC(B), R::Prosseguir},
        {18, QStringLiteral("Alterar queries de cálculo do resumo de CC para utilizar o valor aplicado nas deduções."), consultas, formaC(B), R::Prosseguir},
        {19, QStringLiteral("Inclusão da tabela de feriados de 2004."), IncluirFeriados2004, formaC(B), R::Prosseguir},
        {20, QStringLiteral("Alterar cálculo da Base de Cálculo do ISS Prórpio Total e ISS Total para Publicidade e Propaganda."), consultas, formaC(B), R::Prosseguir},
        {21, QStringLiteral("Incluir o campo aaRef na tabela ISSUniProfissional para discriminar o valor por ano."), AcrescentarAnoISSUniProfissional, formaC(B), R::Prosseguir},
        {22, QStringLiteral("Atualiza as consultas do Access considerando Ensino Fundamental U para ISS Próprio."), consultas, formaC(Q), R::Prosseguir},
        {23, QStringLiteral("Alteração da Tabela Declaração incluindo o campo dsObservacao"), AcrescentarDsObservacao, formaC(Q), R::Prosseguir},
        {24, QStringLiteral("Alteração da Tabela Notas emitidas incluindo nuMaquina, nuContadorZ e NuCupomFiscal"), AcrescentarDadosCupomNota, formaC(Q), R::Prosseguir},
        {25, QStringLiteral("Atualiza as consultas do Access alterando os calculos para considerar as situações D e A."), consultas, formaC(Q), R::Prosseguir},
        {26, QStringLiteral("Altera as tabelas MovimentoEconomico e CupomFiscal contemplando a alteracao para Servico de Educacao Pre Escolar."), AlterarEducacaoPreEscolar, formaC(Q), R::Prosseguir},
        {27, QStringLiteral("Altera query defs para contemplar o calculo do movimento economico educacao para as duas aliquotas."), consultas, formaC(Q), R::Prosseguir},
        {28, QStringLiteral("Atualiza Tabela da CNAE."), ImportarCNAE2004, formaC(Q), R::Prosseguir},
        {29, QStringLiteral("Atualiza TABELA DE TIPO DE DOCUMENTO ACRESCENTANDO O TIPO DE DOCUMENTO 9 - NOTA FISCAL AVULSA."), IncluirTipoDocumento9, formaC(Q), R::Prosseguir},
        {30, QStringLiteral("Recalcula o movimento economico para educação - bolsas concedidas para escola conveniada."), RecalcularBolsasEducacao, formaC(Q), R::Prosseguir},
        {31, QStringLiteral("Acrescenta o campo flImuneServicoEducacao."), AcrescentarFlImuneServicoEducacao, formaC(Q), R::Prosseguir},
        {32, QStringLiteral("Atualiza consulta CCDeclaração."), consultas, formaC(Q), R::Prosseguir},
        {33, QStringLiteral("Acrescenta campo stOperacao."), AcrescentarStOperacao, formaC(Q), R::Prosseguir},
        {34, QStringLiteral("Atualizar QueryDefs de CC."), consultas, formaC(Q), R::Prosseguir},
        {35, QStringLiteral("Atualizar QueryDefs de CC."), consultas, formaC(Q), R::Prosseguir},
        // Step 36 loads the 2004 holidays again under the text of 2005; the
        // rows already there are skipped.
        {36, QStringLiteral("Inclusão da tabela de feriados de 2005."), IncluirFeriados2004, formaC(B), R::Prosseguir},
        {37, QStringLiteral("Inclusão da tabela de feriados de 2005."), IncluirFeriados2005, formaC(B), R::Prosseguir},
        {38, QStringLiteral("Atualiza TABELA DE TIPO DE DOCUMENTO ACRESCENTANDO O TIPO DE DOCUMENTO 12 - Nota Fiscal Eletrônica de Prestação de Serviços."), IncluirTipoDocumento12, formaE(Q), R::Prosseguir},
        {39, QStringLiteral("Atualiza TABELA CNAE ACRESCENTANDO novos campos (STATIVO e CDATIVIDADE_PARA)"), AcrescentarStAtivoCNAE, formaE(T15), R::Parar},
        {40, QStringLiteral("Atualiza Tabela CNAE."), ImportarCNAE2004, formaE(T15), R::Parar, N1, true, true},
        {41, QStringLiteral("Atualiza TABELA AtividadeEconomicaContribuinte incluindo as atividades Ativas correspondentes na tabela CNAE 2007."), IncluirAtividadesSubstitutas, formaE(Q), R::Prosseguir, N2},
        {42, QStringLiteral("Atualiza Tabela CNAE(correção versão)."), ImportarCNAE2007, formaE(T16), R::Parar, N1, true, true},
        {43, QStringLiteral("Atualiza TABELA AtividadeEconomicaContribuinte incluindo as atividades Ativas correspondentes na tabela CNAE 2007.Correção versão"), IncluirAtividadesSubstitutas, formaE(Q), R::Parar, N3},
        {44, QStringLiteral("Acrescenta o campo flOpcaoSimplesNacional."), AcrescentarFlOpcaoSimplesNacional, R17, R::Encerrar},
        {45, QStringLiteral("Insere dados em MOTIVOCOMPENSACAO para atender ao Simples Nacional."), IncluirMotivosSimplesNacional, R17, R::Encerrar},
        {46, QStringLiteral("Acrescenta o campo flPrestadorSimplesNacional."), AcrescentarFlPrestadorSimplesNacional, R46, R::Encerrar},
        {47, QStringLiteral("Altera o tipo de dados do campo nuNotaFiscal das tabelas que usam esta informação."), AlterarNumeroNotaParaDouble, R46, R::Prosseguir},
        {48, QStringLiteral("Acrescenta o campo flOpcaoNFS."), AcrescentarFlOpcaoNFS, R17, R::Encerrar},
        {49, QStringLiteral("Acrescenta o campo data de habilitação NFS-e."), AcrescentarDtHabilitadoNFS, R17, R::Encerrar},
        {50, QStringLiteral("Atualiza Tabela CNAE para 2011."), ImportarCNAE2011, formaE(T16), R::Parar, N1, false, true},
        {51, QStringLiteral("Iserindo um Tipo de Documento."), IncluirTipoDocumento13, R17, R::Parar, N4},
        {52, QStringLiteral("Atualiza Tabela CNAE para 2012."), ImportarCNAE2012, formaE(T16), R::Parar, N1, false, true},
        // The tables a new installation's template holds: the CNAE table and
        // the holidays of the files that ship beside the program. A program
        // folder without the file has nothing to apply: the step waits,
        // unrecorded, for a start that finds it.
        {53, QStringLiteral("Atualiza Tabela CNAE para 2.3."), ImportarCNAEAtual, formaE(T16), R::Prosseguir, N1},
        {54, QStringLiteral("Inclusão dos feriados nacionais do arquivo de atualização de feriados."),
         IncluirFeriadosEntregues, formaC(B), R::Prosseguir, N4},
    };
    return lista;
}

// Every box of the upgrade uses the critical icon, the CNAE success notice included.
void caixa(const QString& texto) { msgBox(texto, Icone::Critico); }

bool registrado(int numero) {
    // True when the step's number already has a row in AtualizaDados. Errors go to the caller,
    // which catches DbError.
    return !banco().query(QStringLiteral("SELECT 1 FROM AtualizaDados WHERE CdAtualizacao = ?"), {numero}).isEmpty();
}

bool existeCNAEAtivo() {
    // True when the CNAE table has any active row; used to skip step 42 on a file that already has
    // one.
    return !banco().query(QStringLiteral("SELECT 1 FROM CNAE WHERE STATIVO = 'S'")).isEmpty();
}

// A foreign key that the step left without its parent row fails the step.
bool chavesIntegras() {
    try {
        return banco().query(QStringLiteral("PRAGMA foreign_key_check")).isEmpty();
    } catch (const DbError&) {
        return false;
    }
}

// Sucesso and Falha come from the step's own action and checks. ErroProprio is a database error,
// and it interrupts the whole run.
enum class Desfecho { Sucesso, Falha, ErroProprio };

// One step as one transaction: its action and its AtualizaDados row are
// kept together or not at all.
Desfecho executarPasso(const Passo& p) {
    Database& db = banco();
    if (p.concla) caixa(kConcla);
    // The hourglass and the status notice appear only for steps that carry a notice; limpar undoes
    // both on every way out.
    std::optional<WaitCursor> ampulheta;
    if (!p.aviso.isEmpty()) {
        ampulheta.emplace();
        mostrarAvisoStatus(p.aviso);
    }
    auto limpar = [&] {
        if (!p.aviso.isEmpty()) mostrarAvisoStatus(QStringLiteral(" "));
        ampulheta.reset();
    };

    // Rebuilding a table moves its rows out and back; with the foreign keys
    // off (only possible outside a transaction) that costs nothing, and the
    // check before the commit proves every relation still holds.
    const int profundidade = db.transactionDepth();
    // When the caller already holds a transaction (depth above zero), the keys stay on and the
    // step runs inside that transaction.
    const bool chavesDesligadas = profundidade == 0;
    Desfecho desfecho = Desfecho::Falha;
    try {
        if (chavesDesligadas) db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // limparReconstrucao resets the mark that houveReconstrucao reads afterwards, so only a
        // rebuild done by this step triggers the key check.
        limparReconstrucao();
        db.begin();
    } catch (const DbError&) {
        limpar();
        // If switching the keys off or opening the transaction fails, the step ends before its
        // action runs.
        return Desfecho::ErroProprio;
    }
    try {
        // The action runs inside the transaction, so whatever it changed before answering false is
        // rolled back.
        bool feito = p.acao();
        // With the keys off the check runs after every successful action; with them on, only when
        // the action rebuilt a table.
        if (feito && (chavesDesligadas || houveReconstrucao())) feito = chavesIntegras();
        if (feito) {
            // The record row goes into the same transaction: a commit makes both the action and
            // its record permanent, and a rollback drops both.
            db.execute(QStringLiteral("INSERT INTO AtualizaDados VALUES(?, ?)"), {p.numero, p.descricao});
            db.commit();
            desfecho = Desfecho::Sucesso;
        } else {
            // An action answering false, or a failed key check, undoes all of the step's changes
            // and leaves it unrecorded, to be tried again at the next start.
            db.rollback();
        }
    } catch (const DbError&) {
        // Any DbError from the action, the check, the insert or the commit becomes ErroProprio.
        desfecho = Desfecho::ErroProprio;
        try {
            // Only the step's own savepoint: an enclosing one is not its to undo.
            if (db.transactionDepth() > profundidade) db.rollback();
        } catch (const DbError&) {
        }
    }
    // The keys go back on whatever the outcome. An error here is ignored so that the step's
    // outcome stands.
    if (chavesDesligadas) {
        try {
            db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        } catch (const DbError&) {
        }
    }
    limpar();
    return desfecho;
}

}  // namespace

bool ehPassoCargaCNAE(int passo) {
    // The steps that load a CNAE table. When prosseguirAposFalhaCNAE is set, their failure lets
    // the run go on whatever their reaction.
    return passo == 28 || passo == 40 || passo == 42 || passo == 50 || passo == 52 || passo == 53;
}

namespace {

// Whether the file a step applies ships in the program folder; the steps
// that apply no such file always run.
bool arquivoDoPassoPresente(int passo) {
    // Example: without the current CNAE file in the program folder, step 53 is skipped and stays
    // unrecorded, and it runs at the first start that finds the file.
    if (passo == 53) return ExisteArquivo(Settings::arquivoPrograma(kArquivoCNAEAtual));
    if (passo == 54) return ExisteArquivo(Settings::arquivoPrograma(kArquivoFeriados));
    return true;
}

}  // namespace

bool CriarTabelaAtualizaDados() {
    try {
        // Looks for the table in sqlite_master with a case-insensitive name match, so any casing
        // of the name counts. The table is created only when absent. A database error answers
        // false, and IniciarSistema then runs no upgrade.
        const Recordset rs = banco().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        for (int i = 0; i < rs.recordCount(); ++i)
            if (rs.value(i, QStringLiteral("name")).toString().toUpper() == QLatin1String("ATUALIZADADOS")) return true;
        banco().execute(QStringLiteral("CREATE TABLE AtualizaDados (\n  CdAtualizacao SMALLINT,\n"
                                       "  DsAtualizacao VARCHAR(200) COLLATE NOCASE_PT\n)"));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

RelatorioAtualizacao executarAtualizacao(const OpcoesAtualizacao& opcoes) {
    // Lists the steps that ran and the steps that failed, in run order, and the result. The result
    // keeps the report's initial value when every due step finishes without ending the run.
    RelatorioAtualizacao relatorio;
    const QList<Passo>& lista = passos();
    // Used for a database error outside a step's action: it restores the normal cursor, records
    // the step as failed, shows the generic box, marks the run interrupted and answers the report.
    auto falhaPropria = [&](int numero) {
        WaitCursor::cursorNormal();
        relatorio.passosFalhos << numero;
        caixa(kFalhaPropria);
        relatorio.resultado = ResultadoAtualizacao::Interrompida;
        return relatorio;
    };
    // Runs one step and answers whether the run goes on.
    auto rodar = [&](const Passo& p) -> std::optional<ResultadoAtualizacao> {
        const Desfecho d = executarPasso(p);
        if (d == Desfecho::ErroProprio) {
            falhaPropria(p.numero);
            return ResultadoAtualizacao::Interrompida;
        }
        if (d == Desfecho::Sucesso) {
            relatorio.passosExecutados << p.numero;
            if (p.sucesso) caixa(kSucessoCNAE);
            return std::nullopt;
        }
        relatorio.passosFalhos << p.numero;
        caixa(p.mensagemFalha);
        // The CNAE option overrides the reaction. Example: step 40 is set to Parar, but if it
        // fails with the option on, its box is shown and the run goes on to step 41.
        if (opcoes.prosseguirAposFalhaCNAE && ehPassoCargaCNAE(p.numero)) return std::nullopt;
        switch (p.reacao) {
        case Reacao::Prosseguir:
            return std::nullopt;
        case Reacao::Parar:
            return ResultadoAtualizacao::Interrompida;
        case Reacao::Encerrar:
            return ResultadoAtualizacao::EncerrarPrograma;
        }
        // Reached only for a reaction outside the three cases; the run goes on.
        return std::nullopt;
    };

    for (int i = 0; i < lista.size(); ++i) {
        const Passo& p = lista[i];
        try {
            // Step 43 completes step 42: it runs right after it, and at any
            // later start that finds 42 recorded without 43 (a stop between
            // the two must not skip it for good).
            if (p.numero == 43) {
                if (!registrado(42) || registrado(43)) continue;
            } else if (p.numero == 42) {
                // Step 42 runs once, only after 39 has added STATIVO, and only while no CNAE row
                // is active. Example: a file whose step 40 already loaded active rows skips 42
                // without recording it, and 43 along with it.
                if (!registrado(39) || registrado(42) || existeCNAEAtivo()) continue;
            } else if (registrado(p.numero) || !arquivoDoPassoPresente(p.numero)) {
                continue;
            }
        } catch (const DbError&) {
            // A database error while deciding whether a step is due stops the whole run before
            // that step.
            return falhaPropria(p.numero);
        }
        const std::optional<ResultadoAtualizacao> fim = rodar(p);
        // aposPasso is called after each step that ran, whether it succeeded or failed, and before
        // the run may end.
        if (opcoes.aposPasso) opcoes.aposPasso(p.numero);
        if (fim) {
            relatorio.resultado = *fim;
            return relatorio;
        }
    }
    return relatorio;
}

// Runs the upgrade with default-constructed options and keeps only the result, which
// IniciarSistema reads to decide whether to close the window.
ResultadoAtualizacao AtualizarBancoDados() { return executarAtualizacao({}).resultado; }

}  // namespace kvo
