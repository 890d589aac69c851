#include "core/rules/Datas.h"

#include "core/db/BancoDados.h"
#include "platform/Services.h"

namespace kvo {

namespace {

// The number a typed part starts with: blanks are skipped, then the digits
// up to the first other character (0 when none), so "5a" reads as 5.
int lerParte(const QString& parte) {
    int valor = 0;
    for (QChar c : parte) {
        if (c == QLatin1Char(' ')) continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        valor = valor * 10 + (c.unicode() - '0');
    }
    return valor;
}

bool ehFeriado(const QDate& dia) {
    // A holiday may have been stored with a time of day: the whole day counts.
    return !banco()
                .query(QStringLiteral("SELECT 1 FROM Feriado WHERE dtFeriado >= ? AND dtFeriado < ?"),
                       {dia, dia.addDays(1)})
                .isEmpty();
}

bool ehDiaUtil(const QDate& dia) {
    const int semana = dia.dayOfWeek();
    if (semana == Qt::Saturday || semana == Qt::Sunday) return false;
    return !ehFeriado(dia);
}

QDate diaUtil(QDate dia, int passo) {
    if (!dia.isValid()) return dia;
    while (!ehDiaUtil(dia)) dia = dia.addDays(passo);
    return dia;
}

}  // namespace

bool ValidarData(const QString& texto) {
    if (texto.size() != 10) return false;
    const int dia = lerParte(texto.mid(0, 2));
    const int mes = lerParte(texto.mid(3, 2));
    const int ano = lerParte(texto.mid(6, 4));
    int ultimo = 0;
    switch (mes) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        ultimo = 31;
        break;
    case 4: case 6: case 9: case 11:
        ultimo = 30;
        break;
    case 2: {
        // Gregorian leap years: a century year only when divisible by 400,
        // so 29/02/1900 is no date.
        const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
        ultimo = bissexto ? 29 : 28;
        break;
    }
    default:
        return false;
    }
    return dia >= 1 && dia <= ultimo;
}

QDate UltimoDiaMes(int mes, int ano) {
    return QDate(ano, 1, 1).addMonths(mes).addDays(-1);
}

QDate ProximoDiaUtil(const QDate& data) { return diaUtil(data, 1); }

QDate DiaUtilAnterior(const QDate& data) { return diaUtil(data, -1); }

QDateTime ProximoTsCriacao() {
    const QDateTime agora = Servicos::relogio().agora();
    const QDate hoje = agora.date();
    const QTime hora = agora.time();
    const QDateTime instante(hoje, QTime(hora.hour(), hora.minute(), hora.second()));
    if (hora.hour() == 0 && hora.minute() == 0 && hora.second() == 0) {
        const QVariant ultimo = banco().scalar(
            QStringLiteral("SELECT max(tsCriacao) FROM ServicoPrestado WHERE tsCriacao >= ? AND tsCriacao < ?"),
            {hoje, hoje.addDays(1)});
        if (!ultimo.isNull()) return Database::toDateTime(ultimo).addSecs(1);
    }
    return instante;
}

}  // namespace kvo
