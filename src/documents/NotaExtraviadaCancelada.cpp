/*
 * Checks and writes the data of cancelled and lost issued invoices. ValidarDadosNota runs the
 * dialog's checks in order and shows the first failure through recusar. After that, faixaDigitada
 * turns a new lost range into a FaixaNotasExtraviadas for inserirNotasExtraviadas, while the
 * gravarDados functions update a stored note's reason columns and excluirNotaCancelada removes a
 * cancelled row. numeroNota and dataDigitada are the shared parsers of typed numbers and dates.
 */
#include "documents/NotaExtraviadaCancelada.h"

#include "core/rules/Documentos.h"
#include "core/rules/Serie.h"
#include "platform/Messages.h"

#include <stdexcept>

namespace kvo {

namespace {

// Shows the message and answers false, so each check can end with return recusar(...).
bool recusar(const QString& texto) {
    msgBox(texto, Icone::Informacao);
    return false;
}

bool vazio(const QString& t) { return t.trimmed().isEmpty(); }

// Only an empty text becomes Null; a text of blanks alone is kept as typed.
QVariant textoOuNulo(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

QVariant dataOuNula(const QString& t) {
    const QDate d = dataDigitada(t);
    return d.isValid() ? QVariant(d) : QVariant();
}

// List code 0 means nothing chosen and is stored as Null.
QVariant codigoOuNulo(int codigo) { return codigo == 0 ? QVariant() : QVariant(codigo); }

// The description as stored: quotes taken out, at most the column's width.
QString descricao(const QString& t) { return RetirarAspas(t); }

// The limit is applied in ValidarDadosNota to the text after its quotes are removed.
constexpr int kLarguraDescricao = 100;

QString numeroInvalido(const QString& campo) {
    return QStringLiteral("Campo %1 inválido. Informe um número inteiro de até 10 dígitos.").arg(campo);
}

// The checks of a typed date: empty, length, validity, month, year.
struct TextosData {
    QString obrigatorio, formato, invalida, mes, ano;
};

// The checks run in order and each stops at its own message: blank, a length other than 10 after
// trimming, no real date (for example "31/02/2024"), then month and year against the expected
// ones. The expected number is appended with a final period, as in "...igual a 3.".
bool validarData(const QString& texto, const TextosData& m, int mes, int ano) {
    if (vazio(texto)) return recusar(m.obrigatorio);
    if (texto.trimmed().size() != 10) return recusar(m.formato);
    const QDate d = dataDigitada(texto);
    if (!d.isValid()) return recusar(m.invalida);
    if (d.month() != mes) return recusar(m.mes + QString::number(mes) + QStringLiteral("."));
    if (d.year() != ano) return recusar(m.ano + QString::number(ano) + QStringLiteral("."));
    return true;
}

}  // namespace

void ChamadorNotaExtraviadaCancelada::limparNotaSubstituta() {
    FstNotaSubstituta = false;
    FcdTipoDocumento = 0;
    FnuNotaSubstituta = 0;
    FnuSerie.clear();
    FdtEmissao.clear();
    FnuSubSerie.clear();
}

std::optional<qint64> numeroNota(const QString& texto) {
    const QString t = texto.trimmed();
    // Accepts 1 to 10 characters, all digits, after trimming. "0000000012" gives 12, while "-7",
    // "1.5" or "12345678901" give nothing.
    if (t.isEmpty() || t.size() > 10) return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return t.toLongLong();
}

QDate dataDigitada(const QString& texto) {
    const QString t = texto.trimmed();
    // Exactly ten characters are needed after trimming, so "1/2/2024" is invalid even though it
    // names a date.
    if (t.size() != 10) return {};
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

bool ValidarDadosNota(const EntradaNotaExtraviadaCancelada& e, const ModoNotaExtraviadaCancelada& modo) {
    // A cancelled note without a substitute note skips straight to the justification checks.
    if (!modo.extraviada()) {
        if (e.notaSubstituta) {
            const TextosData textos{
                QStringLiteral("Campo Data de Emissão é de preenchimento obrigatório."),
                QStringLiteral("Campo Data de Cancelamento inválida. A Data de Cancelamento deve ter o formato "
                               "DD/MM/YYYY."),
                QStringLiteral("Data de Cancelamento inválida."),
                QStringLiteral("Mês da Data de Emissão deve ser igual a "),
                QStringLiteral("Ano da Data de Emissão deve ser igual a ")};
            // The emission date is checked against the stored note's month and year, not the
            // declaration's.
            if (!validarData(e.txtDtEmissao, textos, modo.mmRefNota, modo.aaRefNota)) return false;
            if (vazio(e.txtNotaSubstituta))
                return recusar(QStringLiteral("Campo Número é de preenchimento obrigatório."));
            // An untouched stored number is accepted as stored; only a typed one must pass
            // numeroNota.
            if (e.notaSubstitutaGuardada.isNull() && !numeroNota(e.txtNotaSubstituta))
                return recusar(numeroInvalido(QStringLiteral("Número")));
            if (vazio(e.txtSerie)) return recusar(QStringLiteral("Campo Série é de preenchimento obrigatório."));
            if (e.tipoDocumento == 0)
                return recusar(QStringLiteral("Campo Espécie de Documento é de preenchimento obrigatório."));
            if (!ValidarSerie(QString::number(e.tipoDocumento), e.txtSerie.trimmed(), e.txtSubSerie.trimmed(),
                              modo.aaRefNota))
                return false;
        }
    } else {
        const TextosData textos{
            QStringLiteral("Campo Data de Extravio é de preenchimento obrigatório."),
            QStringLiteral("Campo Data de Extravio inválida. A Data de extravio deve ter o formato DD/MM/YYYY."),
            QStringLiteral("Data de Extravio inválida."),
            QStringLiteral("Mês da Data de Extravio deve ser igual a "),
            QStringLiteral("Ano da Data de Extravio deve ser igual a ")};
        // A lost note's date must fall in the declaration's month and year.
        if (!validarData(e.txtDtExtravio, textos, modo.mes, modo.ano)) return false;
        if (vazio(e.txtSerieNFExtraviada))
            return recusar(QStringLiteral("Campo Série é de preenchimento obrigatório."));
        if (e.tipoDocumentoNFExtraviada == 0)
            return recusar(QStringLiteral("Campo Espécie de Documento é de preenchimento obrigatório."));
        if (!ValidarSerie(QString::number(e.tipoDocumentoNFExtraviada), e.txtSerieNFExtraviada.trimmed(),
                          e.txtSubSerieNFExtraviada.trimmed(), modo.ano))
            return false;
        if (vazio(e.txtNumeracaoInicial))
            return recusar(QStringLiteral("Campo Número Inicial é de preenchimento obrigatório."));
        if (vazio(e.txtNumeracaoFinal))
            return recusar(QStringLiteral("Campo Número Final é de preenchimento obrigatório."));
        // A stored lost note shows its own number in both boxes, which its
        // change keeps: only a range being entered is judged.
        if (!e.numeracaoGuardada) {
            const auto inicial = numeroNota(e.txtNumeracaoInicial);
            if (!inicial) return recusar(numeroInvalido(QStringLiteral("Número Inicial")));
            const auto final = numeroNota(e.txtNumeracaoFinal);
            if (!final) return recusar(numeroInvalido(QStringLiteral("Número Final")));
            // A range whose final number is below its initial one is refused. When a note is being
            // entered, the count final - inicial + 1 is also limited, so 1 to 1000 passes and 1 to
            // 1001 is refused.
            if (*final < *inicial) return recusar(QStringLiteral("Numeração inválida."));
            // Only a note being entered stores the range.
            if (modo.insercao && *final - *inicial + 1 > kMaximoNotasExtraviadas)
                return recusar(QStringLiteral("Numeração inválida. Informe no máximo 1.000 notas extraviadas de "
                                              "uma vez."));
        }
    }
    if (e.justificativa == 0)
        return recusar(QStringLiteral("Campo Justificativa é de preenchimento obrigatório."));
    // The other motive is required only when the chosen justification's text is exactly "Outros"
    // after trimming.
    if (e.textoJustificativa.trimmed() == QLatin1String("Outros") && vazio(e.txtOutroMotivo))
        return recusar(QStringLiteral("Campo Outro Motivo é de preenchimento obrigatório."));
    // The width counts the description after its quotes are removed, as it is stored.
    if (descricao(e.txtOutroMotivo).size() > kLarguraDescricao)
        return recusar(QStringLiteral("Campo Descrição deve ter no máximo 100 caracteres."));
    // The publication date is optional and is judged only for a lost note; a cancelled note's box
    // is not looked at.
    if (modo.extraviada() && !vazio(e.txtDtPublicacao) && !dataDigitada(e.txtDtPublicacao).isValid())
        return recusar(QStringLiteral("Data da Publicação inválida. A Data da Publicação deve ter o formato "
                                      "DD/MM/YYYY."));
    return true;
}

// Reads the boxes without judging them, so it relies on ValidarDadosNota having passed; a number
// that does not parse becomes 0 and a blank publication date stays invalid.
FaixaNotasExtraviadas faixaDigitada(const EntradaNotaExtraviadaCancelada& e) {
    FaixaNotasExtraviadas f;
    f.inicial = numeroNota(e.txtNumeracaoInicial).value_or(0);
    f.final = numeroNota(e.txtNumeracaoFinal).value_or(0);
    f.extravio = dataDigitada(e.txtDtExtravio);
    f.serie = e.txtSerieNFExtraviada;
    f.subSerie = e.txtSubSerieNFExtraviada;
    f.tipoDocumento = e.tipoDocumentoNFExtraviada;
    f.justificativa = e.justificativa;
    f.outroMotivo = descricao(e.txtOutroMotivo);
    f.publicacao = dataDigitada(e.txtDtPublicacao);
    f.ocorrencia = e.txtNuOcorrencia;
    return f;
}

int inserirNotasExtraviadas(Database& db, const ChaveDeclaracao& chave, const FaixaNotasExtraviadas& f,
                            const QString& situacao, const QVariant& sqServico) {
    // The bounds are checked again before any write, so a bad range throws without touching the
    // database; for example, 101 to 105 gives 5 rows.
    if (f.final < f.inicial || f.final - f.inicial + 1 > kMaximoNotasExtraviadas)
        throw std::invalid_argument("lost-note range out of bounds");
    // Each row stores value, ISS and rate as 0 and leaves the buyer and activity Null. Its 18
    // placeholders take the 5 per-number values, the 6 shared ones and the declaration key's 7.
    const QString sql = QStringLiteral(
        "INSERT INTO NotaFiscalEmitida (cdTipoDocumento, nuNotaFiscalEmit, cdSerieNFiscalEmit, "
        "cdSubSerieNFiscalEmit, dtEmissaoNFiscalEmit, vlServicoNFiscalEmit, vlISSNFiscalEmit, pcAliquotaISS, "
        "stSituacaoNotaFiscal, nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador, nuCNPJCPFDigitoTomador, cdAtividade, "
        "sqServico, sqMotivo, dsOutroMotivo, dtPublicacao, nuOcorrenciaRoubo, aaRef, mmRef, "
        "nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
        "VALUES (?, ?, ?, ?, ?, 0, 0, 0, ?, NULL, NULL, NULL, NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const Params fixos{situacao,
                       sqServico,
                       f.justificativa,
                       RetirarAspas(f.outroMotivo),
                       f.publicacao.isValid() ? QVariant(f.publicacao) : QVariant(),
                       f.ocorrencia};
    int inseridas = 0;
    // Every row goes in one transaction that is committed only after the last insert, which is
    // what makes the range all or none.
    Transaction t(db);
    for (qint64 n = f.inicial; n <= f.final; ++n) {
        // The note's number is bound as a double.
        Params p{f.tipoDocumento, static_cast<double>(n), f.serie, f.subSerie, f.extravio};
        db.execute(sql, p + fixos + chave.valores());
        ++inseridas;
    }
    t.commit();
    return inseridas;
}

void gravarDadosNotaExtraviada(Database& db, qint64 id, const EntradaNotaExtraviadaCancelada& e) {
    db.execute(QStringLiteral("UPDATE NotaFiscalEmitida SET sqMotivo = ?, dsOutroMotivo = ?, dtPublicacao = ?, "
                              "nuOcorrenciaRoubo = ? WHERE sqNotaFiscalEmit = ?"),
               {codigoOuNulo(e.justificativa), descricao(e.txtOutroMotivo), dataOuNula(e.txtDtPublicacao),
                e.txtNuOcorrencia, id});
}

void gravarDadosNotaCancelada(Database& db, qint64 id, const EntradaNotaExtraviadaCancelada& e,
                              qint64 sqServico) {
    const auto digitado = numeroNota(e.txtNotaSubstituta);
    // The order of choice is the untouched stored number as it is, then the typed digits as a
    // double, then Null when the box holds no valid number.
    const QVariant numero = !e.notaSubstitutaGuardada.isNull() ? e.notaSubstitutaGuardada
                            : digitado                          ? QVariant(static_cast<double>(*digitado))
                                                                : QVariant();
    // sqServico 0 is written as Null, and the publication and occurrence columns are always
    // cleared.
    db.execute(QStringLiteral("UPDATE NotaFiscalEmitida SET dtEmissaoNFSubstituta = ?, nuNotaFiscalSubstituta = ?, "
                              "cdSerieNFSubstituta = ?, cdSubSerieNFSubstituta = ?, "
                              "cdTipoDocumentoNotaSubstituta = ?, sqMotivo = ?, sqServico = ?, dsOutroMotivo = ?, "
                              "dtPublicacao = NULL, nuOcorrenciaRoubo = NULL WHERE sqNotaFiscalEmit = ?"),
               {dataOuNula(e.txtDtEmissao), numero,
                textoOuNulo(e.txtSerie), textoOuNulo(e.txtSubSerie), codigoOuNulo(e.tipoDocumento),
                codigoOuNulo(e.justificativa), sqServico == 0 ? QVariant() : QVariant(sqServico),
                descricao(e.txtOutroMotivo), id});
}

void excluirNotaCancelada(Database& db, qint64 id) {
    db.execute(QStringLiteral("DELETE FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?"), {id});
}

}  // namespace kvo
