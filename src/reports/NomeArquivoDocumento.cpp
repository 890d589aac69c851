/*
 * Builds the names proposed for printed documents' PDF files. nomeArquivoDocumento joins the
 * title, the INM and the month, and each document kind appends what tells its documents apart,
 * read from its parameters, its record sets, the database or the receipts' text. Parts are trimmed
 * and blank ones dropped by juntar, so a missing value never leaves a stray " - ". Lists of
 * taxpayers, months or services pass through umOuVarios, which drops repeats and falls back to a
 * count once the list would pass 60 characters.
 */
#include "reports/NomeArquivoDocumento.h"

#include "core/rules/Documentos.h"
#include "core/rules/NumeroInteiro.h"
#include "core/rules/TextoMarcado.h"
#include "core/rules/TiposGuiaRecibo.h"
#include "reports/ComposicaoRelatorio.h"
#include "reports/ReciboRetencao.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace kvo {

namespace {

// A list longer than this, in characters, is named by its count.
constexpr qsizetype kMaximoLista = 60;
// A description in a name keeps at most this many characters.
constexpr qsizetype kMaximoDescricao = 40;

// The year is padded to four digits: (3, 2005) gives "03-2005".
QString mesAno(int mes, int ano) {
    return QStringLiteral("%1-%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano, 4, 10, QLatin1Char('0'));
}

// For {"Recibo", "", " INM 1 "} the result is "Recibo - INM 1".
QString juntar(const QStringList& partes) {
    QStringList cheias;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty()) cheias << p.trimmed();
    return cheias.join(QStringLiteral(" - "));
}

// One item after its label; several after the label for several while
// they stay short ("INM 12345600147, 65432100123"), else their count and
// the word for several ("5 contribuintes"). Nothing for no item.
QString umOuVarios(QStringList itens, const QString& rotuloUm, const QString& rotuloVarios, const QString& varios) {
    // Repeats are dropped keeping the first occurrence, so each item is named once in its first
    // order.
    itens.removeDuplicates();
    if (itens.isEmpty()) return {};
    if (itens.size() == 1) return rotuloUm + itens.first();
    const QString lista = rotuloVarios + itens.join(QStringLiteral(", "));
    // The label is counted in the 60 characters, so with "Serviços " the items themselves get 51.
    if (lista.size() <= kMaximoLista) return lista;
    return QStringLiteral("%1 %2").arg(itens.size()).arg(varios);
}

// Whitespace runs collapse to one space before the 40-character cut, and a space left at the cut
// end is trimmed.
QString descricaoCurta(const QString& descricao) { return descricao.simplified().left(kMaximoDescricao).trimmed(); }

// A document number as stored (a Double): whole numbers without decimals.
QString numeroDocumento(const QVariant& v) { return numero_inteiro::texto(v); }

QString servico(Database& db, const QVariant& sqServico) {
    if (sqServico.isNull()) return {};
    const QString ds = descricaoCurta(
        db.scalar(QStringLiteral("SELECT dsServico FROM ServicoPrestado WHERE sqServico = ?"), {sqServico})
            .toString());
    // A blank or missing description falls back to the service number, as "Serviço 12".
    return QStringLiteral("Serviço ") + (ds.isEmpty() ? numeroDocumento(sqServico) : ds);
}

QString prestador(const DocumentoRetido& d) {
    // A branch of 0 marks the provider as a person, so the digits are written as a CPF.
    const bool cpf = d.cnpjFilial == 0;
    return (cpf ? QStringLiteral("Prestador CPF ") : QStringLiteral("Prestador CNPJ ")) +
           DigitosCPFCNPJ(d.cnpjBase, d.cnpjFilial, d.cnpjDigito, cpf);
}

QString nota(const DocumentoRetido& d) {
    QStringList t;
    // An empty number text is left out; with no number, series or sub-series there is no "Nota"
    // part.
    if (const QString numero = numeroDocumento(d.numero); !numero.isEmpty()) t << numero;
    if (!d.serie.isEmpty()) t << QStringLiteral("Série ") + d.serie;
    if (!d.subSerie.isEmpty()) t << QStringLiteral("Sub-Série ") + d.subSerie;
    return t.isEmpty() ? QString() : QStringLiteral("Nota ") + t.join(QLatin1Char(' '));
}

}  // namespace

QString nomeArquivoDocumento(const QString& titulo, qint64 inmBase, int inmFilial, int inmDigito, int mes, int ano) {
    // A month outside 1 to 12 or a year of 0 drops only the month; an INM base of 0 or less drops
    // only the INM.
    return juntar({titulo, inmBase > 0 ? QStringLiteral("INM ") + DigitosINM(inmBase, inmFilial, inmDigito) : QString(),
                   mes >= 1 && mes <= 12 && ano > 0 ? mesAno(mes, ano) : QString()});
}

QString nomeArquivoRelatorio(const QString& nmRelatorio, const FiltroRelatorio& f) {
    return nomeArquivoDocumento(tituloRelatorio(nmRelatorio), f.nuINMBase, f.nuINMFilial, f.nuINMDigito, f.mmRef,
                                f.aaRef);
}

QString nomeArquivoConsolidado(const QString& nmRelatorio, const FiltroRelatorio& filtro, const Recordset& servicos) {
    QStringList descricoes;
    // Without a dsServico column no services are named and the name is just the report's.
    const bool temDescricao = servicos.fieldIndex(QStringLiteral("dsServico")) >= 0;
    for (int i = 0; temDescricao && i < servicos.recordCount(); ++i)
        descricoes << descricaoCurta(servicos.value(i, QStringLiteral("dsServico")).toString());
    return juntar({nomeArquivoRelatorio(nmRelatorio, filtro),
                   umOuVarios(descricoes, QStringLiteral("Serviço "), QStringLiteral("Serviços "),
                              QStringLiteral("serviços"))});
}

QString nomeArquivoDAM(const ParametrosDAM& p, int inmDigito) {
    const QString titulo = p.tpDAM == TipoDAM::Proprio ? QStringLiteral("DAM - ISS Declarado")
                                                         : QStringLiteral("DAM - ISS Substituto Tributário");
    return nomeArquivoDocumento(titulo, p.nuINMBase, p.nuINMFilial, inmDigito, p.nuMes, p.nuAno);
}

QString nomeArquivoReciboRetencao(Database& db, bool agrupado, const Recordset& contribuinte,
                                  const Recordset& documentos, const QString& PstrNmTabela) {
    // An empty record set reads 0 for every field, which drops the INM and month parts.
    const auto inteiro = [](const Recordset& rs, const char* campo) {
        return rs.isEmpty() ? 0 : rs.value(QString::fromLatin1(campo)).toLongLong();
    };
    const QString base = nomeArquivoDocumento(
        agrupado ? QStringLiteral("Recibo de Retenção Agrupado") : QStringLiteral("Recibo de Retenção"),
        inteiro(contribuinte, "nuINMBase"), int(inteiro(contribuinte, "nuINMFilial")),
        int(inteiro(contribuinte, "nuINMDigito")), int(inteiro(documentos, "mmRef")),
        int(inteiro(documentos, "aaRef")));
    // With documents, only their current row is read, for the service, the provider and, unless
    // grouped, the note.
    if (documentos.isEmpty()) return base;
    const DocumentoRetido d = LerDocumentoRetido(documentos, PstrNmTabela);
    return juntar({base, servico(db, d.sqServico), prestador(d), agrupado ? QString() : nota(d)});
}

QString nomeArquivoReciboEntrega(const QStringList& recibos) {
    static const QRegularExpression naoDigitos(QStringLiteral("\\D"));
    QStringList inms, meses;
    for (const QString& recibo : recibos) {
        QString tag = QStringLiteral("inm");
        // Non-digits are stripped, so "123.456/001-47" becomes "12345600147"; any other count of
        // digits leaves the taxpayer out.
        const QString inm = ValorTagXML(tag, recibo).remove(naoDigitos);
        if (inm.size() == 11) inms << inm;
        tag = QStringLiteral("ref");
        // "03/2005" becomes "01/03/2005", then "03-2005"; a missing or malformed tag gives an
        // invalid date and no month.
        const QDate mes =
            QDate::fromString(QStringLiteral("01/") + ValorTagXML(tag, recibo).trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (mes.isValid()) meses << mesAno(mes.month(), mes.year());
    }
    // Months have no label: one alone shows as "03-2005", several as "03-2005, 04-2005" or "N
    // meses".
    return juntar({QStringLiteral("Recibo de Entrega"),
                   umOuVarios(inms, QStringLiteral("INM "), QStringLiteral("INM "), QStringLiteral("contribuintes")),
                   umOuVarios(meses, {}, {}, QStringLiteral("meses"))});
}

}  // namespace kvo
