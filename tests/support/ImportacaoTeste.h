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

class ImportacaoTest : public DbTest {
protected:
    void SetUp() override;

    // Declaration of March 2024 of the fixture's taxpayer, of this type.
    void declaracao(const QString& tipo, const QString& simples = QStringLiteral("N"), int aa = 2024, int mm = 3);
    void atividade(qint64 codigo);
    EstadoImportacao estado;

    // The first line of a declaration import for the state.
    QString cabecalho() const;
    // "IN" line, "H01" + count, the lines, "F".
    QStringList arquivo(const QStringList& registros, int tabela = 1) const;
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
};

}  // namespace kvo::test
