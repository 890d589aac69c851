#include "core/rules/Serie.h"

#include "core/rules/Brancos.h"
#include "core/rules/TiposDocumento.h"
#include "platform/Messages.h"

namespace kvo {

namespace {

const QString M1 = QStringLiteral("Série inválida. Deve ter no máximo 1 caracter.");
const QString M2 = QStringLiteral("Série inválida. Deve ter no máximo 2 caracteres.");
const QString M3 = QStringLiteral("Série inválida. Deve iniciar com letra.");
const QString M4 = QStringLiteral("Série inválida. Deve terminar com numérico.");
const QString M5 = QStringLiteral("Série inválida para a Espécie de Documento.");
const QString M6 = QStringLiteral("Sub Série inválida para a série digitada.");
const QString M7 = QStringLiteral("A Série para Espécie de Documento Nota Fiscal Eletronica deverá ser Letra.");
const QString M8 = QStringLiteral("Série inválida.Deve ter no máximo 1 caracter.");
const QString M9 = QStringLiteral("Não Existe Sub Série para a Espécie de Documento : Nota Fiscal Eletrônica.");
const QString M10 = QStringLiteral("Sub Série inválida.Deve ter no máximo 1 caracter.");

// The first character, or a null character for the empty text.
QChar primeiro(const QString& s) { return s.isEmpty() ? QChar() : s.at(0); }

bool entre(QChar c, char de, char ate) {
    return !c.isNull() && c.unicode() >= static_cast<ushort>(de) && c.unicode() <= static_cast<ushort>(ate);
}
bool digito(QChar c) { return entre(c, '0', '9'); }
bool umDe(QChar c, const char* letras) {
    for (const char* p = letras; *p; ++p)
        if (c == QLatin1Char(*p)) return true;
    return false;
}

// The numeric value of the type text; a text that is no number counts as 0.
int valorTipo(const QString& tipo) {
    bool ok = false;
    const double v = semBrancosNasPontas(tipo).toDouble(&ok);
    return ok ? static_cast<int>(v) : 0;
}

}  // namespace

QStringList RegrasSerieQuebradas(const QString& tipo, const QString& serie, const QString& subSerie,
                                 int aaRef) {
    QStringList quebradas;
    const QString serieAparada = semBrancosNasPontas(serie);
    const QString subAparada = semBrancosNasPontas(subSerie);
    const bool subEmBranco = subAparada.isEmpty();
    const int numTipo = valorTipo(tipo);
    const bool tipo4ou5 = numTipo == 4 || numTipo == 5;
    const QChar inicial = primeiro(serie);

    // Sub-série of types 1 and 2: only a "U" série takes one, a lower-case letter.
    auto regraSubSerie = [&] {
        if (subEmBranco) return;
        if (!(inicial == QLatin1Char('U') && entre(primeiro(subSerie), 'a', 'z'))) quebradas << M6;
    };
    auto semSubSerie = [&] {
        if (!subEmBranco) quebradas << M6;
    };
    auto regraTipo = [&](const char* iniciais, bool subSerieU) {
        if (!umDe(inicial, iniciais)) {
            quebradas << M5;
            return;
        }
        if (subSerieU) regraSubSerie();
        else semSubSerie();
    };

    if (aaRef >= 2004) {
        if (serieAparada.size() > 2) quebradas << M2;
        if (!tipo4ou5 && serieAparada.size() == 2) {
            if (!entre(serieAparada.at(0), 'A', 'z')) quebradas << M3;
            if (!digito(serieAparada.at(1))) quebradas << M4;
        }
        if (tipo == QString::number(CodigoTipoDocumento::NotaPrestacao)) regraTipo("AU", true);
        else if (tipo == QString::number(CodigoTipoDocumento::NotaFatura)) regraTipo("DAU", true);
        else if (tipo == QString::number(CodigoTipoDocumento::NotaSimplificada)) regraTipo("AB", false);
        else if (tipo == QString::number(CodigoTipoDocumento::NotaEntrada) || tipo == QString::number(CodigoTipoDocumento::NotaConjugada)) semSubSerie();
        else if (tipo == QString::number(CodigoTipoDocumento::NotaAvulsa)) regraTipo("C", false);
        else if (tipo == QString::number(CodigoTipoDocumento::NotaEletronica)) {
            if (digito(primeiro(serieAparada))) {
                quebradas << M7;
            } else {
                if (serieAparada.size() > 1) quebradas << M8;
                if (!subEmBranco) quebradas << M9;
            }
        }
    } else {
        if (!tipo4ou5 && serieAparada.size() > 1) quebradas << M1;
        if (tipo4ou5 && serieAparada.size() > 2) quebradas << M2;
        if (tipo == QString::number(CodigoTipoDocumento::NotaPrestacao)) {
            if (!entre(inicial, 'A', 'Z')) quebradas << M5;
            else regraSubSerie();
        } else if (tipo == QString::number(CodigoTipoDocumento::NotaFatura)) regraTipo("DAU", true);
        else if (tipo == QString::number(CodigoTipoDocumento::NotaSimplificada)) regraTipo("AB", false);
        else if (tipo == QString::number(CodigoTipoDocumento::NotaEntrada) || tipo == QString::number(CodigoTipoDocumento::NotaConjugada)) semSubSerie();
        else if (tipo == QString::number(CodigoTipoDocumento::NotaAvulsa)) regraTipo("C", false);
    }
    if (subAparada.size() > 1) quebradas << M10;
    return quebradas;
}

bool ValidarSerie(const QString& tipo, const QString& serie, const QString& subSerie, int aaRef) {
    const QStringList quebradas = RegrasSerieQuebradas(tipo, serie, subSerie, aaRef);
    for (const QString& m : quebradas) msgBox(m, Icone::Critico);
    return quebradas.isEmpty();
}

QString MensagemSerieInvalida(const QString& tipo, const QString& serie, const QString& subSerie,
                              int aaRef) {
    const QStringList quebradas = RegrasSerieQuebradas(tipo, serie, subSerie, aaRef);
    return quebradas.isEmpty() ? QString() : quebradas.last();
}

}  // namespace kvo
