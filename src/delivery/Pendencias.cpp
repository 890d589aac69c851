/*
 * Runs one pending-items check of a declaration and hands back its rows and counts, in the list or
 * the counting form. executar loads the declaration, its taxpayer and the taxpayer's activities
 * into one VerificacaoPendencias, counts the documents in one pass per table, then applies the
 * rule groups in a fixed order, each appending to v.resultado. The counts must be taken before any
 * rule group runs, because the rules read them. temContribuinte must be set before the counts,
 * because valores() reads it for the taxpayer parameters. VerificacaoPendencias also builds the
 * shared declaration filter and its parameters.
 */
#include "delivery/Pendencias.h"

#include "core/db/BancoDados.h"
#include "core/rules/AliquotaEntrega.h"
#include "core/rules/TipoServicoPrestado.h"
#include "delivery/ArquivoDeclaracao.h"
#include "delivery/RegrasPendencias.h"
#include "platform/Messages.h"
#include "platform/WaitCursor.h"

namespace kvo {

namespace {

// The one body behind both forms; listar decides whether rows are kept and whether the
// missing-declaration box is shown.
ListaPendencias executar(const ChavePendencia& chave, bool listar) {
    VerificacaoPendencias v;
    v.chave = chave;
    v.listar = listar;

    Database& db = banco();
    // filtro with an empty alias yields bare column names; the four named parameters supply year,
    // month and registry number and branch.
    v.declaracao = db.query(QStringLiteral("SELECT * FROM Declaracao WHERE ") + VerificacaoPendencias::filtro({}),
                            NamedParams{{QStringLiteral("aa"), chave.aaRef},
                                        {QStringLiteral("mm"), chave.mmRef},
                                        {QStringLiteral("inm"), chave.nuINMBase},
                                        {QStringLiteral("filial"), chave.nuINMFilial}});
    // No declaration gives an empty result. The counting form reads 0 errors and 0 warnings from
    // it and so answers "OK" without a box.
    if (v.declaracao.isEmpty()) {
        if (listar) {
            WaitCursor::cursorNormal();
            msgBox(QStringLiteral("Não foi possível encontrar os dados da declaração."), Icone::Informacao);
        }
        return {};
    }
    // Positions on the first declaration row, which the later single-row reads such as
    // textoDeclaracao and valores() use.
    v.declaracao.moveFirst();
    v.contribuinte = db.query(QStringLiteral("SELECT * FROM Contribuinte WHERE nuINMBase = ? AND nuINMFilial = ?"),
                              {chave.nuINMBase, chave.nuINMFilial});
    // Gates the rules after regrasDocumentos and makes valores() pass Null for every taxpayer
    // parameter.
    v.temContribuinte = !v.contribuinte.isEmpty();
    v.atividades = db.query(QStringLiteral("SELECT cdAtividade, flAtividadePrincipal, nuCNPJCPFBase, nuCNPJCPFFilial "
                                           "FROM AtividadeEconomicaContribuinte WHERE nuINMBase = ? AND nuINMFilial = ?"),
                            {chave.nuINMBase, chave.nuINMFilial});
    // Must run after temContribuinte is set and before the rules, which only read v.contagens.
    contarDocumentos(v);

    // These four groups run even without a taxpayer, so regrasContribuinte's error is already
    // counted when the box below appears.
    regrasContribuinte(v);
    regrasContador(v);
    regrasResponsavel(v);
    regrasDocumentos(v);
    // The box is shown in both forms. The partial result it returns has at least one error, so the
    // counting form answers "    ERROS".
    if (!v.temContribuinte) {
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Não foi possível encontrar os dados do contribuinte."), Icone::Informacao);
        return v.resultado;
    }
    regrasAtividadesDocumentos(v);
    regrasTipoServico(v);
    regrasCompensacao(v);
    regrasArquivo(v);
    return v.resultado;
}

}  // namespace

// Builds the declaration key from the chosen taxpayer row plus the check's year and month. It then
// turns each refusal RecusasArquivoDeclaracao reports into an error row, followed by a row saying
// where to mend it when that text is not blank.
void regrasArquivo(VerificacaoPendencias& v) {
    // The taxpayer's row the delivery window writes the file of: the one of
    // the check's CNPJ/CPF, else the registry number's first.
    const Recordset& t = v.contribuinte;
    // Stays 0 when no row matches, so the first taxpayer row is used; with no rows at all, every
    // read is of row 0.
    int linha = 0;
    for (int i = 0; i < t.recordCount(); ++i)
        if (t.value(i, QStringLiteral("nuCNPJCPFBase")).toLongLong() == v.chave.nuCNPJCPFBase &&
            t.value(i, QStringLiteral("nuCNPJCPFFilial")).toInt() == v.chave.nuCNPJCPFFilial) {
            linha = i;
            break;
        }
    const auto inteiro = [&](const char* coluna) { return t.value(linha, QString::fromLatin1(coluna)).toLongLong(); };
    const ChaveDeclaracao chave{{inteiro("nuCNPJCPFBase"), static_cast<int>(inteiro("nuCNPJCPFFilial")),
                                 static_cast<int>(inteiro("nuCNPJCPFDigito")), inteiro("nuINMBase"),
                                 static_cast<int>(inteiro("nuINMFilial"))},
                                {v.chave.aaRef, v.chave.mmRef}};
    for (const ErroArquivoDeclaracao& r :
         RecusasArquivoDeclaracao(banco(), chave, static_cast<int>(inteiro("nuINMDigito")))) {
        v.erro(r.motivo());
        // Where it is mended: the window and the control, as the row after.
        if (const QString onde = r.onde().trimmed(); !onde.isEmpty()) v.continuacao(onde);
    }
}

ListaPendencias VerificarPendencias(const ChavePendencia& chave) { return executar(chave, true); }

ContagemPendencias ContarPendencias(const ChavePendencia& chave) {
    const ListaPendencias r = executar(chave, false);
    // Warnings only shape the summary; the error count is passed on as is.
    return {ResumoPendencias(r.erros, r.avisos), r.erros};
}

QString ResumoPendencias(int erros, int avisos) {
    // Errors outrank warnings: with 2 errors and 5 warnings the answer is "    ERROS". The leading
    // spaces are part of the text returned.
    if (erros > 0) return QStringLiteral("    ERROS");
    if (avisos > 0) return QStringLiteral("    AVISOS");
    return QStringLiteral("OK");
}

// --- the state of one check

void ContagensDocumentos::juntar(const Recordset& linha) {
    // An empty result leaves the counts unchanged. Otherwise each column of the first row is
    // stored under its alias; a SUM over no rows is Null, which toLongLong turns into 0.
    if (linha.isEmpty()) return;
    for (const QString& nome : linha.fieldNames()) m_valores.insert(nome, linha.value(0, nome).toLongLong());
}

// Only "ERRO" and "AVISO" are counted; "OK" and empty continuation statuses count nothing. Counts
// are kept in both forms, but rows only in the list form.
void VerificacaoPendencias::adicionar(const QString& status, const QString& mensagem) {
    if (status == QLatin1String("ERRO"))
        ++resultado.erros;
    else if (status == QLatin1String("AVISO"))
        ++resultado.avisos;
    if (listar) resultado.linhas.push_back({status, mensagem});
}

// Static, so a query can use it before the check's state exists. With alias "NFE" every column
// becomes "NFE.aaRef" and so on; an empty alias leaves them bare.
QString VerificacaoPendencias::filtro(const QString& alias) {
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1aaRef = :aa AND %1mmRef = :mm AND %1nuINMBase = :inm AND %1nuINMFilial = :filial").arg(p);
}

// One parameter set shared by every query of the check. The CNPJ/CPF parameters come from the
// declaration row, and the t-prefixed ones from the taxpayer row.
NamedParams VerificacaoPendencias::valores() const {
    NamedParams p{{QStringLiteral("aa"), chave.aaRef},
                  {QStringLiteral("mm"), chave.mmRef},
                  {QStringLiteral("inm"), chave.nuINMBase},
                  {QStringLiteral("filial"), chave.nuINMFilial},
                  {QStringLiteral("cnpjBase"), declaracao.value(QStringLiteral("nuCNPJCPFBase"))},
                  {QStringLiteral("cnpjFilial"), declaracao.value(QStringLiteral("nuCNPJCPFFilial"))},
                  {QStringLiteral("cnpjDigito"), declaracao.value(QStringLiteral("nuCNPJCPFDigito"))}};
    // The taxpayer row's own key (Null without the row).
    const auto contribuinteValor = [this](const char* campo) {
        // Without a taxpayer every t-prefixed parameter is Null.
        return temContribuinte ? contribuinte.value(QString::fromLatin1(campo)) : QVariant();
    };
    p.insert(QStringLiteral("tBase"), contribuinteValor("nuCNPJCPFBase"));
    p.insert(QStringLiteral("tFilial"), contribuinteValor("nuCNPJCPFFilial"));
    p.insert(QStringLiteral("tDigito"), contribuinteValor("nuCNPJCPFDigito"));
    p.insert(QStringLiteral("tInm"), contribuinteValor("nuINMBase"));
    p.insert(QStringLiteral("tInmFilial"), contribuinteValor("nuINMFilial"));
    return p;
}

QString VerificacaoPendencias::textoDeclaracao(const char* campo) const {
    return declaracao.text(QString::fromLatin1(campo));
}

// A flag of "S" alone is not enough; a uni-professional service type is never treated as an optant
// here.
bool VerificacaoPendencias::optanteSimples() const {
    return textoDeclaracao("flOpcaoSimplesNacional") == QLatin1String("S") &&
           tipoServico() != TipoServicoPrestado::Uniprofissional;
}

bool VerificacaoPendencias::naoOptanteSimples() const {
    // Delegates the test to aliquota_entrega::naoOptante, which receives the raw flag text and the
    // service type.
    return aliquota_entrega::naoOptante(textoDeclaracao("flOpcaoSimplesNacional"), tipoServico());
}

// A text prefix test on each code, so "84" matches any activity code whose text begins with 84.
bool VerificacaoPendencias::atividadeComeca(const QString& prefixo) const {
    for (int i = 0; i < atividades.recordCount(); ++i)
        if (atividades.value(i, QStringLiteral("cdAtividade")).toString().startsWith(prefixo)) return true;
    return false;
}

// An exact numeric match, unlike the prefix test of atividadeComeca.
bool VerificacaoPendencias::possuiAtividade(qint64 cdAtividade) const {
    for (int i = 0; i < atividades.recordCount(); ++i)
        if (atividades.value(i, QStringLiteral("cdAtividade")).toLongLong() == cdAtividade) return true;
    return false;
}

// Null, the empty text and text made only of spaces all count as blank; "  " is blank, " a" is
// not, and a tab counts as filled.
bool campoVazio(const QVariant& valor) {
    if (valor.isNull()) return true;
    const QString t = valor.toString();
    for (QChar c : t)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

}  // namespace kvo
