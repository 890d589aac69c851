#pragma once
// The fiscal-document file frame: the first line names the declaration, "H"
// lines open tables, "L" lines are records sent to the record function of
// their table, "F" ends the file. One file is one transaction: it is
// committed when no line gave an "ERRO" row, rolled back otherwise. A
// failure of the database itself (a full disk, a lock) is no fault of a
// line: it ends the file at once, with its cause in the final box.

#include "import/EstadoImportacao.h"
#include "import/RegistrosDocumentosFiscais.h"
#include "import/ResultadosImportacao.h"
#include "platform/Database.h"

#include <QString>

#include <functional>
#include <optional>

namespace kvo {

class ImportacaoDocumentosFiscais {
public:
    ImportacaoDocumentosFiscais(Database& db, const EstadoImportacao& estado) : m_db(db), m_estado(estado) {}

    // Called where the rows of the result grid should be read again (before
    // a final box, so the rows show behind it).
    void definirAoAtualizarResultados(std::function<void()> f) { m_aoAtualizar = std::move(f); }

    // Imports one file: fills the result rows and shows the final box.
    // Answers true when the file was committed.
    bool ImportarArquivo(const QString& caminho);

    // Checks the first line; on success keeps its values; on failure leaves
    // the message (coded texts joined by a carriage return).
    bool ValidarHeaderArquivo(const QString& linha);
    // Checks a table header; keeps its table number and count when it could
    // read them; on failure leaves the message.
    bool ValidarHeaderTabela(const QString& linha);
    // Sends a record line to its record function and answers what it answers.
    // A database failure that is not a refusal of the line's own values goes
    // to the caller: it ends the file.
    bool ImportarLinha(const QString& linha);
    // Whether the taxpayer of the header has a public-administration activity
    // (a CNAE code beginning "84"), or the competence is before June 2004.
    bool FstPossuiAtividadeCNAE84();

    const ResultadosImportacao& resultados() const { return m_resultados; }
    ResultadosImportacao& resultados() { return m_resultados; }
    const QString& mensagem() const { return m_mensagem; }
    const CabecalhoArquivo& cabecalho() const { return m_cabecalho; }

private:
    struct TabelaAtual {
        int numero = 0;
        qint64 quantidade = 0;
    };
    void iniciarArquivo();
    void erro(int linha, const QString& texto);
    void lerDeclaracao();
    void processarLinha(int numero, const QString& linha);
    void atualizarResultados();

    Database& m_db;
    const EstadoImportacao& m_estado;
    ResultadosImportacao m_resultados;
    std::function<void()> m_aoAtualizar;

    // Per-file state.
    bool m_ok = true;
    QString m_mensagem;
    CabecalhoArquivo m_cabecalho;
    DeclaracaoImportacao m_declaracao;
    std::optional<TabelaAtual> m_tabela;
    // Read by ValidarHeaderTabela; becomes current once it could read them.
    std::optional<TabelaAtual> m_tabelaLida;
    qint64 m_contador = 1;
    bool m_cnae84 = false;
    TotaisDoMes m_totais;
    bool m_gravou = false;
    bool m_fimEncontrado = false;
};

}  // namespace kvo
