#include "transfer/ArquivoExportacaoContribuinte.h"

#include "core/CampoLinha.h"
#include "platform/Win1252.h"
#include "transfer/LayoutArquivoContribuinte.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

namespace kvo {

namespace lc = layout_contribuinte;

namespace {

QString numeroSecao(int numero) { return QStringLiteral("H%1").arg(numero, 2, 10, QLatin1Char('0')); }

QString contagem(int n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

// Blanks only are trimmed, as the field codec trims.
QString aparar(const QString& s) {
    int ini = 0, fim = s.size();
    while (ini < fim && s.at(ini) == QLatin1Char(' ')) ++ini;
    while (fim > ini && s.at(fim - 1) == QLatin1Char(' ')) --fim;
    return s.mid(ini, fim - ini);
}

// The text of one field, exactly `largura` bytes, or the failure that names
// the field. `onde` is the record ("H04", "IB").
QString campo(const QVariant& valor, const char* tipo, int largura, const char* coluna, const QString& onde) {
    try {
        return CampoLinha(valor, tipo, largura, coluna, onde);
    } catch (const ErroCampoLinha& e) {
        throw ErroExportacao(e.texto());
    }
}

// "SELECT t.col1, t.col2 ... FROM Tabela t" in the layout's field order.
QString selecao(const lc::Secao& s) {
    QStringList colunas;
    for (const lc::Campo& c : s.campos) colunas << QStringLiteral("t.") + QLatin1String(c.coluna);
    return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           QLatin1String(s.tabela) + QStringLiteral(" t ");
}

// The rows of a section and their values: the taxpayer's whole key selects
// them (two taxpayers may share INM base and branch).
struct ConsultaSecao {
    QString sql;
    Params valores;
};

ConsultaSecao consulta(int numero, const ChaveContribuinte& chave) {
    const lc::Secao& s = lc::secao(numero);
    const Params k = chave.valores();
    const QString base = selecao(s);
    switch (numero) {
    case 3:
        return {base + QStringLiteral("WHERE EXISTS (SELECT 1 FROM Declaracao d WHERE d.nuCRCBase = t.nuCRCBase AND "
                                      "d.nuCRCDigito = t.nuCRCDigito AND d.sgUFCRC = t.sgUFCRC AND ") +
                    ChaveContribuinte::filtro(QStringLiteral("d")) + QStringLiteral(")"),
                k};
    case 5:
        return {base + QStringLiteral("WHERE t.sqServico IN (SELECT d.sqServico FROM DeclaracaoServicoPrestado d "
                                      "WHERE ") +
                    ChaveContribuinte::filtro(QStringLiteral("d")) + QStringLiteral(") ORDER BY t.sqServico"),
                k};
    case 15:
        return {base + QStringLiteral("WHERE EXISTS (SELECT 1 FROM NotaFiscalRecebida r WHERE ") +
                    ChaveContribuinte::filtro(QStringLiteral("r")) +
                    QStringLiteral(" AND r.nuCNPJCPFBasePrestador = t.nuCNPJCPFBasePrestador AND "
                                   "r.nuCNPJCPFFilialPrestador = t.nuCNPJCPFFilialPrestador) "
                                   "OR EXISTS (SELECT 1 FROM NotaServicoSubEmpreitado s WHERE ") +
                    ChaveContribuinte::filtro(QStringLiteral("s")) +
                    QStringLiteral(" AND s.nuCNPJCPFBaseSubEmp = t.nuCNPJCPFBasePrestador AND "
                                   "s.nuCNPJCPFFilialSubEmp = t.nuCNPJCPFFilialPrestador)"),
                k + k};
    default:
        return {base + QStringLiteral("WHERE ") + ChaveContribuinte::filtro(QStringLiteral("t")), k};
    }
}

class Escritor {
public:
    Escritor(Database& db, const ChaveContribuinte& chave, const QString& caminho, const OpcoesExportacao& opcoes)
        : m_db(db), m_chave(chave), m_arquivo(caminho), m_opcoes(opcoes) {}

    void gravar(const QString& identificacao) {
        if (!m_arquivo.open(QIODevice::WriteOnly)) falhaGravacao();
        linha(identificacao);
        for (int numero = 1; numero <= 15; ++numero) secao(numero);
        // The trailer counts every line, itself included.
        linha(QStringLiteral("F") + contagem(m_linhas + 1), true);
        if (!m_arquivo.commit()) falhaGravacao();
    }

private:
    [[noreturn]] void falhaGravacao() {
        const QString motivo = m_arquivo.errorString();
        m_arquivo.cancelWriting();
        throw ErroExportacao(QStringLiteral("Não foi possível gravar o arquivo %1 (%2).")
                                 .arg(QDir::toNativeSeparators(m_arquivo.fileName()), motivo));
    }

    void escrever(const QByteArray& bytes) {
        if (m_arquivo.write(bytes) != bytes.size()) falhaGravacao();
    }

    void linha(const QString& texto, bool trailer = false) {
        // Room must stay for the trailer.
        if (m_linhas + 1 + (trailer ? 0 : 1) > lc::kMaximoContagem)
            throw ErroExportacao(QStringLiteral("O arquivo teria mais de 99.999 linhas."));
        QByteArray b = win1252::codificar(texto);
        b.append("\r\n", 2);
        escrever(b);
        ++m_linhas;
    }

    void secao(int numero) {
        const lc::Secao& s = lc::secao(numero);
        const QString onde = numeroSecao(numero);
        const ConsultaSecao c = consulta(numero, m_chave);
        qint64 posicaoCabecalho = -1;
        int registros = 0;
        try {
            m_db.forEachRow(c.sql, c.valores, [&](const RowView& row) {
                if (registros == 0) {
                    // The header goes before the first row; its count is
                    // written once the rows are all out.
                    posicaoCabecalho = m_arquivo.pos();
                    linha(onde + contagem(0));
                }
                if (++registros > lc::kMaximoContagem)
                    throw ErroExportacao(QStringLiteral("A seção %1 tem mais de 99.999 registros.").arg(onde));
                QString texto = QStringLiteral("L");
                texto.reserve(s.comprimento);
                int i = 0;
                for (const lc::Campo& f : s.campos) texto += campo(row.value(i++), f.tipo, f.largura, f.coluna, onde);
                linha(texto);
            });
        } catch (const DbError& e) {
            if (m_opcoes.aoFalharConsulta) m_opcoes.aoFalharConsulta(e);
            throw;
        }
        if (registros == 0) return;
        const qint64 fim = m_arquivo.pos();
        if (!m_arquivo.seek(posicaoCabecalho)) falhaGravacao();
        escrever(win1252::codificar(onde + contagem(registros)));
        if (!m_arquivo.seek(fim)) falhaGravacao();
    }

    Database& m_db;
    const ChaveContribuinte& m_chave;
    QSaveFile m_arquivo;
    const OpcoesExportacao& m_opcoes;
    int m_linhas = 0;
};

// "MMAAAA" of a competence held as the number AAAAMM; six blanks for none.
QString competencia(const QVariant& aaaamm, const char* nome) {
    if (aaaamm.isNull()) return QString(6, QLatin1Char(' '));
    const qint64 v = aaaamm.toLongLong();
    return campo(v % 100, "N", 2, nome, QStringLiteral("IB")) + campo(v / 100, "N", 4, nome, QStringLiteral("IB"));
}

}  // namespace

ErroExportacao::ErroExportacao(const QString& texto)
    : std::runtime_error(texto.toStdString()), m_texto(texto) {}

QString NomeArquivoExportacao(qint64 nuINMBase, int nuINMFilial, int nuINMDigito) {
    return QStringLiteral("%1%2%3.kvo")
        .arg(nuINMBase, 6, 10, QLatin1Char('0'))
        .arg(nuINMFilial, 3, 10, QLatin1Char('0'))
        .arg(nuINMDigito, 2, 10, QLatin1Char('0'));
}

QString TextoErroMotor(const QList<DbErrorItem>& erros) {
    if (erros.isEmpty()) return {};
    const DbErrorItem& e = erros.last();
    return QStringList{QStringLiteral("Error #%1").arg(e.number), QStringLiteral("    ") + e.description,
                       QStringLiteral("    (Source: %1)").arg(e.source),
                       QStringLiteral("Press F1 to see topic %1").arg(e.helpContext),
                       QStringLiteral("    in the file %1.").arg(e.helpFile)}
        .join(QLatin1Char('\r'));
}

std::optional<QString> GravarArquivoExportacaoContribuinte(Database& db, const ChaveContribuinte& chave,
                                                           const QString& pasta, const OpcoesExportacao& opcoes) {
    const Recordset contribuinte =
        db.query(QStringLiteral("SELECT nuINMDigito, dsRazaoSocial FROM Contribuinte WHERE ") +
                     ChaveContribuinte::filtro(),
                 chave.valores());
    if (contribuinte.isEmpty()) return std::nullopt;

    const Recordset faixa = db.query(QStringLiteral("SELECT min(aaRef * 100 + mmRef) AS primeira, "
                                                    "max(aaRef * 100 + mmRef) AS ultima FROM Declaracao WHERE ") +
                                         ChaveContribuinte::filtro(),
                                     chave.valores());

    // The razão social is not cut at a line break; its CRs become blanks so
    // that the line stays one line.
    const QString ib = QStringLiteral("IB");
    QString razao = aparar(QString(contribuinte.text(QStringLiteral("dsRazaoSocial"))).replace(QLatin1Char('\r'), QLatin1Char(' ')));
    if (win1252::codificar(razao).size() > lc::kLarguraRazaoSocial)
        throw ErroExportacao(QStringLiteral("O texto do campo dsRazaoSocial (registro IB) tem mais de %1 caracteres.")
                                 .arg(lc::kLarguraRazaoSocial));
    razao = QString(lc::kLarguraRazaoSocial - razao.size(), QLatin1Char(' ')) + razao;

    const QString identificacao =
        ib + campo(opcoes.dataExportacao, "D", 10, "dataExportacao", ib) +
        campo(chave.nuCNPJCPFBase, "N", 9, "nuCNPJCPFBase", ib) + campo(chave.nuCNPJCPFFilial, "N", 4, "nuCNPJCPFFilial", ib) +
        campo(chave.nuCNPJCPFDigito, "N", 2, "nuCNPJCPFDigito", ib) + razao +
        competencia(faixa.isEmpty() ? QVariant() : faixa.value(QStringLiteral("primeira")), "primeira competência") +
        competencia(faixa.isEmpty() ? QVariant() : faixa.value(QStringLiteral("ultima")), "última competência");
    Q_ASSERT(identificacao.size() == lc::kComprimentoIdentificacao);

    const QString nome = NomeArquivoExportacao(chave.nuINMBase, chave.nuINMFilial,
                                               static_cast<int>(contribuinte.integer(QStringLiteral("nuINMDigito"))));
    const QString caminho = QDir(pasta).filePath(nome);
    Escritor(db, chave, caminho, opcoes).gravar(identificacao);
    return caminho;
}

}  // namespace kvo
