/*
 * Compares the parts of one export with each other. Each part is first walked on its own: every
 * record of a section with both a reference year and month must fall in the part's inclusive
 * AAAAMM range from its mark. Then the activity lines (H02) of each later part are compared with
 * the first part's, both ways, as whole lines. The first problem found is returned with the index
 * of the part it is charged to and its 1-based line.
 */
#include "transfer/ConferenciaPartesContribuinte.h"

#include "transfer/ConferenciaValoresContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"
#include "transfer/LayoutImportacaoContribuinte.h"

#include <QSet>

namespace kvo {

namespace {

namespace lc = layout_contribuinte;

// The first detail line of a part whose month is not one its trailer says
// it covers: the parts of one export cover each month once, and a month
// carried by two parts would come in twice.
std::optional<ProblemaParte> mesForaDaParte(const QStringList& linhas, const IdentidadeParte& id, qsizetype arquivo) {
    return PercorrerRegistros(linhas, [&](int i, const lc::Secao& secao) -> std::optional<ProblemaParte> {
        const QString& linha = linhas.at(i);
        // Only sections that have both aaRef and mmRef are checked; any other record passes.
        const lc::Campo* ano = nullptr;
        const lc::Campo* mes = nullptr;
        for (const lc::Campo& c : secao.campos) {
            if (QLatin1String(c.coluna) == QLatin1String("aaRef")) ano = &c;
            if (QLatin1String(c.coluna) == QLatin1String("mmRef")) mes = &c;
        }
        if (!ano || !mes) return std::nullopt;
        // Year times 100 plus month: month 3 of year 2000 gives 200003, which is then compared
        // with the range id.de to id.ate, both ends included.
        const int aaaamm = linha.mid(ano->posicao - 1, ano->largura).trimmed().toInt() * 100 +
                           linha.mid(mes->posicao - 1, mes->largura).trimmed().toInt();
        if (aaaamm >= id.de && aaaamm <= id.ate) return std::nullopt;
        return ProblemaParte{arquivo, i + 1,
                             QStringLiteral("registro da seção H%1 da competência %2, que a parte %3 de %4 não traz (ela "
                                            "traz as competências %5); a mesma competência viria em mais de uma parte")
                                 .arg(secao.numero, 2, 10, QLatin1Char('0'))
                                 .arg(MostrarCompetencia(aaaamm))
                                 .arg(id.parte)
                                 .arg(id.partes)
                                 .arg(CompetenciasDaParte(id))};
    });
}

// The taxpayer's activities a part carries (H02), with their lines (1-based).
QList<std::pair<int, QString>> atividades(const QStringList& linhas) {
    QList<std::pair<int, QString>> r;
    // The callback never returns a problem, so the walk reaches every record; each H02 line is
    // kept whole with its 1-based number.
    PercorrerRegistros(linhas, [&](int i, const lc::Secao& secao) -> std::optional<int> {
        if (secao.numero == 2) r.append({i + 1, linhas.at(i)});
        return std::nullopt;
    });
    return r;
}

// The first activity of `estas` that `outras` (another part's, `nome`) does not carry the same.
std::optional<std::pair<int, QString>> atividadeQueFalta(const QList<std::pair<int, QString>>& estas,
                                                         const QList<std::pair<int, QString>>& outras,
                                                         const QString& nome, int parte) {
    // Whole line texts are compared, so an activity differing in any position, padding included,
    // counts as not carried.
    QSet<QString> delas;
    for (const auto& [linha, texto] : outras) delas.insert(texto);
    for (const auto& [linha, texto] : estas) {
        if (delas.contains(texto)) continue;
        // The message shows only the activity code and the main-activity flag, even when another
        // position differs.
        const lc::Campo& cd = lc::campo(2, "cdAtividade");
        const lc::Campo& principal = lc::campo(2, "flAtividadePrincipal");
        return std::pair{
            linha, DescreverProblemaCampos(
                       {&cd, &principal}, 2, trechoAparado(texto, cd) + QStringLiteral(", ") + trechoAparado(texto, principal),
                       QStringLiteral("o arquivo %1 (parte %2) não traz esse registro, e as partes de uma exportação "
                                      "trazem as mesmas atividades do contribuinte: uma delas foi mudada depois da "
                                      "exportação")
                           .arg(nome)
                           .arg(parte))};
    }
    return std::nullopt;
}

}  // namespace

std::optional<ProblemaParte> ProblemaPartesContribuinte(const QList<QStringList>& arquivos,
                                                        const QList<IdentidadeParte>& partes, const QStringList& nomes) {
    // `partes` is indexed alongside `arquivos`, one mark per file in the same order.
    for (qsizetype i = 0; i < arquivos.size(); ++i)
        if (auto fora = mesForaDaParte(arquivos.at(i), partes.at(i), i)) return fora;
    if (arquivos.isEmpty()) return std::nullopt;
    const auto primeira = atividades(arquivos.first());
    // An activity of part i missing from the first is charged to part i and names the first file;
    // one of the first missing from part i is charged to part 0 and names part i's file.
    for (qsizetype i = 1; i < arquivos.size(); ++i) {
        const auto desta = atividades(arquivos.at(i));
        if (const auto a = atividadeQueFalta(desta, primeira, nomes.first(), partes.first().parte))
            return ProblemaParte{i, a->first, a->second};
        if (const auto a = atividadeQueFalta(primeira, desta, nomes.at(i), partes.at(i).parte))
            return ProblemaParte{0, a->first, a->second};
    }
    return std::nullopt;
}

}  // namespace kvo
