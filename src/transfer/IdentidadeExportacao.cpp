#include "transfer/IdentidadeExportacao.h"

#include "core/rules/Arquivos.h"
#include "core/rules/Documentos.h"
#include "platform/Services.h"
#include "platform/Win1252.h"
#include "transfer/ConferenciaArquivoContribuinte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <map>

namespace kvo {

namespace {

bool algarismos(QStringView t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The bytes at the end of a file that hold its last line.
QString ultimaLinha(QFile& f) {
    constexpr qint64 kFim = 512;
    const qint64 tamanho = f.size();
    if (!f.seek(std::max<qint64>(0, tamanho - kFim))) return {};
    const QStringList linhas = win1252::separarLinhas(f.read(kFim));
    for (qsizetype i = linhas.size() - 1; i >= 0; --i)
        if (!linhas.at(i).isEmpty()) return linhas.at(i);
    return {};
}

QString listar(const QStringList& itens) {
    if (itens.size() <= 1) return itens.value(0);
    return QStringList(itens.mid(0, itens.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" e ") + itens.last();
}

// The identification up to the months, which each part has its own.
constexpr qsizetype kFimIdentificacaoComum = 127;

// What is wrong with a file without a part's mark whose last line is not
// a single file's trailer either: a start that is no taxpayer file's, told
// as the file alone is told; or a part cut short or whose trailer was
// damaged, as the whole check of its lines names it ("linha N: ...").
std::optional<QString> danoDaParte(const ArquivoExportado& a) {
    if (a.caminho.isEmpty() || (a.ultima.size() == 6 && RodapeBemFormado(a.ultima))) return std::nullopt;
    QStringList linhas;
    if (!win1252::lerLinhas(a.caminho, linhas)) return std::nullopt;
    if (const auto inicio = ProblemaInicioArquivoContribuinte(linhas))
        return TextoNaoEArquivoContribuinte(a.nome, *inicio);
    if (const auto dano = ProblemaArquivoContribuinte(linhas))
        return QStringLiteral("O arquivo %1 está incompleto ou danificado (%2): não termina no final de uma parte de "
                              "exportação, que conta as suas linhas e diz de que exportação ela é e que competências "
                              "traz.")
                   .arg(a.nome, *dano) +
               TextoRefazerConjunto();
    return std::nullopt;
}

}  // namespace

QString MostrarCompetencia(int aaaamm) {
    return QStringLiteral("%1/%2").arg(aaaamm % 100, 2, 10, QLatin1Char('0')).arg(aaaamm / 100, 4, 10, QLatin1Char('0'));
}

QString CompetenciasDaParte(const IdentidadeParte& id) {
    // A part ends at the number before the next part's first month: before
    // a January (AAAA01) that is AAAA00, which stands for December of the
    // year before.
    const int ate = id.ate > 0 && id.ate % 100 == 0 ? (id.ate / 100 - 1) * 100 + 12 : id.ate;
    if (id.de == IdentidadeParte::kDesdeOInicio) return QStringLiteral("até ") + MostrarCompetencia(ate);
    if (id.ate == IdentidadeParte::kAteOFim)
        return QStringLiteral("de %1 em diante").arg(MostrarCompetencia(id.de));
    return QStringLiteral("de %1 a %2").arg(MostrarCompetencia(id.de), MostrarCompetencia(ate));
}

IdentidadeParte NovaIdentidadeExportacao() {
    IdentidadeParte id;
    id.hora = Servicos::relogio().agora().time().toString(QStringLiteral("HHmmss"));
    const quint64 sorteio = QRandomGenerator::system()->generate64() & 0xFFFFFFFFFFFFull;
    id.marca = QStringLiteral("%1").arg(sorteio, 12, 16, QLatin1Char('0')).toUpper();
    return id;
}

QString RodapeParte(int linhas, const IdentidadeParte& id) {
    return QLatin1Char('F') + PreencherZeros(linhas, 5) + QLatin1Char('P') + PreencherZeros(id.parte, 2) +
           PreencherZeros(id.partes, 2) + id.hora + id.marca + PreencherZeros(id.de, 6) + PreencherZeros(id.ate, 6);
}

std::optional<IdentidadeParte> IdentidadeDoRodape(const QString& linha) {
    static const QRegularExpression kForma(
        QStringLiteral("^F\\d{5}P(\\d{2})(\\d{2})(\\d{6})([0-9A-F]{12})(\\d{6})(\\d{6})$"));
    const QRegularExpressionMatch m = kForma.match(linha);
    if (!m.hasMatch()) return std::nullopt;
    IdentidadeParte id;
    id.parte = m.captured(1).toInt();
    id.partes = m.captured(2).toInt();
    id.hora = m.captured(3);
    id.marca = m.captured(4);
    id.de = m.captured(5).toInt();
    id.ate = m.captured(6).toInt();
    if (id.partes < 2 || id.parte < 1 || id.parte > id.partes) return std::nullopt;
    if (!QTime::fromString(id.hora, QStringLiteral("HHmmss")).isValid()) return std::nullopt;
    if (id.de > id.ate) return std::nullopt;
    // The first part takes every month before, the last every month after.
    if ((id.parte == 1) != (id.de == IdentidadeParte::kDesdeOInicio)) return std::nullopt;
    if ((id.parte == id.partes) != (id.ate == IdentidadeParte::kAteOFim)) return std::nullopt;
    return id;
}

bool RodapeBemFormado(const QString& linha) {
    if (!linha.startsWith(QLatin1Char('F')) || !algarismos(QStringView(linha).mid(1, 5))) return false;
    return linha.size() == 6 || IdentidadeDoRodape(linha).has_value();
}

QString ArquivoExportado::inm() const {
    const QString d = h01.mid(1, 11);
    return d.size() == 11 && algarismos(d) ? d : QString();
}

QString ArquivoExportado::quando() const {
    // The export's date is a free field: a file may carry it blank.
    QString data = ib.mid(2, 10).trimmed();
    if (data.isEmpty()) data = QStringLiteral("data não informada");
    if (!parte) return data;
    const QString& h = parte->hora;
    return data + QStringLiteral(" às ") + h.mid(0, 2) + QLatin1Char(':') + h.mid(2, 2) + QLatin1Char(':') + h.mid(4, 2);
}

ArquivoExportado ArquivoExportadoDasLinhas(const QString& nome, const QStringList& linhas) {
    ArquivoExportado a;
    a.nome = nome;
    a.ib = linhas.value(0);
    a.h01 = linhas.value(2);
    for (qsizetype i = linhas.size() - 1; i >= 0 && a.ultima.isEmpty(); --i) a.ultima = linhas.at(i);
    // The mark is the trailer's: empty lines may follow it, as the whole
    // check of a file and LerArquivoExportado take them.
    if (linhas.size() > 3) a.parte = IdentidadeDoRodape(a.ultima);
    return a;
}

std::optional<ArquivoExportado> LerArquivoExportado(const QString& caminho) {
    if (!ExisteArquivo(caminho)) return std::nullopt;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // A taxpayer file's first three lines are short: a few kilobytes hold them.
    const QStringList inicio = win1252::separarLinhas(f.read(16384));
    if (inicio.size() < 3 || !inicio.at(0).startsWith(QLatin1String("IB")) || inicio.at(1) != QLatin1String("H0100001"))
        return std::nullopt;
    ArquivoExportado a;
    a.nome = caminho.mid(caminho.lastIndexOf(QLatin1Char('/')) + 1);
    a.ib = inicio.at(0);
    a.h01 = inicio.at(2);
    a.ultima = ultimaLinha(f);
    a.caminho = caminho;
    a.parte = IdentidadeDoRodape(a.ultima);
    return a;
}

QString NomearPartes(const QList<int>& partes) {
    QStringList numeros;
    for (const int p : partes) numeros << QString::number(p);
    return (partes.size() == 1 ? QStringLiteral("a parte ") : QStringLiteral("as partes ")) + listar(numeros);
}

QString DescreverExportacoes(const QList<ArquivoExportado>& arquivos) {
    QStringList exportacoes;
    QStringList vistas;
    for (const ArquivoExportado& a : arquivos) {
        if (!a.parte || vistas.contains(a.parte->exportacao())) continue;
        vistas << a.parte->exportacao();
        std::map<int, QStringList> porParte;
        for (const ArquivoExportado& b : arquivos)
            if (b.parte && b.parte->exportacao() == a.parte->exportacao())
                porParte[b.parte->parte] << b.nome + QStringLiteral(" (parte %1)").arg(b.parte->parte);
        QStringList nomes;
        QList<int> faltam;
        for (int p = 1; p <= a.parte->partes; ++p) {
            const auto i = porParte.find(p);
            if (i == porParte.end())
                faltam << p;
            else
                nomes << i->second;
        }
        QString texto = QStringLiteral("da exportação de %1, em %2 partes: %3")
                            .arg(a.quando())
                            .arg(a.parte->partes)
                            .arg(nomes.join(QStringLiteral(", ")));
        if (!faltam.isEmpty())
            texto += (faltam.size() == 1 ? QStringLiteral("; falta ") : QStringLiteral("; faltam ")) + NomearPartes(faltam);
        exportacoes << texto;
    }
    return exportacoes.join(QStringLiteral("; "));
}

QString TextoRefazerConjunto() {
    return QStringLiteral(" Copie para uma mesma pasta todos os arquivos de uma só exportação e importe-os juntos, ou "
                          "exporte o contribuinte de novo.");
}

namespace {

// A part whose identification line is not whole, named as damaged.
std::optional<QString> danoIdentificacao(const ArquivoExportado& a) {
    const auto dano = ProblemaLinhaIdentificacao(a.ib);
    if (!dano) return std::nullopt;
    return QStringLiteral("O arquivo %1 está danificado (%2): a sua primeira linha, a identificação da exportação, não "
                          "está como a exportação a gravou.")
               .arg(a.nome, *dano) +
           TextoRefazerConjunto();
}

}  // namespace

std::optional<QString> DanoIdentificacaoParte(const ArquivoExportado& a, const ArquivoExportado& outra) {
    if (a.ib.left(kFimIdentificacaoComum) == outra.ib.left(kFimIdentificacaoComum)) return std::nullopt;
    return danoIdentificacao(a);
}

std::optional<QString> ProblemaConjuntoPartes(const QList<ArquivoExportado>& arquivos) {
    const QString refazer = TextoRefazerConjunto();
    // A file chosen from the folder's list that has gone from it since.
    for (const ArquivoExportado& a : arquivos)
        if (!a.parte && !a.caminho.isEmpty() && !ExisteArquivo(a.caminho))
            return QStringLiteral("O arquivo %1 não está mais na pasta %2: foi apagado, movido ou renomeado depois de "
                                  "escolhido.")
                       .arg(a.nome, QDir::toNativeSeparators(QFileInfo(a.caminho).absolutePath())) +
                   refazer;
    for (const ArquivoExportado& a : arquivos)
        if (!a.parte)
            if (const auto dano = danoDaParte(a)) return dano;
    for (const ArquivoExportado& a : arquivos)
        if (!a.parte)
            return QStringLiteral("O arquivo %1 não traz a marca de uma parte de exportação (foi gravado por uma versão "
                                  "anterior do programa, ou é um arquivo único com nome de parte), e a importação não "
                                  "pode conferir que as partes são de uma mesma exportação e trazem todas as "
                                  "competências.")
                       .arg(a.nome) +
                   refazer;
    if (arquivos.isEmpty()) return std::nullopt;
    const ArquivoExportado& primeiro = arquivos.first();
    QList<const ArquivoExportado*> ordem;
    bool umaSo = true;
    // The identification (the export's date and the taxpayer; the months
    // after it are each part's own) is the same in every part. Where the
    // parts differ in it, one whose line is not whole (cut short, or with
    // bytes of no text) shows at its start that it is the damaged one, and
    // is named as a single file with that line is: the parts are one
    // export by their marks all the same.
    const auto comum = [](const ArquivoExportado& a) { return a.ib.left(kFimIdentificacaoComum); };
    bool identificacoesDiferem = false;
    for (const ArquivoExportado& a : arquivos) identificacoesDiferem = identificacoesDiferem || comum(a) != comum(primeiro);
    if (identificacoesDiferem)
        for (const ArquivoExportado& a : arquivos)
            if (auto dano = danoIdentificacao(a)) return dano;
    for (const ArquivoExportado& a : arquivos) {
        umaSo = umaSo && a.parte->exportacao() == primeiro.parte->exportacao();
        ordem << &a;
    }
    if (!umaSo)
        return QStringLiteral("Os arquivos não são todos de uma mesma exportação do contribuinte, e só as partes de uma "
                              "exportação se completam: cada parte traz só algumas competências. Vão juntos os "
                              "arquivos %1.")
                   .arg(DescreverExportacoes(arquivos)) +
               refazer;
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const ArquivoExportado* a, const ArquivoExportado* b) { return a->parte->parte < b->parte->parte; });
    bool completa = ordem.size() == primeiro.parte->partes;
    for (qsizetype i = 0; completa && i < ordem.size(); ++i) completa = ordem.at(i)->parte->parte == i + 1;
    if (!completa)
        return QStringLiteral("Os arquivos não formam uma exportação completa do contribuinte: são %1. Cada parte "
                              "traz só algumas competências, e a importação lê todas as partes juntas.")
                   .arg(DescreverExportacoes(arquivos)) +
               refazer;
    for (qsizetype i = 0; i < ordem.size(); ++i) {
        const ArquivoExportado& a = *ordem.at(i);
        const ArquivoExportado& parte1 = *ordem.first();
        // Whole lines of another export's date: which of the two was changed
        // cannot be told, and both are named with their dates.
        if (a.ib.mid(2, 10) != parte1.ib.mid(2, 10))
            return QStringLiteral("Os arquivos %1 e %2 têm a marca da mesma exportação, mas datas de exportação "
                                  "diferentes na linha 1, a identificação: %3 e %4. As partes de uma exportação trazem "
                                  "a mesma data, e a de um deles foi mudada depois da exportação.")
                       .arg(parte1.nome, a.nome, parte1.ib.mid(2, 10), a.ib.mid(2, 10)) +
                   refazer;
        const bool identificacao = comum(a) != comum(parte1);
        if (identificacao || a.h01 != parte1.h01)
            return QStringLiteral("O arquivo %1 traz na linha %2 (%3) outros dados do contribuinte que o arquivo %4, "
                                  "embora tenha a marca da mesma exportação: as partes de uma exportação trazem os "
                                  "mesmos dados do contribuinte, e uma delas foi mudada depois da exportação.")
                       .arg(a.nome)
                       .arg(identificacao ? 1 : 3)
                       .arg(identificacao ? QStringLiteral("a identificação") : QStringLiteral("o registro do contribuinte"),
                            parte1.nome) +
                   refazer;
        if (i > 0 && a.parte->de != ordem.at(i - 1)->parte->ate + 1)
            return QStringLiteral("As competências dos arquivos %1 e %2 não se emendam (a parte %3 termina antes de %4, "
                                  "a parte %5 começa em %6): competências ficariam de fora ou viriam duas vezes.")
                       .arg(ordem.at(i - 1)->nome, a.nome)
                       .arg(a.parte->parte - 1)
                       .arg(MostrarCompetencia(ordem.at(i - 1)->parte->ate + 1))
                       .arg(a.parte->parte)
                       .arg(MostrarCompetencia(a.parte->de)) +
                   refazer;
    }
    return std::nullopt;
}

}  // namespace kvo
