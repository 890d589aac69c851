#include "delivery/ArquivoDeclaracao.h"

#include "core/db/BancoDados.h"
#include "core/rules/ArquivoSecoes.h"
#include "core/rules/CampoLinha.h"
#include "core/rules/CodecCampo.h"
#include "core/rules/ContagemProfissionais.h"
#include "core/rules/Documentos.h"
#include "core/rules/NumeroInteiro.h"
#include "core/rules/SecaoRegistros.h"
#include "core/db/ErrosBanco.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposDocumento.h"
#include "core/rules/ValorMonetario.h"
#include "core/sessao/Identidade.h"
#include "delivery/LayoutArquivoDeclaracao.h"
#include "platform/CausaFalha.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "platform/Win1252.h"
#include "transfer/CaixasArquivoContribuinte.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

// The taxpayer's rows (the identification line and H01) in a refusal.
const QString kContribuinte = QStringLiteral("o contribuinte");

// A stored value that is no finite number, as a refusal quotes it: a text
// in quotes, infinity by its name, a blob as such.
QString textoNaoNumero(const ErroCampoLinha& e) {
    if (e.estadoValor() == valor_armazenado::Estado::Ilegivel)
        return QLatin1Char('"') + win1252::textoParaMensagem(e.valor()) + QLatin1Char('"');
    return e.valor();
}

// A stored value as the line carries it: a text composed, so a letter
// stored as a base letter and a combining mark goes as the one character the
// code page has (the codec then puts it on one line, as every file writes a
// text).
QVariant valorEscrito(const QVariant& valor) {
    if (valor.typeId() != QMetaType::QString) return valor;
    return win1252::composto(*static_cast<const QString*>(valor.constData()));
}

// The taxpayer file's sections where the fields of the record `registro`
// ("ID", "H01" ...) stand: the documents' records 5 to 14 are the sections
// of the same number; its header records stand there in another order.
QList<int> secoesDoRegistro(const QString& registro) {
    if (registro == QLatin1String("ID")) return {0, 1, 4};
    if (registro == QLatin1String("H01")) return {1, 0};
    if (registro == QLatin1String("H03")) return {4};
    if (registro == QLatin1String("H04")) return {3};
    return {QStringView(registro).mid(1).toInt()};
}

// The control the user set the field `coluna` of the record `registro` in,
// as a sentence for a refusal (see OndeCorrigir); for a value computed from
// what the user types, where it is computed from (OndeRecalcular); "" for a
// field no control sets (a month's total).
QString ondeCorrigir(const QString& registro, const char* coluna,
                     const std::optional<ServicoDaNota>& servico = std::nullopt) {
    for (int secao : secoesDoRegistro(registro))
        if (const QString onde = OndeCorrigir(secao, QLatin1String(coluna), servico); !onde.isEmpty()) return onde;
    // A value the program computes from what the user types (an issued
    // invoice's ISS) is mended where it is computed from.
    for (int secao : secoesDoRegistro(registro))
        if (const QString onde = OndeRecalcular(secao, QLatin1String(coluna), servico); !onde.isEmpty()) return onde;
    return {};
}

// The field `coluna` of the record `registro` as a refusal names it: by the
// caption of its control, or by what it holds, never by its column.
QString nomeCampo(const QString& registro, const QString& coluna) {
    return NomeDoCampo(secoesDoRegistro(registro), coluna);
}

// A row's text that the file cannot carry (a database edited by hand, a byte
// an earlier import stored): the box names the declaration, the row and its
// record, the field, the character (by its code where it cannot be seen) and
// the stored text, and nothing is written in its place.
class ConferenciaTexto {
public:
    explicit ConferenciaTexto(QString declaracao) : m_declaracao(std::move(declaracao)) {}

    // The value as the line carries it, of a row named `quem` ("o
    // contribuinte"); throws when the written text has a character the file
    // cannot carry.
    QVariant operator()(const QVariant& valor, const char* coluna, const QString& registro, const QString& quem) const {
        if (valor.typeId() != QMetaType::QString) return valor;
        const QVariant escrito = valorEscrito(valor);
        const QString& t = *static_cast<const QString*>(escrito.constData());
        const qsizetype i = win1252::primeiroNaoRepresentavel(t);
        // The stored text as the line would carry it, on one line.
        if (i >= 0)
            recusar(TextoEmUmaLinha(valor.toString()), win1252::caractereEm(t, i), coluna, registro, quem,
                    ondeCorrigir(registro, coluna));
        return escrito;
    }

    // `onde` (each refusal of a field's value ends with it): the control
    // the user set the field in, as ondeCorrigir says it.
    [[noreturn]] void recusar(const QString& valor, const QString& caractere, const char* coluna,
                              const QString& registro, const QString& quem, const QString& onde) const {
        throw ErroArquivoDeclaracao(
            QStringLiteral("O arquivo da declaração %1 não pode ser gravado: %2 (registro %3) tem no campo %4 o "
                           "caractere %5, que o arquivo não pode gravar: \"%6\".")
                .arg(m_declaracao, quem, registro, nomeCampo(registro, QLatin1String(coluna)),
                     win1252::nomeCaractere(caractere),
                     win1252::textoParaMensagem(valor)),
            onde);
    }

    // A value of a row named `quem` that its field cannot carry: a number
    // wider than the field, a negative rate or document number a database
    // of an earlier version holds (the field has no place for the sign), a
    // document number with a fraction (written rounded, it would be another
    // number), a longer text, a value of another kind.
    [[noreturn]] void recusarCampo(const ErroCampoLinha& e, const QString& quem, const QString& onde) const {
        QString problema;
        switch (e.motivo()) {
        case ErroCampoLinha::Motivo::NaoCabe:
            problema = QStringLiteral("o valor \"%1\", que não cabe em %2 posições.").arg(e.valor()).arg(e.largura());
            break;
        case ErroCampoLinha::Motivo::TextoLongo:
            problema = QStringLiteral("o texto \"%1\", com mais de %2 caracteres.")
                           .arg(win1252::textoParaMensagem(TextoEmUmaLinha(e.valor())))
                           .arg(e.largura());
            break;
        case ErroCampoLinha::Motivo::ValorInvalido:
            problema = QStringLiteral("o valor \"%1\", que não é válido.").arg(win1252::textoParaMensagem(e.valor()));
            break;
        case ErroCampoLinha::Motivo::Negativo:
            problema = QStringLiteral("o valor \"%1\", que não pode ser negativo: o campo não tem lugar para um sinal.")
                           .arg(win1252::textoParaMensagem(e.valor()));
            break;
        case ErroCampoLinha::Motivo::NaoInteiro:
            problema = QStringLiteral("o número %1, que não é inteiro: o campo leva um número inteiro, e arredondado "
                                      "ele seria outro número.")
                           .arg(win1252::textoParaMensagem(e.valor()));
            break;
        case ErroCampoLinha::Motivo::NaoNumero:
            problema = QStringLiteral("o valor %1, que %2: o arquivo não pode declará-lo.")
                           .arg(textoNaoNumero(e), valor_armazenado::predicado(e.estadoValor()));
            break;
        }
        throw ErroArquivoDeclaracao(
            QStringLiteral("O arquivo da declaração %1 não pode ser gravado: %2 (registro %3) tem no campo %4 ")
                .arg(m_declaracao, quem, e.registro(), nomeCampo(e.registro(), e.coluna())) +
                problema,
            onde);
    }

    // A month's total of a row named `quem` that is no finite number: a sum
    // over a document or a compensation whose value is stored as none
    // (infinity). The box names the declaration, the total and what to mend.
    [[noreturn]] void recusarTotalNaoNumero(const ErroCampoLinha& e, const QString& quem) const {
        throw ErroArquivoDeclaracao(
            QStringLiteral("O arquivo da declaração %1 não pode ser gravado: %2 tem no campo %3 (registro %4) o valor "
                           "%5, que %6. Esse total é calculado a partir dos documentos e das compensações da "
                           "declaração: abra a declaração e corrija o valor, o ISS ou a alíquota guardados de forma "
                           "inválida (a verificação de pendências nomeia cada um e onde corrigi-lo).")
                .arg(m_declaracao, quem, nomeCampo(e.registro(), e.coluna()), e.registro(), textoNaoNumero(e),
                     valor_armazenado::predicado(e.estadoValor())));
    }

    // An amount of a row named `quem` wider than its field: a month's total
    // past what the file carries, left by documents stored before their
    // amounts were bounded. The box names the declaration, the value and
    // what to mend.
    [[noreturn]] void recusarValor(const ErroCampoLinha& e, const QString& quem, const QVariant& valor) const {
        const QString maximo = valor_monetario::textoMaximoNaLargura(e.largura());
        bool numero = false;
        const double v = valor.toDouble(&numero);
        throw ErroArquivoDeclaracao(
            QStringLiteral("O arquivo da declaração %1 não pode ser gravado: %2 tem no campo %3 (registro %4) o valor "
                           "%5, que não cabe em %6 posições (até %7). Abra a declaração e corrija o valor dos "
                           "documentos que levam esse total além do limite, ou exclua os que não pertencem a ela.")
                .arg(m_declaracao, quem, nomeCampo(e.registro(), e.coluna()), e.registro(),
                     numero ? valor_monetario::textoCaixa(arredondar(v, 2)) : e.valor())
                .arg(e.largura())
                .arg(maximo));
    }

    // More documents than one delivery file carries: a declaration goes
    // whole in one file, so nothing can be written for it.
    [[noreturn]] void recusarTamanho() const {
        throw ErroArquivoDeclaracao(
            QStringLiteral("O arquivo da declaração %1 não pode ser gravado: a declaração tem documentos demais para "
                           "um arquivo de entrega. Ela vai inteira num arquivo, que comporta no máximo 99.999 linhas, "
                           "e os seus documentos ocupariam mais que isso.")
                .arg(m_declaracao));
    }

private:
    QString m_declaracao;
};

// The index of a record's field by its column; -1 when it has none.
int indiceCampo(std::span<const ld::Campo> campos, const char* coluna) {
    for (std::size_t i = 0; i < campos.size(); ++i)
        if (qstrcmp(campos[i].coluna, coluna) == 0) return static_cast<int>(i);
    return -1;
}

// The row of a section for the user (QuemNaSecao); `valor(i)` answers the
// value of the i-th field.
template <class Valor>
QString quemNaSecao(int secao, Valor&& valor, std::span<const ld::Campo> campos) {
    return QuemNaSecao(secao, [&](const char* coluna) {
        const int i = indiceCampo(campos, coluna);
        return i < 0 ? QVariant() : QVariant(valor(i));
    });
}

// ondeCorrigir for the field `coluna` of a row of the section; `valor(i)`
// answers the value of the i-th field. An issued invoice of a declared
// service is mended in the service's windows.
template <class Valor>
QString ondeNaSecao(Database& db, const ld::Secao& s, const char* coluna, Valor&& valor) {
    std::optional<ServicoDaNota> servico;
    if (const int i = indiceCampo(s.campos, "sqServico"); s.numero == 10 && i >= 0)
        servico = ServicoDaNotaEmitida(db, valor(i));
    return ondeCorrigir(cabecalho(s.numero), coluna, servico);
}

// A detail line of the fields; `valor(i)` answers the value of the i-th.
template <class Valor>
QString linhaDetalhe(std::span<const ld::Campo> campos, int comprimento, const QString& onde, Valor&& valor) {
    QString texto;
    texto.reserve(comprimento);
    MontarLinhaDetalhe(texto, campos, onde, valor);
    return texto;
}

// An amount of a record's row (named `quem`) wider than its field is refused
// saying its value and limit; any other failure is left to the caller.
// So is an amount no control sets (a month's total) that is no finite number.
template <class Fonte>
void recusarValorLargo(const ErroCampoLinha& e, std::span<const ld::Campo> campos, const Fonte& fonte,
                       const ConferenciaTexto& conferir, const QString& quem) {
    const bool naoCabe = e.motivo() == ErroCampoLinha::Motivo::NaoCabe;
    if (!naoCabe && e.motivo() != ErroCampoLinha::Motivo::NaoNumero) return;
    const QByteArray coluna = e.coluna().toLatin1();
    const int i = indiceCampo(campos, coluna.constData());
    if (i < 0 || campos[static_cast<std::size_t>(i)].tipo != TipoCampo::Dinheiro) return;
    if (naoCabe) conferir.recusarValor(e, quem, fonte.value(e.coluna()));
    if (ondeCorrigir(e.registro(), coluna.constData()).isEmpty()) conferir.recusarTotalNaoNumero(e, quem);
}

// A value of a header record's row named `quem` (the identification line,
// the taxpayer, the declaration, the accountant) that its field cannot
// carry, of a field the user set in a control: refused as a document's row
// is, naming that control. Any other failure is left to the caller.
void recusarNoControle(const ErroCampoLinha& e, const ConferenciaTexto& conferir, const QString& quem) {
    const QByteArray coluna = e.coluna().toLatin1();
    if (const QString onde = ondeCorrigir(e.registro(), coluna.constData()); !onde.isEmpty())
        conferir.recusarCampo(e, quem, onde);
}

template <class Fonte>
QString linhaDeRegistro(std::span<const ld::Campo> campos, int comprimento, const QString& onde, const Fonte& fonte,
                        const ConferenciaTexto& conferir, const QString& quem) {
    try {
        return linhaDetalhe(campos, comprimento, onde, [&](int i) {
            const char* coluna = campos[static_cast<std::size_t>(i)].coluna;
            return conferir(fonte.value(QLatin1String(coluna)), coluna, onde, quem);
        });
    } catch (const ErroCampoLinha& e) {
        recusarValorLargo(e, campos, fonte, conferir, quem);
        recusarNoControle(e, conferir, quem);
        throw;
    }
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

// The count of professionals as the file declares it, in the identification
// line and in H14 alike: the stored count by its one verdict, as a whole
// number. The file judges every count before it writes a line (a count it
// cannot carry is refused there), so a value no verdict takes goes on as
// stored, for its field's check.
QVariant contagemDoArquivo(const QVariant& armazenada) {
    const auto c = contagem_profissionais::julgar(armazenada);
    return c.inteira() ? QVariant(c.valor) : armazenada;
}

// The same in a rehearsal, which goes on past a count the file refuses:
// the check names such a count by its own rule, so here it stands as 0.
QVariant contagemDoEnsaio(const QVariant& armazenada) {
    const auto c = contagem_profissionais::julgar(armazenada);
    return c.inteira() ? c.valor : 0;
}

// The count's field in H14.
constexpr int kCampoContagemH14 = [] {
    for (std::size_t i = 0; i < std::size(ld::kH14); ++i)
        if (std::string_view(ld::kH14[i].coluna) == "nuProfissionaisHabilitados") return static_cast<int>(i);
    return -1;
}();
static_assert(kCampoContagemH14 >= 0);
static_assert(ld::kH14[kCampoContagemH14].largura == contagem_profissionais::kAlgarismos);

// The counts the identification line carries, taken as the sections write
// their rows: the very rows of the file.
struct ContagensDocumentos {
    ContagemTipos emitidas, recebidas, subEmpreitadas;
    qint64 cupons = 0;
};

// Where the refusals of a composition go: in a rehearsal each is kept and
// the composition goes on; for the file itself the first one ends it. Every
// refusal reaches it the same way in both, so what the file refuses and what
// the rehearsal lists are one list by construction.
class Recusas {
public:
    explicit Recusas(std::vector<ErroArquivoDeclaracao>* ensaio) : m_ensaio(ensaio) {}
    bool ensaio() const { return m_ensaio != nullptr; }
    void receber(const ErroArquivoDeclaracao& e) const {
        if (!m_ensaio) throw e;
        m_ensaio->push_back(e);
    }

private:
    std::vector<ErroArquivoDeclaracao>* m_ensaio;
};

// A line composed: its text, or the refusal of one of its fields. A line
// the file writes as it is (a header, a count) is a text with no refusal.
struct LinhaComposta {
    LinhaComposta(QString t) : texto(std::move(t)) {}  // NOLINT: a fixed line is a line composed
    explicit LinhaComposta(ErroArquivoDeclaracao e) : recusa(std::move(e)) {}
    QString texto;
    std::optional<ErroArquivoDeclaracao> recusa;
};

// The line `compor` composes, with the refusal of its field checks returned
// in it rather than thrown past the composition.
template <class Compor>
LinhaComposta comporLinha(Compor&& compor) {
    try {
        return LinhaComposta(compor());
    } catch (const ErroArquivoDeclaracao& e) {
        return LinhaComposta(e);
    } catch (const ErroCampoLinha& e) {
        return LinhaComposta(ErroArquivoDeclaracao(e.texto(nomeCampo(e.registro(), e.coluna()))));
    }
}

class Escritor : public ArquivoSecoes {
public:
    // `recusas`: a rehearsal (ensaiar), where each refusal of a value is
    // kept and the file goes on, or the file itself, which the first refusal
    // ends.
    Escritor(Database& db, const ChaveDeclaracao& chave, LeiturasDocumentos& leituras, const QString& caminho,
             const ConferenciaTexto& conferir, const Recusas& recusas)
        : ArquivoSecoes(caminho), m_db(db), m_chave(chave), m_leituras(leituras), m_conferir(conferir),
          m_recusas(recusas) {
        if (m_recusas.ensaio()) ensaiar();
    }

    // The only way a line goes into the file: its refusal, if any, goes
    // where every refusal goes.
    void linha(const LinhaComposta& l) {
        if (l.recusa) m_recusas.receber(*l.recusa);
        else ArquivoSecoes::linha(l.texto);
    }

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
        m_secao = &s;
        // The record's name, made once: each field of each row names it.
        const QString registro = cabecalho(s.numero);
        try {
            // The count of professionals goes as the identification line
            // declares it; every other column as it stands.
            const bool profissionais = qstrcmp(s.tabela, "ProfissionaisHabilitados") == 0;
            const auto conferirLinha = [&](const RowView& row) {
                // A declared service that is gone is no value of a field:
                // a rehearsal leaves it to the check's own rules.
                if (servicos && row.int64(ultima) != 0 && !m_recusas.ensaio())
                    throw DbError(3021, QStringLiteral("No current record."));
                m_linhaAtual = &row;
                if (porTipo && colunaTipo >= 0) contarTipo(row, colunaTipo, *porTipo);
                if (cupons) ++m_contagens.cupons;
            };
            const QString selecao = selecaoSecao(s, leitura.filtro);
            // The file itself writes each column as it stands, read typed,
            // its first refusal ending the file: a field that passes costs
            // its read, its check and its digits.
            if (!m_recusas.ensaio() && !profissionais)
                EscreverSecaoRegistros(*this, m_db, selecao, leitura.valores, registro, s.campos, m_texto,
                                       conferirLinha);
            else
                EscreverSecaoRegistros(
                    *this, m_db, selecao, leitura.valores, registro, s.campos, m_texto, conferirLinha,
                    // A rehearsal judges each field itself, to go on past a refusal.
                    [&](const RowView&, int i) {
                        return m_recusas.ensaio() || (profissionais && i == kCampoContagemH14);
                    },
                    [&](QString& linha, const RowView& row, int i) {
                        const ld::Campo& c = s.campos[static_cast<std::size_t>(i)];
                        const bool contagem = profissionais && i == kCampoContagemH14;
                        if (!m_recusas.ensaio()) {
                            AcrescentarCampoLinha(linha, contagemDoArquivo(row.value(i)), c.tipo, c.largura, c.coluna,
                                                  registro);
                            return;
                        }
                        try {
                            if (contagem)
                                AcrescentarCampoLinha(linha, contagemDoEnsaio(row.value(i)), c.tipo, c.largura,
                                                      c.coluna, registro);
                            else
                                AcrescentarCampoLinha(linha, row, i, c.tipo, c.largura, c.coluna, registro);
                        } catch (const ErroCampoLinha& e) {
                            const auto valor = [&](int k) { return row.value(k); };
                            const LinhaComposta recusa = comporLinha([&]() -> QString {
                                m_conferir.recusarCampo(e, quemNaSecao(s.numero, valor, s.campos),
                                                        ondeNaSecao(m_db, s, c.coluna, valor));
                            });
                            if (recusa.recusa) m_recusas.receber(*recusa.recusa);
                            linha += QString(c.largura, QLatin1Char(' '));
                        }
                    });
        } catch (const ErroCampoLinha& e) {
            // The failure carries the row's values: the refusal names the row
            // and the control of the field.
            const QVariantList& valores = e.valoresDaLinha();
            if (valores.isEmpty()) throw;
            const auto valor = [&](int i) { return valores.value(i); };
            const QByteArray coluna = e.coluna().toLatin1();
            linha(comporLinha([&]() -> QString {
                m_conferir.recusarCampo(e, quemNaSecao(s.numero, valor, s.campos),
                                        ondeNaSecao(m_db, s, coluna.constData(), valor));
            }));
        }
        m_secao = nullptr;
        m_linhaAtual = nullptr;
    }

    const ContagensDocumentos& contagens() const { return m_contagens; }

protected:
    [[noreturn]] void falhar(const QString& texto) override { throw ErroArquivoDeclaracao(texto); }
    [[noreturn]] void excedido(const QString&) override { m_conferir.recusarTamanho(); }
    QString textoFalhaGravacao(const QString& motivo) const override {
        const QFileInfo info(caminho());
        return QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2 (%3).")
            .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), motivo);
    }

    // The pass that encodes a row's line found a character the line cannot
    // carry; only then is the row looked at again: the line is built again
    // from the row's values as a line carries them (valorEscrito), and a
    // character the code page lacks still there ends the file naming the row.
    // The lines outside the sections come already judged by the check.
    std::optional<QString> linhaRecusada(QStringView, qsizetype) override {
        if (!m_secao || !m_linhaAtual) return std::nullopt;
        const RowView& row = *m_linhaAtual;
        const QString registro = cabecalho(m_secao->numero);
        QString linha;
        try {
            MontarLinhaDetalhe(linha, m_secao->campos, registro, [&](int i) { return valorEscrito(row.value(i)); });
        } catch (const ErroCampoLinha&) {
            // A rehearsal has named that field already.
            if (!m_recusas.ensaio()) throw;
            return std::nullopt;
        }
        const qsizetype posicao = win1252::primeiroNaoRepresentavel(linha);
        if (posicao < 0) return linha;
        // The field the character stands in: positions count from 1, the "L" first.
        int i = 0;
        const auto valor = [&](int k) { return row.value(k); };
        for (const ld::Campo& c : m_secao->campos) {
            if (posicao + 1 >= c.posicao && posicao + 1 < c.posicao + c.largura) {
                const LinhaComposta recusa = comporLinha([&]() -> QString {
                    m_conferir.recusar(TextoEmUmaLinha(row.value(i).toString()), win1252::caractereEm(linha, posicao),
                                       c.coluna, registro, quemNaSecao(m_secao->numero, valor, m_secao->campos),
                                       ondeNaSecao(m_db, *m_secao, c.coluna, valor));
                });
                if (recusa.recusa) {
                    m_recusas.receber(*recusa.recusa);
                    return std::nullopt;
                }
            }
            ++i;
        }
        return std::nullopt;
    }

private:
    Database& m_db;
    const ChaveDeclaracao& m_chave;
    LeiturasDocumentos& m_leituras;
    const ConferenciaTexto& m_conferir;
    const Recusas& m_recusas;
    ContagensDocumentos m_contagens;
    QString m_texto;  // the line being built, its room kept from row to row
    // The section being written and the row whose line goes out: read only
    // when a line holds a character it cannot carry.
    const ld::Secao* m_secao = nullptr;
    const RowView* m_linhaAtual = nullptr;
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

ErroArquivoDeclaracao::ErroArquivoDeclaracao(const QString& texto, const QString& onde)
    : std::runtime_error((texto + onde).toStdString()), m_motivo(texto), m_onde(onde) {}

QString NomeArquivoDeclaracao(qint64 nuINMBase, int nuINMFilial, int nuINMDigito, int mmRef, int aaRef) {
    return QStringLiteral("%1%2%3_%4%5.kvo")
        .arg(nuINMBase, 6, 10, QLatin1Char('0'))
        .arg(nuINMFilial, 3, 10, QLatin1Char('0'))
        .arg(nuINMDigito, 2, 10, QLatin1Char('0'))
        .arg(mmRef, 2, 10, QLatin1Char('0'))
        .arg(aaRef);
}

namespace {

// The file of the declaration composed line by line. With `ensaio` it is a
// rehearsal: nothing is written, each value the file refuses goes there and
// the composition goes on (what the check names by rules of its own, a
// taxpayer or declaration missing, no activity, a count the file cannot
// carry, is left to those rules); without, the file is written and ended by
// the first refusal. Answers the file's path.
QString comporArquivo(Database& db, const ChaveDeclaracao& chave, int nuINMDigito, const QString& pasta,
                      const QDate& dataGravacao, const QString& versao, std::vector<ErroArquivoDeclaracao>* ensaio) {
    const Recusas recusas(ensaio);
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
    if (contribuinte.isEmpty() || declaracao.isEmpty()) {
        if (recusas.ensaio()) return {};
        throw DbError(3021, QStringLiteral("No current record."));
    }

    // The subcontract and production totals stand in the column of the
    // declaration's own service type.
    const QString tipoServico = win1252::maiusculas(declaracao.text(QStringLiteral("stTipoServicoPrestado")));
    const QVariant subEmpProd = declaracao.value(QStringLiteral("vlSubEmpProdTotal"));

    const Params docs = valoresDocumentos(chave);
    const QString f = QStringLiteral(" WHERE ") + kFiltroDocumentos;
    const QString qualDeclaracao = QStringLiteral("de %1/%2 da inscrição %3")
                                       .arg(mmRef, 2, 10, QLatin1Char('0'))
                                       .arg(aaRef)
                                       .arg(FormatarINM(k.nuINMBase, k.nuINMFilial, nuINMDigito));
    // Every count the file declares is judged before a line is written, as
    // every door judges it; the refusal names where it is mended.
    const Recordset profissionais = db.query(
        QStringLiteral("SELECT nuProfissionaisHabilitados FROM ProfissionaisHabilitados t") + f +
            QStringLiteral(" ORDER BY t.rowid"),
        docs);
    for (int i = 0; !recusas.ensaio() && i < profissionais.recordCount(); ++i) {
        const auto c = contagem_profissionais::julgar(profissionais.value(i, QStringLiteral("nuProfissionaisHabilitados")));
        if (c.inteira()) continue;
        throw ErroArquivoDeclaracao(
            QStringLiteral("O arquivo da declaração %1 não pode ser gravado: ").arg(qualDeclaracao) +
                contagem_profissionais::recusa(c),
            QLatin1Char(' ') + contagem_profissionais::comoCorrigir(c, tipoServico, mmRef, aaRef));
    }
    // No row is 0.
    const QVariant nuProfissionais =
        profissionais.isEmpty() ? QVariant(0)
        : recusas.ensaio() ? contagemDoEnsaio(profissionais.value(QStringLiteral("nuProfissionaisHabilitados")))
                  : contagemDoArquivo(profissionais.value(QStringLiteral("nuProfissionaisHabilitados")));
    const QVariant protocolo = declaracao.value(QStringLiteral("nuProtocolo"));

    const ConferenciaTexto conferir(qualDeclaracao);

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
        try {
            for (const ld::Campo& c : ld::kID)
                linha += CampoLinha(conferir(valores.value(QLatin1String(c.coluna)), c.coluna, id, kContribuinte),
                                    c.tipo, c.largura, c.coluna, id);
        } catch (const ErroCampoLinha& e) {
            recusarValorLargo(e, ld::kID, valores, conferir, QStringLiteral("a declaração"));
            // The taxpayer's values first, as the line takes them.
            recusarNoControle(e, conferir,
                              contribuinte.fieldIndex(e.coluna()) >= 0 ? kContribuinte : QStringLiteral("a declaração"));
            throw;
        }
        return linha + QStringLiteral("VR") + versao;
    };
    const LinhaComposta semContagens = comporLinha([&] { return identificacao({}); });

    const QString caminho =
        QDir(pasta).filePath(NomeArquivoDeclaracao(k.nuINMBase, k.nuINMFilial, nuINMDigito, mmRef, aaRef));
    Escritor escritor(db, chave, leituras, caminho, conferir, recusas);
    if (!recusas.ensaio()) escritor.abrir();
    const qint64 posicaoIdentificacao = escritor.posicao();
    escritor.linha(semContagens);
    escritor.linha(QStringLiteral("H0100001"));
    escritor.linha(comporLinha([&] {
        return linhaDeRegistro(ld::kH01, ld::kComprimentoH01, QStringLiteral("H01"), contribuinte, conferir,
                               kContribuinte);
    }));

    const Recordset atividades = db.query(
        QStringLiteral("SELECT cdAtividade, flAtividadePrincipal FROM AtividadeEconomicaContribuinte WHERE "
                       "nuINMBase = ? AND nuINMFilial = ? AND nuCNPJCPFBase = ? AND nuCNPJCPFFilial = ? ORDER BY rowid"),
        {k.nuINMBase, k.nuINMFilial, k.nuCNPJCPFBase, k.nuCNPJCPFFilial});
    if (atividades.isEmpty() && !recusas.ensaio()) throw SemAtividadeEconomica();
    escritor.linha(QStringLiteral("H02") + contagem(atividades.recordCount()));
    for (int i = 0; i < atividades.recordCount(); ++i) {
        const QString atividade =
            QStringLiteral("a atividade ") + atividades.value(i, QStringLiteral("cdAtividade")).toString();
        escritor.linha(comporLinha([&] {
            return linhaDetalhe(ld::kH02, ld::kComprimentoH02, QStringLiteral("H02"), [&](int c) {
                return conferir(atividades.value(i, QLatin1String(ld::kH02[c].coluna)), ld::kH02[c].coluna,
                                QStringLiteral("H02"), atividade);
            });
        }));
    }

    escritor.linha(QStringLiteral("H0300001"));
    escritor.linha(comporLinha([&] {
        return linhaDeRegistro(ld::kH03, ld::kComprimentoH03, QStringLiteral("H03"), declaracao, conferir,
                               QStringLiteral("a declaração"));
    }));

    const QVariant crcBase = declaracao.value(QStringLiteral("nuCRCBase"));
    const QVariant crcDigito = declaracao.value(QStringLiteral("nuCRCDigito"));
    if (ehNumerico(crcBase) && ehNumerico(crcDigito)) {
        const Recordset contador = db.query(
            QStringLiteral("SELECT * FROM Contador WHERE nuCRCBase = ? AND nuCRCDigito = ? AND sgUFCRC = ? "
                           "ORDER BY rowid LIMIT 1"),
            {crcBase, crcDigito, declaracao.value(QStringLiteral("sgUFCRC"))});
        if (!contador.isEmpty()) {
            escritor.linha(QStringLiteral("H0400001"));
            escritor.linha(comporLinha([&] {
                return linhaDeRegistro(
                    ld::kH04, ld::kComprimentoH04, QStringLiteral("H04"), contador, conferir,
                    QStringLiteral("o contador ") +
                        win1252::textoParaMensagem(contador.text(QStringLiteral("nmContador")).trimmed()));
            }));
        }
    }

    // Each section's refusals go where every refusal goes; only a file too
    // long for its counts ends a rehearsal.
    try {
        for (const ld::Secao& s : ld::kSecoes) escritor.secao(s);
    } catch (const ErroArquivoDeclaracao& e) {
        recusas.receber(e);
    }
    if (recusas.ensaio()) return caminho;
    // Every count field has a fixed width: the line keeps its length.
    escritor.reescrever(posicaoIdentificacao, identificacao(escritor.contagens()));
    escritor.concluir();
    leitura.commit();
    return caminho;
}

}  // namespace

QString EscreverArquivoDeclaracao(Database& db, const ChaveDeclaracao& chave, int nuINMDigito, const QString& pasta,
                                  const QDate& dataGravacao, const QString& versao) {
    return comporArquivo(db, chave, nuINMDigito, pasta, dataGravacao, versao, nullptr);
}

std::vector<ErroArquivoDeclaracao> RecusasArquivoDeclaracao(Database& db, const ChaveDeclaracao& chave,
                                                            int nuINMDigito) {
    std::vector<ErroArquivoDeclaracao> recusas;
    comporArquivo(db, chave, nuINMDigito, QString(), Servicos::relogio().hoje(), versaoPrograma(), &recusas);
    return recusas;
}

QString TextoMarcaNaoGravada(const QStringList& arquivos, const QString& causa) {
    QStringList nomes;
    for (const QString& a : arquivos) nomes << QDir::toNativeSeparators(a);
    const bool um = nomes.size() == 1;
    return (um ? QStringLiteral("O arquivo %1 foi gravado e está completo: pode ser enviado. Mas não foi possível "
                                "registrar no banco de dados que a declaração foi gravada (%2).")
               : QStringLiteral("Os arquivos %1 foram gravados e estão completos: podem ser enviados. Mas não foi "
                                "possível registrar no banco de dados que as declarações foram gravadas (%2)."))
               .arg(nomes.join(QStringLiteral(", ")), causa) +
           QStringLiteral(" Por isso o cadastro do contribuinte ainda deixa mudar o endereço, o e-mail, o telefone e "
                          "o fax. Para registrar a gravação, grave o arquivo novamente depois de resolver a causa.");
}

QString GravarArquivoDeclaracao(const ChaveDeclaracao& chave, int nuINMDigito, const QString& pasta,
                                QString* marcaNaoGravada) {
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
            msgBox(e.texto(nomeCampo(e.registro(), e.coluna())), Icone::Critico);
            return {};
        }
    }
    try {
        banco().execute(QStringLiteral("UPDATE Contribuinte SET flExisteDeclaracaoGravada = 'S' "
                                       "WHERE nuINMBase = ? AND nuINMFilial = ?"),
                        {chave.contribuinte.nuINMBase, chave.contribuinte.nuINMFilial});
    } catch (const DbError& e) {
        // The file is whole: only the mark is missing, and the user is told
        // that once, in its own words.
        const QString causa = causaFalhaBanco(e.last()) != CausaFalha::Desconhecida
                                  ? textoFalhaBanco(e.last())
                                  : QStringLiteral("erro %1 do banco de dados: %2").arg(e.number()).arg(e.last().description);
        if (marcaNaoGravada) {
            *marcaNaoGravada = causa;
        } else {
            WaitCursor::cursorNormal();
            msgBox(TextoMarcaNaoGravada({caminho}, causa), Icone::Exclamacao);
        }
    }
    return caminho;
}

}  // namespace kvo
