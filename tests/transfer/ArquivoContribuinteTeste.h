#pragma once
// Taxpayer export files built by hand for the import tests: a taxpayer with
// a row in every section, line by line, at the positions the file defines.

#include "platform/Database.h"
#include "platform/Win1252.h"
#include "transfer/IdentidadeExportacao.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace kvo::test {

// One detail line: "L" and blanks, then fields placed by 1-based position.
class Linha {
public:
    explicit Linha(int tamanho) : m_s(tamanho, QLatin1Char(' ')) { m_s[0] = QLatin1Char('L'); }
    // Text, right-aligned in its width.
    Linha& a(int inicio, int largura, const QString& t) { return por(inicio, t.rightJustified(largura)); }
    // Whole number (or hundredths) with leading zeros.
    Linha& n(int inicio, int largura, qint64 v) {
        return por(inicio, v < 0 ? QLatin1Char('-') + QString::number(-v).rightJustified(largura - 1, QLatin1Char('0'))
                                 : QString::number(v).rightJustified(largura, QLatin1Char('0')));
    }
    Linha& por(int inicio, const QString& t) {
        m_s.replace(inicio - 1, t.size(), t);
        return *this;
    }
    operator QString() const { return m_s; }

private:
    QString m_s;
};

struct Contribuinte {
    qint64 cnpjBase = 12345678;
    int cnpjFilial = 1;
    int cnpjDigito = 95;
    qint64 inmBase = 123456;
    int inmFilial = 1;
    int inmDigito = 70;
    QString razao = QStringLiteral("Construtora \"Alfa\" d'Oeste");
};

inline QString linhaIB(const Contribuinte& c, const QString& primeira = QStringLiteral("012024"),
                       const QString& ultima = QStringLiteral("022024"),
                       const QString& data = QStringLiteral("05/03/2024")) {
    return QStringLiteral("IB") + data + QString::number(c.cnpjBase).rightJustified(9, QLatin1Char('0')) +
           QString::number(c.cnpjFilial).rightJustified(4, QLatin1Char('0')) +
           QString::number(c.cnpjDigito).rightJustified(2, QLatin1Char('0')) + c.razao.rightJustified(100) +
           primeira.leftJustified(6) + ultima.leftJustified(6);
}

inline QString linhaH01(const Contribuinte& c) {
    return Linha(363).n(2, 6, c.inmBase).n(8, 3, c.inmFilial).n(11, 2, c.inmDigito)
        .a(13, 100, QStringLiteral("Alfa 'Obras'")).a(113, 11, QStringLiteral("7133334444")).a(135, 1, "J")
        .a(136, 50, QStringLiteral("Rua das Flores")).a(214, 50, QStringLiteral("Sala 2"))
        .a(264, 30, QStringLiteral("Centro")).n(294, 8, 40000123).a(302, 9, QStringLiteral("10A"))
        .a(311, 50, QStringLiteral("alfa@exemplo.invalid")).a(361, 2, "CC").a(363, 1, "S");
}

inline QString cabecalho(int secao, int linhas) {
    return QStringLiteral("H%1%2").arg(secao, 2, 10, QLatin1Char('0')).arg(linhas, 5, 10, QLatin1Char('0'));
}

inline QString atividade(int cd, const QString& principal = QStringLiteral("S")) {
    return Linha(9).n(2, 7, cd).a(9, 1, principal);
}

inline QString contador(const QString& nome = QStringLiteral("Contador \"Um\"")) {
    return Linha(408).n(2, 8, 12345678).n(10, 2, 90).a(12, 2, "BA").a(14, 1, "F").a(15, 100, nome)
        .a(115, 50, QStringLiteral("Av. Sete")).n(282, 8, 40100200).a(290, 30, QStringLiteral("Salvador"))
        .a(320, 2, "BA").n(394, 9, 111444777).n(403, 4, 0).n(407, 2, 35);
}

inline QString declaracao(int ano, int mes) {
    return Linha(778).n(2, 4, ano).n(6, 2, mes).n(8, 8, 12345678).n(16, 2, 90).a(18, 2, "BA")
        .n(20, 18, 1000050).n(38, 15, 50003).n(131, 15, -1234).a(206, 1, "N").a(207, 1, "N")
        .a(208, 40, QStringLiteral("Fulano de Tal")).n(259, 2, 1).a(261, 1, "N").a(262, 2, "CC").n(441, 9, 111444787)
        .a(450, 2, "7").a(523, 255, QStringLiteral("Observação com 'aspas'"));
}

inline QString servico(int numero) {
    return Linha(467).n(2, 9, numero).a(11, 100, QStringLiteral("Cliente da Obra")).a(111, 50, QStringLiteral("Rua B"))
        .n(250, 8, 40000000).a(258, 30, QStringLiteral("Orvalina")).a(288, 2, "BA").n(290, 9, 98765432)
        .n(299, 4, 2).n(303, 2, 79).a(322, 2, "CS").a(324, 1, "N").a(325, 100, QStringLiteral("Edifício"))
        .a(425, 10, QStringLiteral("01/01/2024")).n(445, 4, 500).a(449, 19, QStringLiteral("05/01/2024 13:45:10"));
}

inline QString servicoDeclarado(int numero, int ano, int mes) {
    return Linha(179).n(2, 9, numero).n(11, 4, ano).n(15, 2, mes).n(17, 4, 500).n(21, 18, 1000000)
        .n(111, 15, 2500).n(162, 18, 0);
}

inline QString notaMaterial(int numero) {
    return Linha(177).n(2, 9, numero).a(11, 10, QStringLiteral("10/01/2024")).n(21, 10, 77).a(31, 5, "A")
        .n(41, 15, 2500).a(56, 100, QStringLiteral("Fornecedor")).n(156, 9, 33444555).n(165, 4, 1).n(169, 2, 81)
        .n(171, 4, 2024).n(175, 2, 1).a(177, 1, "A");
}

inline QString notaSubEmpreitada(int numero) {
    return Linha(212).n(2, 9, numero).n(11, 4, 2024).n(15, 2, 1).a(17, 10, QStringLiteral("11/01/2024"))
        .n(37, 10, 88).n(47, 2, 1).n(49, 15, 30000).a(64, 1, "N").n(65, 15, 0)
        .a(80, 100, QStringLiteral("Subempreiteira")).n(180, 9, 11222333).n(189, 4, 1).n(193, 2, 81)
        .a(195, 3, "OUT").n(199, 4, 0);
}

inline QString notaRecebida(qint64 numero = 3000000000LL) {
    return Linha(102).n(2, 4, 2024).n(6, 2, 1).a(8, 10, QStringLiteral("12/01/2024")).a(18, 5, "U")
        .n(28, 10, numero).n(38, 2, 1).n(40, 15, 45678).a(55, 1, "S").n(56, 4, 250).n(60, 15, 1142)
        .n(75, 9, 11222333).n(84, 4, 1).n(88, 2, 81).a(90, 3, "OUT").a(93, 10, QStringLiteral("20/01/2024"));
}

inline QString notaEmitida(int numero) {
    return Linha(308).a(2, 10, QStringLiteral("15/02/2024")).a(12, 5, "A").n(22, 10, 4000000000LL).n(32, 2, 1)
        .a(34, 1, "N").n(35, 15, 100000).n(50, 4, 500).n(54, 15, 5000).n(69, 7, 4120400).n(76, 9, 98765432)
        .n(85, 4, 2).n(89, 2, 79).n(132, 9, numero).n(141, 4, 2024).n(145, 2, 2)
        .a(167, 100, QStringLiteral("Motivo 'outro'")).n(267, 14, 12345678901234LL);
}

inline QString cupom(int numero) {
    return Linha(103).a(2, 10, QStringLiteral("16/02/2024")).n(12, 14, 5).n(26, 14, 9).n(40, 14, 100)
        .n(54, 14, 200).n(68, 15, 70000).n(83, 4, 500).n(87, 9, numero).n(96, 4, 2024).n(100, 2, 2)
        .a(102, 1, "N").a(103, 1, "N");
}

inline QString movimento() {
    return Linha(166).a(2, 1, "N").n(18, 15, 123456).n(78, 15, 123456).n(93, 4, 200).n(106, 4, 2024)
        .n(110, 2, 1).n(112, 15, 0).n(157, 9, 1).a(166, 1, "N");
}

inline QString compensacao() {
    return Linha(146).n(2, 4, 2023).n(6, 2, 12).n(8, 3, 1).n(11, 15, 10000).n(26, 15, 5000).n(41, 4, 2024)
        .n(45, 2, 1);
}

inline QString profissionais() { return Linha(31).n(2, 4, 2024).n(6, 2, 2).n(8, 9, 3).n(17, 15, 45000); }

inline QString prestador(const QString& tipo = QStringLiteral("J"), const QString& nome = QStringLiteral("Prestadora 'Beta'")) {
    return Linha(131).a(2, 100, nome).a(102, 1, tipo).n(103, 9, 11222333).n(112, 4, 1).n(116, 2, 81)
        .n(118, 6, 654321).n(124, 3, 2).n(127, 2, 23).a(129, 3, "OUT");
}

// Sections in file order: head and detail lines.
struct Secao {
    int numero;
    QStringList linhas;
};

inline QList<Secao> secoesCompletas(int servicoArquivo = 900) {
    return {
        {2, {atividade(4120400)}},
        {3, {contador()}},
        {4, {declaracao(2024, 1), declaracao(2024, 2)}},
        {5, {servico(servicoArquivo)}},
        {6, {servicoDeclarado(servicoArquivo, 2024, 1), servicoDeclarado(servicoArquivo, 2024, 2)}},
        {7, {notaMaterial(servicoArquivo)}},
        {8, {notaSubEmpreitada(servicoArquivo)}},
        {9, {notaRecebida()}},
        {10, {notaEmitida(servicoArquivo)}},
        {11, {cupom(servicoArquivo)}},
        {12, {movimento()}},
        {13, {compensacao()}},
        {14, {profissionais()}},
        {15, {prestador()}},
    };
}

// The whole file: identification, H01, the sections, the trailer.
inline QStringList montarArquivo(const Contribuinte& c, const QList<Secao>& secoes) {
    QStringList l{linhaIB(c), QStringLiteral("H0100001"), linhaH01(c)};
    for (const Secao& s : secoes) {
        l << cabecalho(s.numero, static_cast<int>(s.linhas.size()));
        l << s.linhas;
    }
    l << QStringLiteral("F%1").arg(l.size() + 1, 5, 10, QLatin1Char('0'));
    return l;
}

// The appended fields of a section that gained them, as today's writer ends
// its lines (empty for the other sections).
inline QString acrescimos(int secao) {
    switch (secao) {
    case 1: return QStringLiteral("01/10/2009");          // dthabilitadoNFS
    case 4: return QStringLiteral("SN");                  // flOpcaoSimplesNacional, flOpcaoNFS
    case 7: return QStringLiteral("000000000001234");     // vlMaterialAplicado
    case 8: return QStringLiteral("000000000004321S");    // vlServicoAplicado, FLPrestadorSimplesNacional
    case 9: return QStringLiteral("N");                   // FLPrestadorSimplesNacional
    case 12: return QStringLiteral("4120400S");           // cdAtividade, flEstimativaMovEconomico
    default: return {};
    }
}

// A file built by montarArquivo, which has the earlier widths, with every
// detail line of today's width.
inline QStringList comLeiauteAtual(QStringList linhas) {
    int secao = 0;
    for (QString& l : linhas) {
        if (l.size() == 8 && l.startsWith(QLatin1Char('H'))) secao = l.mid(1, 2).toInt();
        else if (l.startsWith(QLatin1Char('L'))) l += acrescimos(secao);
    }
    return linhas;
}

// A built file made part `parte` of `partes` of the export marked `marca`
// (12 hexadecimal digits) at 10:20:30, covering `de` to `ate` (AAAAMM), as
// the export ends a part.
inline QStringList comoParte(QStringList linhas, int parte, int partes, const QString& marca, int de, int ate) {
    IdentidadeParte id;
    id.hora = QStringLiteral("102030");
    id.marca = marca;
    id.parte = parte;
    id.partes = partes;
    id.de = de;
    id.ate = ate;
    linhas.last() = RodapeParte(static_cast<int>(linhas.size()), id);
    return linhas;
}

// The file the export writes for the hand-built taxpayer, of today's layout.
inline QStringList genuino() { return comLeiauteAtual(montarArquivo(Contribuinte(), secoesCompletas())); }

inline QString nomeArquivo(const Contribuinte& c) {
    return QStringLiteral("%1%2%3.kvo")
        .arg(c.inmBase, 6, 10, QLatin1Char('0'))
        .arg(c.inmFilial, 3, 10, QLatin1Char('0'))
        .arg(c.inmDigito, 2, 10, QLatin1Char('0'));
}

inline QString gravarArquivo(const QString& pasta, const QString& nome, const QStringList& linhas) {
    const QString caminho = QDir(pasta).filePath(nome);
    win1252::gravarLinhas(caminho, linhas);
    return caminho;
}

// Every row of the tables an import touches, as sorted text: equal texts,
// equal data.
inline QString retrato(Database& db) {
    QString r;
    for (const char* tabela :
         {"Contribuinte", "AtividadeEconomicaContribuinte", "Contador", "Declaracao", "ServicoPrestado",
          "DeclaracaoServicoPrestado", "NotaFiscalMaterial", "NotaServicoSubEmpreitado", "NotaFiscalRecebida",
          "NotaFiscalEmitida", "CupomEmitido", "MovimentoEconomico", "Compensacao", "ProfissionaisHabilitados",
          "Prestador"}) {
        QStringList linhas;
        db.forEachRow(QStringLiteral("SELECT * FROM ") + QLatin1String(tabela), [&](const RowView& row) {
            QStringList v;
            for (int i = 0; i < row.columnCount(); ++i) {
                const QVariant x = row.value(i);
                v << (x.isNull() ? QStringLiteral("<null>") : x.toString());
            }
            linhas << v.join(QLatin1Char('|'));
        });
        std::sort(linhas.begin(), linhas.end());
        r += QLatin1String(tabela) + QLatin1Char('\n') + linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return r;
}

}  // namespace kvo::test
