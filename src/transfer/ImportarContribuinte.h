#pragma once
// The taxpayer import: one taxpayer export file read into the database in
// one transaction, a stored taxpayer replaced wholly after a question, every
// imported service given a new number.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <functional>

namespace kvo {

// A service number of the file and the number its new row received.
struct ParServico {
    qint32 sqServicoArquivo = 0;
    qint32 sqServicoNovo = 0;
};

// The section readers of one file. Each turns one detail line into one row
// and answers true when the row was written; the engine's refusal of the
// line's values is shown in the database error box and answers false, and so
// does the user's No to an overwrite question (without a box). Any other
// database failure (a full disk, a lock) goes to the driver, which ends the
// file with its cause. A field that cannot be read throws
// ErroCampo to the driver.
class ImportacaoContribuinte {
public:
    ImportacaoContribuinte(Database& db, const ChaveContribuinte& chave) : m_db(db), m_chave(chave) {}

    // The file's service numbers paired with the new ones, filled by H05.
    QList<ParServico> TabelaServicos;
    // Null for Null or 0; the new number of the last pair of that file
    // number; a number no H05 line carried throws DbError (3201).
    QVariant ConverterSqServico(const QVariant& valor) const;

    bool ImportarAtividadeEconomica(const QString& linha);
    bool ImportarContador(const QString& linha);
    bool ImportarDeclaracao(const QString& linha);
    bool ImportarServicoPrestado(const QString& linha);
    bool ImportarDeclaracaoServicoPrestado(const QString& linha);
    bool ImportarNotaFiscalMaterial(const QString& linha);
    bool ImportarNotaServicoSubEmpreitado(const QString& linha);
    bool ImportarNotaFiscalRecebida(const QString& linha);
    bool ImportarNotaFiscalEmitida(const QString& linha);
    bool ImportarCupomEmitido(const QString& linha);
    bool ImportarMovimentoEconomico(const QString& linha);
    bool ImportarCompensacao(const QString& linha);
    bool ImportarProfissionaisHabilitados(const QString& linha);
    bool ImportarPrestador(const QString& linha);

    // The files of a set after the first repeat the taxpayer's activities,
    // and may repeat an accountant, a service or a provider that an earlier
    // file of the set brought: such a line, the same as the earlier one, is
    // not stored again, and a service keeps the number its first line
    // received (TabelaServicos is kept from file to file). proximoArquivo()
    // is called between two files; trazidaAntes(secao, linha) answers
    // whether an earlier file brought that very line.
    void proximoArquivo();
    bool trazidaAntes(int secao, const QString& linha);

    // The file and line (1-based) of the detail line read next. A document
    // (an issued or received invoice, a material, subcontract or publicity
    // note) that duplicates one stored before it, in every column any door
    // that stores documents compares (DuplicataDocumento.h), ends the
    // import at its line, naming the line, and the file, of the one it
    // repeats.
    void lendo(const QString& arquivo, int linha) {
        m_arquivo = arquivo;
        m_linha = linha;
    }

    // The reader of a section head ("H02" ... "H15"), or nullptr.
    using Leitor = bool (ImportacaoContribuinte::*)(const QString&);
    static Leitor leitorDaSecao(const QString& cabecalho);

private:
    bool gravarSecao(int numero, const QString& linha);
    void recusarDuplicado(int numero, const QStringList& colunas, const Params& valores);
    bool protegido(const std::function<bool()>& corpo);

    Database& m_db;
    ChaveContribuinte m_chave;
    QSet<QString> m_trazidasArquivo;  // the repeatable lines of the file being read
    QSet<QString> m_trazidasAntes;    // those of the earlier files
    QString m_arquivo;
    int m_linha = 0;
    // Where each stored document came from, by table and row number.
    struct Origem {
        QString arquivo;
        int linha = 0;
    };
    QHash<QString, Origem> m_origens;
};

// Imports one file; true when its transaction was committed. Every failure
// is shown in its own box; the database is left as it was.
bool ImportarContribuinte(const QString& caminho, const QString& razaoSocial);

// Imports the files of a set, in any order, in one transaction: the set
// must be whole by the mark each part carries (IdentidadeExportacao.h:
// every part of one export, covering every month once), and each file is
// then checked whole, as a single file is; the files are read in the order
// of their parts: the first file's taxpayer replaces a stored one after the
// question, and each later file adds its months to what the earlier ones
// brought. One path is a single file, unless it is a part (by its mark or
// its name): a part alone is refused. A refusal names the files and says
// which go together.
bool ImportarContribuinte(const QStringList& caminhos, const QString& razaoSocial);

// Deletes every row of the taxpayers whose Contribuinte rows have this
// registry number (check digits included), each by its whole key, inside
// the running transaction. On failure shows its box and answers false; the
// caller rolls the transaction back.
bool ExcluirDadosContribuinte(Database& db, qint64 nuINMBase, int nuINMFilial, int nuINMDigito,
                              const QString& razaoSocial);

}  // namespace kvo
