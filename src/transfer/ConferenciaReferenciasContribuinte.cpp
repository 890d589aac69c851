#include "transfer/ConferenciaReferenciasContribuinte.h"

#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/Documentos.h"
#include "core/rules/Arquivos.h"
#include "core/tabelas/ArquivoAtualizacao.h"
#include "core/tabelas/ImportarCNAE.h"
#include "core/upgrade/PassosAtualizacao.h"
#include "platform/Settings.h"
#include "transfer/ConferenciaValoresContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"
#include "transfer/LayoutImportacaoContribuinte.h"

#include <QFileInfo>
#include <QHash>

namespace kvo {

namespace {

namespace lc = layout_contribuinte;

// A code that a CNAE update shipped with the program holds, which this
// computer's table lacks (the update was not applied here): the box names
// the code and the file to apply.
QString atividadeDoArquivoEntregue(qint64 cdAtividade, const QString& arquivo) {
    return QStringLiteral("a atividade %1 não está na tabela CNAE deste computador: aplique antes nele o arquivo de "
                          "atualização da tabela CNAE %2, que acompanha o programa (menu Ferramentas, Importação, "
                          "\"Atualizar CNAE\")")
        .arg(FormatarCodigoAtividade(cdAtividade), arquivo);
}

qint64 numero(const QString& linha, const lc::Campo& c) { return NumeroCampo(linha, c); }
bool emBranco(const QString& linha, const lc::Campo& c) { return trechoAparado(linha, c).isEmpty(); }

// A service of the file's H05: its client's number.
struct ServicoArquivo {
    qint64 clienteBase = 0;
    int clienteFilial = 0;
    int clienteDigito = 0;
};

// What the lines read so far declare.
class Referencias {
public:
    explicit Referencias(const TabelasReferencia& t) : m_t(t) {}

    std::optional<QString> conferir(const QString& linha, int secao);

private:
    static qint64 competencia(qint64 ano, qint64 mes) { return ano * 100 + mes; }

    std::optional<QString> declaracao(const QString& linha, int secao) const;
    std::optional<QString> servico(const QString& linha, int secao, bool obrigatorio = false) const;
    std::optional<QString> servicoDeclarado(const QString& linha, int secao) const;
    std::optional<QString> codigo(const QString& linha, int secao, const char* coluna, const QSet<qint64>& tabela,
                                  const QString& problema) const;
    std::optional<QString> atividade(const QString& linha, int secao) const;
    std::optional<QString> aliquota(const QString& linha, int secao) const;
    std::optional<QString> tomador(const QString& linha) const;
    const ServicoArquivo* servicoDaLinha(const QString& linha, int secao) const;

    const TabelasReferencia& m_t;
    QSet<qint64> m_declaracoes;
    QHash<qint64, ServicoArquivo> m_servicos;
    QSet<QPair<qint64, qint64>> m_servicosDeclarados;  // service number, competence
};

// The declaration of a row's month (aaRef, mmRef), which an H04 line
// before must carry.
std::optional<QString> Referencias::declaracao(const QString& linha, int secao) const {
    const lc::Campo& a = lc::campo(secao, "aaRef");
    const lc::Campo& m = lc::campo(secao, "mmRef");
    if (m_declaracoes.contains(competencia(numero(linha, a), numero(linha, m)))) return std::nullopt;
    return DescreverProblemaCampos({&a, &m}, secao, trechoAparado(linha, m) + QLatin1Char('/') + trechoAparado(linha, a),
                                   QStringLiteral("nenhuma declaração dessa competência vem antes na seção H04"));
}

// A service number of a document: blank or 0 is none (unless the row
// cannot lack one); any other must be one an H05 line before carried.
std::optional<QString> Referencias::servico(const QString& linha, int secao, bool obrigatorio) const {
    const lc::Campo& c = lc::campo(secao, "sqServico");
    const qint64 sq = numero(linha, c);
    if ((sq == 0 && !obrigatorio) || m_servicos.contains(sq)) return std::nullopt;
    return DescreverProblemaCampos({&c}, secao, trechoAparado(linha, c),
                                   QStringLiteral("nenhum serviço com esse número vem antes na seção H05"));
}

// A material or subcontracted invoice of a service belongs to that
// service's declaration of its month (H06).
std::optional<QString> Referencias::servicoDeclarado(const QString& linha, int secao) const {
    const lc::Campo& s = lc::campo(secao, "sqServico");
    if (emBranco(linha, s)) return std::nullopt;
    const lc::Campo& a = lc::campo(secao, "aaRef");
    const lc::Campo& m = lc::campo(secao, "mmRef");
    if (m_servicosDeclarados.contains({numero(linha, s), competencia(numero(linha, a), numero(linha, m))}))
        return std::nullopt;
    return DescreverProblemaCampos(
        {&s, &a, &m}, secao,
        trechoAparado(linha, s) + QStringLiteral(" em ") + trechoAparado(linha, m) + QLatin1Char('/') +
            trechoAparado(linha, a),
        QStringLiteral("nenhuma linha antes na seção H06 declara esse serviço nessa competência"));
}

std::optional<QString> Referencias::codigo(const QString& linha, int secao, const char* coluna,
                                           const QSet<qint64>& tabela, const QString& problema) const {
    const lc::Campo& c = lc::campo(secao, coluna);
    if (emBranco(linha, c) || tabela.contains(numero(linha, c))) return std::nullopt;
    return DescreverProblemaCampos({&c}, secao, trechoAparado(linha, c), problema);
}

// A taxpayer's activity (H02) or the activity of an issued invoice (H10) or
// a movement (H12) the table lacks: the code the import takes in as out of
// use, or a code a shipped update holds; nothing when the line's activity
// is held. A document's activity is held when it is none (blank, or the 0
// the document import keeps for a cancelled or lost invoice), the successor
// the fix-up of an inactive code moves it to, or an activity this
// database's documents already hold (the successor an earlier CNAE update
// named, to which the fix-up moved an invoice before a later update
// corrected it). A taxpayer's activity is held only as a code of the
// table, which its relation asks.
std::optional<qint64> atividadeAusente(const TabelasReferencia& t, const QString& linha, int secao) {
    if (secao != 2 && secao != 10 && secao != 12) return std::nullopt;
    const lc::Campo& c = lc::campo(secao, "cdAtividade");
    if (emBranco(linha, c)) return std::nullopt;
    const qint64 cd = numero(linha, c);
    if (t.atividades.contains(cd)) return std::nullopt;
    if (secao != 2 && (cd == 0 || t.atividadesSucessoras.contains(cd) || t.atividadesDocumentos.contains(cd)))
        return std::nullopt;
    return cd;
}

std::optional<QString> Referencias::atividade(const QString& linha, int secao) const {
    const std::optional<qint64> cd = atividadeAusente(m_t, linha, secao);
    if (!cd) return std::nullopt;
    const lc::Campo& c = lc::campo(secao, "cdAtividade");
    if (*cd == 0)
        return DescreverProblemaCampos({&c}, secao, trechoAparado(linha, c),
                                       QStringLiteral("a atividade do contribuinte deve ter um código da tabela CNAE"));
    if (!m_t.atividadesEntregues.contains(*cd)) return std::nullopt;
    return DescreverProblemaCampos({&c}, secao, trechoAparado(linha, c),
                                   atividadeDoArquivoEntregue(*cd, m_t.atividadesEntregues.value(*cd)));
}

const ServicoArquivo* Referencias::servicoDaLinha(const QString& linha, int secao) const {
    const auto it = m_servicos.constFind(numero(linha, lc::campo(secao, "sqServico")));
    return it == m_servicos.cend() ? nullptr : &*it;
}

// A rate above 5 % of a month's service line or an issued invoice only on a
// row of one of the file's services, or on an issued
// invoice of no service: the general layout of the fiscal-document
// file stores the rate of its four digits as it stands, and a service's
// rows keep the rate they were saved with when the service later becomes
// another kind (a construction of another municipality takes any rate; its
// earlier months stay as they were when it turns into a local one).
std::optional<QString> Referencias::aliquota(const QString& linha, int secao) const {
    const lc::Campo& c = lc::campo(secao, "pcAliquotaISS");
    if (numero(linha, c) <= kAliquotaMaximaCentesimos) return std::nullopt;
    if (secao == 10 && numero(linha, lc::campo(secao, "sqServico")) == 0) return std::nullopt;
    if (servicoDaLinha(linha, secao)) return std::nullopt;
    return DescreverProblemaCampos(
        {&c}, secao, trechoAparado(linha, c),
        QStringLiteral("a alíquota passa de 5,00 % numa linha sem serviço"));
}

// The buyer of an issued invoice: a number its grid could store, or the
// client of one of the file's services, which the service's window and the
// document import copy into its invoices.
std::optional<QString> Referencias::tomador(const QString& linha) const {
    static constexpr const lc::Campo& kBase = lc::campo(10, "nuCNPJCPFBaseTomador");
    static constexpr const lc::Campo& kFilial = lc::campo(10, "nuCNPJCPFFilialTomador");
    static constexpr const lc::Campo& kDigito = lc::campo(10, "nuCNPJCPFDigitoTomador");
    const qint64 base = numero(linha, kBase);
    const int filial = static_cast<int>(numero(linha, kFilial));
    const int digito = static_cast<int>(numero(linha, kDigito));
    if (DocumentoGradeArmazenavel(base, filial, digito)) return std::nullopt;
    for (const ServicoArquivo& s : m_servicos)
        if (s.clienteBase == base && s.clienteFilial == filial && s.clienteDigito == digito) return std::nullopt;
    return DescreverProblemaCampos({&kBase, &kFilial, &kDigito}, 10, FormatarCPFCNPJ(base, filial, digito),
                                   QStringLiteral("os dígitos verificadores do CPF/CNPJ não conferem"));
}

std::optional<QString> Referencias::conferir(const QString& l, int secao) {
    const QString tipoDocumento = QStringLiteral("o tipo de documento não está na tabela TipoDocumento");
    switch (secao) {
    case 2:
        return atividade(l, 2);
    case 4:
        m_declaracoes.insert(competencia(numero(l, lc::campo(4, "aaRef")), numero(l, lc::campo(4, "mmRef"))));
        return codigo(l, 4, "cdQualificacao", m_t.qualificacoes,
                      QStringLiteral("a qualificação não está na tabela Qualificacao"));
    case 5: {
        ServicoArquivo s;
        s.clienteBase = numero(l, lc::campo(5, "nuCNPJCPFBaseCliente"));
        s.clienteFilial = static_cast<int>(numero(l, lc::campo(5, "nuCNPJCPFFilialCliente")));
        s.clienteDigito = static_cast<int>(numero(l, lc::campo(5, "nuCNPJCPFDigitoCliente")));
        m_servicos.insert(numero(l, lc::campo(5, "sqServico")), s);
        return std::nullopt;
    }
    case 6: {
        auto p = PrimeiroProblema([&] { return servico(l, 6, true); }, [&] { return declaracao(l, 6); },
                          [&] { return aliquota(l, 6); });
        if (!p)
            m_servicosDeclarados.insert({numero(l, lc::campo(6, "sqServico")),
                                         competencia(numero(l, lc::campo(6, "aaRef")), numero(l, lc::campo(6, "mmRef")))});
        return p;
    }
    case 7: return servicoDeclarado(l, 7);
    case 8:
        return PrimeiroProblema([&] { return servicoDeclarado(l, 8); },
                        [&] { return codigo(l, 8, "cdTipoDocumento", m_t.tiposDocumento, tipoDocumento); });
    case 9:
        return PrimeiroProblema([&] { return declaracao(l, 9); },
                        [&] { return codigo(l, 9, "cdTipoDocumento", m_t.tiposDocumento, tipoDocumento); });
    case 10:
        // In the order of the fields on the line.
        return PrimeiroProblema(
            [&] { return codigo(l, 10, "cdTipoDocumento", m_t.tiposDocumento, tipoDocumento); },
            [&] { return aliquota(l, 10); }, [&] { return atividade(l, 10); }, [&] { return tomador(l); },
            [&] {
                return codigo(l, 10, "sqMotivo", m_t.motivosCancelamento,
                              QStringLiteral("o motivo não está na tabela MotivoCancelamentoExtravio"));
            },
            [&] { return codigo(l, 10, "cdTipoDocumentoNotaSubstituta", m_t.tiposDocumento, tipoDocumento); },
            [&] { return servico(l, 10); }, [&] { return declaracao(l, 10); });
    case 11:
        // A coupon's rate is not bound: under the Simples the coupon grids
        // take any rate the files carry, and a coupon names no service.
        return PrimeiroProblema([&] { return servico(l, 11); }, [&] { return declaracao(l, 11); });
    case 12: {
        // Nor a movement's: one stored before the rate table keeps its rate,
        // and the editor saves it again as it is.
        auto p = PrimeiroProblema([&] { return servico(l, 12); }, [&] { return declaracao(l, 12); });
        if (p || l.size() < lc::secao(12).comprimento) return p;
        return atividade(l, 12);
    }
    case 13:
        return PrimeiroProblema(
            [&] {
                return codigo(l, 13, "cdMotivoCompensacao", m_t.motivosCompensacao,
                              QStringLiteral("o motivo não está na tabela MotivoCompensacao"));
            },
            [&] { return declaracao(l, 13); });
    case 14: return declaracao(l, 14);
    default: return std::nullopt;
    }
}

QSet<qint64> codigos(Database& db, const QString& sql) {
    QSet<qint64> r;
    db.forEachRow(sql, [&](const RowView& row) {
        if (!row.value(0).isNull()) r.insert(row.value(0).toLongLong());
    });
    return r;
}

// Calls `f` with the index and section of each detail line of a section
// the check reads, in order, until it answers something.
template <class F>
std::optional<QString> percorrerLinhas(const QStringList& linhas, F&& f) {
    int secao = 0;
    for (int i = 1; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        if (!linha.startsWith(QLatin1Char('L'))) {
            secao = linha.size() == 8 && linha.startsWith(QLatin1Char('H')) ? linha.mid(1, 2).toInt() : 0;
            continue;
        }
        if (secao < 2 || secao > static_cast<int>(lc::kSecoes.size())) continue;
        if (auto problema = f(i, secao)) return problema;
    }
    return std::nullopt;
}

// The codes of the shipped CNAE update files that the table lacks, each
// with the newest file that holds it.
QHash<qint64, QString> atividadesEntregues(const QSet<qint64>& tabela) {
    QHash<qint64, QString> r;
    for (const QString& nome : arquivosCNAEEntregues()) {
        const QString caminho = Settings::arquivoPrograma(nome);
        if (!ExisteArquivo(caminho)) continue;
        for (const qint64 cd : AtividadesArquivoCNAE(caminho))
            if (!tabela.contains(cd) && !r.contains(cd)) r.insert(cd, QFileInfo(caminho).fileName());
    }
    return r;
}

}  // namespace

TabelasReferencia LerTabelasReferencia(Database& db) {
    TabelasReferencia t;
    t.atividades = codigos(db, QStringLiteral("SELECT cdAtividade FROM CNAE"));
    t.atividadesSucessoras = codigos(db, QStringLiteral("SELECT CDATIVIDADE_PARA FROM CNAE"));
    t.atividadesDocumentos = codigos(
        db, QStringLiteral("SELECT cdAtividade FROM NotaFiscalEmitida WHERE cdAtividade NOT IN (SELECT cdAtividade FROM CNAE) "
                           "UNION SELECT cdAtividade FROM MovimentoEconomico "
                           "WHERE cdAtividade NOT IN (SELECT cdAtividade FROM CNAE)"));
    t.tiposDocumento = codigos(db, QStringLiteral("SELECT cdTipoDocumento FROM TipoDocumento"));
    t.motivosCancelamento = codigos(db, QStringLiteral("SELECT sqMotivo FROM MotivoCancelamentoExtravio"));
    t.motivosCompensacao = codigos(db, QStringLiteral("SELECT cdMotivoCompensacao FROM MotivoCompensacao"));
    t.qualificacoes = codigos(db, QStringLiteral("SELECT cdQualificacao FROM Qualificacao"));
    t.atividadesEntregues = atividadesEntregues(t.atividades);
    return t;
}

std::optional<QString> ProblemaReferenciasArquivo(const QStringList& linhas, const TabelasReferencia& tabelas) {
    Referencias r(tabelas);
    return percorrerLinhas(linhas, [&](int i, int secao) -> std::optional<QString> {
        if (auto problema = r.conferir(linhas.at(i), secao)) return atualizacao::naLinha(i + 1, *problema);
        return std::nullopt;
    });
}

std::optional<QString> ProblemaReferenciasContribuinte(Database& db, const QStringList& linhas) {
    return ProblemaReferenciasArquivo(linhas, LerTabelasReferencia(db));
}

void IncluirAtividadesForaDeUso(Database& db, const QStringList& linhas) {
    const TabelasReferencia t = LerTabelasReferencia(db);
    QSet<qint64> incluidas;
    percorrerLinhas(linhas, [&](int i, int secao) -> std::optional<QString> {
        const std::optional<qint64> cd = atividadeAusente(t, linhas.at(i), secao);
        if (cd && *cd != 0 && !t.atividadesEntregues.contains(*cd) && !incluidas.contains(*cd)) {
            // The file carries no description, and the code is none of this
            // computer's table.
            db.execute(QStringLiteral("INSERT INTO CNAE (cdAtividade, dsAtividade, STATIVO) VALUES (?, ?, 'N')"),
                       {*cd, kDescricaoAtividadeTrazida});
            incluidas.insert(*cd);
        }
        return std::nullopt;
    });
}

}  // namespace kvo
