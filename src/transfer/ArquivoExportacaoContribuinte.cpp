#include "transfer/ArquivoExportacaoContribuinte.h"

#include "core/rules/ArquivoSecoes.h"
#include "core/rules/Brancos.h"
#include "core/rules/CampoLinha.h"
#include "core/rules/Documentos.h"
#include "core/rules/SecaoRegistros.h"
#include "platform/Win1252.h"
#include "transfer/ConferenciaCamposContribuinte.h"
#include "transfer/ConferenciaValoresContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

namespace kvo {

namespace lc = layout_contribuinte;

namespace {

QString numeroSecao(int numero) { return QLatin1Char('H') + PreencherZeros(numero, 2); }


// The text of one field, exactly `largura` bytes, or the failure that names
// the field. `onde` is the record ("H04", "IB").
QString campo(const QVariant& valor, TipoCampo tipo, int largura, const char* coluna, const QString& onde) {
    try {
        return CampoLinha(valor, tipo, largura, coluna, onde);
    } catch (const ErroCampoLinha& e) {
        throw ErroExportacao(e.texto());
    }
}

// Whether the section's rows name a service that H05 may not carry.
bool nomeiaServico(const lc::Secao& s) {
    if (s.numero <= 5) return false;
    for (const lc::Campo& c : s.campos)
        if (QLatin1String(c.coluna) == QLatin1String("sqServico")) return true;
    return false;
}

// "SELECT t.col1, t.col2 ... FROM Tabela t" in the layout's field order. A
// service number is written only for a service that H05 carries, those of
// the taxpayer's declared services: a reader could not tell which service
// any other number means. Such a row takes the key's values first.
QString selecao(const lc::Secao& s) {
    QStringList colunas;
    for (const lc::Campo& c : s.campos) {
        if (s.numero > 5 && QLatin1String(c.coluna) == QLatin1String("sqServico"))
            colunas << QStringLiteral("CASE WHEN t.sqServico IN (SELECT v.sqServico FROM DeclaracaoServicoPrestado v "
                                      "WHERE ") +
                           ChaveContribuinte::filtro(QStringLiteral("v")) + QStringLiteral(") THEN t.sqServico END");
        else
            colunas << QStringLiteral("t.") + QLatin1String(c.coluna);
    }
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
        return {base + QStringLiteral("WHERE ") + ChaveContribuinte::filtro(QStringLiteral("t")),
                nomeiaServico(s) ? k + k : k};
    }
}

constexpr std::size_t indice(const lc::Campo& c, const lc::Secao& s) {
    return static_cast<std::size_t>(&c - s.campos.data());
}
constexpr std::size_t kInscricaoImobiliaria = indice(lc::campo(5, "nuIncImobiliaria"), lc::secao(5));
constexpr std::size_t kServicoH05 = indice(lc::campo(5, "sqServico"), lc::secao(5));
constexpr std::size_t kDescricaoServico = indice(lc::campo(5, "dsServico"), lc::secao(5));

// The field holds the registration's number without its check digit (the
// reader rebuilds it by the registration's rule), so only a value that the
// rule validates can travel: any other would come back changed.
QVariant numeroInscricaoImobiliaria(const RowView& row) {
    const QVariant valor = row.value(static_cast<int>(kInscricaoImobiliaria));
    if (valor.isNull()) return {};
    bool ok = false;
    const qint64 v = valor.toLongLong(&ok);
    if (!ok || v < 0 || v > 999999999 || !ValidarInscricaoImobiliaria(v / 10, static_cast<int>(v % 10))) {
        const QString descricao = semBrancosNasPontas(row.value(static_cast<int>(kDescricaoServico)).toString());
        throw ErroExportacao(QStringLiteral("O valor %1 do campo nuIncImobiliaria (registro H05, serviço %2%3) não é "
                                            "uma inscrição imobiliária válida.")
                                 .arg(valor.toString(), row.value(static_cast<int>(kServicoH05)).toString(),
                                      descricao.isEmpty() ? QString() : QStringLiteral(" - ") + descricao));
    }
    return v / 10;
}

bool ehControle(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// The reader refuses a file with control characters (a file that is not
// text): a tab or a line feed typed into a text leaves as a blank.
QString semControles(QString t) {
    for (QChar& c : t)
        if (ehControle(c)) c = QLatin1Char(' ');
    return t;
}

// A field written otherwise than its column stands: the registration's
// number, and a text with a control character.
bool campoEspecial(int numero, const RowView& row, int i) {
    if (numero == 5 && static_cast<std::size_t>(i) == kInscricaoImobiliaria) return true;
    if (row.columnType(i) != RowView::ColumnType::Text) return false;
    const QByteArrayView t = row.utf8(i);
    return std::any_of(t.begin(), t.end(), [](char c) { return ehControle(QChar(static_cast<uchar>(c))); });
}

QVariant valorCampo(int numero, const RowView& row, int i) {
    if (numero == 5 && static_cast<std::size_t>(i) == kInscricaoImobiliaria) return numeroInscricaoImobiliaria(row);
    QVariant v = row.value(i);
    if (v.typeId() != QMetaType::QString) return v;
    const QString& t = *static_cast<const QString*>(v.constData());
    if (std::none_of(t.begin(), t.end(), ehControle)) return v;
    // A text ends at its first CR LF; a lone CR is a blank like the rest.
    const qsizetype fim = t.indexOf(QStringLiteral("\r\n"));
    return semControles(fim >= 0 ? t.left(fim) : t);
}

// A field's text on a built line, without the blanks around it.
QString textoNaLinha(const QString& linha, const lc::Campo& c) {
    return linha.mid(c.posicao - 1, c.largura).trimmed();
}

// Which row a line is, for the user: its section, the service it describes
// or its place in the section, and the declaration it belongs to.
QString registroDaLinha(int numero, const QString& linha, int ordem) {
    const lc::Secao& s = lc::secao(numero);
    QString r = QStringLiteral("registro ") + numeroSecao(numero);
    if (numero == 5) {
        const QString descricao = textoNaLinha(linha, lc::campo(5, "dsServico"));
        const qint64 servico = textoNaLinha(linha, lc::campo(5, "sqServico")).toLongLong();
        r += QStringLiteral(", serviço ") + QString::number(servico) +
             (descricao.isEmpty() ? QString() : QStringLiteral(" - ") + descricao);
    } else if (numero != 1) {
        r += QStringLiteral(", linha %1 da seção").arg(ordem);
    }
    if (numero == 3 || numero == 15) {
        const QString nome = textoNaLinha(linha, numero == 3 ? lc::campo(3, "nmContador")
                                                             : lc::campo(15, "dsRazaoSocialPrestador"));
        if (!nome.isEmpty()) r += (numero == 3 ? QStringLiteral(", contador ") : QStringLiteral(", prestador ")) + nome;
    }
    const lc::Campo* ano = nullptr;
    const lc::Campo* mes = nullptr;
    for (const lc::Campo& c : s.campos) {
        if (QLatin1String(c.coluna) == QLatin1String("aaRef")) ano = &c;
        if (QLatin1String(c.coluna) == QLatin1String("mmRef")) mes = &c;
    }
    if (ano && mes)
        r += QStringLiteral(", declaração ") + textoNaLinha(linha, *mes) + QLatin1Char('/') +
             textoNaLinha(linha, *ano);
    return r;
}

// The refusal of a line the import would refuse: the value, the field, the
// row and why.
[[noreturn]] void recusarCampo(const ProblemaCampo& p, const QString& registro) {
    if (p.emBranco)
        throw ErroExportacao(
            QStringLiteral("O campo %1 (%2) está em branco, e a importação do arquivo o exige preenchido.")
                .arg(p.coluna, registro));
    throw ErroExportacao(
        QStringLiteral("O valor \"%1\" do campo %2 (%3) não seria aceito na importação do arquivo: %4.")
            .arg(p.valor, p.coluna, registro, p.motivo));
}

// The refusal of a line whose fields each hold what they may but whose
// values the import would refuse together (check digits, a rate, a date
// before another): the import's own words name the fields.
[[noreturn]] void recusarValores(const QString& problema, const QString& registro) {
    throw ErroExportacao(QStringLiteral("Os valores (%1) não seriam aceitos na importação do arquivo: %2.").arg(registro, problema));
}

class Escritor : public ArquivoSecoes {
public:
    Escritor(Database& db, const ChaveContribuinte& chave, const QString& caminho, const OpcoesExportacao& opcoes)
        : ArquivoSecoes(caminho), m_db(db), m_chave(chave), m_opcoes(opcoes) {}

    void gravar(const QString& identificacao) {
        abrir();
        linha(identificacao);
        for (int numero = 1; numero <= 15; ++numero) secao(numero);
        concluir();
    }

protected:
    [[noreturn]] void falhar(const QString& texto) override { throw ErroExportacao(texto); }
    QString textoFalhaGravacao(const QString& motivo) const override {
        return QStringLiteral("Não foi possível gravar o arquivo %1 (%2).")
            .arg(QDir::toNativeSeparators(caminho()), motivo);
    }

private:
    void secao(int numero) {
        const ConsultaSecao c = consulta(numero, m_chave);
        int ordem = 0;
        // Each line is checked as the import will check it, before it is written.
        const auto conferir = [numero, &ordem](const RowView&, const QString& linha) {
            ++ordem;
            if (const auto p = ProblemaRegistroContribuinte(linha, numero))
                recusarCampo(*p, registroDaLinha(numero, linha, ordem));
            if (const auto p = ProblemaValoresRegistro(linha, numero))
                recusarValores(*p, registroDaLinha(numero, linha, ordem));
        };
        try {
            EscreverSecaoRegistros(*this, m_db, c.sql, c.valores, numeroSecao(numero), lc::secao(numero).campos,
                                   m_texto, conferir,
                                   [numero](const RowView& row, int i) { return campoEspecial(numero, row, i); },
                                   [numero](const RowView& row, int i) { return valorCampo(numero, row, i); });
        } catch (const DbError& e) {
            if (m_opcoes.aoFalharConsulta) m_opcoes.aoFalharConsulta(e);
            throw;
        } catch (const ErroCampoLinha& e) {
            throw ErroExportacao(e.texto());
        }
    }

    Database& m_db;
    const ChaveContribuinte& m_chave;
    const OpcoesExportacao& m_opcoes;
    QString m_texto;  // the line being built, its room kept from row to row
};

// "MMAAAA" of a competence held as the number AAAAMM; six blanks for none.
QString competencia(const QVariant& aaaamm, const char* nome) {
    if (aaaamm.isNull()) return QString(6, QLatin1Char(' '));
    const qint64 v = aaaamm.toLongLong();
    return campo(v % 100, TipoCampo::Numero, 2, nome, QStringLiteral("IB")) +
           campo(v / 100, TipoCampo::Numero, 4, nome, QStringLiteral("IB"));
}

}  // namespace

ErroExportacao::ErroExportacao(const QString& texto)
    : std::runtime_error(texto.toStdString()), m_texto(texto) {}

QString NomeArquivoExportacao(qint64 nuINMBase, int nuINMFilial, int nuINMDigito) {
    return DigitosINM(nuINMBase, nuINMFilial, nuINMDigito) + QStringLiteral(".kvo");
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

    // The razão social is not cut at a line break; its CRs (and any other
    // control character) become blanks so that the line stays one line.
    const QString ib = QStringLiteral("IB");
    QString razao = semBrancosNasPontas(semControles(contribuinte.text(QStringLiteral("dsRazaoSocial"))));
    if (win1252::codificar(razao).size() > lc::kLarguraRazaoSocial)
        throw ErroExportacao(QStringLiteral("O texto do campo dsRazaoSocial (registro IB) tem mais de %1 caracteres.")
                                 .arg(lc::kLarguraRazaoSocial));
    razao = QString(lc::kLarguraRazaoSocial - razao.size(), QLatin1Char(' ')) + razao;

    auto campoIB = [&](const QVariant& valor, std::string_view coluna) {
        const lc::Campo& c = lc::campo(lc::kIdentificacao, coluna);
        return campo(valor, c.tipo, c.largura, c.coluna, ib);
    };
    const QString identificacao =
        ib + campoIB(opcoes.dataExportacao, "dataExportacao") + campoIB(chave.nuCNPJCPFBase, "nuCNPJCPFBase") +
        campoIB(chave.nuCNPJCPFFilial, "nuCNPJCPFFilial") + campoIB(chave.nuCNPJCPFDigito, "nuCNPJCPFDigito") + razao +
        competencia(faixa.isEmpty() ? QVariant() : faixa.value(QStringLiteral("primeira")), "primeira competência") +
        competencia(faixa.isEmpty() ? QVariant() : faixa.value(QStringLiteral("ultima")), "última competência");
    Q_ASSERT(identificacao.size() == lc::kComprimentoIdentificacao);
    if (const auto p = ProblemaIdentificacaoContribuinte(identificacao)) recusarCampo(*p, QStringLiteral("registro IB"));
    if (const auto p = ProblemaValoresIdentificacao(identificacao)) recusarValores(*p, QStringLiteral("registro IB"));

    const QString nome = NomeArquivoExportacao(chave.nuINMBase, chave.nuINMFilial,
                                               static_cast<int>(contribuinte.integer(QStringLiteral("nuINMDigito"))));
    const QString caminho = QDir(pasta).filePath(nome);
    Escritor(db, chave, caminho, opcoes).gravar(identificacao);
    return caminho;
}

}  // namespace kvo
