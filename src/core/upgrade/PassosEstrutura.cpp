// Upgrade steps that change the structure of the database.

#include "core/db/BancoDados.h"
#include "core/upgrade/PassosAtualizacao.h"
#include "core/upgrade/PropriedadeCampo.h"
#include "core/upgrade/ReconstrucaoTabela.h"

#include <QMap>

namespace kvo {

namespace {

// Type and collation for the one-character flag columns; callers prefix it with the column name
// and a space, as in "flServicoEducacao " + kTexto1.
const QString kTexto1 = QStringLiteral("VARCHAR(1) COLLATE NOCASE_PT");


void executar(const QString& sql) { banco().execute(sql); }

// ALTER TABLE ADD COLUMN appends the column at the end without a rebuild, so existing rows get
// NULL in it. That is why several steps follow it with an UPDATE that sets a starting value.
void acrescentarColuna(const QString& tabela, const QString& definicao) {
    executar(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(tabela, definicao));
}

// Reads the stored CREATE TABLE as an editable DefinicaoTabela; ler throws DbError when no such
// table exists.
DefinicaoTabela definicao(const QString& tabela) { return DefinicaoTabela::ler(banco(), tabela); }

// Replaces the primary key named PrimaryKey (or another name) by a new one
// of that name on the given columns, which then require a value.
void trocarChavePrimaria(DefinicaoTabela& d, const QString& antiga, const QStringList& colunas) {
    // The old key must exist under the name antiga, and each column must exist in the definition.
    // Otherwise removerRestricao or exigirValor throws before anything is written.
    d.removerRestricao(antiga);
    for (const QString& c : colunas) d.exigirValor(c);
    // The new key is always named PrimaryKey, whatever the old name was. A later change to the
    // same table must therefore pass PrimaryKey as antiga, as AlterarEducacaoPreEscolar does for
    // MovimentoEconomico after AcrescentarChaveINM moved it off PK_MOVIMENTOECONOMICO.
    d.acrescentarRestricao(QStringLiteral("CONSTRAINT PrimaryKey PRIMARY KEY (%1)").arg(colunas.join(QStringLiteral(", "))));
}

// Taxpayer key: CNPJ/CPF base, branch and check digit, followed by the INM pair. Foreign keys join
// these lists in this order on both sides, so the order must match the parent key.
const QStringList kChaveContribuinte = {QStringLiteral("nuCNPJCPFBase"), QStringLiteral("nuCNPJCPFFilial"),
                                        QStringLiteral("nuCNPJCPFDigito"), QStringLiteral("nuINMBase"),
                                        QStringLiteral("nuINMFilial")};
// Declaration key: the taxpayer's CNPJ/CPF columns, then aaRef and mmRef, then the INM pair, seven
// columns in all.
const QStringList kChaveDeclaracao = {QStringLiteral("nuCNPJCPFBase"), QStringLiteral("nuCNPJCPFFilial"),
                                      QStringLiteral("nuCNPJCPFDigito"), QStringLiteral("aaRef"),
                                      QStringLiteral("mmRef"),         QStringLiteral("nuINMBase"),
                                      QStringLiteral("nuINMFilial")};
// Declared-service key: sqServico in front of the seven declaration columns, eight in all.
const QStringList kChaveServicoDeclarado = QStringList{QStringLiteral("sqServico")} + kChaveDeclaracao;

// One foreign key: its constraint name, the child table and columns, and the parent table and
// columns.
struct ChaveEstrangeira {
    QString nome;
    QString tabela;
    // colunas[i] refers to colunasPai[i], so both lists need the same length. The names may
    // differ, as with cdTipoDocumentoNotaSubstituta referring to cdTipoDocumento.
    QStringList colunas;
    QString pai;
    QStringList colunasPai;
};

// The foreign keys as they stand once the registry number is part of every
// taxpayer key, in the order they are dropped and created again.
const QList<ChaveEstrangeira>& chavesEstrangeiras() {
    // Built once, on the first call. It holds twenty keys on ten child tables, so alterarTabelas
    // rebuilds ten tables for each drop or recreate pass.
    static const QList<ChaveEstrangeira> chaves = {
        {"FK_ATIVIDADEECONOMICACO_CNAEAT", "AtividadeEconomicaContribuinte", {"cdAtividade"}, "CNAE", {"cdAtividade"}},
        {"FK_ATIVIDADEECONOMICACO_CONTRI", "AtividadeEconomicaContribuinte", kChaveContribuinte, "Contribuinte", kChaveContribuinte},
        {"FK_COMPENSACAO_DECLARACAOCOMPE", "Compensacao", kChaveDeclaracao, "Declaracao", kChaveDeclaracao},
        {"FK_COMPENSACAO_MOTIVOCOMPENSAC", "Compensacao", {"cdMotivoCompensacao"}, "MotivoCompensacao", {"cdMotivoCompensacao"}},
        {"FK_CUPOMEMITIDO_DECLARACAOCUPO", "CupomEmitido", kChaveDeclaracao, "Declaracao", kChaveDeclaracao},
        {"FK_CUPOMEMITIDO_SERVICOPRESTAD", "CupomEmitido", {"sqServico"}, "ServicoPrestado", {"sqServico"}},
        {"FK_DECLARACAO_CONTRIBUINTEDECL", "Declaracao", kChaveContribuinte, "Contribuinte", kChaveContribuinte},
        {"FK_DECLARACAOSERVICOPRE_DECLAR", "DeclaracaoServicoPrestado", kChaveDeclaracao, "Declaracao", kChaveDeclaracao},
        {"FK_DECLARACAOSERVICOPRE_SERVIC", "DeclaracaoServicoPrestado", {"sqServico"}, "ServicoPrestado", {"sqServico"}},
        {"FK_MOVIMENTOECONOMICO_DECLARAC", "MovimentoEconomico", kChaveDeclaracao, "Declaracao", kChaveDeclaracao},
        {"FK_NOTAFISCALEMITIDA_DECLARACA", "NotaFiscalEmitida", kChaveDeclaracao, "Declaracao", kChaveDeclaracao},
        {"FK_NOTAFISCALEMITIDA_SERVICOPR", "NotaFiscalEmitida", {"sqServico"}, "ServicoPrestado", {"sqServico"}},
        {"FK_NOTAFISCALEMITIDA_TIPODOCUM", "NotaFiscalEmitida", {"cdTipoDocumento"}, "TipoDocumento", {"cdTipoDocumento"}},
        {"FK_NOTAFISCALEMITIDA_TIPONOTAF", "NotaFiscalEmitida", {"cdTipoDocumentoNotaSubstituta"}, "TipoDocumento", {"cdTipoDocumento"}},
        {"MotivoCancelamentoExtravioNotaFiscalEmitida", "NotaFiscalEmitida", {"sqMotivo"}, "MotivoCancelamentoExtravio", {"sqMotivo"}},
        {"FK_NOTAFISCALMATERIAL_DECLARAC", "NotaFiscalMaterial", kChaveServicoDeclarado, "DeclaracaoServicoPrestado", kChaveServicoDeclarado},
        {"FK_NOTAFISCALRECEBIDA_DECLARAC", "NotaFiscalRecebida", kChaveDeclaracao, "Declaracao", kChaveDeclaracao},
        {"FK_NOTAFISCALRECEBIDA_TIPODOCU", "NotaFiscalRecebida", {"cdTipoDocumento"}, "TipoDocumento", {"cdTipoDocumento"}},
        {"FK_NOTASERVICOSUBEMPREI_DECLAR", "NotaServicoSubEmpreitado", kChaveServicoDeclarado, "DeclaracaoServicoPrestado", kChaveServicoDeclarado},
        {"FK_NOTASERVICOSUBEMPREI_TIPODO", "NotaServicoSubEmpreitado", {"cdTipoDocumento"}, "TipoDocumento", {"cdTipoDocumento"}},
    };
    return chaves;
}

// Applies a change to the definitions of several tables and rebuilds each
// changed table once, in the order the tables were first changed.
template <class F>
void alterarTabelas(F alteracao) {
    // QMap iterates by key, not by insertion. This list keeps the order in which tables were first
    // touched, so the rebuilds follow that order.
    QStringList ordem;
    QMap<QString, DefinicaoTabela> definicoes;
    // Loads each table's definition at most once. Every change made to the same table through
    // obter accumulates in one DefinicaoTabela.
    auto obter = [&](const QString& tabela) -> DefinicaoTabela& {
        if (!definicoes.contains(tabela)) {
            definicoes.insert(tabela, definicao(tabela));
            ordem << tabela;
        }
        return definicoes[tabela];
    };
    // All changes are applied in memory first. An exception inside alteracao, such as
    // removerRestricao on an unknown name, happens before any table is rebuilt.
    alteracao(obter);
    // Each rebuild runs in its own Transaction inside reconstruirTabela, so the ten tables are not
    // changed as one unit. A failure in a later table leaves the earlier ones rebuilt.
    for (const QString& t : ordem) reconstruirTabela(banco(), definicoes[t]);
}

// Copies the registry number of the taxpayer (matched on CNPJ base and
// branch only) into a table that has just received its columns.
void preencherINM(const QString& tabela) {
    // Matches on CNPJ/CPF base and branch only, not on the check digit. The table name qualifies
    // its own columns so they are not read from alias C.
    const QString condicao = QStringLiteral("C.nuCNPJCPFFilial = %1.nuCNPJCPFFilial AND C.nuCNPJCPFBase = %1.nuCNPJCPFBase").arg(tabela);
    // Each scalar subquery repeats the same condition; when several taxpayers share base and
    // branch, each takes the first row SQLite returns. The EXISTS clause leaves unmatched rows
    // with NULL. Where novaChave later makes these columns NOT NULL, such rows would stop its
    // copy.
    executar(QStringLiteral("UPDATE %1 SET nuINMBase = (SELECT C.nuINMBase FROM Contribuinte C WHERE %2), "
                            "nuINMFilial = (SELECT C.nuINMFilial FROM Contribuinte C WHERE %2) "
                            "WHERE EXISTS (SELECT 1 FROM Contribuinte C WHERE %2)")
                 .arg(tabela, condicao));
}

// Both columns are nullable INT at this point. novaChave adds NOT NULL through exigirValor only
// for tables whose new key includes them.
void acrescentarINM(const QString& tabela) {
    acrescentarColuna(tabela, QStringLiteral("nuINMBase INT"));
    acrescentarColuna(tabela, QStringLiteral("nuINMFilial INT"));
}

}  // namespace

bool AlterarCupomParaDouble() {
    // The counters move to the end of the table as Double, keeping their
    // values: the rebuild copies each by name into its new column.
    return passo([] {
        DefinicaoTabela d = definicao(QStringLiteral("CupomEmitido"));
        // removerColuna throws DbError 3265 if any of the four is missing, before anything is
        // written.
        for (const char* c : {"nuContadorZ", "nuMaquina", "nuInicial", "nuFinal"}) d.removerColuna(QLatin1String(c));
        // nuContadorZ and nuMaquina come back as NOT NULL. Every row must already hold a value in
        // both, or the copy during the rebuild fails.
        d.acrescentarColuna(QStringLiteral("nuContadorZ DOUBLE NOT NULL"));
        d.acrescentarColuna(QStringLiteral("nuMaquina DOUBLE NOT NULL"));
        d.acrescentarColuna(QStringLiteral("nuInicial DOUBLE"));
        d.acrescentarColuna(QStringLiteral("nuFinal DOUBLE"));
        reconstruirTabela(banco(), d);
    });
}

bool AlterarTamanhoSerieSubstituta() {
    return passo([] {
        DefinicaoTabela d = definicao(QStringLiteral("NotaFiscalEmitida"));
        // substituirColuna replaces the whole entry, so the new text repeats the name; the column
        // keeps its position. SQLite does not enforce VARCHAR lengths, so longer stored values are
        // copied unchanged.
        d.substituirColuna(QStringLiteral("cdSerieNFSubstituta"), QStringLiteral("cdSerieNFSubstituta VARCHAR(5) COLLATE NOCASE_PT"));
        d.substituirColuna(QStringLiteral("cdSubSerieNFSubstituta"), QStringLiteral("cdSubSerieNFSubstituta VARCHAR(5) COLLATE NOCASE_PT"));
        reconstruirTabela(banco(), d);
    });
}

bool CriarTabelasUniProfissional() {
    return passo([] {
        // Existing CupomEmitido and Declaracao rows get NULL in the new flag.
        acrescentarColuna(QStringLiteral("CupomEmitido"), QStringLiteral("flEstimativaCupomFiscal ") + kTexto1);
        acrescentarColuna(QStringLiteral("Declaracao"), QStringLiteral("flEstimativaCupomFiscal ") + kTexto1);
        // CREATE TABLE without IF NOT EXISTS fails when the table is already there.
        executar(QStringLiteral(
            "CREATE TABLE ProfissionaisHabilitados (\n"
            "  nuCNPJCPFBase INT NOT NULL,\n  nuCNPJCPFFilial INT NOT NULL,\n  nuCNPJCPFDigito INT NOT NULL,\n"
            "  aaRef INT NOT NULL,\n  mmRef INT NOT NULL,\n  nuProfissionaisHabilitados DOUBLE,\n  vlISS DOUBLE,\n"
            "  CONSTRAINT PrimaryKey PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef)\n)"));
        executar(QStringLiteral(
            "CREATE TABLE ISSUniProfissional (\n"
            "  nuProfissionaisInicial INT NOT NULL,\n  nuProfissionaisFinal INT,\n  vlISSUniProfissional DOUBLE,\n"
            "  CONSTRAINT PrimaryKey PRIMARY KEY (nuProfissionaisInicial)\n)"));
        // INSERT OR IGNORE skips a row whose nuProfissionaisInicial already exists.
        const QString insercao = QStringLiteral(
            "INSERT OR IGNORE INTO ISSUniProfissional (nuProfissionaisInicial, nuProfissionaisFinal, "
            "vlISSUniProfissional) VALUES (?, ?, ?)");
        // Four rows, each keyed by its start, covering 1–3, 4–6, 7–10 and 11 up to the last row's
        // final value.
        banco().execute(insercao, {1, 3, 45.0});
        banco().execute(insercao, {4, 6, 72.0});
        banco().execute(insercao, {7, 10, 90.0});
        banco().execute(insercao, {11, 999999999, 180.0});
    });
}

bool ExcluirChavesEstrangeiras() {
    return passo([] {
        alterarTabelas([](auto& obter) {
            // Drops by name only, so the column lists in chavesEstrangeiras are not used here.
            // Every listed name must exist on its table, or removerRestricao throws and no table
            // is rebuilt.
            for (const ChaveEstrangeira& fk : chavesEstrangeiras()) obter(fk.tabela).removerRestricao(fk.nome);
        });
    });
}

bool RecriarChavesEstrangeiras() {
    return passo([] {
        alterarTabelas([](auto& obter) {
            // Builds text such as "CONSTRAINT FK_CUPOMEMITIDO_SERVICOPRESTAD FOREIGN KEY
            // (sqServico) REFERENCES ServicoPrestado (sqServico)". acrescentarRestricao does not
            // check for duplicates, so this must run only after the keys were dropped.
            for (const ChaveEstrangeira& fk : chavesEstrangeiras())
                obter(fk.tabela).acrescentarRestricao(
                    QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                        .arg(fk.nome, fk.colunas.join(QStringLiteral(", ")), fk.pai,
                             fk.colunasPai.join(QStringLiteral(", "))));
        });
    });
}

bool AcrescentarChaveINM() {
    // The foreign keys are dropped first and recreated only after every key below has changed.
    // This way no rebuild carries a foreign key whose parent columns are being altered.
    if (!ExcluirChavesEstrangeiras()) return false;
    const bool feito = passo([] {
        // Each table: its new columns, the fill, then its new key.
        auto novaChave = [](const QString& tabela, const QString& antiga, const QStringList& colunas) {
            DefinicaoTabela d = definicao(tabela);
            trocarChavePrimaria(d, antiga, colunas);
            reconstruirTabela(banco(), d);
        };
        const QString aec = QStringLiteral("AtividadeEconomicaContribuinte");
        acrescentarINM(aec);
        preencherINM(aec);
        // The new key adds cdAtividade and the INM pair to the CNPJ/CPF columns, six in all.
        novaChave(aec, QStringLiteral("PK_ATIVIDADEECONOMICACONTRIBUI"),
                  {"nuCNPJCPFBase", "nuCNPJCPFFilial", "nuCNPJCPFDigito", "cdAtividade", "nuINMBase", "nuINMFilial"});

        acrescentarINM(QStringLiteral("Compensacao"));
        preencherINM(QStringLiteral("Compensacao"));
        novaChave(QStringLiteral("Compensacao"), QStringLiteral("PrimaryKey"),
                  {"aaRefCompensacao", "mmRefCompensacao", "nuCNPJCPFBase", "nuCNPJCPFFilial", "nuCNPJCPFDigito",
                   "aaRef", "mmRef", "cdMotivoCompensacao", "nuINMBase", "nuINMFilial"});

        // Contribuinte gets no new columns: its key uses nuINMBase and nuINMFilial, which must
        // already exist there (exigirValor throws otherwise) and which preencherINM reads.
        novaChave(QStringLiteral("Contribuinte"), QStringLiteral("PK_CONTRIBUINTE"), kChaveContribuinte);

        // CupomEmitido keeps its primary key. Its INM columns are tied to Declaracao only by the
        // recreated FK_CUPOMEMITIDO_DECLARACAOCUPO.
        acrescentarINM(QStringLiteral("CupomEmitido"));
        preencherINM(QStringLiteral("CupomEmitido"));

        acrescentarINM(QStringLiteral("Declaracao"));
        // The extra flag is added before novaChave, so the rebuilt definition includes it.
        acrescentarColuna(QStringLiteral("Declaracao"), QStringLiteral("flEstimativaMovEconomico ") + kTexto1);
        preencherINM(QStringLiteral("Declaracao"));
        novaChave(QStringLiteral("Declaracao"), QStringLiteral("PK_DECLARACAO"), kChaveDeclaracao);

        acrescentarINM(QStringLiteral("DeclaracaoServicoPrestado"));
        preencherINM(QStringLiteral("DeclaracaoServicoPrestado"));
        // Eight columns, matching the kChaveServicoDeclarado lists that NotaFiscalMaterial and
        // NotaServicoSubEmpreitado use in their recreated foreign keys.
        novaChave(QStringLiteral("DeclaracaoServicoPrestado"), QStringLiteral("PK_DECLARACAOSERVICOPRESTADO"),
                  kChaveServicoDeclarado);

        const QString me = QStringLiteral("MovimentoEconomico");
        acrescentarINM(me);
        acrescentarColuna(me, QStringLiteral("flEstimativaMovEconomico ") + kTexto1);
        acrescentarColuna(me, QStringLiteral("cdAtividade INT"));
        acrescentarColuna(me, QStringLiteral("vlReceitaAntecipada DOUBLE"));
        preencherINM(me);
        novaChave(me, QStringLiteral("PK_MOVIMENTOECONOMICO"), kChaveDeclaracao);

        acrescentarINM(QStringLiteral("NotaFiscalEmitida"));
        preencherINM(QStringLiteral("NotaFiscalEmitida"));
        // Written to the PropriedadeCampo catalog rather than to the schema; it throws if the
        // column is absent.
        definirPropriedade(QStringLiteral("NotaFiscalEmitida"), QStringLiteral("cdSubSerieNFiscalEmit"),
                           QStringLiteral("AllowZeroLength"), true);

        acrescentarINM(QStringLiteral("NotaFiscalMaterial"));
        acrescentarColuna(QStringLiteral("NotaFiscalMaterial"), QStringLiteral("vlMaterialAplicado DOUBLE"));
        preencherINM(QStringLiteral("NotaFiscalMaterial"));

        acrescentarINM(QStringLiteral("NotaFiscalRecebida"));
        acrescentarColuna(QStringLiteral("NotaFiscalRecebida"), QStringLiteral("dtPagamentoNFiscalRec DATETIME"));
        preencherINM(QStringLiteral("NotaFiscalRecebida"));
        definirPropriedade(QStringLiteral("NotaFiscalRecebida"), QStringLiteral("dtPagamentoNFiscalRec"),
                           QStringLiteral("Format"), QStringLiteral("Short Date"));

        const QString nsse = QStringLiteral("NotaServicoSubEmpreitado");
        acrescentarINM(nsse);
        acrescentarColuna(nsse, QStringLiteral("dtPagamentoNFSubEmp DATETIME"));
        acrescentarColuna(nsse, QStringLiteral("vlServicoAplicado DOUBLE"));
        preencherINM(nsse);
        definirPropriedade(nsse, QStringLiteral("dtPagamentoNFSubEmp"), QStringLiteral("Format"),
                           QStringLiteral("Short Date"));

        // ProfissionaisHabilitados was created with a five-column key named PrimaryKey. Here it
        // grows to the seven declaration columns.
        acrescentarINM(QStringLiteral("ProfissionaisHabilitados"));
        preencherINM(QStringLiteral("ProfissionaisHabilitados"));
        novaChave(QStringLiteral("ProfissionaisHabilitados"), QStringLiteral("PrimaryKey"), kChaveDeclaracao);
    });
    // If this step fails, the foreign keys stay dropped and are not recreated.
    if (!feito) return false;
    return RecriarChavesEstrangeiras();
}

bool AcrescentarDadosResponsavel() {
    return passo([] {
        const QString t = QStringLiteral("Declaracao");
        // Each definition gets " COLLATE NOCASE_PT" appended, e.g. "dsBairroResp VARCHAR(30)
        // COLLATE NOCASE_PT".
        for (const char* c : {"dsEnderecoResp VARCHAR(50)", "dsEdificioResp VARCHAR(28)", "dsComplementoResp VARCHAR(50)",
                              "dsBairroResp VARCHAR(30)", "nuCEPResp VARCHAR(8)", "nuEnderecoResp VARCHAR(9)"})
            acrescentarColuna(t, QLatin1String(c) + QStringLiteral(" COLLATE NOCASE_PT"));
        acrescentarColuna(t, QStringLiteral("nuCPFBaseResponsavel INT"));
        acrescentarColuna(t, QStringLiteral("nuCPFDigitoResponsavel INT"));
        acrescentarColuna(t, QStringLiteral("flEndDiferenteAntResp ") + kTexto1);
        acrescentarColuna(t, QStringLiteral("nuProtocolo VARCHAR(20) COLLATE NOCASE_PT"));
        acrescentarColuna(t, QStringLiteral("dsEmailResp VARCHAR(50) COLLATE NOCASE_PT"));
        // Runs after the columns are added, because definirPropriedade checks that the column
        // exists. true is stored as "True".
        for (const char* c : {"nuProtocolo", "dsEmailResp", "dsComplementoResp", "dsEdificioResp"})
            definirPropriedade(t, QLatin1String(c), QStringLiteral("AllowZeroLength"), true);
    });
}

bool CriarTabelaPrestador() {
    return passo([] {
        executar(QStringLiteral(
            "CREATE TABLE Prestador (\n"
            "  nuCNPJCPFBasePrestador INT NOT NULL,\n  nuCNPJCPFFilialPrestador INT NOT NULL,\n"
            "  nuCNPJCPFDigitoPrestador INT NOT NULL,\n  nuINMBasePrestador INT NOT NULL,\n"
            "  nuINMFilialPrestador INT NOT NULL,\n  nuINMDigitoPrestador INT NOT NULL,\n"
            "  dsRazaoSocialPrestador VARCHAR(100) COLLATE NOCASE_PT,\n"
            "  dsMunicipioPrestador VARCHAR(50) COLLATE NOCASE_PT,\n  stTipoPessoa VARCHAR(1) COLLATE NOCASE_PT,\n"
            "  CONSTRAINT PrimaryKey PRIMARY KEY (nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador, "
            "nuCNPJCPFDigitoPrestador, nuINMBasePrestador, nuINMFilialPrestador, nuINMDigitoPrestador)\n)"));
    });
}

bool CriarTabelaAliquota() {
    return passo([] {
        executar(QStringLiteral("CREATE TABLE Aliquota (\n  pcAliquota FLOAT NOT NULL,\n  PRIMARY KEY (pcAliquota)\n)"));
        // The int 2 is stored as the text "2".
        definirPropriedade(QStringLiteral("Aliquota"), QStringLiteral("pcAliquota"), QStringLiteral("DecimalPlaces"), 2);
        for (const double aliquota : {2.0, 3.0, 5.0})
            banco().execute(QStringLiteral("INSERT OR IGNORE INTO Aliquota (pcAliquota) VALUES (?)"), {aliquota});
    });
}

bool AcrescentarAnoISSUniProfissional() {
    return passo([] {
        const QString t = QStringLiteral("ISSUniProfissional");
        acrescentarColuna(t, QStringLiteral("aaRef INT"));
        // Gives every existing row aaRef 2003 before the rebuild makes aaRef NOT NULL. Without it
        // the copy of those rows would fail.
        executar(QStringLiteral("UPDATE ISSUniProfissional SET aaRef = 2003"));
        DefinicaoTabela d = definicao(t);
        // With the key (nuProfissionaisInicial, aaRef), the row (1, 2004) no longer collides with
        // (1, 2003). OR IGNORE below skips only an exact pair that already exists.
        trocarChavePrimaria(d, QStringLiteral("PrimaryKey"), {"nuProfissionaisInicial", "aaRef"});
        reconstruirTabela(banco(), d);
        const QString insercao = QStringLiteral(
            "INSERT OR IGNORE INTO ISSUniProfissional (nuProfissionaisInicial, nuProfissionaisFinal, "
            "vlISSUniProfissional, aaRef) VALUES (?, ?, ?, ?)");
        banco().execute(insercao, {1, 3, 49.28, 2004});
        banco().execute(insercao, {4, 6, 78.84, 2004});
        banco().execute(insercao, {7, 10, 98.55, 2004});
        banco().execute(insercao, {11, 999999999, 197.10, 2004});
    });
}

bool AcrescentarDsObservacao() {
    return passo([] { acrescentarColuna(QStringLiteral("Declaracao"), QStringLiteral("dsObservacao VARCHAR(255) COLLATE NOCASE_PT")); });
}

bool AcrescentarDadosCupomNota() {
    return passo([] {
        for (const char* c : {"nuMaquina DOUBLE", "nuContadorZ DOUBLE", "nuCupomFiscal DOUBLE"})
            acrescentarColuna(QStringLiteral("NotaFiscalEmitida"), QLatin1String(c));
    });
}

bool AlterarEducacaoPreEscolar() {
    return passo([] {
        acrescentarColuna(QStringLiteral("Declaracao"), QStringLiteral("flServicoEducacao ") + kTexto1);
        acrescentarColuna(QStringLiteral("CupomEmitido"), QStringLiteral("flServicoEducacao ") + kTexto1);
        // Only CupomEmitido rows get 'N'; Declaracao rows keep NULL in their new flag.
        executar(QStringLiteral("UPDATE CupomEmitido SET flServicoEducacao = 'N'"));
        const QString me = QStringLiteral("MovimentoEconomico");
        acrescentarColuna(me, QStringLiteral("sqMovimentoEconomico INT"));
        acrescentarColuna(me, QStringLiteral("vlReceitaAntecipadaCompetencia DOUBLE"));
        // Rows were unique on the seven declaration columns under the old key. Setting
        // sqMovimentoEconomico to 1 everywhere keeps the new eight-column key unique and non-null.
        executar(QStringLiteral("UPDATE MovimentoEconomico SET sqMovimentoEconomico = 1"));
        DefinicaoTabela d = definicao(me);
        trocarChavePrimaria(d, QStringLiteral("PrimaryKey"), kChaveDeclaracao + QStringList{"sqMovimentoEconomico"});
        reconstruirTabela(banco(), d);
    });
}

bool AcrescentarFlImuneServicoEducacao() {
    return passo([] { acrescentarColuna(QStringLiteral("MovimentoEconomico"), QStringLiteral("flImuneServicoEducacao ") + kTexto1); });
}

bool AcrescentarStOperacao() {
    return passo([] { acrescentarColuna(QStringLiteral("NotaFiscalMaterial"), QStringLiteral("stOperacao ") + kTexto1); });
}

bool AcrescentarStAtivoCNAE() {
    return passo([] {
        acrescentarColuna(QStringLiteral("CNAE"), QStringLiteral("STATIVO ") + kTexto1);
        acrescentarColuna(QStringLiteral("CNAE"), QStringLiteral("CDATIVIDADE_PARA INT"));
        // Every existing CNAE row is marked 'N'; CDATIVIDADE_PARA stays NULL.
        executar(QStringLiteral("UPDATE CNAE SET STATIVO = 'N'"));
    });
}

bool AcrescentarFlOpcaoSimplesNacional() {
    return passo([] {
        acrescentarColuna(QStringLiteral("Declaracao"), QStringLiteral("FLOpcaoSimplesNacional ") + kTexto1);
        // Every existing declaration starts with 'N'.
        executar(QStringLiteral("UPDATE Declaracao SET FLOpcaoSimplesNacional = 'N'"));
    });
}

bool AcrescentarFlPrestadorSimplesNacional() {
    return passo([] {
        for (const char* t : {"NotaFiscalRecebida", "NotaServicoSubEmpreitado"}) {
            acrescentarColuna(QLatin1String(t), QStringLiteral("FLPrestadorSimplesNacional ") + kTexto1);
            executar(QStringLiteral("UPDATE %1 SET FLPrestadorSimplesNacional = NULL").arg(QLatin1String(t)));
        }
    });
}

bool AlterarNumeroNotaParaDouble() {
    return passo([] {
        const QList<QPair<QString, QString>> colunas = {
            {"NotaFiscalRecebida", "nuNotaFiscalRec"},
            {"NotaFiscalEmitida", "nuNotaFiscalEmit"},
            {"NotaFiscalMaterial", "nuNotaFiscalMaterial"},
            {"NotaServicoSubEmpreitado", "nuNotaFiscalSubEmp"},
        };
        for (const auto& [tabela, coluna] : colunas) {
            DefinicaoTabela d = definicao(tabela);
            // The entry becomes just "name DOUBLE", so any NOT NULL, default or collation in the
            // old text is lost. Each of the four tables is rebuilt in its own transaction.
            d.substituirColuna(coluna, coluna + QStringLiteral(" DOUBLE"));
            reconstruirTabela(banco(), d);
        }
    });
}

bool AcrescentarFlOpcaoNFS() {
    return passo([] {
        acrescentarColuna(QStringLiteral("Declaracao"), QStringLiteral("FLOpcaoNFS ") + kTexto1);
        // Every existing declaration starts with 'N'.
        executar(QStringLiteral("UPDATE Declaracao SET FLOpcaoNFS = 'N'"));
    });
}

bool AcrescentarDtHabilitadoNFS() {
    return passo([] { acrescentarColuna(QStringLiteral("Contribuinte"), QStringLiteral("dthabilitadoNFS DATETIME")); });
}

}  // namespace kvo
