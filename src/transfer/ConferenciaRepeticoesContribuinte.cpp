#include "transfer/ConferenciaRepeticoesContribuinte.h"

#include "core/rules/CodecCampo.h"
#include "core/rules/DuplicataDocumento.h"
#include "core/rules/NumeroInteiro.h"
#include "transfer/CaixasArquivoContribuinte.h"
#include "transfer/ErroExportacao.h"
#include "transfer/LayoutImportacaoContribuinte.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

namespace kvo {

namespace {

namespace lc = layout_contribuinte;

// A kind of document the file carries and the import judges for repeats.
struct DocumentoDoArquivo {
    int secao;
    const DocumentoDuplicata* duplicata;
    const char* nome;
    const char* nomeProducao;  // a subcontract note of a publicity type
    const char* numero;
    const char* serie;
    const char* subSerie;
    const char* data;
    bool doServico;  // the table has the declared service
};

constexpr DocumentoDoArquivo kDocumentosDoArquivo[] = {
    {7, &kDocumentoNotaMaterial, "a nota fiscal de material", nullptr, "nuNotaFiscalMaterial",
     "cdSerieNFiscalMaterial", "cdSubSerieNFiscalMaterial", "dtEmissaoNFiscalMaterial", true},
    {8, &kDocumentoNotaSubEmpreitada, "a nota de serviço sub-empreitado", "a nota de custo com produção externa",
     "nuNotaFiscalSubEmp", "cdSerieNFiscalSubEmp", "cdSubSerieNFiscalSubEmp", "dtEmissaoNFSubEmp", true},
    {9, &kDocumentoNotaRecebida, "a nota fiscal de serviço tomado", nullptr, "nuNotaFiscalRec", "cdSerieNFiscalRec",
     "cdSubSerieNFiscalRec", "dtEmissaoNFiscalRec", false},
    {10, &kDocumentoNotaEmitida, "a nota fiscal emitida", nullptr, "nuNotaFiscalEmit", "cdSerieNFiscalEmit",
     "cdSubSerieNFiscalEmit", "dtEmissaoNFiscalEmit", true},
};
constexpr int kPrimeiraSecao = 7;

const DocumentoDoArquivo* documentoDaSecao(int secao) {
    for (const DocumentoDoArquivo& d : kDocumentosDoArquivo)
        if (d.secao == secao) return &d;
    return nullptr;
}

// A stored document as the refusal names it, and the window that lists it.
struct DocumentoNomeado {
    QString texto;
    QString janela;
};

DocumentoNomeado nomearDocumento(Database& db, const DocumentoDoArquivo& d, qint64 id) {
    const QString servico = d.doServico ? QStringLiteral("d.sqServico") : QStringLiteral("NULL");
    const QString producao = d.nomeProducao ? QStringLiteral("d.stTipoServicoPublicidade") : QStringLiteral("NULL");
    const Recordset r = db.query(
        QStringLiteral("SELECT d.%1 AS numero, d.%2 AS serie, d.%3 AS subSerie, d.%4 AS data, %5 AS servico, "
                       "s.dsServico AS descricao, %6 AS producao FROM %7 d LEFT JOIN ServicoPrestado s "
                       "ON s.sqServico = %5 WHERE d.%8 = ?")
            .arg(QLatin1String(d.numero), QLatin1String(d.serie), QLatin1String(d.subSerie), QLatin1String(d.data),
                 servico, producao, QLatin1String(d.duplicata->tabela), QLatin1String(d.duplicata->id)),
        {id});
    const bool ehProducao = d.nomeProducao && !r.isNull(QStringLiteral("producao")) &&
                            !r.text(QStringLiteral("producao")).isEmpty();
    QString texto = QString::fromUtf8(ehProducao ? d.nomeProducao : d.nome);
    texto += r.isNull(QStringLiteral("numero"))
                 ? QStringLiteral(" sem número")
                 : QStringLiteral(" número ") + numero_inteiro::texto(r.value(QStringLiteral("numero")));
    QStringList detalhes;
    const QString serie = r.text(QStringLiteral("serie")).trimmed();
    const QString subSerie = r.text(QStringLiteral("subSerie")).trimmed();
    detalhes << (serie.isEmpty() ? QStringLiteral("sem série") : QStringLiteral("série ") + serie);
    if (!subSerie.isEmpty()) detalhes << QStringLiteral("sub-série ") + subSerie;
    const QDate data = r.date(QStringLiteral("data"));
    if (data.isValid()) detalhes << QStringLiteral("de ") + data.toString(QStringLiteral("dd/MM/yyyy"));
    texto += QStringLiteral(" (") + detalhes.join(QStringLiteral(", ")) + QLatin1Char(')');
    const bool temServico = !r.isNull(QStringLiteral("servico"));
    if (temServico) {
        const QString descricao = TextoEmUmaLinha(r.text(QStringLiteral("descricao"))).trimmed();
        texto += descricao.isEmpty()
                     ? QStringLiteral(" do serviço número %1").arg(r.integer(QStringLiteral("servico")))
                     : QStringLiteral(" do serviço \"%1\"").arg(descricao);
    } else if (d.doServico) {
        texto += QStringLiteral(" de nenhum serviço declarado");
    }
    return {texto, JanelaDoDocumento(d.secao, temServico, ehProducao)};
}

// The field of a column in the section's layout, by its index, or -1.
int campoDaColuna(const lc::Secao& secao, const char* coluna) {
    for (std::size_t i = 0; i < secao.campos.size(); ++i)
        if (qstrcmp(secao.campos[i].coluna, coluna) == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace

// One kind's scratch table: the document's table as the import's rule
// reads it (the declaration's key, each compared column and the stored
// row's number), under a name of its own in the temporary database, and the
// field of the line that fills each compared column.
//
// A line goes into its scratch table only once another line shares its
// declaration and the values of the columns the rule compares exactly (a
// date, a number, a service: by "=", Null matching only Null, or nothing
// where the rule takes Null as no value): no other line can be its repeat,
// as the rule's own conditions on those columns say. The first line of
// such a group waits in memory, as read, until a second one comes.
struct ConferenciaRepeticoesContribuinte::Rascunho {
    const DocumentoDoArquivo* documento = nullptr;
    QByteArray tabela;               // "temp.RepeticaoExportacao<table>"
    DocumentoDuplicata duplicata{};  // the kind, read from the scratch table
    std::vector<const ColunaComparada*> colunas;
    std::vector<int> campos;   // the field of each compared column, or -1
    std::vector<int> exatas;   // the compared columns (by index) whose values group the lines
    int campoAno = -1;
    int campoMes = -1;
    QString insercao;
    struct Lida {
        qint64 id = 0;
        QVariant ano, mes;
        Params comparados;
    };
    QHash<QString, Lida> sos;  // the one line of each group so far, not yet stored
    QSet<QString> grupos;      // the groups whose lines are stored
};

const char* ConferenciaRepeticoesContribuinte::colunaDoNumero(int secao) {
    const DocumentoDoArquivo* d = documentoDaSecao(secao);
    return d ? d->duplicata->id : nullptr;
}

ConferenciaRepeticoesContribuinte::ConferenciaRepeticoesContribuinte(Database& db, const ChaveContribuinte& chave)
    : m_db(db), m_chave(chave) {
    // Everything the check stores is undone at its end: a savepoint holds
    // it (so the engine keeps the scratch tables' rows without committing
    // each one, which costs as much as the table is long), and its rollback
    // takes the scratch tables away. The file's lines are then read in one
    // read transaction of the main database, as one picture of it.
    m_db.begin();
    try {
        for (const DocumentoDoArquivo& d : kDocumentosDoArquivo) {
            auto r = std::make_unique<Rascunho>();
            r->documento = &d;
            const QString nome = QStringLiteral("RepeticaoExportacao") + QLatin1String(d.duplicata->tabela);
            r->tabela = (QStringLiteral("temp.") + nome).toLatin1();
            r->duplicata = DocumentoDuplicata{r->tabela.constData(), d.duplicata->id, d.duplicata->colunas};
            const RegraDuplicata regra{d.duplicata, grupo_duplicata::TodosOsGrupos};
            r->colunas = regra.colunas();
            const lc::Secao& secao = lc::secao(d.secao);
            r->campoAno = campoDaColuna(secao, "aaRef");
            r->campoMes = campoDaColuna(secao, "mmRef");
            // The stored row's number, the declaration's key, then each
            // compared column, declared as the document's table declares it.
            QStringList nomes{QLatin1String(d.duplicata->id)};
            for (const char* c : {"aaRef", "mmRef", "nuCNPJCPFBase", "nuCNPJCPFFilial", "nuCNPJCPFDigito",
                                  "nuINMBase", "nuINMFilial"})
                nomes << QLatin1String(c);
            for (const ColunaComparada* c : r->colunas) {
                nomes << QLatin1String(c->coluna);
                const int campo = campoDaColuna(secao, c->coluna);
                r->campos.push_back(campo);
                if (campo < 0 || (c->comparacao != ComparacaoColuna::Igual && c->comparacao != ComparacaoColuna::Nulo))
                    continue;
                switch (lc::leitura(d.secao, secao.campos[static_cast<std::size_t>(campo)])) {
                case Leitura::Data:
                case Leitura::Inteiro32:
                case Leitura::Inteiro64:
                case Leitura::Servico:
                    r->exatas.push_back(static_cast<int>(r->campos.size()) - 1);
                    break;
                default:
                    break;
                }
            }
            QStringList declaracoes;
            for (const QString& n : nomes)
                declaracoes << n + QLatin1Char(' ') + db.columnDeclaration(QLatin1String(d.duplicata->tabela), n);
            QStringList marcas;
            marcas.fill(QStringLiteral("?"), nomes.size());
            r->insercao = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(QLatin1String(r->tabela), nomes.join(QStringLiteral(", ")),
                                   marcas.join(QStringLiteral(", ")));
            db.execute(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(r->tabela));
            db.execute(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(nome, declaracoes.join(QStringLiteral(", "))));
            // The rule's search finds its few candidates by the declaration,
            // the date and the number.
            db.execute(QStringLiteral("CREATE INDEX temp.%1Ordem ON %1 (aaRef, mmRef, %2, %3)")
                           .arg(nome, QLatin1String(d.data), QLatin1String(d.numero)));
            m_rascunhos[static_cast<std::size_t>(d.secao - kPrimeiraSecao)] = std::move(r);
        }
    } catch (...) {
        descartar();
        throw;
    }
}

ConferenciaRepeticoesContribuinte::~ConferenciaRepeticoesContribuinte() { descartar(); }

void ConferenciaRepeticoesContribuinte::descartar() noexcept {
    try {
        m_db.rollback();
    } catch (...) {
        // The engine undid the transaction itself, or could not: the
        // scratch tables go one by one (with the connection at the latest;
        // the next export drops them before it begins).
        for (const auto& r : m_rascunhos) {
            if (!r) continue;
            try {
                m_db.execute(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(r->tabela));
            } catch (...) {
            }
        }
    }
    for (auto& r : m_rascunhos) r.reset();
}

void ConferenciaRepeticoesContribuinte::conferir(int secao, const QString& linha, qint64 id) {
    if (secao < kPrimeiraSecao || secao >= kPrimeiraSecao + static_cast<int>(m_rascunhos.size())) return;
    Rascunho* r = m_rascunhos[static_cast<std::size_t>(secao - kPrimeiraSecao)].get();
    if (!r) return;
    // The fields the rule compares, read as the import reads them: the
    // file's service numbers stand for the services the import numbers
    // anew, one to one.
    const auto ler = [&](int campo) {
        return campo < 0 ? QVariant()
                         : LerValorImportacao(linha, secao, lc::secao(secao).campos[static_cast<std::size_t>(campo)],
                                              NumeroServicoArquivo);
    };
    Rascunho::Lida lida{id, {}, {}, {}};
    try {
        lida.ano = ler(r->campoAno);
        lida.mes = ler(r->campoMes);
        for (const int campo : r->campos) lida.comparados << ler(campo);
    } catch (const ErroCampo&) {
        return;  // a field the import's check of the file refuses in its own words
    }
    // Its group: the declaration and the values compared exactly. A date
    // the rule compares by "=" left blank is the same as no other.
    QString grupo = lida.ano.toString() + QLatin1Char('/') + lida.mes.toString();
    for (const int i : r->exatas) {
        const QVariant& v = lida.comparados.at(i);
        if (v.isNull() && r->colunas[static_cast<std::size_t>(i)]->comparacao == ComparacaoColuna::Igual) return;
        grupo += QLatin1Char('\x1f');
        if (v.isNull())
            grupo += QLatin1Char('N');
        else if (v.typeId() == QMetaType::QDate)
            grupo += QString::number(v.toDate().toJulianDay());
        else
            grupo += QString::number(v.toLongLong());
    }
    const auto guardar = [&](const Rascunho::Lida& l) {
        m_db.execute(r->insercao, Params{l.id, l.ano, l.mes} + m_chave.valores() + l.comparados);
    };
    if (!r->grupos.contains(grupo)) {
        const auto so = r->sos.find(grupo);
        if (so == r->sos.end()) {
            r->sos.insert(grupo, std::move(lida));
            return;
        }
        guardar(*so);
        r->sos.erase(so);
        r->grupos.insert(grupo);
    }
    guardar(lida);
    const ChaveDeclaracao declaracao{m_chave, {lida.ano.toInt(), lida.mes.toInt()}};
    const RegraDuplicata regra{&r->duplicata, grupo_duplicata::TodosOsGrupos};
    const auto outro = documentoDuplicado(m_db, declaracao, regra, lida.comparados, id);
    if (!outro) return;
    // Both are of one declared service and one window: the service and the
    // publicity type are compared.
    const DocumentoNomeado primeiro = nomearDocumento(m_db, *r->documento, *outro);
    const DocumentoNomeado segundo = nomearDocumento(m_db, *r->documento, id);
    throw ErroExportacao(
        QStringLiteral("%1 e %2 da declaração de %3 são iguais em tudo o que a importação do arquivo compara entre "
                       "dois documentos, e a importação recusaria o arquivo inteiro (Documento Duplicado: a "
                       "declaração não guarda o mesmo documento duas vezes). Exclua uma das duas na janela %4 da "
                       "declaração de %3 e exporte o contribuinte de novo.")
            .arg(primeiro.texto.left(1).toUpper() + primeiro.texto.mid(1), segundo.texto,
                 declaracao.competencia.texto(), primeiro.janela));
}

}  // namespace kvo
