#pragma once
// A taxpayer with a declaration of April 2012 whose documents the list
// report tests add one by one, and the readers of the recorded pages those
// tests assert on (shared with the selection dialog's tests).

#include "platform/Database.h"
#include "platform/DocumentoImpressao.h"
#include "support/LinhasTabela.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kvo::test {

struct ContribuinteRelatorio {
    static constexpr qint64 kCNPJBase = 11222333;
    static constexpr int kCNPJFilial = 1;
    static constexpr int kCNPJDigito = 81;
    static constexpr qint64 kINMBase = 234567;
    static constexpr int kINMFilial = 1;
    static constexpr int kINMDigito = 30;
    static constexpr int kAno = 2012;
    static constexpr int kMes = 4;

    Database& db;
    qint64 base = kCNPJBase;
    int filial = kCNPJFilial;
    int digito = kCNPJDigito;
    qint64 inm = kINMBase;
    int inmFilial = kINMFilial;
    int inmDigito = kINMDigito;
    QString razao = QStringLiteral("ORVALHO SERVIÇOS LTDA");

    void cadastrar() {
        db.execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                                  "nuINMFilial, nuINMDigito, dsRazaoSocial, stTipoPessoa) VALUES (?, ?, ?, ?, ?, ?, ?, 'J')"),
                   {base, filial, digito, inm, inmFilial, inmDigito, razao});
    }
    void declaracao(const QString& tipo, int mes = kMes, int ano = kAno) {
        db.execute(QStringLiteral("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                                  "nuINMBase, nuINMFilial, stTipoServicoPrestado) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {base, filial, digito, ano, mes, inm, inmFilial, tipo});
    }

    // A row of a declaration's table with the taxpayer's key and the month.
    qint64 inserir(const QString& tabela, QVariantMap colunas, int mes = kMes, int ano = kAno) {
        const ChaveDeclaracao k{{base, filial, digito, inm, inmFilial}, {ano, mes}};
        return inserirLinha(db, tabela, comChave(k, colunas));
    }
};

// ---- reading the recorded pages

inline std::vector<const ItemImpressao*> textosPagina(const PaginaImpressao& p) {
    std::vector<const ItemImpressao*> t;
    for (const ItemImpressao& i : p.itens)
        if (i.tipo == ItemImpressao::Tipo::Texto) t.push_back(&i);
    return t;
}

// The text item, or the first line of it where a narrow cell wrapped it.
inline const ItemImpressao* procurar(const PaginaImpressao& p, const QString& texto, int ocorrencia = 1) {
    int n = ocorrencia;
    for (const ItemImpressao* i : textosPagina(p))
        if (i->texto.trimmed() == texto.trimmed() && --n == 0) return i;
    n = ocorrencia;
    for (const ItemImpressao* i : textosPagina(p))
        if (i->texto.size() >= 7 && texto.startsWith(i->texto.trimmed() + QLatin1Char(' ')) && --n == 0) return i;
    return nullptr;
}

// The other texts on the line of `rotulo`, left to right.
inline QStringList naLinhaDe(const PaginaImpressao& p, const QString& rotulo, int ocorrencia = 1) {
    const ItemImpressao* l = procurar(p, rotulo, ocorrencia);
    if (!l) return {QStringLiteral("<no label>")};
    std::vector<const ItemImpressao*> linha;
    for (const ItemImpressao* i : textosPagina(p))
        if (i != l && std::abs(i->area.center().y() - l->area.center().y()) < 40) linha.push_back(i);
    std::sort(linha.begin(), linha.end(), [](auto* a, auto* b) { return a->area.left() < b->area.left(); });
    QStringList t;
    for (const ItemImpressao* i : linha) t << i->texto;
    return t;
}

// The body rows of a detail table: each row begins at a text of column 1
// below `legenda1` (the last line of column 1's caption) and above the text `fim`; a cell is the texts
// inside its column in that band, joined by a blank (wrapped lines too).
inline QList<QStringList> linhasTabela(const PaginaImpressao& p, const QList<double>& larguras,
                                       const QString& legenda1, const QString& fim, double esquerda = 250) {
    const ItemImpressao* cab = procurar(p, legenda1);
    const ItemImpressao* ult = procurar(p, fim);
    if (!cab || !ult) return {{QStringLiteral("<no table>")}};
    QList<double> limites{esquerda};
    for (double w : larguras) limites << limites.last() + w;
    auto coluna = [&](const ItemImpressao* i) {
        const double x = i->area.left() + 1;
        for (int c = 0; c + 1 < limites.size(); ++c)
            if (x >= limites[c] && x < limites[c + 1]) return c;
        return -1;
    };
    std::vector<double> inicios;
    for (const ItemImpressao* i : textosPagina(p))
        if (coluna(i) == 0 && i->area.top() > cab->area.bottom() - 1 && i->area.top() < ult->area.top())
            inicios.push_back(i->area.top());
    std::sort(inicios.begin(), inicios.end());
    inicios.erase(std::unique(inicios.begin(), inicios.end()), inicios.end());
    QList<QStringList> linhas;
    for (size_t r = 0; r < inicios.size(); ++r) {
        const double ate = r + 1 < inicios.size() ? inicios[r + 1] : ult->area.top();
        QStringList celulas(larguras.size());
        for (const ItemImpressao* i : textosPagina(p)) {
            const int c = coluna(i);
            if (c < 0 || i->area.top() < inicios[r] - 1 || i->area.top() >= ate - 1) continue;
            celulas[c] = celulas[c].isEmpty() ? i->texto : celulas[c] + QLatin1Char(' ') + i->texto;
        }
        linhas << celulas;
    }
    return linhas;
}

}  // namespace kvo::test
