#pragma once
// Fixture of the fiscal-document import tests: a taxpayer with one
// declaration, the window state that points at it, a builder of issued-invoice
// lines and of whole files, and a checksum of every table.

#include "import/ArquivoDocumentosFiscais.h"
#include "import/EstadoImportacao.h"
#include "support/TestDatabase.h"

#include <QStringList>

namespace kvo::test {

// A CNAE activity of the taxpayer; another that exists in CNAE only.
inline constexpr qint64 kAtividade = 6201501;
inline constexpr qint64 kAtividadeAlheia = 6202300;

// An issued-invoice line of the general layout (295 characters), valid for
// the fixture's declaration (March 2024) until a field is changed.
class LinhaNota {
public:
    LinhaNota();
    // Puts `texto` at 1-based `inicio`, over `largura` characters (the text is
    // padded with blanks on the right or cut).
    LinhaNota& campo(int inicio, int largura, const QString& texto);
    LinhaNota& data(const QString& t) { return campo(4, 10, t); }
    LinhaNota& serie(const QString& t) { return campo(14, 5, t); }
    LinhaNota& numero(const QString& t) { return campo(24, 10, t); }
    LinhaNota& tipo(const QString& t) { return campo(34, 2, t); }
    LinhaNota& situacao(const QString& t) { return campo(36, 1, t); }
    LinhaNota& valor(const QString& t) { return campo(37, 15, t); }
    LinhaNota& aliquota(const QString& t) { return campo(52, 4, t); }
    LinhaNota& iss(const QString& t) { return campo(56, 15, t); }
    LinhaNota& atividade(const QString& t) { return campo(71, 7, t); }
    LinhaNota& tomador(const QString& base9, const QString& filial4, const QString& digito2) {
        return campo(78, 9, base9).campo(87, 4, filial4).campo(91, 2, digito2);
    }
    LinhaNota& motivo(const QString& t) { return campo(93, 9, t); }
    LinhaNota& substituta(const QString& data, const QString& serie, const QString& numero, const QString& tipo) {
        return campo(102, 10, data).campo(112, 5, serie).campo(122, 10, numero).campo(132, 2, tipo);
    }
    LinhaNota& ocorrencia(const QString& t) { return campo(134, 10, t); }
    LinhaNota& publicacao(const QString& t) { return campo(144, 10, t); }
    LinhaNota& justificativa(const QString& t) { return campo(154, 100, t); }
    LinhaNota& cupom(const QString& maquina, const QString& z, const QString& numero) {
        return campo(254, 14, maquina).campo(268, 14, z).campo(282, 14, numero);
    }
    QString texto() const { return m_texto; }
    operator QString() const { return m_texto; }

private:
    QString m_texto;
};

// A record line of any layout: `largura` blanks with "L" and the table
// number at 1-3, filled field by field.
class Linha {
public:
    Linha(int largura, int tabela);
    // Puts `texto` at 1-based `inicio`, over `largura` characters (padded
    // with blanks on the right or cut).
    Linha& campo(int inicio, int largura, const QString& texto);
    QString texto() const { return m_texto; }
    operator QString() const { return m_texto; }

private:
    QString m_texto;
};

// Valid lines of the fixture's month for each record function.
namespace linhas {
QString recebida();                      // services taken, table 02, not retained
QString cupom(int largura = 89);         // coupon, table 03 (88 for a declared service)
QString notaServico(int largura);        // issued invoice of a service: 280, 234 or 249 characters
QString material(bool aplicado = false); // material invoice, table 02 (78 with the value applied)
QString subEmpreitada(int largura = 99); // subcontract, table 03 (113 with the value applied, 100 for PP)
}  // namespace linhas

// The first line of an import into what `estado` points at.
QString cabecalhoImportacao(const EstadoImportacao& estado);
// "IN" line, for each table "Hnn" + count and its lines, "F".
QStringList arquivoImportacao(const EstadoImportacao& estado, const QList<std::pair<int, QStringList>>& tabelas);

class ImportacaoTest : public DbTest {
protected:
    void SetUp() override;

    // Declaration of March 2024 of the fixture's taxpayer, of this type.
    void declaracao(const QString& tipo, const QString& simples = QStringLiteral("N"), int aa = 2024, int mm = 3);
    void atividade(qint64 codigo);
    EstadoImportacao estado;

    // Declares a service of kind `stTipoServico` ("CS", "RF", "PP" ...) with
    // this rate and client in the declaration (made of `tipo` "CC" or "PP")
    // and points the state at it, deduction map "S". Answers its number.
    qint64 servico(const QString& tipo, const QString& stTipoServico, double aliquota = 3.0,
                   qint64 baseCliente = 11222333, int filialCliente = 1, int digitoCliente = 81);

    // The first line of the import the state points at.
    QString cabecalho() const;
    // "IN" line, "H01" + count, the lines, "F".
    QStringList arquivo(const QStringList& registros, int tabela = 1) const;
    // "IN" line, for each table "Hnn" + count and its lines, "F".
    QStringList arquivo(const QList<std::pair<int, QStringList>>& tabelas) const;
    // Writes the lines (CR LF) and answers the path.
    QString gravar(const QStringList& linhas, const QString& nome = QStringLiteral("arquivo.DFI"));
    QString gravarBytes(const QByteArray& bytes, const QString& nome = QStringLiteral("arquivo.DFI"));

    // Imports the file, taking the final box (success or failure).
    bool importar(ImportacaoDocumentosFiscais& imp, const QString& caminho);
    // Rows as "SITUACAO linha: descricao", one per row.
    static QStringList linhas(const ImportacaoDocumentosFiscais& imp);

    // A digest of every row of every table.
    QByteArray soma();
    int notas();
    int linhasDe(const char* tabela);
};

}  // namespace kvo::test
