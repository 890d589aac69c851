#include "import/CamposRegistro.h"

#include "core/rules/CodecCampo.h"
#include "core/rules/Documentos.h"
#include "platform/Win1252.h"

#include <QStringList>

namespace kvo::registro {

QString trecho(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }

QVariant ler(const QString& linha, TipoCampo tipo, int inicio, int largura) {
    return LerCampo(tipo, trecho(linha, inicio, largura));
}

QVariant maiusculo(const QVariant& v) { return ausente(v) ? v : QVariant(win1252::maiusculas(v.toString())); }

void recusarNegativo(const QVariant& valor, const QString& linha, const QString& codigo, const char* campo, int inicio,
                     int largura) {
    if (ausente(valor) || !(valor.toDouble() < 0)) return;
    throw Recusa{QStringLiteral("%1 - O campo %2 (posições %3 a %4) não pode ser negativo: \"%5\".")
                     .arg(codigo, QString::fromUtf8(campo))
                     .arg(inicio)
                     .arg(inicio + largura - 1)
                     .arg(trecho(linha, inicio, largura).trimmed())};
}

QString codigoDoTexto(const QString& texto) { return texto.trimmed().section(QLatin1Char(' '), 0, 0); }

bool somenteDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

bool inteiroDoCampo(const QString& campo, qint64& valor) {
    QString t = campo.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    if (!somenteDigitos(t) || t.size() > 17) return false;
    valor = t.toLongLong();
    if (negativo) valor = -valor;
    return true;
}

QDate dataDiaMesAno(const QString& texto, bool curta) {
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3 || partes[2].size() != 4) return {};
    for (const QString& p : partes)
        if (!somenteDigitos(p)) return {};
    const bool larguras = partes[0].size() == 2 && partes[1].size() == 2;
    const bool curtas = partes[0].size() <= 2 && partes[1].size() <= 2;
    if (!(larguras || (curta && curtas))) return {};
    return QDate(partes[2].toInt(), partes[1].toInt(), partes[0].toInt());
}

QDate dataDoTexto(const QString& texto) {
    const QDate d = dataDiaMesAno(texto, true);
    if (!d.isValid()) throw FalhaInesperada{};
    return d;
}

QVariant dataOuNulo(const QVariant& texto) {
    if (ausente(texto)) return {};
    return dataDoTexto(texto.toString());
}

Competencia competenciaDoTexto(const QString& textoData) {
    const QVariant mes = LerCampo(TipoCampo::Inteiro16, textoData.mid(3, 2));
    const QVariant ano = LerCampo(TipoCampo::Inteiro16, textoData.mid(6, 4));
    if (mes.isNull() || ano.isNull()) throw FalhaInesperada{};
    return {ano.toInt(), mes.toInt()};
}

bool barrasNoLugar(const QString& textoData) {
    return textoData.size() >= 6 && textoData.at(2) == QLatin1Char('/') && textoData.at(5) == QLatin1Char('/');
}

bool existe(Database& db, const QString& sql, const Params& valores) { return !db.scalar(sql, valores).isNull(); }

ResultadoDocumento verificarCPFCNPJ(const QString& linha, int base, int filial, int digito,
                                      const ChaveContribuinte& declarante) {
    if (ler(linha, TipoCampo::Inteiro16, filial, 4).toInt() == 0) {
        const QString cpf = trecho(linha, base, 9) + trecho(linha, digito, 2);
        // The check digits are computed on the characters themselves: any
        // other character than a digit there cannot be checked.
        if (!somenteDigitos(cpf)) throw FalhaInesperada{};
        return ValidarCPF(cpf) ? ResultadoDocumento::Valido : ResultadoDocumento::CPFInvalido;
    }
    const QString cnpj = trecho(linha, base + 1, 8) + trecho(linha, filial, 4) + trecho(linha, digito, 2);
    if (!ValidarCNPJ(cnpj)) return ResultadoDocumento::CNPJInvalido;
    if (cnpj == DigitosCPFCNPJ(declarante.nuCNPJCPFBase, declarante.nuCNPJCPFFilial, declarante.nuCNPJCPFDigito, false))
        return ResultadoDocumento::CNPJDoDeclarante;
    return ResultadoDocumento::Valido;
}

QString filtroTexto(const char* coluna, const QVariant& valor, Params& valores) {
    const QString c = QString::fromLatin1(coluna);
    if (ausente(valor) || valor.toString().isEmpty())
        return QStringLiteral(" AND (") + c + QStringLiteral(" IS NULL OR ") + c + QStringLiteral(" = '')");
    valores << valor;
    return QStringLiteral(" AND ") + c + QStringLiteral(" = ?");
}

bool executar(QString& mensagem, const std::function<bool(QString& aviso)>& corpo) {
    mensagem.clear();
    try {
        return corpo(mensagem);
    } catch (const Recusa& r) {
        mensagem = r.texto;
        return false;
    } catch (const FalhaInesperada&) {
        mensagem.clear();
        return false;
    }
}

}  // namespace kvo::registro
