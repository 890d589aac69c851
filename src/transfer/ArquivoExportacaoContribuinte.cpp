#include "transfer/ArquivoExportacaoContribuinte.h"

#include "core/db/ErrosBanco.h"
#include "core/rules/ValorDeMaisCasas.h"
#include "core/rules/Aliquota.h"
#include "core/rules/AliquotaEntrega.h"
#include "core/rules/ArquivoSecoes.h"
#include "core/rules/Brancos.h"
#include "core/rules/CampoLinha.h"
#include "core/rules/CodecCampo.h"
#include "core/rules/ContagemProfissionais.h"
#include "core/rules/Documentos.h"
#include "core/rules/FaixasUniProfissional.h"
#include "core/rules/NumeroInteiro.h"
#include "core/rules/SecaoRegistros.h"
#include "core/rules/ValorMonetario.h"
#include "platform/ArquivoPrivado.h"
#include "platform/CausaFalha.h"
#include "platform/DestinoLink.h"
#include "platform/NomeGuardado.h"
#include "platform/SobrasTrabalho.h"
#include "platform/TravaPrograma.h"
#include "platform/Win1252.h"
#include "transfer/CaixasArquivoContribuinte.h"
#include "transfer/ConferenciaCamposContribuinte.h"
#include "transfer/ConferenciaImportacaoContribuinte.h"
#include "transfer/ConferenciaRepeticoesContribuinte.h"
#include "transfer/ConferenciaValoresContribuinte.h"
#include "transfer/DominiosArquivoContribuinte.h"
#include "transfer/IdentidadeExportacao.h"
#include "transfer/LayoutArquivoContribuinte.h"
#include "transfer/LayoutImportacaoContribuinte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <limits>
#include <map>
#include <memory>
#include <vector>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace kvo {

namespace lc = layout_contribuinte;

namespace {

QString numeroSecao(int numero) { return QLatin1Char('H') + PreencherZeros(numero, 2); }


// A value for a message: whole when short, its start otherwise.
QString valorMostrado(const QString& valor) {
    constexpr qsizetype kMaximo = 60;
    return valor.size() <= kMaximo ? valor : valor.left(kMaximo - 1) + QStringLiteral("…");
}

// The refusal of a value that cannot stand in its field: the value, the
// field, the row (`registro`, as registroDaLinha says it), why, and the box
// the user typed it in where a box did. `secao` is 0 for the
// identification line.
[[noreturn]] void recusarLargura(const ErroCampoLinha& e, int secao, const QString& registro,
                                 const LugarDaLinha& lugar = {}) {
    const QString campo = NomeDoCampo(secao, e.coluna(), lugar);
    QString texto;
    switch (e.motivo()) {
    case ErroCampoLinha::Motivo::TextoLongo:
        texto = QStringLiteral("O texto \"%1\" do campo %2 (%3) tem mais de %4 caracteres.")
                    .arg(valorMostrado(e.valor()), campo, registro)
                    .arg(e.largura());
        break;
    case ErroCampoLinha::Motivo::NaoCabe:
        texto = QStringLiteral("O valor \"%1\" do campo %2 (%3) não cabe em %4 posições.")
                    .arg(valorMostrado(e.valor()), campo, registro)
                    .arg(e.largura());
        break;
    case ErroCampoLinha::Motivo::ValorInvalido:
        texto = QStringLiteral("O valor \"%1\" do campo %2 (%3) não é válido.")
                    .arg(valorMostrado(e.valor()), campo, registro);
        break;
    case ErroCampoLinha::Motivo::Negativo:
        texto = QStringLiteral("O valor \"%1\" do campo %2 (%3) não pode ser negativo: o campo não tem sinal.")
                    .arg(valorMostrado(e.valor()), campo, registro);
        break;
    case ErroCampoLinha::Motivo::NaoNumero: {
        // Written as some number, it would arrive as a figure that the row
        // does not hold.
        const QString valor = e.estadoValor() == valor_armazenado::Estado::Ilegivel
                                  ? QLatin1Char('"') + valorMostrado(e.valor()) + QLatin1Char('"')
                                  : valorMostrado(e.valor());
        texto = QStringLiteral("O valor %1 do campo %2 (%3) %4, e o arquivo leva um número: escrito como outro "
                               "número, ele chegaria mudado ao outro computador.")
                    .arg(valor, campo, registro, valor_armazenado::predicado(e.estadoValor()));
        break;
    }
    case ErroCampoLinha::Motivo::NaoInteiro: {
        // Where the number was typed, it is typed again whole.
        const QString onde = OndeCorrigir(secao, e.coluna(), lugar);
        throw ErroExportacao(QStringLiteral("O número %1 do campo %2 (%3) não é inteiro, e o arquivo leva um número "
                                            "inteiro: arredondado, ele chegaria mudado ao outro computador.")
                                 .arg(valorMostrado(e.valor()), campo, registro) +
                             (onde.isEmpty() ? QString() : onde + QStringLiteral(" Digite-o de novo, como um número "
                                                                                 "inteiro.")));
    }
    }
    // A value the program computes (an issued invoice's ISS) is mended where
    // it is computed from.
    const QString onde = OndeCorrigir(secao, e.coluna(), lugar);
    throw ErroExportacao(texto + (onde.isEmpty() ? OndeRecalcular(secao, e.coluna(), lugar) : onde));
}

// The text of one field of the identification line, exactly `largura`
// bytes, or the failure that names the field.
QString campoIdentificacao(const QVariant& valor, TipoCampo tipo, int largura, const char* coluna) {
    try {
        return CampoLinha(valor, tipo, largura, coluna, QStringLiteral("IB"));
    } catch (const ErroCampoLinha& e) {
        recusarLargura(e, 0, QStringLiteral("registro IB"));
    }
}

// Whether the section's rows name a service that H05 may not carry.
bool nomeiaServico(const lc::Secao& s) {
    if (s.numero <= 5) return false;
    for (const lc::Campo& c : s.campos)
        if (QLatin1String(c.coluna) == QLatin1String("sqServico")) return true;
    return false;
}

// "SELECT t.col1, t.col2 ... FROM Tabela t" in the layout's field order. A
// service number is written only for a service that H05 carries, those of
// the taxpayer's declared services: a reader could not tell which service
// any other number means. Such a row takes the key's values first.
QString selecao(const lc::Secao& s) {
    QStringList colunas;
    for (const lc::Campo& c : s.campos) {
        if (s.numero > 5 && QLatin1String(c.coluna) == QLatin1String("sqServico"))
            colunas << QStringLiteral("CASE WHEN t.sqServico IN (SELECT v.sqServico FROM DeclaracaoServicoPrestado v "
                                      "WHERE ") +
                           ChaveContribuinte::filtro(QStringLiteral("v")) + QStringLiteral(") THEN t.sqServico END");
        else
            colunas << QStringLiteral("t.") + QLatin1String(c.coluna);
    }
    // A document's row number after its fields: its repeat is judged by it.
    if (const char* numero = ConferenciaRepeticoesContribuinte::colunaDoNumero(s.numero))
        colunas << QStringLiteral("t.") + QLatin1String(numero);
    return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           QLatin1String(s.tabela) + QStringLiteral(" t ");
}

// The competences (AAAAMM, both ends included) whose rows one file of a
// set carries: whole months, so that each file holds a month's declaration
// with every row filed under it.
struct Periodo {
    qint64 de = 0;
    qint64 ate = 0;
};

// A row's competence as the number AAAAMM; a row without one counts as
// before every month.
QString mesDe(const QString& alias) {
    return QStringLiteral("(coalesce(%1.aaRef, 0) * 100 + coalesce(%1.mmRef, 0))").arg(alias);
}

QString noPeriodo(const Periodo* periodo, const QString& alias) {
    return periodo ? QStringLiteral(" AND ") + mesDe(alias) + QStringLiteral(" BETWEEN ? AND ?") : QString();
}
Params valoresPeriodo(const Periodo* periodo) { return periodo ? Params{periodo->de, periodo->ate} : Params{}; }

// The rows of a section and their values: the taxpayer's whole key selects
// them (two taxpayers may share INM base and branch), and in a file of a
// set its period: the declarations and every row of their months, the
// accountants of those declarations, the services those rows name and the
// providers of their invoices.
struct ConsultaSecao {
    QString sql;
    Params valores;
};

// The services that a row of the period names (a declared service, a
// document, a coupon or a movement).
ConsultaSecao servicosDoPeriodo(const ChaveContribuinte& chave, const Periodo* periodo) {
    QStringList partes;
    Params valores;
    for (const lc::Secao& s : lc::kSecoes) {
        if (!nomeiaServico(s)) continue;
        partes << QStringLiteral("SELECT x.sqServico FROM ") + QLatin1String(s.tabela) + QStringLiteral(" x WHERE ") +
                      ChaveContribuinte::filtro(QStringLiteral("x")) + noPeriodo(periodo, QStringLiteral("x"));
        valores += chave.valores() + valoresPeriodo(periodo);
    }
    return {partes.join(QStringLiteral(" UNION ")), valores};
}

ConsultaSecao consulta(int numero, const ChaveContribuinte& chave, const Periodo* periodo) {
    const lc::Secao& s = lc::secao(numero);
    const Params k = chave.valores();
    const Params p = valoresPeriodo(periodo);
    const QString base = selecao(s);
    switch (numero) {
    case 3:
        return {base + QStringLiteral("WHERE EXISTS (SELECT 1 FROM Declaracao d WHERE d.nuCRCBase = t.nuCRCBase AND "
                                      "d.nuCRCDigito = t.nuCRCDigito AND d.sgUFCRC = t.sgUFCRC AND ") +
                    ChaveContribuinte::filtro(QStringLiteral("d")) + noPeriodo(periodo, QStringLiteral("d")) +
                    QStringLiteral(")"),
                k + p};
    case 5: {
        QString sql = base + QStringLiteral("WHERE t.sqServico IN (SELECT d.sqServico FROM DeclaracaoServicoPrestado d "
                                            "WHERE ") +
                      ChaveContribuinte::filtro(QStringLiteral("d")) + QStringLiteral(")");
        Params valores = k;
        if (periodo) {
            const ConsultaSecao nomeados = servicosDoPeriodo(chave, periodo);
            sql += QStringLiteral(" AND t.sqServico IN (") + nomeados.sql + QStringLiteral(")");
            valores += nomeados.valores;
        }
        return {sql + QStringLiteral(" ORDER BY t.sqServico"), valores};
    }
    case 15:
        return {base + QStringLiteral("WHERE EXISTS (SELECT 1 FROM NotaFiscalRecebida r WHERE ") +
                    ChaveContribuinte::filtro(QStringLiteral("r")) + noPeriodo(periodo, QStringLiteral("r")) +
                    QStringLiteral(" AND r.nuCNPJCPFBasePrestador = t.nuCNPJCPFBasePrestador AND "
                                   "r.nuCNPJCPFFilialPrestador = t.nuCNPJCPFFilialPrestador) "
                                   "OR EXISTS (SELECT 1 FROM NotaServicoSubEmpreitado s WHERE ") +
                    ChaveContribuinte::filtro(QStringLiteral("s")) + noPeriodo(periodo, QStringLiteral("s")) +
                    QStringLiteral(" AND s.nuCNPJCPFBaseSubEmp = t.nuCNPJCPFBasePrestador AND "
                                   "s.nuCNPJCPFFilialSubEmp = t.nuCNPJCPFFilialPrestador)"),
                k + p + k + p};
    default: {
        // The taxpayer and its activities are in every file of a set.
        const Periodo* doMes = numero >= 4 ? periodo : nullptr;
        return {base + QStringLiteral("WHERE ") + ChaveContribuinte::filtro(QStringLiteral("t")) +
                    noPeriodo(doMes, QStringLiteral("t")),
                (nomeiaServico(s) ? k + k : k) + valoresPeriodo(doMes)};
    }
    }
}

constexpr std::size_t indice(const lc::Campo& c, const lc::Secao& s) {
    return static_cast<std::size_t>(&c - s.campos.data());
}
constexpr std::size_t kInscricaoImobiliaria = indice(lc::campo(5, "nuIncImobiliaria"), lc::secao(5));
constexpr std::size_t kServicoH05 = indice(lc::campo(5, "sqServico"), lc::secao(5));
constexpr std::size_t kDescricaoServico = indice(lc::campo(5, "dsServico"), lc::secao(5));
constexpr std::size_t kServicoH10 = indice(lc::campo(10, "sqServico"), lc::secao(10));
constexpr std::size_t kServicoH12 = indice(lc::campo(12, "sqServico"), lc::secao(12));
constexpr std::size_t kAnoH12 = indice(lc::campo(12, "aaRef"), lc::secao(12));
constexpr std::size_t kMesH12 = indice(lc::campo(12, "mmRef"), lc::secao(12));
constexpr std::size_t kProfissionais = indice(lc::campo(14, "nuProfissionaisHabilitados"), lc::secao(14));
constexpr std::size_t kAnoH14 = indice(lc::campo(14, "aaRef"), lc::secao(14));
constexpr std::size_t kMesH14 = indice(lc::campo(14, "mmRef"), lc::secao(14));
constexpr std::size_t kISSH14 = indice(lc::campo(14, "vlISS"), lc::secao(14));

// How the declared service an issued invoice belongs to sets it (see
// ServicoDaNotaEmitida); nothing for a row of another section.
std::optional<ServicoDaNota> servicoDaNota(Database& db, int secao, const QVariant& sqServico) {
    if (secao != 10) return std::nullopt;
    return ServicoDaNotaEmitida(db, sqServico);
}

// The window a row lives in, from its values (`valor` of a field's index):
// an issued invoice of a declared service, a movement of a service, of an
// education declaration or of another declaration; empty for the others.
LugarDaLinha lugarDaLinha(Database& db, const ChaveContribuinte& chave, int secao,
                          const std::function<QVariant(std::size_t)>& valor) {
    if (secao == 10) return servicoDaNota(db, secao, valor(kServicoH10));
    if (secao != 12) return {};
    const QString tipo =
        db.scalar(QStringLiteral("SELECT stTipoServicoPrestado FROM Declaracao WHERE ") + ChaveContribuinte::filtro() +
                      QStringLiteral(" AND aaRef = ? AND mmRef = ?"),
                  chave.valores() + Params{valor(kAnoH12), valor(kMesH12)})
            .toString();
    return JanelaDoMovimento(valor(kServicoH12), tipo);
}

LugarDaLinha lugarDaLinha(Database& db, const ChaveContribuinte& chave, int secao, const RowView& row) {
    return lugarDaLinha(db, chave, secao, [&row](std::size_t i) { return row.value(static_cast<int>(i)); });
}

LugarDaLinha lugarDaLinha(Database& db, const ChaveContribuinte& chave, int secao, const QVariantList& valores) {
    return lugarDaLinha(db, chave, secao, [&valores](std::size_t i) { return valores.value(static_cast<int>(i)); });
}

// The field holds the registration's number without its check digit (the
// reader rebuilds it by the registration's rule), so only a value that the
// rule validates can travel: any other would come back changed.
QVariant numeroInscricaoImobiliaria(const RowView& row) {
    const QVariant valor = row.value(static_cast<int>(kInscricaoImobiliaria));
    if (valor.isNull()) return {};
    bool ok = false;
    const qint64 v = valor.toLongLong(&ok);
    if (!ok || v < 0 || v > 999999999 || !ValidarInscricaoImobiliaria(v / 10, static_cast<int>(v % 10))) {
        const QString descricao = semBrancosNasPontas(row.value(static_cast<int>(kDescricaoServico)).toString());
        throw ErroExportacao(QStringLiteral("O valor %1 do campo %4 (registro H05, serviço %2%3) não é uma "
                                            "inscrição imobiliária válida.")
                                 .arg(valor.toString(), row.value(static_cast<int>(kServicoH05)).toString(),
                                      descricao.isEmpty() ? QString() : QStringLiteral(" - ") + descricao,
                                      NomeDoCampo(5, QStringLiteral("nuIncImobiliaria"))) +
                             OndeCorrigir(5, QStringLiteral("nuIncImobiliaria")));
    }
    return v / 10;
}

// A rate stored with more decimals than the files carry (2,345, typed
// before a box held it to two): rounded, it would arrive as another rate
// without a word, so it is refused and the user types it again.
bool aliquotaDeMaisCasas(const lc::Campo& c, const RowView& row, int i) {
    if (c.tipo != TipoCampo::Aliquota || row.columnType(i) != RowView::ColumnType::Real) return false;
    const double v = std::fabs(row.value(i).toDouble());
    return std::isfinite(v) && v < 100 && !aliquota::cabeNosArquivos(v);
}

// What the delivery's check of pending items accepts as the rate of a row
// of section `numero` (the row's fields in the layout's order): a declared
// service's by its kind, a document's in the declaration of its month.
// " Na verificação de pendências da entrega do mês, ..." or "" for a row it
// does not judge.
QString aceitaNaEntrega(Database& db, const ChaveContribuinte& chave, int numero, const RowView& row) {
    namespace ae = aliquota_entrega;
    static const std::map<int, ae::Tabela> kTabelas{{8, ae::Tabela::SubEmpreitada},
                                                    {9, ae::Tabela::NotaRecebida},
                                                    {10, ae::Tabela::NotaEmitida},
                                                    {11, ae::Tabela::Cupom},
                                                    {12, ae::Tabela::Movimento}};
    const lc::Secao& s = lc::secao(numero);
    QStringList colunas;
    QVariantList valores;
    for (std::size_t i = 0; i < s.campos.size(); ++i) {
        colunas << QLatin1String(s.campos[i].coluna);
        valores << row.value(static_cast<int>(i));
    }
    const auto texto = [&db](std::optional<ae::Aceita> aceita) {
        return aceita ? QStringLiteral(" Na verificação de pendências da entrega do mês, esta linha aceita só ") +
                            ae::textoAceita(db, *aceita) + QLatin1Char('.')
                      : QString();
    };
    // A declared service's rate, and its month's, by the service's kind.
    if (numero == 5 || numero == 6) {
        const QVariant tipo =
            numero == 5 ? valores.value(static_cast<int>(colunas.indexOf(QStringLiteral("stTipoServico"))))
                        : db.scalar(QStringLiteral("SELECT stTipoServico FROM ServicoPrestado WHERE sqServico = ?"),
                                    {valores.value(static_cast<int>(colunas.indexOf(QStringLiteral("sqServico"))))});
        return texto(ae::aceitaNaLinha(db, ae::Tabela::Servico, {QStringLiteral("stTipoServico")}, {tipo}, false));
    }
    const auto tabela = kTabelas.find(numero);
    if (tabela == kTabelas.end()) return {};
    const Recordset declaracao = db.query(
        QStringLiteral("SELECT flOpcaoSimplesNacional, stTipoServicoPrestado FROM Declaracao WHERE ") +
            ChaveContribuinte::filtro() + QStringLiteral(" AND aaRef = ? AND mmRef = ?"),
        chave.valores() + Params{valores.value(static_cast<int>(colunas.indexOf(QStringLiteral("aaRef")))),
                                 valores.value(static_cast<int>(colunas.indexOf(QStringLiteral("mmRef"))))});
    if (declaracao.isEmpty()) return {};
    return texto(ae::aceitaNaLinha(db, tabela->second, colunas, valores,
                                   ae::naoOptante(declaracao.text(QStringLiteral("flOpcaoSimplesNacional")),
                                                  declaracao.text(QStringLiteral("stTipoServicoPrestado")))));
}

// A rate or an amount stored with more decimals than the field carries:
// the refusal names it, the field, the row and the place to type it again,
// and for a rate what the delivery accepts there (`naEntrega`).
[[noreturn]] void recusarDeMaisCasas(const QVariant& valor, int secao, const lc::Campo& c, const QString& onde,
                                     const QString& registro, const QString& naEntrega = {},
                                     const QString& recalcular = {}) {
    const bool aliquota = c.tipo == TipoCampo::Aliquota;
    const QString oQue = aliquota ? QStringLiteral("A alíquota %1 do campo %2 (%3) tem mais de duas casas decimais, "
                                                   "e o arquivo leva duas: arredondada, ela chegaria mudada ao outro "
                                                   "computador.")
                                  : QStringLiteral("O valor %1 do campo %2 (%3) tem mais de duas casas decimais, e o "
                                                   "arquivo leva duas (centavos): arredondado, ele chegaria mudado ao "
                                                   "outro computador.");
    const QString semLugar = aliquota ? QStringLiteral(" Abra esse documento na declaração e digite de novo a sua "
                                                       "alíquota, com duas casas decimais.")
                                      : QStringLiteral(" Abra esse documento na declaração e digite de novo o seu "
                                                       "valor, com duas casas decimais.");
    const QString noLugar = aliquota ? QStringLiteral(" Digite-a de novo, com duas casas decimais.")
                                     : QStringLiteral(" Digite-o de novo, com duas casas decimais.");
    // A value the program computes is mended where it is computed from.
    const QString mendar = !onde.isEmpty() ? onde + noLugar : !recalcular.isEmpty() ? recalcular : semLugar;
    throw ErroExportacao(oQue.arg(TextoDoValor(valor, c.tipo), NomeDoCampo(secao, QLatin1String(c.coluna)), registro) +
                         mendar + naEntrega);
}

// The count of professionals' field: it travels as its one verdict reads
// it (a text an earlier version stored, "3,0", "1.000,0", is that number),
// and one the file cannot carry is refused before it is written. A row
// with no count travels as it stands, a blank field, which the import
// stores as no count again: nothing changes on the way, and every other
// door names its mend.
bool campoContagem(int numero, const RowView& row, int i) {
    return numero == 14 && static_cast<std::size_t>(i) == kProfissionais &&
           row.columnType(i) != RowView::ColumnType::Null;
}
static_assert(lc::campo(14, "nuProfissionaisHabilitados").largura == contagem_profissionais::kAlgarismos);

// The refusal of such a count (`campo` its field, `registro` its row), up
// to where it is mended.
QString recusaContagem(const contagem_profissionais::Contagem& c, const lc::Campo& campo, const QString& registro) {
    using contagem_profissionais::Estado;
    const QString coluna = NomeDoCampo(14, QLatin1String(campo.coluna));
    switch (c.estado) {
    case Estado::NaoInteira:
        return QStringLiteral("O número %1 do campo %2 (%3) não é inteiro, e o arquivo leva um número inteiro de "
                              "profissionais: arredondado, ele chegaria mudado ao outro computador.")
            .arg(c.texto, coluna, registro);
    case Estado::Negativa:
        return QStringLiteral("O valor \"%1\" do campo %2 (%3) não pode ser negativo: o campo não tem sinal.")
            .arg(c.texto, coluna, registro);
    case Estado::GrandeDemais:
        return QStringLiteral("O número %1 do campo %2 (%3) tem mais de %4 algarismos, que o campo do arquivo não "
                              "comporta.")
            .arg(c.texto, coluna, registro)
            .arg(contagem_profissionais::kAlgarismos);
    case Estado::Nenhuma:
    case Estado::Ilegivel:
    case Estado::Inteira: break;
    }
    return QStringLiteral("O valor %1 do campo %2 (%3) não é um número, e o arquivo leva um número inteiro de "
                          "profissionais.")
        .arg(contagem_profissionais::guardado(c), coluna, registro);
}

// Where a count the file cannot carry is mended: the box of a kind whose
// page shows it; for any other kind, the question its window asks on
// opening.
QString ondeCorrigirContagem(Database& db, const ChaveContribuinte& chave, const RowView& row) {
    const QVariant ano = row.value(static_cast<int>(kAnoH14));
    const QVariant mes = row.value(static_cast<int>(kMesH14));
    const QString tipo = db.scalar(QStringLiteral("SELECT stTipoServicoPrestado FROM Declaracao WHERE ") +
                                       ChaveContribuinte::filtro() + QStringLiteral(" AND aaRef = ? AND mmRef = ?"),
                                   chave.valores() + Params{ano, mes})
                             .toString();
    if (contagem_profissionais::tipoMostraContagem(tipo))
        return OndeCorrigir(14, QStringLiteral("nuProfissionaisHabilitados")) +
               QStringLiteral(" Digite-o de novo, como um número inteiro.");
    return QLatin1Char(' ') + contagem_profissionais::comoExcluir(tipo, mes.toInt(), ano.toInt());
}

// A uni-professional ISS stored with more than two decimals travels to the
// centavo. The opening of the declaration repairs a row whose ISS per
// professional is no band's value of its year (compared to three decimals):
// where the centavo changes that verdict (3942,0099 for 20 professionals of
// 197,10 is a band's ISS, 3942,01 is not), one computer would repair the row
// on opening and the other keep it, and the two would show different ISS.
// The value the ISS would arrive as, and whether it is a band's here.
struct ISSQueMudaDeFaixa {
    double chegaria = 0;
    bool daFaixaAqui = false;
};
bool issProfissionaisDeMaisCasas(int numero, const RowView& row, int i) {
    if (numero != 14 || static_cast<std::size_t>(i) != kISSH14) return false;
    if (row.columnType(i) != RowView::ColumnType::Real) return false;
    const double iss = row.value(i).toDouble();
    return std::isfinite(iss) && !valor_monetario::centavos(iss);
}
std::optional<ISSQueMudaDeFaixa> issQueMudaDeFaixa(Database& db, int numero, const RowView& row, int i) {
    if (!issProfissionaisDeMaisCasas(numero, row, i)) return std::nullopt;
    const double iss = row.value(i).toDouble();
    const auto profissionais = numero_inteiro::contagemArmazenada(row.value(static_cast<int>(kProfissionais)));
    if (!profissionais || !std::isfinite(*profissionais) || *profissionais == 0) return std::nullopt;
    ISSQueMudaDeFaixa r;
    try {
        QString campo;
        AcrescentarCampo(campo, row.value(i), TipoCampo::Dinheiro, static_cast<quint8>(lc::campo(14, "vlISS").largura));
        r.chegaria = LerCampo(TipoCampo::Dinheiro, campo).toDouble();
    } catch (const ErroCampo&) {
        return std::nullopt;  // the field's own write names it
    }
    const int ano = row.value(static_cast<int>(kAnoH14)).toInt();
    r.daFaixaAqui = faixas_uniprofissional::issDeUmaFaixa(db, ano, *profissionais, iss);
    if (r.daFaixaAqui == faixas_uniprofissional::issDeUmaFaixa(db, ano, *profissionais, r.chegaria))
        return std::nullopt;
    return r;
}

// The number a numeric column holds: a number, or a text an earlier version
// stored ("-7,0", "-2,00"), read as the field's writer reads it.
std::optional<double> numeroArmazenado(const RowView& row, int i) {
    switch (row.columnType(i)) {
    case RowView::ColumnType::Integer:
    case RowView::ColumnType::Real: return row.value(i).toDouble();
    case RowView::ColumnType::Text: return valor_monetario::lerTexto(row.value(i).toString());
    default: return std::nullopt;
    }
}

// A number or rate below zero: stored as a number, or as its text in a
// field of a number or a rate.
bool negativo(int numero, const RowView& row, int i) {
    const RowView::ColumnType tipo = row.columnType(i);
    if (tipo == RowView::ColumnType::Text) {
        const TipoCampo campo = lc::secao(numero).campos[static_cast<std::size_t>(i)].tipo;
        if (campo != TipoCampo::Numero && campo != TipoCampo::Aliquota) return false;
    } else if (tipo != RowView::ColumnType::Integer && tipo != RowView::ColumnType::Real) {
        return false;
    }
    const auto n = numeroArmazenado(row, i);
    return n && *n < 0;
}

// A number or rate below zero in a field whose domain takes a sign.
bool negativoComSinal(int numero, const RowView& row, int i) {
    return lc::dominios(numero)[static_cast<std::size_t>(i)].restricao == lc::Restricao::ComSinal &&
           negativo(numero, row, i);
}

// A number or rate below zero in a field that takes no sign (an amount takes one).
bool negativoSemSinal(int numero, const RowView& row, int i) {
    if (numero == 5 && static_cast<std::size_t>(i) == kInscricaoImobiliaria) return false;  // its rule judges it
    const lc::Campo& c = lc::secao(numero).campos[static_cast<std::size_t>(i)];
    return c.tipo != TipoCampo::Dinheiro && !negativoComSinal(numero, row, i) && negativo(numero, row, i);
}

// Such a number or rate as an amount is written, so that it keeps its
// field's width (the codec writes it one position wider): "-" and the
// digits of its size in one position fewer.
void acrescentarComSinal(QString& linha, const RowView& row, int i, const lc::Campo& c, const QString& registro) {
    const QVariant valor = row.value(i);
    try {
        linha += QLatin1Char('-') +
                 CampoLinha(-numeroArmazenado(row, i).value_or(0.0), c.tipo, c.largura - 1, c.coluna, registro);
    } catch (const ErroCampoLinha& e) {
        throw ErroCampoLinha(e.motivo(), c.coluna, registro, c.largura,
                             e.motivo() == ErroCampoLinha::Motivo::NaoInteiro ? TextoDoValor(valor, c.tipo)
                                                                              : numero_inteiro::texto(valor));
    }
}

// A field written otherwise than its column stands, or judged before it is
// written: the registration's number, a value of more decimals than the
// file carries, the count of professionals, and a negative number or rate. (A text with a line break is put on
// one line by the codec itself, as every file writes it.)
bool campoEspecial(int numero, const RowView& row, int i) {
    if (numero == 5 && static_cast<std::size_t>(i) == kInscricaoImobiliaria) return true;
    if (aliquotaDeMaisCasas(lc::secao(numero).campos[static_cast<std::size_t>(i)], row, i)) return true;
    if (ValorDeMaisCasas(numero, lc::secao(numero).campos, row, i)) return true;
    if (campoContagem(numero, row, i)) return true;
    if (issProfissionaisDeMaisCasas(numero, row, i)) return true;
    if (negativoSemSinal(numero, row, i)) return true;
    return negativoComSinal(numero, row, i);
}

QVariant valorCampo(int numero, const RowView& row, int i) {
    if (numero == 5 && static_cast<std::size_t>(i) == kInscricaoImobiliaria) return numeroInscricaoImobiliaria(row);
    if (campoContagem(numero, row, i)) {
        const auto contagem = contagem_profissionais::julgar(row.value(i));
        return contagem.inteira() ? QVariant(contagem.valor) : row.value(i);
    }
    return row.value(i);
}

// A field's text on a built line, without the blanks around it.
QString textoNaLinha(const QString& linha, const lc::Campo& c) {
    return linha.mid(c.posicao - 1, c.largura).trimmed();
}

// Which row a line is, for the user: its section, the service it describes
// or its place in the section, and the declaration it belongs to.
// `texto(campo)` is a field's text without the blanks around it.
template <class Texto>
QString descreverRegistro(int numero, int ordem, Texto&& texto) {
    const lc::Secao& s = lc::secao(numero);
    QString r = QStringLiteral("registro ") + numeroSecao(numero);
    if (numero == 5) {
        const QString descricao = texto(lc::campo(5, "dsServico"));
        const qint64 servico = texto(lc::campo(5, "sqServico")).toLongLong();
        r += QStringLiteral(", serviço ") + QString::number(servico) +
             (descricao.isEmpty() ? QString() : QStringLiteral(" - ") + descricao);
    } else if (numero != 1) {
        r += QStringLiteral(", linha %1 da seção").arg(ordem);
    }
    if (numero == 3 || numero == 15) {
        const QString nome = texto(numero == 3 ? lc::campo(3, "nmContador") : lc::campo(15, "dsRazaoSocialPrestador"));
        if (!nome.isEmpty()) r += (numero == 3 ? QStringLiteral(", contador ") : QStringLiteral(", prestador ")) + nome;
    }
    const lc::Campo* ano = nullptr;
    const lc::Campo* mes = nullptr;
    const lc::Campo* servico = nullptr;
    for (const lc::Campo& c : s.campos) {
        const QLatin1String coluna(c.coluna);
        if (coluna == QLatin1String("aaRef")) ano = &c;
        if (coluna == QLatin1String("mmRef")) mes = &c;
        if (numero > 5 && coluna == QLatin1String("sqServico")) servico = &c;
    }
    // A document by its number, as its grid shows it.
    static constexpr std::pair<int, const char*> kNotas[] = {
        {7, "nuNotaFiscalMaterial"}, {8, "nuNotaFiscalSubEmp"}, {9, "nuNotaFiscalRec"}, {10, "nuNotaFiscalEmit"}};
    for (const auto& [secao, coluna] : kNotas)
        if (secao == numero)
            if (const qint64 nota = texto(lc::campo(secao, coluna)).toLongLong(); nota != 0)
                r += QStringLiteral(", nota ") + QString::number(nota);
    if (servico)
        if (const qint64 sq = texto(*servico).toLongLong(); sq > 0) r += QStringLiteral(", serviço ") + QString::number(sq);
    if (ano && mes) r += QStringLiteral(", declaração ") + texto(*mes) + QLatin1Char('/') + texto(*ano);
    return r;
}

QString registroDaLinha(int numero, const QString& linha, int ordem) {
    return descreverRegistro(numero, ordem, [&](const lc::Campo& c) { return textoNaLinha(linha, c); });
}

// The same row told by the values of its query's columns (the fields in
// order), each as it would stand on its line: the row whose line could not
// be built.
QString registroDosValores(int numero, const QVariantList& valores, int ordem) {
    const lc::Secao& s = lc::secao(numero);
    return descreverRegistro(numero, ordem, [&](const lc::Campo& c) {
        const QVariant v = valores.value(static_cast<int>(&c - s.campos.data()));
        try {
            return CampoLinha(v, c.tipo, c.largura, c.coluna, QString()).trimmed();
        } catch (const ErroCampoLinha&) {
            return valorMostrado(numero_inteiro::texto(v));
        }
    });
}

// The section of detail line `n` (1-based) of a whole file, by the head
// above it, and the line's place in it; 0 for any other line.
int secaoNoArquivo(const QStringList& linhas, int n, int* ordem = nullptr) {
    if (n < 2 || n > linhas.size() || !linhas.at(n - 1).startsWith(QLatin1Char('L'))) return 0;
    int cabeca = n - 1;
    while (cabeca > 1 && linhas.at(cabeca - 1).startsWith(QLatin1Char('L'))) --cabeca;
    bool ok = false;
    const int numero = linhas.at(cabeca - 1).mid(1, 2).toInt(&ok);
    if (!ok || numero < 1 || numero > static_cast<int>(lc::kSecoes.size())) return 0;
    if (ordem) *ordem = n - cabeca;
    return numero;
}

// Which row line `n` of a whole file is, or "" for a line of no row.
QString registroNoArquivo(const QStringList& linhas, int n) {
    if (n == 1) return QStringLiteral("registro IB");
    int ordem = 0;
    const int numero = secaoNoArquivo(linhas, n, &ordem);
    return numero > 0 ? registroDaLinha(numero, linhas.at(n - 1), ordem) : QString();
}

// The refusal of a line the import would refuse: the value, the field, the
// row and why.
[[noreturn]] void recusarCampo(const ProblemaCampo& p, int secao, const QString& registro,
                               const LugarDaLinha& lugar = {}) {
    if (p.emBranco) {
        // The control the user fills, named first; the file's field only
        // where no control fills it.
        const QString controle = ControleDoCampo(secao, p.coluna, lugar);
        if (!controle.isEmpty())
            throw ErroExportacao(QStringLiteral("Falta preencher %1, que a importação do arquivo exige: %2.")
                                     .arg(controle, registro));
        throw ErroExportacao(
            QStringLiteral("O campo %1 (%2) está em branco, e a importação do arquivo o exige preenchido.")
                .arg(NomeDoCampo(secao, p.coluna, lugar), registro) +
            OndeCorrigir(secao, p.coluna, lugar));
    }
    throw ErroExportacao(
        QStringLiteral("O valor \"%1\" do campo %2 (%3) não seria aceito na importação do arquivo: %4.")
            .arg(p.valor, NomeDoCampo(secao, p.coluna, lugar), registro, p.motivo) +
        OndeCorrigir(secao, p.coluna, lugar));
}

// The refusal of a line whose fields each hold what they may but whose
// values the import would refuse together (check digits, a rate, a date
// before another): the import's own words name the fields.
// The import's words with each field of the section it names by its column
// named as the user knows it (NomeDoCampo); two columns of one control
// ("campos nuCPFBaseResponsavel e nuCPFDigitoResponsavel") named once.
QString comNomesDosCampos(QString texto, int secao, const LugarDaLinha& lugar) {
    const std::span<const lc::Campo> campos = secao == 0 ? std::span<const lc::Campo>(lc::kIdentificacao)
                                                         : lc::secao(secao).campos;
    for (const lc::Campo& c : campos) {
        const QString coluna = QLatin1String(c.coluna);
        if (!texto.contains(coluna)) continue;
        texto.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(coluna)), NomeDoCampo(secao, coluna, lugar));
    }
    static const QRegularExpression repetido(QStringLiteral("campos (\"[^\"]+\"(?: do quadro \"[^\"]+\")?)(?:, \\1)* e \\1"));
    return texto.replace(repetido, QStringLiteral("campo \\1"));
}

[[noreturn]] void recusarValores(const QString& problema, int secao, const QString& registro,
                                 const LugarDaLinha& lugar = {}) {
    throw ErroExportacao(QStringLiteral("Os valores (%1) não seriam aceitos na importação do arquivo: %2.")
                             .arg(registro, comNomesDosCampos(problema, secao, lugar)) +
                         OndeCorrigirNoTexto(secao, problema, lugar));
}

// The refusal of the whole file as written, by the import's own check: the
// line and its row, and the import's words.
[[noreturn]] void recusarArquivo(Database& db, const ProblemaImportacao& p, const QStringList& linhas) {
    switch (p.tipo) {
    case ProblemaImportacao::Tipo::NaoEContribuinte:
        throw ErroExportacao(QStringLiteral("O arquivo gravado não começa pela linha de identificação do contribuinte, "
                                            "e a importação o recusaria."));
    case ProblemaImportacao::Tipo::Banco:
        throw ErroExportacao(QStringLiteral("Não foi possível conferir o arquivo com as tabelas de códigos deste "
                                            "computador (%1).")
                                 .arg(p.descricao));
    case ProblemaImportacao::Tipo::Linha:
        break;
    }
    // The import's words after "linha N: ".
    const qsizetype doisPontos = p.descricao.indexOf(QStringLiteral(": "));
    const QString motivo = doisPontos >= 0 ? p.descricao.mid(doisPontos + 2) : p.descricao;
    const QString registro = registroNoArquivo(linhas, p.linha);
    const int secao = secaoNoArquivo(linhas, p.linha);
    const auto servico =
        secao == 10 ? servicoDaNota(db, secao, textoNaLinha(linhas.at(p.linha - 1), lc::campo(10, "sqServico")))
                    : std::nullopt;
    throw ErroExportacao(QStringLiteral("A linha %1 do arquivo%2 não seria aceita na importação: %3.")
                             .arg(p.linha)
                             .arg(registro.isEmpty() ? QString() : QStringLiteral(" (") + registro + QLatin1Char(')'),
                                  motivo) +
                         OndeCorrigirNoTexto(secao, motivo, servico));
}

class Escritor : public ArquivoSecoes {
public:
    Escritor(Database& db, const ChaveContribuinte& chave, const QString& caminho, const OpcoesExportacao& opcoes,
             const Periodo* periodo = nullptr, std::optional<IdentidadeParte> identidade = std::nullopt)
        : ArquivoSecoes(caminho), m_db(db), m_chave(chave), m_opcoes(opcoes), m_periodo(periodo),
          m_identidade(std::move(identidade)) {}

    // The whole file, checked, still under its work name.
    void gravar(const QString& identificacao) {
        // The documents of this file are judged for repeats among
        // themselves (a month goes whole into one file).
        try {
            m_repeticoes = std::make_unique<ConferenciaRepeticoesContribuinte>(m_db, m_chave);
        } catch (const DbError& e) {
            if (m_opcoes.aoFalharConsulta) m_opcoes.aoFalharConsulta(e);
            throw;
        }
        try {
            abrir();
            linha(identificacao);
            for (int numero = 1; numero <= 15; ++numero) secao(numero);
        } catch (...) {
            m_repeticoes.reset();
            throw;
        }
        m_repeticoes.reset();
        terminar();
    }

    // The whole history passes one file: it goes as a set of files.
    struct Excedido {};

protected:
    [[noreturn]] void falhar(const QString& texto) override { throw ErroExportacao(texto); }
    [[noreturn]] void excedido(const QString& texto) override {
        if (!m_periodo) throw Excedido{};
        throw ErroExportacao(texto);
    }
    // A part of a set says in its trailer which export it is a part of and what it covers.
    QString rodape(int linhas) const override {
        return m_identidade ? RodapeParte(linhas, *m_identidade) : ArquivoSecoes::rodape(linhas);
    }
    QString textoFalhaGravacao(const QString& motivo) const override {
        return QStringLiteral("Não foi possível gravar o arquivo %1 (%2).")
            .arg(QDir::toNativeSeparators(caminho()), motivo);
    }

    // The bytes on the disk, read back as the import reads a file, pass the
    // import's whole check before the file takes its name: the lines were
    // each checked as they were built, and this is the last gate, of what
    // only the whole file shows (its frame, what its lines name in each
    // other and in this computer's tables).
    void conferirGravado(const QString& trabalho) override {
        QStringList linhas;
        QString erro;
        if (!win1252::lerLinhas(trabalho, linhas, &erro))
            throw ErroExportacao(QStringLiteral("Não foi possível ler o arquivo %1 para conferi-lo (%2).")
                                     .arg(QDir::toNativeSeparators(caminho()), erro));
        if (const auto problema = ConferirImportacaoContribuinte(m_db, linhas)) recusarArquivo(m_db, *problema, linhas);
    }

private:
    void secao(int numero) {
        const ConsultaSecao c = consulta(numero, m_chave, m_periodo);
        int ordem = 0;
        // Each line is checked as the import will check it, before it is written.
        const auto conferir = [this, numero, &ordem](const RowView& row, const QString& linha) {
            ++ordem;
            if (const auto p = ProblemaRegistroContribuinte(linha, numero))
                recusarCampo(*p, numero, registroDaLinha(numero, linha, ordem), lugarDaLinha(m_db, m_chave, numero, row));
            if (const auto p = ProblemaValoresRegistro(linha, numero))
                recusarValores(*p, numero, registroDaLinha(numero, linha, ordem),
                               lugarDaLinha(m_db, m_chave, numero, row));
            // A document the import would refuse as a repeat of one written
            // before it, judged on the line as written.
            if (m_repeticoes && ConferenciaRepeticoesContribuinte::colunaDoNumero(numero))
                m_repeticoes->conferir(numero, linha,
                                       row.value(static_cast<int>(lc::secao(numero).campos.size())).toLongLong());
        };
        // A field written otherwise than its column stands is written here,
        // where its row is at hand, so that a failure can name the row.
        const auto valor = [this, numero, &ordem](QString& linha, const RowView& row, int i) {
            const lc::Campo& campo = lc::secao(numero).campos[static_cast<std::size_t>(i)];
            const auto registro = [&] {
                QVariantList valores;
                for (int k = 0; k < row.columnCount(); ++k) valores << row.value(k);
                return registroDosValores(numero, valores, ordem + 1);
            };
            if (aliquotaDeMaisCasas(campo, row, i))
                recusarDeMaisCasas(row.value(i), numero, campo,
                                   OndeCorrigir(numero, QLatin1String(campo.coluna),
                                                lugarDaLinha(m_db, m_chave, numero, row)),
                                   registro(), aceitaNaEntrega(m_db, m_chave, numero, row));
            if (ValorDeMaisCasas(numero, lc::secao(numero).campos, row, i)) {
                const LugarDaLinha lugar = lugarDaLinha(m_db, m_chave, numero, row);
                recusarDeMaisCasas(row.value(i), numero, campo,
                                   OndeCorrigir(numero, QLatin1String(campo.coluna), lugar),
                                   registro(), {}, OndeRecalcular(numero, QLatin1String(campo.coluna), lugar));
            }
            if (campoContagem(numero, row, i))
                if (const auto contagem = contagem_profissionais::julgar(row.value(i)); !contagem.inteira())
                    throw ErroExportacao(recusaContagem(contagem, campo, registro()) +
                                         ondeCorrigirContagem(m_db, m_chave, row));
            if (const auto faixa = issQueMudaDeFaixa(m_db, numero, row, i))
                throw ErroExportacao(
                    QStringLiteral("O valor %1 do campo %2 (%3) tem mais de duas casas decimais, e o arquivo leva duas "
                                   "(centavos): arredondado a %4, ele %5 ao ISS por profissional de uma faixa do ano, e "
                                   "a declaração seria corrigida ao ser aberta %6. Esse valor é calculado a partir "
                                   "d%7: digite de novo o número de profissionais e confirme, e o ISS será gravado em "
                                   "centavos.")
                        .arg(TextoDoValor(row.value(i), campo.tipo), NomeDoCampo(numero, QLatin1String(campo.coluna)),
                             registro(),
                             valor_monetario::textoCaixa(faixa->chegaria),
                             faixa->daFaixaAqui ? QStringLiteral("deixaria de corresponder")
                                                : QStringLiteral("passaria a corresponder"),
                             faixa->daFaixaAqui ? QStringLiteral("no outro computador, e não neste")
                                                : QStringLiteral("neste computador, e não no outro"),
                             ControleDoCampo(numero, QStringLiteral("nuProfissionaisHabilitados"))));
            if (negativoSemSinal(numero, row, i))
                throw ErroExportacao(QStringLiteral("O valor \"%1\" do campo %2 (%3) não pode ser negativo: o campo não "
                                                    "tem sinal.")
                                         .arg(numero_inteiro::texto(row.value(i)),
                                              NomeDoCampo(numero, QLatin1String(campo.coluna)), registro()) +
                                     OndeCorrigir(numero, QLatin1String(campo.coluna),
                                                  lugarDaLinha(m_db, m_chave, numero, row)));
            try {
                if (negativoComSinal(numero, row, i))
                    acrescentarComSinal(linha, row, i, campo, numeroSecao(numero));
                else
                    AcrescentarCampoLinha(linha, valorCampo(numero, row, i), campo.tipo, campo.largura, campo.coluna,
                                          numeroSecao(numero));
            } catch (ErroCampoLinha& e) {
                QVariantList valores;
                for (int k = 0; k < row.columnCount(); ++k) valores << row.value(k);
                e.definirValoresDaLinha(std::move(valores));
                throw;
            }
        };
        try {
            EscreverSecaoRegistros(*this, m_db, c.sql, c.valores, numeroSecao(numero), lc::secao(numero).campos,
                                   m_texto, conferir,
                                   [numero](const RowView& row, int i) { return campoEspecial(numero, row, i); },
                                   valor);
        } catch (const DbError& e) {
            if (m_opcoes.aoFalharConsulta) m_opcoes.aoFalharConsulta(e);
            throw;
        } catch (const ErroCampoLinha& e) {
            // The row whose line was being built comes after the `ordem` built before it.
            const QVariantList& valores = e.valoresDaLinha();
            recusarLargura(e, numero,
                           valores.isEmpty() ? QStringLiteral("registro ") + numeroSecao(numero)
                                             : registroDosValores(numero, valores, ordem + 1),
                           valores.isEmpty() ? LugarDaLinha{} : lugarDaLinha(m_db, m_chave, numero, valores));
        }
    }

    Database& m_db;
    const ChaveContribuinte& m_chave;
    const OpcoesExportacao& m_opcoes;
    const Periodo* m_periodo;
    std::optional<IdentidadeParte> m_identidade;
    std::unique_ptr<ConferenciaRepeticoesContribuinte> m_repeticoes;  // while the lines are written
    QString m_texto;  // the line being built, its room kept from row to row
};

// "MMAAAA" of a competence held as the number AAAAMM; six blanks for none.
QString competencia(const QVariant& aaaamm, const char* nome) {
    if (aaaamm.isNull()) return QString(6, QLatin1Char(' '));
    const qint64 v = aaaamm.toLongLong();
    return campoIdentificacao(v % 100, TipoCampo::Numero, 2, nome) +
           campoIdentificacao(v / 100, TipoCampo::Numero, 4, nome);
}

// The lines the rows of a section's query make: its rows and its head.
qint64 linhasSecao(Database& db, const ConsultaSecao& c) {
    const qint64 n = db.scalar(QStringLiteral("SELECT count(*) FROM (") + c.sql + QStringLiteral(")"), c.valores)
                         .toLongLong();
    return n > 0 ? n + 1 : 0;
}

QString mostrarCompetencia(qint64 aaaamm) {
    return PreencherZeros(aaaamm % 100, 2) + QLatin1Char('/') + PreencherZeros(aaaamm / 100, 4);
}

// The periods of the files of a set, for a history that does not fit one
// file. Each month goes whole into one file; a file takes months in
// order while the lines they may make fit: per month, its rows of every
// section, one accountant per declaration, the services its rows name and
// the providers of its invoices. A service or provider that several months
// share counts in each, so a file may hold fewer lines than it could, and
// never more.
std::vector<Periodo> planejarPartes(Database& db, const ChaveContribuinte& chave) {
    const Params k = chave.valores();
    std::map<qint64, qint64> porMes;
    const auto somar = [&](const QString& sql, const Params& valores) {
        db.forEachRow(sql, valores,
                      [&](const RowView& r) { porMes[r.value(0).toLongLong()] += r.value(1).toLongLong(); });
    };
    const QString filtroT = ChaveContribuinte::filtro(QStringLiteral("t"));
    for (const lc::Secao& s : lc::kSecoes) {
        if (s.numero < 4 || s.numero == 5 || s.numero == 15) continue;
        const QString sql = QStringLiteral("SELECT ") + mesDe(QStringLiteral("t")) + QStringLiteral(", count(*) FROM ") +
                            QLatin1String(s.tabela) + QStringLiteral(" t WHERE ") + filtroT + QStringLiteral(" GROUP BY 1");
        somar(sql, k);
        if (s.numero == 4) somar(sql, k);  // its accountant (H03)
    }
    QStringList nomeados;
    Params valoresNomeados;
    for (const lc::Secao& s : lc::kSecoes) {
        if (!nomeiaServico(s)) continue;
        nomeados << QStringLiteral("SELECT ") + mesDe(QStringLiteral("x")) + QStringLiteral(" AS mes, x.sqServico AS sq FROM ") +
                        QLatin1String(s.tabela) + QStringLiteral(" x WHERE ") +
                        ChaveContribuinte::filtro(QStringLiteral("x"));
        valoresNomeados += k;
    }
    somar(QStringLiteral("SELECT mes, count(DISTINCT sq) FROM (") + nomeados.join(QStringLiteral(" UNION ALL ")) +
              QStringLiteral(") WHERE sq IN (SELECT d.sqServico FROM DeclaracaoServicoPrestado d WHERE ") +
              ChaveContribuinte::filtro(QStringLiteral("d")) + QStringLiteral(") GROUP BY mes"),
          valoresNomeados + k);
    somar(QStringLiteral("SELECT x.mes, count(*) FROM Prestador t JOIN (SELECT ") + mesDe(QStringLiteral("r")) +
              QStringLiteral(" AS mes, r.nuCNPJCPFBasePrestador AS b, r.nuCNPJCPFFilialPrestador AS f "
                             "FROM NotaFiscalRecebida r WHERE ") +
              ChaveContribuinte::filtro(QStringLiteral("r")) + QStringLiteral(" UNION SELECT ") +
              mesDe(QStringLiteral("s")) +
              QStringLiteral(", s.nuCNPJCPFBaseSubEmp, s.nuCNPJCPFFilialSubEmp FROM NotaServicoSubEmpreitado s WHERE ") +
              ChaveContribuinte::filtro(QStringLiteral("s")) +
              QStringLiteral(") x ON t.nuCNPJCPFBasePrestador = x.b AND t.nuCNPJCPFFilialPrestador = x.f "
                             "GROUP BY x.mes"),
          k + k);

    // Every file carries the frame, the taxpayer's activities and a head per section.
    const qint64 cabe = ArquivoSecoes::kMaximoContagem - 4 - linhasSecao(db, consulta(2, chave, nullptr)) - 13;
    std::vector<Periodo> partes;
    qint64 ocupadas = 0;
    for (const auto& [mes, n] : porMes) {
        if (n > cabe)
            throw ErroExportacao(
                QStringLiteral("Só a competência %1 teria até %2 linhas no arquivo, e um arquivo comporta no máximo "
                               "99.999: cada competência vai inteira num arquivo, e esta não cabe em um.")
                    .arg(mostrarCompetencia(mes), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n)));
        if (partes.empty() || ocupadas + n > cabe) {
            if (!partes.empty()) partes.back().ate = mes - 1;
            partes.push_back({mes, 0});
            ocupadas = 0;
        }
        ocupadas += n;
    }
    if (partes.empty()) partes.push_back({});
    // The first and the last file take whatever lies before and after.
    partes.front().de = std::numeric_limits<qint64>::min();
    partes.back().ate = std::numeric_limits<qint64>::max();
    if (partes.size() > static_cast<std::size_t>(kMaximoPartes))
        throw ErroExportacao(QStringLiteral("Os dados do contribuinte ocupariam %1 arquivos de até 99.999 linhas, "
                                            "mais que os %2 que uma exportação pode ter.")
                                 .arg(partes.size())
                                 .arg(kMaximoPartes));
    return partes;
}

// The word of the second name an earlier file at a part's name keeps while
// the parts of a set take their names.
constexpr QLatin1StringView kAnterior{"anterior"};

QString textoGuardados(const QStringList& nomes);

// One export of this taxpayer into one folder at a time: the lock file of
// the program's own name that the export holds while it runs (see
// TravaPrograma), or the refusal that says why it cannot be held.
std::unique_ptr<TravaPrograma> travarExportacao(const QString& pasta, const QString& digitosINM,
                                                const QStringList& guardados) {
    auto trava = std::make_unique<TravaPrograma>(
        QDir(pasta).filePath(QLatin1Char('.') + digitosINM + QStringLiteral(".KVO.exportando")),
        QByteArrayView("KVO exportando "));
    const QString caminho = QDir::toNativeSeparators(trava->caminho());
    switch (trava->estado()) {
    case TravaPrograma::Estado::Tomada:
    case TravaPrograma::Estado::SemTravas:
        break;
    case TravaPrograma::Estado::EmUso:
        throw ErroExportacao(QStringLiteral("Outra exportação deste contribuinte para a pasta %1 está em andamento. "
                                            "Aguarde o fim dela e exporte o contribuinte de novo, se for preciso.")
                                 .arg(QDir::toNativeSeparators(pasta)));
    case TravaPrograma::Estado::Alheia:
        throw ErroExportacao(QStringLiteral("Há na pasta um arquivo %1, que o programa não gravou, com o nome que ele "
                                            "usa para marcar a exportação deste contribuinte em andamento. Mude o nome "
                                            "desse arquivo ou escolha outra pasta.")
                                     .arg(caminho) +
                             (guardados.isEmpty() ? QString() : textoGuardados(guardados)));
    case TravaPrograma::Estado::Falhou: {
        const int erro = trava->erro();
        throw ErroExportacao(QStringLiteral("Não foi possível gravar na pasta %1 o arquivo %2, com que o programa marca "
                                            "a exportação deste contribuinte em andamento (%3).")
                                     .arg(QDir::toNativeSeparators(pasta), caminho,
                                          textoFalhaArquivo(erro, trava->caminho(), qt_error_string(erro))) +
                             (guardados.isEmpty() ? QString() : textoGuardados(guardados)));
    }
    }
    return trava;
}

// Puts the folder's names on the disk (the renames of a set).
void sincronizarPasta(const QString& pasta) {
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The earlier file at a part's name, kept under a second name of the
// program's shape while the set takes its names (see NomeGuardado): on a
// file system that gives a file one name only, moved there just before the
// part takes the first. A link is kept as the link it is: the part
// replaces the link, never what it leads to.
std::optional<QString> guardarAnterior(const QString& caminho, NomeGuardado& g) {
    if (guardarSobSegundoNome(caminho, kAnterior, SemSegundosNomes::Mover, g)) return std::nullopt;
    return textoFalhaArquivo(errno, caminho, qt_error_string(errno));
}

// Whether anything stands at the name, a link that leads to nothing too.
bool haNoNome(const QString& caminho) { return QFileInfo::exists(caminho) || linkNoNome(caminho); }

// A file at a name of the folder that a part replaces, as the user is told
// of it: its name, and for a link where it leads (where nothing is written).
QString nomeSubstituido(const QString& caminho) {
    const QString link = textoLinkNoNome(caminho);
    return QFileInfo(caminho).fileName() +
           (link.isEmpty() ? QString() : QStringLiteral(" (%1; nada foi gravado onde ele leva)").arg(link));
}

// What stands at a name of the folder after a set could not take its
// names and could not be undone wholly: a part of this export, the file
// that was there, or nothing.
QString descreverNome(const QString& caminho, const QString& exportacao) {
    const QString nome = QFileInfo(caminho).fileName();
    if (!haNoNome(caminho)) return {};
    if (const QString link = textoLinkNoNome(caminho); !link.isEmpty())
        return QStringLiteral("%1 (%2, que já estava na pasta com esse nome)").arg(nome, link);
    const auto lido = LerArquivoExportado(caminho);
    if (lido && lido->parte && lido->parte->exportacao() == exportacao)
        return QStringLiteral("%1 (a parte %2 desta exportação, que não se completou)").arg(nome).arg(lido->parte->parte);
    return QStringLiteral("%1 (o arquivo que já estava na pasta com esse nome)").arg(nome);
}

// The files of an earlier export of this taxpayer in the folder, by the
// names the export gives them (exactly: no other letter case, no other
// count) and by what they carry: this taxpayer's identification and
// record, and for a part of a set the mark of a part that its name
// tells. Any other file, whatever its name, is the user's, and so is a
// link, whatever it leads to.
QStringList exportacaoAnterior(const QString& pasta, const QString& digitosINM, const ChaveContribuinte& chave) {
    const QDir dir(pasta);
    const QString unico = digitosINM + QStringLiteral(".kvo");
    const QString documento = PreencherZeros(chave.nuCNPJCPFBase, 9) + PreencherZeros(chave.nuCNPJCPFFilial, 4) +
                              PreencherZeros(chave.nuCNPJCPFDigito, 2);
    QStringList nomes;
    for (const QString& nome : dir.entryList({digitosINM + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const auto parte = ParteDoNome(nome);
        const bool forma = nome == unico || (parte && parte->inm == digitosINM &&
                                             nome == digitosINM + QLatin1Char('-') + PreencherZeros(parte->parte, 2) +
                                                         QStringLiteral("de") + PreencherZeros(parte->partes, 2) +
                                                         QStringLiteral(".kvo"));
        if (!forma) continue;
        const auto arquivo = LerArquivoExportado(dir.filePath(nome));
        if (!arquivo || arquivo->ib.size() != lc::kComprimentoIdentificacao || arquivo->ib.mid(12, 15) != documento ||
            arquivo->inm() != digitosINM)
            continue;
        const bool conforme = parte ? arquivo->parte && arquivo->parte->parte == parte->parte &&
                                          arquivo->parte->partes == parte->partes
                                    : !arquivo->parte;
        if (conforme) nomes << nome;
    }
    return nomes;
}


// The parts of a set, each on the disk and checked under its work name,
// take their names in turn, the earlier file at each name kept under a
// second name until every part has its own. A name that cannot be taken (or
// an earlier file that cannot be kept) puts back every earlier file,
// removes the parts that took their names, and says so, or says what the
// folder holds where that could not be done wholly.
void nomearPartes(std::vector<std::unique_ptr<Escritor>>& escritores, const QStringList& caminhos,
                  const QString& exportacao, const OpcoesExportacao& opcoes) {
    const std::size_t total = escritores.size();
    std::vector<NomeGuardado> guardados(total);
    const auto nome = [&](std::size_t j) { return QFileInfo(caminhos.at(static_cast<qsizetype>(j))).fileName(); };
    for (std::size_t i = 0; i < total; ++i) {
        try {
            if (const auto falha = guardarAnterior(caminhos.at(static_cast<qsizetype>(i)), guardados[i]))
                throw ErroExportacao(QStringLiteral("Não foi possível guardar o arquivo %1, que já estava na pasta, "
                                                    "antes de substituí-lo (%2).")
                                         .arg(nome(i), *falha));
            if (opcoes.antesDeNomearParte) opcoes.antesDeNomearParte(static_cast<int>(i) + 1);
            escritores[i]->nomear();
        } catch (const ErroExportacao& e) {
            // Back to what the folder held: this part's earlier file where
            // it was, then from the last name taken.
            QStringList naoDesfeitos;
            if (const NomeGuardado& g = guardados[i]; !g.guardado.isEmpty()) {
                const bool aindaLa = haNoNome(g.nome);
                if (aindaLa ? !soltarNomeGuardado(g) : !devolverNomeGuardado(g))
                    naoDesfeitos << caminhos.at(static_cast<qsizetype>(i));
            }
            for (std::size_t j = i; j-- > 0;) {
                const NomeGuardado& g = guardados[j];
                const bool desfeito = g.guardado.isEmpty() ? QFile::remove(caminhos.at(static_cast<qsizetype>(j)))
                                                           : devolverNomeGuardado(g);
                if (!desfeito) naoDesfeitos.prepend(caminhos.at(static_cast<qsizetype>(j)));
            }
            QString texto =
                QStringLiteral("No arquivo %1 (parte %2 de %3): %4").arg(nome(i)).arg(i + 1).arg(total).arg(e.texto());
            if (naoDesfeitos.isEmpty()) {
                bool algum = false;
                for (std::size_t j = 0; j <= i; ++j) algum = algum || !guardados[j].guardado.isEmpty();
                for (std::size_t j = i + 1; j < total && !algum; ++j) algum = haNoNome(caminhos.at(static_cast<qsizetype>(j)));
                throw ErroExportacao(
                    texto + (algum ? QStringLiteral(" Nenhuma parte desta exportação ficou na pasta, e os arquivos que "
                                                    "já estavam nela foram mantidos como estavam.")
                                   : QStringLiteral(" Nenhuma parte desta exportação ficou na pasta.")));
            }
            // What the folder holds now, name by name, and the second names
            // that keep the earlier files that could not be put back.
            QStringList pasta;
            for (const QString& caminho : caminhos)
                if (const QString d = descreverNome(caminho, exportacao); !d.isEmpty()) pasta << d;
            QStringList copias;
            for (std::size_t j = 0; j <= i; ++j) {
                const NomeGuardado& g = guardados[j];
                if (!g.guardado.isEmpty() && haNoNome(g.guardado))
                    copias << QStringLiteral("%1 (o arquivo %2 que estava na pasta)")
                                  .arg(QFileInfo(g.guardado).fileName(), QFileInfo(g.nome).fileName());
            }
            texto += QStringLiteral(" A exportação não pôde ser desfeita por inteiro, e a pasta ficou com: %1.")
                         .arg(pasta.join(QStringLiteral(", ")));
            if (!copias.isEmpty())
                texto += QStringLiteral(" Os arquivos que foram substituídos estão guardados como %1: apague as partes "
                                        "desta exportação e devolva a eles os seus nomes, ou exporte o contribuinte de "
                                        "novo.")
                             .arg(copias.join(QStringLiteral(", ")));
            else
                texto += QStringLiteral(" Apague as partes desta exportação e exporte o contribuinte de novo.");
            throw ErroExportacao(texto);
        }
    }
    // Every part has its name: the earlier files it replaced go.
    for (const NomeGuardado& g : guardados) soltarNomeGuardado(g);
}

// What a failed export says of the files that a killed export kept under
// second names (`nomes`, of the folder): where each of them is and how to
// get it back.
QString textoGuardados(const QStringList& nomes) {
    QStringList guardados;
    for (const QString& n : nomes)
        guardados << QStringLiteral("%1 (o arquivo %2)").arg(n, n.mid(1, n.indexOf(QStringLiteral(".KVO.")) - 1));
    return QStringLiteral(" Os arquivos que estavam na pasta antes de uma exportação deste contribuinte que não se "
                          "completou continuam guardados nela, ocultos, como %1: para voltar a eles, devolva a cada "
                          "um o seu nome.")
        .arg(guardados.join(QStringLiteral(", ")));
}

}  // namespace

QString NomeArquivoExportacao(qint64 nuINMBase, int nuINMFilial, int nuINMDigito) {
    return DigitosINM(nuINMBase, nuINMFilial, nuINMDigito) + QStringLiteral(".kvo");
}

QString NomeParteExportacao(qint64 nuINMBase, int nuINMFilial, int nuINMDigito, int parte, int partes) {
    return DigitosINM(nuINMBase, nuINMFilial, nuINMDigito) + QLatin1Char('-') + PreencherZeros(parte, 2) +
           QStringLiteral("de") + PreencherZeros(partes, 2) + QStringLiteral(".kvo");
}

std::optional<ParteExportacao> ParteDoNome(const QString& nome) {
    static const QRegularExpression kForma(QStringLiteral("^(\\d{11})-(\\d{2})de(\\d{2})\\.kvo$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kForma.match(nome);
    if (!m.hasMatch()) return std::nullopt;
    ParteExportacao p{m.captured(1), m.captured(2).toInt(), m.captured(3).toInt()};
    if (p.parte < 1 || p.parte > p.partes) return std::nullopt;
    return p;
}

namespace {

// The export itself, under the lock its caller holds.
std::optional<QStringList> gravarArquivos(Database& db, const ChaveContribuinte& chave, const QString& pasta,
                                          const OpcoesExportacao& opcoes, QStringList* substituidosOut,
                                          QStringList* outrosOut) {
    if (outrosOut) outrosOut->clear();
    const auto& nomeacao = opcoes.antesDeNomearPartes;
    const Recordset contribuinte =
        db.query(QStringLiteral("SELECT nuINMDigito, dsRazaoSocial FROM Contribuinte WHERE ") +
                     ChaveContribuinte::filtro(),
                 chave.valores());
    if (contribuinte.isEmpty()) return std::nullopt;

    // The razão social on one line, as every text of the files.
    const QString ib = QStringLiteral("IB");
    QString razao = semBrancosNasPontas(TextoEmUmaLinha(contribuinte.text(QStringLiteral("dsRazaoSocial"))));
    if (win1252::codificar(razao).size() > lc::kLarguraRazaoSocial)
        recusarLargura(ErroCampoLinha(ErroCampoLinha::Motivo::TextoLongo, "dsRazaoSocial", ib, lc::kLarguraRazaoSocial,
                                      razao),
                       0, QStringLiteral("registro IB"));
    razao = QString(lc::kLarguraRazaoSocial - razao.size(), QLatin1Char(' ')) + razao;

    auto campoIB = [&](const QVariant& valor, std::string_view coluna) {
        const lc::Campo& c = lc::campo(lc::kIdentificacao, coluna);
        return campoIdentificacao(valor, c.tipo, c.largura, c.coluna);
    };
    // The identification line of a file: its competences are those of the
    // declarations it carries.
    const auto identificacao = [&](const Periodo* periodo) {
        const Recordset faixa =
            db.query(QStringLiteral("SELECT min(aaRef * 100 + mmRef) AS primeira, max(aaRef * 100 + mmRef) AS ultima "
                                    "FROM Declaracao t WHERE ") +
                         ChaveContribuinte::filtro(QStringLiteral("t")) + noPeriodo(periodo, QStringLiteral("t")),
                     chave.valores() + valoresPeriodo(periodo));
        const QString linha =
            ib + campoIB(opcoes.dataExportacao, "dataExportacao") + campoIB(chave.nuCNPJCPFBase, "nuCNPJCPFBase") +
            campoIB(chave.nuCNPJCPFFilial, "nuCNPJCPFFilial") + campoIB(chave.nuCNPJCPFDigito, "nuCNPJCPFDigito") +
            razao +
            competencia(faixa.isEmpty() ? QVariant() : faixa.value(QStringLiteral("primeira")), "primeira competência") +
            competencia(faixa.isEmpty() ? QVariant() : faixa.value(QStringLiteral("ultima")), "última competência");
        Q_ASSERT(linha.size() == lc::kComprimentoIdentificacao);
        if (const auto p = ProblemaIdentificacaoContribuinte(linha)) recusarCampo(*p, 0, QStringLiteral("registro IB"));
        if (const auto p = ProblemaValoresIdentificacao(linha)) recusarValores(*p, 0, QStringLiteral("registro IB"));
        return linha;
    };

    const int nuINMDigito = static_cast<int>(contribuinte.integer(QStringLiteral("nuINMDigito")));
    const QString digitosINM = DigitosINM(chave.nuINMBase, chave.nuINMFilial, nuINMDigito);
    const QStringList anteriores = exportacaoAnterior(pasta, digitosINM, chave);
    // What this export leaves of an earlier one: the files it recognised as
    // such are removed once the new files have their names.
    const auto substituir = [&](const QStringList& gravados) {
        QStringList substituidos;
        for (const QString& nome : anteriores) {
            const QString caminho = QDir(pasta).filePath(nome);
            if (!gravados.contains(caminho) && !QFile::remove(caminho)) continue;
            substituidos << nome;
        }
        return substituidos;
    };

    // The lines of the one file, counted before a byte is written: a
    // history that passes them goes straight to a set of files, so that a
    // failure names the file that was being written.
    qint64 linhasUnico = 2;  // the identification and the trailer
    try {
        for (int numero = 1; numero <= static_cast<int>(lc::kSecoes.size()); ++numero)
            linhasUnico += linhasSecao(db, consulta(numero, chave, nullptr));
    } catch (const DbError& e) {
        if (opcoes.aoFalharConsulta) opcoes.aoFalharConsulta(e);
        throw;
    }
    // The one file, written as long as the history fits it.
    if (linhasUnico <= ArquivoSecoes::kMaximoContagem) {
        try {
            const QString caminho =
                QDir(pasta).filePath(NomeArquivoExportacao(chave.nuINMBase, chave.nuINMFilial, nuINMDigito));
            Escritor escritor(db, chave, caminho, opcoes);
            escritor.gravar(identificacao(nullptr));
            escritor.nomear();
            // A single file replacing the single file of its name is the
            // ordinary case; the parts of a set it replaces are told.
            QStringList substituidos = substituir({caminho});
            substituidos.removeAll(QFileInfo(caminho).fileName());
            if (substituidosOut) *substituidosOut = substituidos;
            return QStringList{caminho};
        } catch (const Escritor::Excedido&) {
        }
    }

    std::vector<Periodo> periodos;
    try {
        periodos = planejarPartes(db, chave);
    } catch (const DbError& e) {
        if (opcoes.aoFalharConsulta) opcoes.aoFalharConsulta(e);
        throw;
    }

    // Every file is written and checked under its work name before any
    // takes its name: a failure leaves none of the set. Each carries the
    // mark of this export and the months it covers.
    const int total = static_cast<int>(periodos.size());
    IdentidadeParte identidade = NovaIdentidadeExportacao();
    identidade.partes = total;
    std::vector<std::unique_ptr<Escritor>> escritores;
    QStringList caminhos;
    for (int i = 0; i < total; ++i) {
        const QString nome = NomeParteExportacao(chave.nuINMBase, chave.nuINMFilial, nuINMDigito, i + 1, total);
        caminhos << QDir(pasta).filePath(nome);
        const Periodo& periodo = periodos[static_cast<std::size_t>(i)];
        identidade.parte = i + 1;
        identidade.de = i == 0 ? IdentidadeParte::kDesdeOInicio : static_cast<int>(periodo.de);
        identidade.ate = i + 1 == total ? IdentidadeParte::kAteOFim : static_cast<int>(periodo.ate);
        try {
            escritores.push_back(std::make_unique<Escritor>(db, chave, caminhos.back(), opcoes, &periodo, identidade));
            escritores.back()->gravar(identificacao(&periodo));
        } catch (const ErroExportacao& e) {
            throw ErroExportacao(QStringLiteral("No arquivo %1 (parte %2 de %3): %4")
                                     .arg(nome)
                                     .arg(i + 1)
                                     .arg(total)
                                     .arg(e.texto()));
        }
    }
    // Files at the names of the set that are no earlier export of this
    // taxpayer are replaced too, and told as files of those names; a link
    // with where it leads.
    QStringList outros;
    for (const QString& caminho : std::as_const(caminhos))
        if (haNoNome(caminho) && !anteriores.contains(QFileInfo(caminho).fileName()))
            outros << nomeSubstituido(caminho);
    if (nomeacao) nomeacao(caminhos);
    nomearPartes(escritores, caminhos, identidade.exportacao(), opcoes);
    sincronizarPasta(pasta);
    const QStringList substituidos = substituir(caminhos);
    if (substituidosOut) *substituidosOut = substituidos;
    if (outrosOut) *outrosOut = outros;
    return caminhos;
}

}  // namespace

std::optional<QStringList> GravarArquivosExportacaoContribuinte(Database& db, const ChaveContribuinte& chave,
                                                                const QString& pasta, const OpcoesExportacao& opcoes,
                                                                QStringList* substituidosOut, QStringList* outrosOut) {
    const Recordset contribuinte = db.query(
        QStringLiteral("SELECT nuINMDigito FROM Contribuinte WHERE ") + ChaveContribuinte::filtro(), chave.valores());
    if (contribuinte.isEmpty()) {
        if (outrosOut) outrosOut->clear();
        return std::nullopt;
    }
    const QString digitosINM = DigitosINM(chave.nuINMBase, chave.nuINMFilial,
                                          static_cast<int>(contribuinte.integer(QStringLiteral("nuINMDigito"))));
    // The work files of this taxpayer's files, single or parts of any
    // count, that a killed export left behind.
    const QString nomesDoContribuinte =
        QRegularExpression::escape(digitosINM) + QStringLiteral("(?:-[0-9]{2}de[0-9]{2})?\\.kvo");
    // The second names under which a killed export kept the files that
    // stood at the names of its parts, an earlier export's among them: they
    // go only once this export stands whole, and a failure names them, also
    // one at the lock.
    const QRegularExpression formaGuardados = formaTrabalhoDeNomes(nomesDoContribuinte, {kAnterior});
    // One export of this taxpayer into this folder at a time.
    const auto trava = travarExportacao(pasta, digitosINM, sobrasTrabalho(pasta, formaGuardados));
    ArquivoPrivado::removerSobras(pasta, nomesDoContribuinte);
    const QStringList guardados = sobrasTrabalho(pasta, formaGuardados);
    try {
        auto arquivos = gravarArquivos(db, chave, pasta, opcoes, substituidosOut, outrosOut);
        // Nothing written (the taxpayer is gone meanwhile): nothing stands
        // whole, and what they keep may still be wanted.
        if (arquivos) removerSobrasTrabalho(pasta, formaGuardados);
        return arquivos;
    } catch (const ErroExportacao& e) {
        if (guardados.isEmpty()) throw;
        throw ErroExportacao(e.texto() + textoGuardados(guardados));
    } catch (const DbError& e) {
        if (guardados.isEmpty()) throw;
        throw ErroExportacao(TextoErroMotor(e.errors()) + textoGuardados(guardados));
    }
}

std::optional<QString> GravarArquivoExportacaoContribuinte(Database& db, const ChaveContribuinte& chave,
                                                           const QString& pasta, const OpcoesExportacao& opcoes) {
    const auto caminhos = GravarArquivosExportacaoContribuinte(db, chave, pasta, opcoes);
    if (!caminhos) return std::nullopt;
    return caminhos->first();
}

}  // namespace kvo
