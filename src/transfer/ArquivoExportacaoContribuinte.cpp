#include "transfer/ArquivoExportacaoContribuinte.h"

#include "core/rules/ArquivoSecoes.h"
#include "core/rules/Brancos.h"
#include "core/rules/CampoLinha.h"
#include "core/rules/Documentos.h"
#include "core/rules/SecaoRegistros.h"
#include "platform/Win1252.h"
#include "transfer/CaixasArquivoContribuinte.h"
#include "transfer/ConferenciaCamposContribuinte.h"
#include "transfer/ConferenciaImportacaoContribuinte.h"
#include "transfer/ConferenciaValoresContribuinte.h"
#include "transfer/DominiosArquivoContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace kvo {

namespace lc = layout_contribuinte;

namespace {

QString numeroSecao(int numero) { return QLatin1Char('H') + PreencherZeros(numero, 2); }


// A value for a message: whole when short, its start otherwise.
QString valorMostrado(const QString& valor) {
    constexpr qsizetype kMaximo = 60;
    return valor.size() <= kMaximo ? valor : valor.left(kMaximo - 1) + QStringLiteral("…");
}

// The refusal of a value that cannot stand in its field: the value, the
// field, the row (`registro`, as registroDaLinha says it), why, and the box
// the user typed it in where a box did. `secao` is 0 for the
// identification line.
[[noreturn]] void recusarLargura(const ErroCampoLinha& e, int secao, const QString& registro) {
    QString texto;
    switch (e.motivo()) {
    case ErroCampoLinha::Motivo::TextoLongo:
        texto = QStringLiteral("O texto \"%1\" do campo %2 (%3) tem mais de %4 caracteres.")
                    .arg(valorMostrado(e.valor()), e.coluna(), registro)
                    .arg(e.largura());
        break;
    case ErroCampoLinha::Motivo::NaoCabe:
        texto = QStringLiteral("O valor \"%1\" do campo %2 (%3) não cabe em %4 posições.")
                    .arg(valorMostrado(e.valor()), e.coluna(), registro)
                    .arg(e.largura());
        break;
    case ErroCampoLinha::Motivo::ValorInvalido:
        texto = QStringLiteral("O valor \"%1\" do campo %2 (%3) não é válido.")
                    .arg(valorMostrado(e.valor()), e.coluna(), registro);
        break;
    }
    throw ErroExportacao(texto + OndeCorrigir(secao, e.coluna()));
}

// The text of one field of the identification line, exactly `largura`
// bytes, or the failure that names the field.
QString campoIdentificacao(const QVariant& valor, TipoCampo tipo, int largura, const char* coluna) {
    try {
        return CampoLinha(valor, tipo, largura, coluna, QStringLiteral("IB"));
    } catch (const ErroCampoLinha& e) {
        recusarLargura(e, 0, QStringLiteral("registro IB"));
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
QString controlesEmBrancos(QString t) {
    for (QChar& c : t)
        if (ehControle(c)) c = QLatin1Char(' ');
    return t;
}

// A number or rate below zero in a field whose domain takes a sign.
bool negativoComSinal(int numero, const RowView& row, int i) {
    if (lc::dominios(numero)[static_cast<std::size_t>(i)].restricao != lc::Restricao::ComSinal) return false;
    const RowView::ColumnType tipo = row.columnType(i);
    if (tipo != RowView::ColumnType::Integer && tipo != RowView::ColumnType::Real) return false;
    return row.value(i).toDouble() < 0;
}

// Such a number or rate as an amount is written, so that it keeps its
// field's width (the codec writes it one position wider): "-" and the
// digits of its size in one position fewer.
void acrescentarComSinal(QString& linha, const QVariant& valor, const lc::Campo& c, const QString& registro) {
    try {
        linha += QLatin1Char('-') + CampoLinha(-valor.toDouble(), c.tipo, c.largura - 1, c.coluna, registro);
    } catch (const ErroCampoLinha& e) {
        throw ErroCampoLinha(e.motivo(), c.coluna, registro, c.largura, valor.toString());
    }
}

// A field written otherwise than its column stands: the registration's
// number, a negative number or rate, and a text with a control character.
bool campoEspecial(int numero, const RowView& row, int i) {
    if (numero == 5 && static_cast<std::size_t>(i) == kInscricaoImobiliaria) return true;
    if (negativoComSinal(numero, row, i)) return true;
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
    return controlesEmBrancos(fim >= 0 ? t.left(fim) : t);
}

// A field's text on a built line, without the blanks around it.
QString textoNaLinha(const QString& linha, const lc::Campo& c) {
    return linha.mid(c.posicao - 1, c.largura).trimmed();
}

// Which row a line is, for the user: its section, the service it describes
// or its place in the section, and the declaration it belongs to.
// `texto(campo)` is a field's text without the blanks around it.
template <class Texto>
QString descreverRegistro(int numero, int ordem, Texto&& texto) {
    const lc::Secao& s = lc::secao(numero);
    QString r = QStringLiteral("registro ") + numeroSecao(numero);
    if (numero == 5) {
        const QString descricao = texto(lc::campo(5, "dsServico"));
        const qint64 servico = texto(lc::campo(5, "sqServico")).toLongLong();
        r += QStringLiteral(", serviço ") + QString::number(servico) +
             (descricao.isEmpty() ? QString() : QStringLiteral(" - ") + descricao);
    } else if (numero != 1) {
        r += QStringLiteral(", linha %1 da seção").arg(ordem);
    }
    if (numero == 3 || numero == 15) {
        const QString nome = texto(numero == 3 ? lc::campo(3, "nmContador") : lc::campo(15, "dsRazaoSocialPrestador"));
        if (!nome.isEmpty()) r += (numero == 3 ? QStringLiteral(", contador ") : QStringLiteral(", prestador ")) + nome;
    }
    const lc::Campo* ano = nullptr;
    const lc::Campo* mes = nullptr;
    const lc::Campo* servico = nullptr;
    for (const lc::Campo& c : s.campos) {
        const QLatin1String coluna(c.coluna);
        if (coluna == QLatin1String("aaRef")) ano = &c;
        if (coluna == QLatin1String("mmRef")) mes = &c;
        if (numero > 5 && coluna == QLatin1String("sqServico")) servico = &c;
    }
    // A document by its number, as its grid shows it.
    static constexpr std::pair<int, const char*> kNotas[] = {
        {7, "nuNotaFiscalMaterial"}, {8, "nuNotaFiscalSubEmp"}, {9, "nuNotaFiscalRec"}, {10, "nuNotaFiscalEmit"}};
    for (const auto& [secao, coluna] : kNotas)
        if (secao == numero)
            if (const qint64 nota = texto(lc::campo(secao, coluna)).toLongLong(); nota > 0)
                r += QStringLiteral(", nota ") + QString::number(nota);
    if (servico)
        if (const qint64 sq = texto(*servico).toLongLong(); sq > 0) r += QStringLiteral(", serviço ") + QString::number(sq);
    if (ano && mes) r += QStringLiteral(", declaração ") + texto(*mes) + QLatin1Char('/') + texto(*ano);
    return r;
}

QString registroDaLinha(int numero, const QString& linha, int ordem) {
    return descreverRegistro(numero, ordem, [&](const lc::Campo& c) { return textoNaLinha(linha, c); });
}

// The same row told by the values of its query's columns (the fields in
// order), each as it would stand on its line: the row whose line could not
// be built.
QString registroDosValores(int numero, const QVariantList& valores, int ordem) {
    const lc::Secao& s = lc::secao(numero);
    return descreverRegistro(numero, ordem, [&](const lc::Campo& c) {
        const QVariant v = valores.value(static_cast<int>(&c - s.campos.data()));
        try {
            return CampoLinha(v, c.tipo, c.largura, c.coluna, QString()).trimmed();
        } catch (const ErroCampoLinha&) {
            return valorMostrado(v.toString().trimmed());
        }
    });
}

// The section of detail line `n` (1-based) of a whole file, by the head
// above it, and the line's place in it; 0 for any other line.
int secaoNoArquivo(const QStringList& linhas, int n, int* ordem = nullptr) {
    if (n < 2 || n > linhas.size() || !linhas.at(n - 1).startsWith(QLatin1Char('L'))) return 0;
    int cabeca = n - 1;
    while (cabeca > 1 && linhas.at(cabeca - 1).startsWith(QLatin1Char('L'))) --cabeca;
    bool ok = false;
    const int numero = linhas.at(cabeca - 1).mid(1, 2).toInt(&ok);
    if (!ok || numero < 1 || numero > static_cast<int>(lc::kSecoes.size())) return 0;
    if (ordem) *ordem = n - cabeca;
    return numero;
}

// Which row line `n` of a whole file is, or "" for a line of no row.
QString registroNoArquivo(const QStringList& linhas, int n) {
    if (n == 1) return QStringLiteral("registro IB");
    int ordem = 0;
    const int numero = secaoNoArquivo(linhas, n, &ordem);
    return numero > 0 ? registroDaLinha(numero, linhas.at(n - 1), ordem) : QString();
}

// The refusal of a line the import would refuse: the value, the field, the
// row and why.
[[noreturn]] void recusarCampo(const ProblemaCampo& p, int secao, const QString& registro) {
    if (p.emBranco)
        throw ErroExportacao(
            QStringLiteral("O campo %1 (%2) está em branco, e a importação do arquivo o exige preenchido.")
                .arg(p.coluna, registro) +
            OndeCorrigir(secao, p.coluna));
    throw ErroExportacao(
        QStringLiteral("O valor \"%1\" do campo %2 (%3) não seria aceito na importação do arquivo: %4.")
            .arg(p.valor, p.coluna, registro, p.motivo) +
        OndeCorrigir(secao, p.coluna));
}

// The refusal of a line whose fields each hold what they may but whose
// values the import would refuse together (check digits, a rate, a date
// before another): the import's own words name the fields.
[[noreturn]] void recusarValores(const QString& problema, int secao, const QString& registro) {
    throw ErroExportacao(QStringLiteral("Os valores (%1) não seriam aceitos na importação do arquivo: %2.")
                             .arg(registro, problema) +
                         OndeCorrigirNoTexto(secao, problema));
}

// The refusal of the whole file as written, by the import's own check: the
// line and its row, and the import's words.
[[noreturn]] void recusarArquivo(const ProblemaImportacao& p, const QStringList& linhas) {
    switch (p.tipo) {
    case ProblemaImportacao::Tipo::NaoEContribuinte:
        throw ErroExportacao(QStringLiteral("O arquivo gravado não começa pela linha de identificação do contribuinte, "
                                            "e a importação o recusaria."));
    case ProblemaImportacao::Tipo::Banco:
        throw ErroExportacao(QStringLiteral("Não foi possível conferir o arquivo com as tabelas de códigos deste "
                                            "computador (%1).")
                                 .arg(p.descricao));
    case ProblemaImportacao::Tipo::Linha:
        break;
    }
    // The import's words after "linha N: ".
    const qsizetype doisPontos = p.descricao.indexOf(QStringLiteral(": "));
    const QString motivo = doisPontos >= 0 ? p.descricao.mid(doisPontos + 2) : p.descricao;
    const QString registro = registroNoArquivo(linhas, p.linha);
    const int secao = secaoNoArquivo(linhas, p.linha);
    throw ErroExportacao(QStringLiteral("A linha %1 do arquivo%2 não seria aceita na importação: %3.")
                             .arg(p.linha)
                             .arg(registro.isEmpty() ? QString() : QStringLiteral(" (") + registro + QLatin1Char(')'),
                                  motivo) +
                         OndeCorrigirNoTexto(secao, motivo));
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

    // The bytes on the disk, read back as the import reads a file, pass the
    // import's whole check before the file takes its name: the lines were
    // each checked as they were built, and this is the last gate, of what
    // only the whole file shows (its frame, what its lines name in each
    // other and in this computer's tables).
    void conferirGravado(const QString& trabalho) override {
        QStringList linhas;
        QString erro;
        if (!win1252::lerLinhas(trabalho, linhas, &erro))
            throw ErroExportacao(QStringLiteral("Não foi possível ler o arquivo %1 para conferi-lo (%2).")
                                     .arg(QDir::toNativeSeparators(caminho()), erro));
        if (const auto problema = ConferirImportacaoContribuinte(m_db, linhas)) recusarArquivo(*problema, linhas);
    }

private:
    void secao(int numero) {
        const ConsultaSecao c = consulta(numero, m_chave);
        int ordem = 0;
        // Each line is checked as the import will check it, before it is written.
        const auto conferir = [numero, &ordem](const RowView&, const QString& linha) {
            ++ordem;
            if (const auto p = ProblemaRegistroContribuinte(linha, numero))
                recusarCampo(*p, numero, registroDaLinha(numero, linha, ordem));
            if (const auto p = ProblemaValoresRegistro(linha, numero))
                recusarValores(*p, numero, registroDaLinha(numero, linha, ordem));
        };
        // A field written otherwise than its column stands is written here,
        // where its row is at hand, so that a failure can name the row.
        const auto valor = [numero](QString& linha, const RowView& row, int i) {
            const lc::Campo& campo = lc::secao(numero).campos[static_cast<std::size_t>(i)];
            try {
                if (negativoComSinal(numero, row, i))
                    acrescentarComSinal(linha, row.value(i), campo, numeroSecao(numero));
                else
                    AcrescentarCampoLinha(linha, valorCampo(numero, row, i), campo.tipo, campo.largura, campo.coluna,
                                          numeroSecao(numero));
            } catch (ErroCampoLinha& e) {
                QVariantList valores;
                for (int k = 0; k < row.columnCount(); ++k) valores << row.value(k);
                e.definirValoresDaLinha(std::move(valores));
                throw;
            }
        };
        try {
            EscreverSecaoRegistros(*this, m_db, c.sql, c.valores, numeroSecao(numero), lc::secao(numero).campos,
                                   m_texto, conferir,
                                   [numero](const RowView& row, int i) { return campoEspecial(numero, row, i); },
                                   valor);
        } catch (const DbError& e) {
            if (m_opcoes.aoFalharConsulta) m_opcoes.aoFalharConsulta(e);
            throw;
        } catch (const ErroCampoLinha& e) {
            // The row whose line was being built comes after the `ordem` built before it.
            recusarLargura(e, numero,
                           e.valoresDaLinha().isEmpty() ? QStringLiteral("registro ") + numeroSecao(numero)
                                                        : registroDosValores(numero, e.valoresDaLinha(), ordem + 1));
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
    return campoIdentificacao(v % 100, TipoCampo::Numero, 2, nome) +
           campoIdentificacao(v / 100, TipoCampo::Numero, 4, nome);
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
    QString razao = semBrancosNasPontas(controlesEmBrancos(contribuinte.text(QStringLiteral("dsRazaoSocial"))));
    if (win1252::codificar(razao).size() > lc::kLarguraRazaoSocial)
        recusarLargura(ErroCampoLinha(ErroCampoLinha::Motivo::TextoLongo, "dsRazaoSocial", ib, lc::kLarguraRazaoSocial,
                                      razao),
                       0, QStringLiteral("registro IB"));
    razao = QString(lc::kLarguraRazaoSocial - razao.size(), QLatin1Char(' ')) + razao;

    auto campoIB = [&](const QVariant& valor, std::string_view coluna) {
        const lc::Campo& c = lc::campo(lc::kIdentificacao, coluna);
        return campoIdentificacao(valor, c.tipo, c.largura, c.coluna);
    };
    const QString identificacao =
        ib + campoIB(opcoes.dataExportacao, "dataExportacao") + campoIB(chave.nuCNPJCPFBase, "nuCNPJCPFBase") +
        campoIB(chave.nuCNPJCPFFilial, "nuCNPJCPFFilial") + campoIB(chave.nuCNPJCPFDigito, "nuCNPJCPFDigito") + razao +
        competencia(faixa.isEmpty() ? QVariant() : faixa.value(QStringLiteral("primeira")), "primeira competência") +
        competencia(faixa.isEmpty() ? QVariant() : faixa.value(QStringLiteral("ultima")), "última competência");
    Q_ASSERT(identificacao.size() == lc::kComprimentoIdentificacao);
    if (const auto p = ProblemaIdentificacaoContribuinte(identificacao)) recusarCampo(*p, 0, QStringLiteral("registro IB"));
    if (const auto p = ProblemaValoresIdentificacao(identificacao)) recusarValores(*p, 0, QStringLiteral("registro IB"));

    const QString nome = NomeArquivoExportacao(chave.nuINMBase, chave.nuINMFilial,
                                               static_cast<int>(contribuinte.integer(QStringLiteral("nuINMDigito"))));
    const QString caminho = QDir(pasta).filePath(nome);
    Escritor(db, chave, caminho, opcoes).gravar(identificacao);
    return caminho;
}

}  // namespace kvo
