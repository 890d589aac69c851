#include "transfer/ConferenciaCamposContribuinte.h"

#include "core/rules/ValorMonetario.h"
#include "platform/Win1252.h"
#include "transfer/DominiosArquivoContribuinte.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <span>

namespace kvo {

namespace {

namespace lc = layout_contribuinte;

bool ehBranco(QChar c) { return c == QLatin1Char(' '); }
bool ehAlgarismo(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool algarismos(QStringView t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (!ehAlgarismo(c)) return false;
    return true;
}

int numero(QStringView t) { return t.toString().toInt(); }

// "DD/MM/AAAA" of a real date.
bool data(QStringView t) {
    if (t.size() != 10 || t[2] != QLatin1Char('/') || t[5] != QLatin1Char('/')) return false;
    if (!algarismos(t.mid(0, 2)) || !algarismos(t.mid(3, 2)) || !algarismos(t.mid(6, 4))) return false;
    return QDate::isValid(numero(t.mid(6, 4)), numero(t.mid(3, 2)), numero(t.mid(0, 2)));
}

// "DD/MM/AAAA HH:MM:SS" of a real date and time.
bool dataHora(QStringView t) {
    if (t.size() != 19 || !data(t.first(10)) || t[10] != QLatin1Char(' ')) return false;
    const QStringView h = t.mid(11);
    if (h[2] != QLatin1Char(':') || h[5] != QLatin1Char(':')) return false;
    if (!algarismos(h.mid(0, 2)) || !algarismos(h.mid(3, 2)) || !algarismos(h.mid(6, 2))) return false;
    return numero(h.mid(0, 2)) < 24 && numero(h.mid(3, 2)) < 60 && numero(h.mid(6, 2)) < 60;
}

// A number written with a sign where its field takes none: blanks, "-" and
// digits.
bool semSinal(QStringView t) {
    while (!t.isEmpty() && ehBranco(t.front())) t = t.mid(1);
    return t.size() > 1 && t.front() == QLatin1Char('-') && algarismos(t.mid(1));
}

// Whether an amount field's centavos ("-" and digits, or digits) are an
// amount the program holds exactly: a wider one would be stored as another
// figure.
bool valorGuardado(QStringView t) {
    const bool negativo = t.front() == QLatin1Char('-');
    const qint64 c = t.mid(negativo ? 1 : 0).toString().toLongLong();
    const auto lido = valor_monetario::centavos(static_cast<double>(c) / 100.0);
    return lido && *lido == c;
}

bool mes(QStringView t) { return numero(t) >= 1 && numero(t) <= 12; }
bool ano(QStringView t) { return t.size() == 4 && numero(t) >= 1000; }

// "S ou N", "SG, CC, PP ou SU".
QString lista(std::span<const Codigo> codigos) {
    QStringList l;
    for (const Codigo c : codigos) l << QString(c);
    const QString ultimo = l.takeLast();
    return l.isEmpty() ? ultimo : l.join(QStringLiteral(", ")) + QStringLiteral(" ou ") + ultimo;
}

bool naLista(QStringView t, std::span<const Codigo> codigos) {
    return codigoEm(t, codigos);
}

// What is wrong with a field that is not blank, or an empty text when
// nothing is. `t` is the field's whole text.
QString problemaValor(QStringView t, const lc::Campo& c, const lc::Dominio& d) {
    const TipoCampo tipo = c.tipo;
    const int largura = c.largura;
    if (tipo == TipoCampo::Texto) {
        // Right-aligned: a text ends in the field's last position.
        if (ehBranco(t.back())) return QStringLiteral("o texto deve estar alinhado à direita, sem brancos no fim");
        QStringView v = t;
        while (ehBranco(v.front())) v = v.mid(1);
        // The file is Windows-1252: a character it lacks would travel as "?".
        if (const QString c = win1252::primeiroCaractereNaoRepresentavel(v); !c.isEmpty())
            return QStringLiteral("o caractere %1 não existe no código do arquivo (Windows-1252)")
                .arg(win1252::nomeCaractere(c));
        switch (d.restricao) {
        case lc::Restricao::Codigo:
            if (!naLista(v, d.codigos)) return QStringLiteral("deve ser ") + lista(d.codigos);
            return {};
        case lc::Restricao::CEP:
            // As the box stores it: its digits, also of a CEP typed in part.
            if (!algarismos(v)) return QStringLiteral("um CEP tem só algarismos");
            return {};
        case lc::Restricao::Algarismos:
            if (!algarismos(v)) return QStringLiteral("deve ter só algarismos");
            return {};
        default: return {};
        }
    }
    if (tipo == TipoCampo::Data) return data(t) ? QString() : QStringLiteral("não é uma data DD/MM/AAAA");
    if (tipo == TipoCampo::DataHora)
        return dataHora(t) ? QString() : QStringLiteral("não é uma data e hora DD/MM/AAAA HH:MM:SS");
    // Numbers: digits over the whole width; an amount, and a number or rate
    // that may be negative, "-" and one digit fewer.
    const bool comSinal = tipo == TipoCampo::Dinheiro || d.restricao == lc::Restricao::ComSinal;
    const bool negativo = comSinal && t.front() == QLatin1Char('-');
    if (!algarismos(negativo ? t.mid(1) : t)) {
        if (!comSinal && semSinal(t)) return QStringLiteral("não pode ser negativo: o campo não tem sinal");
        if (d.restricao == lc::Restricao::CEP) return QStringLiteral("um CEP tem 8 algarismos");
        if (comSinal)
            return QStringLiteral("deve ter %1 algarismos, ou o sinal \"-\" e %2 algarismos").arg(largura).arg(largura - 1);
        return QStringLiteral("deve ter %1 algarismos").arg(largura);
    }
    if (tipo == TipoCampo::Dinheiro && !valorGuardado(t))
        return QStringLiteral("passa de %1, o maior valor que o programa guarda ao centavo")
            .arg(QStringLiteral("9.999.999.999.999,99"));
    switch (d.restricao) {
    case lc::Restricao::Ano:
        if (!ano(t)) return QStringLiteral("não é um ano de quatro algarismos");
        return {};
    case lc::Restricao::Mes:
        if (!mes(t)) return QStringLiteral("não é um mês de 01 a 12");
        return {};
    case lc::Restricao::Competencia:
        if (!mes(t.first(2)) || !ano(t.mid(2))) return QStringLiteral("não é uma competência MMAAAA");
        return {};
    default: return {};
    }
}

// The first field of the line that does not hold what it may.
std::optional<ProblemaCampo> problemaCampos(const QString& linha, std::span<const lc::Campo> campos,
                                            std::span<const lc::Dominio> dominios) {
    for (std::size_t i = 0; i < campos.size(); ++i) {
        const lc::Campo& c = campos[i];
        const lc::Dominio& d = dominios[i];
        const QStringView t = QStringView(linha).mid(c.posicao - 1, c.largura);
        if (std::all_of(t.begin(), t.end(), ehBranco)) {
            if (d.obrigatorio) return ProblemaCampo{QLatin1String(c.coluna), {}, {}, true};
            continue;
        }
        QString problema = problemaValor(t, c, d);
        if (problema.isEmpty()) continue;
        // The field as it stands, without the blanks that pad it on the left.
        QStringView valor = t;
        while (ehBranco(valor.front())) valor = valor.mid(1);
        return ProblemaCampo{QLatin1String(c.coluna), win1252::textoParaMensagem(valor), std::move(problema)};
    }
    return std::nullopt;
}

QString ondeNaSecao(int numero) { return QStringLiteral("da seção H%1").arg(numero, 2, 10, QLatin1Char('0')); }

}  // namespace

QString ProblemaCampo::texto(const QString& onde) const {
    const QString campo = QStringLiteral("campo %1 %2").arg(coluna, onde);
    if (emBranco) return campo + QStringLiteral(" em branco: o campo é obrigatório");
    return campo + QStringLiteral(" com \"") + valor + QStringLiteral("\": ") + motivo;
}

std::optional<ProblemaCampo> ProblemaIdentificacaoContribuinte(const QString& linha) {
    return problemaCampos(linha, lc::kIdentificacao, lc::kDominiosIdentificacao);
}

std::optional<ProblemaCampo> ProblemaRegistroContribuinte(const QString& linha, int numero) {
    const lc::Secao& s = lc::secao(numero);
    const std::span<const lc::Campo> campos = lc::camposDaLinha(s, linha.size());
    return problemaCampos(linha, campos, lc::dominios(numero).first(campos.size()));
}

std::optional<QString> ProblemaCamposIdentificacao(const QString& linha) {
    if (const auto p = ProblemaIdentificacaoContribuinte(linha)) return p->texto(QStringLiteral("da identificação"));
    return std::nullopt;
}

std::optional<QString> ProblemaCamposRegistro(const QString& linha, int numero) {
    if (const auto p = ProblemaRegistroContribuinte(linha, numero)) return p->texto(ondeNaSecao(numero));
    return std::nullopt;
}

}  // namespace kvo
