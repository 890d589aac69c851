#include "delivery/ArquivoDeclaracao.h"

#include "core/db/BancoDados.h"
#include "core/rules/ArquivoSecoes.h"
#include "core/rules/CampoLinha.h"
#include "core/rules/Documentos.h"
#include "core/rules/SecaoRegistros.h"
#include "core/db/ErrosBanco.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposDocumento.h"
#include "core/sessao/Identidade.h"
#include "delivery/LayoutArquivoDeclaracao.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <map>
#include <utility>

namespace kvo {

namespace ld = layout_declaracao;

namespace {

QString contagem(int n) { return ContagemArquivo(n); }
QString cabecalho(int numero) { return QStringLiteral("H%1").arg(numero, 2, 10, QLatin1Char('0')); }

// The rows of the declaration's documents: its month and registry number;
// the CNPJ is no condition.
const QString kFiltroDocumentos =
    QStringLiteral("t.aaRef = ? AND t.mmRef = ? AND t.nuINMBase = ? AND t.nuINMFilial = ?");

Params valoresDocumentos(const ChaveDeclaracao& c) {
    return {c.competencia.aaRef, c.competencia.mmRef, c.contribuinte.nuINMBase, c.contribuinte.nuINMFilial};
}

// A text the file cannot carry (a row edited by hand: the boxes take no such
// character) ends the file with a box naming the declaration, the record,
// the field and the character, never a "?" written in its place.
class ConferenciaTexto {
public:
    explicit ConferenciaTexto(QString declaracao) : m_declaracao(std::move(declaracao)) {}

    const QVariant& operator()(const QVariant& valor, const char* coluna, const QString& registro) const {
        if (valor.typeId() == QMetaType::QString)
            texto(*static_cast<const QString*>(valor.constData()), coluna, registro);
        return valor;
    }

    // The text columns of a streaming row whose first columns are the
    // fields in order.
    void linha(const RowView& row, std::span<const ld::Campo> campos, const QString& registro) const {
        for (std::size_t i = 0; i < campos.size(); ++i) {
            const int coluna = static_cast<int>(i);
            if (row.columnType(coluna) != RowView::ColumnType::Text) continue;
            const QByteArrayView utf8 = row.utf8(coluna);
            // Plain ASCII, as most texts are, is carried whole.
            if (std::all_of(utf8.begin(), utf8.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
                continue;
            texto(QString::fromUtf8(utf8), campos[i].coluna, registro);
        }
    }

private:
    void texto(QStringView t, const char* coluna, const QString& registro) const {
        // The codec writes a text up to its first CR LF.
        const qsizetype fim = t.indexOf(u"\r\n");
        const QStringView escrito = fim < 0 ? t : t.left(fim);
        const QString caractere = win1252::primeiroCaractereNaoRepresentavel(escrito);
        if (caractere.isEmpty()) return;
        throw ErroArquivoDeclaracao(
            QStringLiteral("O campo %1 (registro %2) da declaração %3 tem o caractere \"%4\", que o arquivo não "
                           "pode gravar: \"%5\".")
                .arg(QLatin1String(coluna), registro, m_declaracao, caractere,
                     escrito.toString()));
    }

    QString m_declaracao;
};

// A detail line of the fields; `valor(i)` answers the value of the i-th.
template <class Valor>
QString linhaDetalhe(std::span<const ld::Campo> campos, int comprimento, const QString& onde, Valor&& valor) {
    QString texto;
    texto.reserve(comprimento);
    MontarLinhaDetalhe(texto, campos, onde, valor);
    return texto;
}

template <class Fonte>
QString linhaDeRegistro(std::span<const ld::Campo> campos, int comprimento, const QString& onde, const Fonte& fonte,
                        const ConferenciaTexto& conferir) {
    return linhaDetalhe(campos, comprimento, onde, [&](int i) {
        const char* coluna = campos[static_cast<std::size_t>(i)].coluna;
        return conferir(fonte.value(QLatin1String(coluna)), coluna, onde);
    });
}

bool ehNumerico(const QVariant& v) {
    if (v.isNull()) return false;
    bool ok = false;
    v.toString().trimmed().toDouble(&ok);
    return ok;
}

// How a document table's rows of the declaration are found: the filter (on
// the alias t) and its values. A declaration's documents mostly sit together
// in their table (typed or imported as a block): where their rowids span at
// most twice their count, they are read as that stretch of the table, page
// after page, the filter only tested on each row, instead of one lookup in
// the table for each row the index finds, a lookup that costs more as the
// table grows. Either way the same rows come, in the same order by rowid.
struct LeituraDocumentos {
    QString filtro;
    Params valores;
};

LeituraDocumentos leituraDocumentos(Database& db, const QString& tabela, const ChaveDeclaracao& chave) {
    const Params valores = valoresDocumentos(chave);
    const Recordset r = db.query(QStringLiteral("SELECT min(t.rowid) AS primeiro, max(t.rowid) AS ultimo, "
                                                "count(*) AS n FROM ") +
                                     tabela + QStringLiteral(" t WHERE ") + kFiltroDocumentos,
                                 valores);
    const qint64 n = r.isEmpty() ? 0 : r.value(0, QStringLiteral("n")).toLongLong();
    if (n == 0) return {kFiltroDocumentos, valores};
    const qint64 primeiro = r.value(0, QStringLiteral("primeiro")).toLongLong();
    const qint64 ultimo = r.value(0, QStringLiteral("ultimo")).toLongLong();
    if (ultimo - primeiro + 1 > 2 * n) return {kFiltroDocumentos, valores};
    // A unary plus keeps the engine from finding the rows through an index.
    return {QStringLiteral("t.rowid BETWEEN ? AND ? AND ") +
                QString(kFiltroDocumentos).replace(QStringLiteral("t."), QStringLiteral("+t.")),
            Params{primeiro, ultimo} + valores};
}

// Each table's reading found once per file: the counts of the
// identification line and the table's section read the same rows.
class LeiturasDocumentos {
public:
    LeiturasDocumentos(Database& db, const ChaveDeclaracao& chave) : m_db(db), m_chave(chave) {}
    const LeituraDocumentos& de(const QString& tabela) {
        auto it = m_leituras.find(tabela);
        if (it == m_leituras.end()) it = m_leituras.emplace(tabela, leituraDocumentos(m_db, tabela, m_chave)).first;
        return it->second;
    }

private:
    Database& m_db;
    const ChaveDeclaracao& m_chave;
    std::map<QString, LeituraDocumentos> m_leituras;  // node-based: what de() answered stays put
};

// "SELECT t.a, t.b ... FROM Tabela t WHERE <filtro> ORDER BY t.rowid", the
// columns in the layout's order and those written as zero read as such.
QString selecaoSecao(const ld::Secao& s, const QString& filtro) {
    QStringList colunas;
    for (const ld::Campo& c : s.campos) {
        const QString coluna = QStringLiteral("t.") + QLatin1String(c.coluna);
        bool zero = false;
        for (const char* z : s.zeroSeNulo)
            if (z && qstrcmp(z, c.coluna) == 0) zero = true;
        colunas << (zero ? QStringLiteral("ifnull(") + coluna + QStringLiteral(", 0)") : coluna);
    }
    if (s.numero == 5) {
        // The declared service of each DeclaracaoServicoPrestado row; the
        // last column tells a missing service.
        return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
               QStringLiteral(", t.rowid IS NULL FROM DeclaracaoServicoPrestado d "
                              "LEFT JOIN ServicoPrestado t ON t.sqServico = d.sqServico WHERE ") +
               QString(kFiltroDocumentos).replace(QStringLiteral("t."), QStringLiteral("d.")) +
               QStringLiteral(" ORDER BY d.rowid");
    }
    return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           QLatin1String(s.tabela) + QStringLiteral(" t WHERE ") + filtro + QStringLiteral(" ORDER BY t.rowid");
}

// The documents of a kind counted apart: those of type 6 and the others.
struct ContagemTipos {
    qint64 outros = 0;
    qint64 tipo6 = 0;
};

// Counts the row as the engine's `cdTipoDocumento = 6` and `<> 6` see its
// column: a Null is in neither count, a text or blob is never 6.
void contarTipo(const RowView& row, int coluna, ContagemTipos& c) {
    switch (row.columnType(coluna)) {
    case RowView::ColumnType::Null: return;
    case RowView::ColumnType::Integer: ++(row.int64(coluna) == CodigoTipoDocumento::Recibo ? c.tipo6 : c.outros); return;
    case RowView::ColumnType::Real: ++(row.real(coluna) == CodigoTipoDocumento::Recibo ? c.tipo6 : c.outros); return;
    default: ++c.outros; return;
    }
}

// The counts the identification line carries, taken as the sections write
// their rows: the very rows of the file.
struct ContagensDocumentos {
    ContagemTipos emitidas, recebidas, subEmpreitadas;
    qint64 cupons = 0;
};

class Escritor : public ArquivoSecoes {
public:
    Escritor(Database& db, const ChaveDeclaracao& chave, LeiturasDocumentos& leituras, const QString& caminho,
             const ConferenciaTexto& conferir)
        : ArquivoSecoes(caminho), m_db(db), m_chave(chave), m_leituras(leituras), m_conferir(conferir) {}

    void secao(const ld::Secao& s) {
        const bool servicos = s.numero == 5;
        const int ultima = static_cast<int>(s.campos.size());
        const LeituraDocumentos leitura = servicos ? LeituraDocumentos{kFiltroDocumentos, valoresDocumentos(m_chave)}
                                                   : m_leituras.de(QLatin1String(s.tabela));
        ContagemTipos* porTipo = nullptr;
        if (qstrcmp(s.tabela, "NotaFiscalEmitida") == 0) porTipo = &m_contagens.emitidas;
        if (qstrcmp(s.tabela, "NotaFiscalRecebida") == 0) porTipo = &m_contagens.recebidas;
        if (qstrcmp(s.tabela, "NotaServicoSubEmpreitado") == 0) porTipo = &m_contagens.subEmpreitadas;
        const bool cupons = qstrcmp(s.tabela, "CupomEmitido") == 0;
        int colunaTipo = -1;
        for (std::size_t i = 0; i < s.campos.size(); ++i)
            if (qstrcmp(s.campos[i].coluna, "cdTipoDocumento") == 0) colunaTipo = static_cast<int>(i);
        EscreverSecaoRegistros(*this, m_db, selecaoSecao(s, leitura.filtro), leitura.valores, cabecalho(s.numero),
                               s.campos,
                               m_texto, [&](const RowView& row) {
                                   if (servicos && row.int64(ultima) != 0)
                                       throw DbError(3021, QStringLiteral("No current record."));
                                   m_conferir.linha(row, s.campos, cabecalho(s.numero));
                                   if (porTipo && colunaTipo >= 0) contarTipo(row, colunaTipo, *porTipo);
                                   if (cupons) ++m_contagens.cupons;
                               });
    }

    const ContagensDocumentos& contagens() const { return m_contagens; }

protected:
    [[noreturn]] void falhar(const QString& texto) override { throw ErroArquivoDeclaracao(texto); }
    QString textoFalhaGravacao(const QString& motivo) const override {
        const QFileInfo info(caminho());
        return QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2 (%3).")
            .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), motivo);
    }

private:
    Database& m_db;
    const ChaveDeclaracao& m_chave;
    LeiturasDocumentos& m_leituras;
    const ConferenciaTexto& m_conferir;
    ContagensDocumentos m_contagens;
    QString m_texto;  // the line being built, its room kept from row to row
};

// The values of the identification line that are no column of the
// taxpayer or the declaration.
class ValoresIdentificacao {
public:
    ValoresIdentificacao(const Recordset& contribuinte, const Recordset& declaracao, QHash<QString, QVariant> calculados)
        : m_contribuinte(contribuinte), m_declaracao(declaracao), m_calculados(std::move(calculados)) {}

    QVariant value(const QString& nome) const {
        const auto i = m_calculados.constFind(nome);
        if (i != m_calculados.constEnd()) return *i;
        if (m_contribuinte.fieldIndex(nome) >= 0) return m_contribuinte.value(nome);
        return m_declaracao.value(nome);
    }

private:
    const Recordset& m_contribuinte;
    const Recordset& m_declaracao;
    QHash<QString, QVariant> m_calculados;
};

}  // namespace

ErroArquivoDeclaracao::ErroArquivoDeclaracao(const QString& texto)
    : std::runtime_error(texto.toStdString()), m_texto(texto) {}

QString NomeArquivoDeclaracao(qint64 nuINMBase, int nuINMFilial, int nuINMDigito, int mmRef, int aaRef) {
    return QStringLiteral("%1%2%3_%4%5.kvo")
        .arg(nuINMBase, 6, 10, QLatin1Char('0'))
        .arg(nuINMFilial, 3, 10, QLatin1Char('0'))
        .arg(nuINMDigito, 2, 10, QLatin1Char('0'))
        .arg(mmRef, 2, 10, QLatin1Char('0'))
        .arg(aaRef);
}

QString EscreverArquivoDeclaracao(Database& db, const ChaveDeclaracao& chave, int nuINMDigito, const QString& pasta,
                                  const QDate& dataGravacao, const QString& versao) {
    const ChaveContribuinte& k = chave.contribuinte;
    const int aaRef = chave.competencia.aaRef;
    const int mmRef = chave.competencia.mmRef;
    // Every read in one transaction: the counts of the identification line
    // and the sections see the same rows, even while another program writes.
    Transaction leitura(db);
    LeiturasDocumentos leituras(db, chave);

    const QVariant compensado = db.scalar(
        QStringLiteral("SELECT sum(vlCompensado) FROM Compensacao WHERE ") + ChaveDeclaracao::filtro(), chave.valores());

    const Recordset contribuinte = db.query(
        QStringLiteral("SELECT * FROM Contribuinte WHERE nuINMDigito = ? AND ") + ChaveContribuinte::filtro(),
        Params{nuINMDigito} + k.valores());
    // The declaration of the registry number in that month; where two
    // taxpayers share the registry number, the taxpayer's own comes first.
    const Recordset declaracao = db.query(
        QStringLiteral("SELECT * FROM Declaracao WHERE nuINMBase = ? AND nuINMFilial = ? AND aaRef = ? AND mmRef = ? "
                       "ORDER BY (nuCNPJCPFBase = ? AND nuCNPJCPFFilial = ? AND nuCNPJCPFDigito = ?) DESC, rowid"),
        {k.nuINMBase, k.nuINMFilial, aaRef, mmRef, k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito});
    if (contribuinte.isEmpty() || declaracao.isEmpty()) throw DbError(3021, QStringLiteral("No current record."));

    // The subcontract and production totals stand in the column of the
    // declaration's own service type.
    const QString tipoServico = declaracao.text(QStringLiteral("stTipoServicoPrestado")).toUpper();
    const QVariant subEmpProd = declaracao.value(QStringLiteral("vlSubEmpProdTotal"));

    const Params docs = valoresDocumentos(chave);
    const QString f = QStringLiteral(" WHERE ") + kFiltroDocumentos;
    const Recordset profissionais = db.query(
        QStringLiteral("SELECT nuProfissionaisHabilitados FROM ProfissionaisHabilitados t") + f +
            QStringLiteral(" ORDER BY t.rowid LIMIT 1"),
        docs);
    // A whole number, halves to the even neighbour; no row (or no value) is 0.
    const QVariant nuProfissionais =
        profissionais.isEmpty() || profissionais.isNull(QStringLiteral("nuProfissionaisHabilitados"))
            ? QVariant(0)
            : QVariant(arredondarPar(profissionais.number(QStringLiteral("nuProfissionaisHabilitados")), 0));
    const QVariant protocolo = declaracao.value(QStringLiteral("nuProtocolo"));

    const ConferenciaTexto conferir(QStringLiteral("de %1/%2 da inscrição %3")
                                        .arg(mmRef, 2, 10, QLatin1Char('0'))
                                        .arg(aaRef)
                                        .arg(FormatarINM(k.nuINMBase, k.nuINMFilial, nuINMDigito)));

    // The identification line; its document counts are known once the
    // sections are out, so it goes first with zeros and is written again.
    auto identificacao = [&](const ContagensDocumentos& n) {
        const ValoresIdentificacao valores(
            contribuinte, declaracao,
            {{QStringLiteral("qtNotasEmitidas"), n.emitidas.outros},
             {QStringLiteral("qtCupons"), n.cupons},
             {QStringLiteral("qtNotasRecebidas"), n.recebidas.outros + n.subEmpreitadas.outros},
             {QStringLiteral("qtNotasRecebidasTipo6"), n.recebidas.tipo6 + n.subEmpreitadas.tipo6},
             {QStringLiteral("qtNotasEmitidasTipo6"), n.emitidas.tipo6},
             {QStringLiteral("vlProducaoTotal"),
              tipoServico == TipoServicoPrestado::Publicidade ? subEmpProd : QVariant()},
             {QStringLiteral("vlSubEmpreitadaTotal"),
              tipoServico == TipoServicoPrestado::ConstrucaoCivil ? subEmpProd : QVariant()},
             {QStringLiteral("vlCompensado"), compensado},
             {QStringLiteral("nuProfissionaisHabilitados"), nuProfissionais},
             {QStringLiteral("nuProtocolo"), protocolo.isNull() ? QVariant(0) : protocolo}});
        const QString id = QStringLiteral("ID");
        QString linha = id + dataGravacao.toString(QStringLiteral("dd/MM/yyyy")) +
                        CampoLinha(mmRef, TipoCampo::Numero, 2, "mmRef", id) + QString::number(aaRef);
        for (const ld::Campo& c : ld::kID)
            linha += CampoLinha(conferir(valores.value(QLatin1String(c.coluna)), c.coluna, id), c.tipo, c.largura,
                                c.coluna, id);
        return linha + QStringLiteral("VR") + versao;
    };
    const QString semContagens = identificacao({});

    const QString caminho =
        QDir(pasta).filePath(NomeArquivoDeclaracao(k.nuINMBase, k.nuINMFilial, nuINMDigito, mmRef, aaRef));
    Escritor escritor(db, chave, leituras, caminho, conferir);
    escritor.abrir();
    const qint64 posicaoIdentificacao = escritor.posicao();
    escritor.linha(semContagens);
    escritor.linha(QStringLiteral("H0100001"));
    escritor.linha(linhaDeRegistro(ld::kH01, ld::kComprimentoH01, QStringLiteral("H01"), contribuinte, conferir));

    const Recordset atividades = db.query(
        QStringLiteral("SELECT cdAtividade, flAtividadePrincipal FROM AtividadeEconomicaContribuinte WHERE "
                       "nuINMBase = ? AND nuINMFilial = ? AND nuCNPJCPFBase = ? AND nuCNPJCPFFilial = ? ORDER BY rowid"),
        {k.nuINMBase, k.nuINMFilial, k.nuCNPJCPFBase, k.nuCNPJCPFFilial});
    if (atividades.isEmpty()) throw SemAtividadeEconomica();
    escritor.linha(QStringLiteral("H02") + contagem(atividades.recordCount()));
    for (int i = 0; i < atividades.recordCount(); ++i)
        escritor.linha(linhaDetalhe(ld::kH02, ld::kComprimentoH02, QStringLiteral("H02"),
                                    [&](int c) {
                                        return conferir(atividades.value(i, QLatin1String(ld::kH02[c].coluna)),
                                                        ld::kH02[c].coluna, QStringLiteral("H02"));
                                    }));

    escritor.linha(QStringLiteral("H0300001"));
    escritor.linha(linhaDeRegistro(ld::kH03, ld::kComprimentoH03, QStringLiteral("H03"), declaracao, conferir));

    const QVariant crcBase = declaracao.value(QStringLiteral("nuCRCBase"));
    const QVariant crcDigito = declaracao.value(QStringLiteral("nuCRCDigito"));
    if (ehNumerico(crcBase) && ehNumerico(crcDigito)) {
        const Recordset contador = db.query(
            QStringLiteral("SELECT * FROM Contador WHERE nuCRCBase = ? AND nuCRCDigito = ? AND sgUFCRC = ? "
                           "ORDER BY rowid LIMIT 1"),
            {crcBase, crcDigito, declaracao.value(QStringLiteral("sgUFCRC"))});
        if (!contador.isEmpty()) {
            escritor.linha(QStringLiteral("H0400001"));
            escritor.linha(linhaDeRegistro(ld::kH04, ld::kComprimentoH04, QStringLiteral("H04"), contador, conferir));
        }
    }

    for (const ld::Secao& s : ld::kSecoes) escritor.secao(s);
    // Every count field has a fixed width: the line keeps its length.
    escritor.reescrever(posicaoIdentificacao, identificacao(escritor.contagens()));
    escritor.concluir();
    leitura.commit();
    return caminho;
}

QString GravarArquivoDeclaracao(const ChaveDeclaracao& chave, int nuINMDigito, const QString& pasta) {
    QString caminho;
    {
        WaitCursor espera;
        try {
            caminho = EscreverArquivoDeclaracao(banco(), chave, nuINMDigito, pasta, Servicos::relogio().hoje(),
                                                versaoPrograma());
        } catch (const DbError& e) {
            WaitCursor::cursorNormal();
            ExibirErrosBanco(e.errors());
            return {};
        } catch (const SemAtividadeEconomica&) {
            WaitCursor::cursorNormal();
            msgBox(kMensagemSemAtividade, Icone::Exclamacao);
            return {};
        } catch (const ErroArquivoDeclaracao& e) {
            WaitCursor::cursorNormal();
            msgBox(e.texto(), Icone::Critico);
            return {};
        } catch (const ErroCampoLinha& e) {
            WaitCursor::cursorNormal();
            msgBox(e.texto(), Icone::Critico);
            return {};
        }
    }
    try {
        banco().execute(QStringLiteral("UPDATE Contribuinte SET flExisteDeclaracaoGravada = 'S' "
                                       "WHERE nuINMBase = ? AND nuINMFilial = ?"),
                        {chave.contribuinte.nuINMBase, chave.contribuinte.nuINMFilial});
    } catch (const DbError& e) {
        WaitCursor::cursorNormal();
        ExibirErrosBanco(e.errors());
    }
    return caminho;
}

}  // namespace kvo
