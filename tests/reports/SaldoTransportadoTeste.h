#pragma once
// A construction firm's service declared in 10/2026, 11/2026 and 01/2027,
// its deduction balance carried from month to month. A material note of an
// earlier month is changed after 01/2027 was saved, that month is closed
// again and 01/2027 is not opened: what every writer and printout of
// 01/2027 declares is what its summary shows once opened. Shared by the
// tests of those writers.

#include "declaration/AberturaDeclaracao.h"
#include "platform/Money.h"
#include "reports/ConsolidadoTeste.h"

#include <ostream>

namespace kvo::test {

// Each month's material note (before and after the change) with invoices of
// 1.000,00 (10/2026), 8.100,00 (11/2026) and 20.000,00 (01/2027) at 5 %; the
// month changed is the one whose material differs. What 01/2027 declares
// after the change: its base, its ISS and the balance carried into it.
struct CasoSaldoTransportado {
    const char* caso;
    double material10Antes, material10Depois;
    double material11Antes, material11Depois;
    double base, iss, saldoAnterior;
};

inline const CasoSaldoTransportado kCasosSaldoTransportado[] = {
    // 11/2026 leaves -6.900 and then 0 (8.100 - 1.500).
    {"o mês anterior baixa o material", 1000, 1000, 15000, 1500, 20000, 1000, 0},
    {"o mês anterior sobe o material", 1000, 1000, 1500, 15000, 13100, 655, 6900},
    // 10/2026 leaves -7.000 and then 0; 11/2026, not opened again, carries
    // -400 as it stands and 0 once brought up to date.
    {"dois meses antes, através de um mês não aberto", 8000, 800, 1500, 1500, 20000, 1000, 0},
    {"dois meses antes, subindo", 800, 8000, 1500, 1500, 19600, 980, 400},
    {"nada mudou", 1000, 1000, 15000, 15000, 13100, 655, 6900},
};

inline void PrintTo(const CasoSaldoTransportado& c, std::ostream* os) { *os << c.caso; }

struct SaldoTransportadoTeste {
    static constexpr int kAnoAntes = 2026;
    static constexpr int kAnoDepois = 2027;

    Database& db;
    ConsolidadoTeste dados;
    qint64 sq = 0;

    // The three months saved in order (each closed once, as the editor does),
    // then the change of the earlier month and its closing.
    SaldoTransportadoTeste(Database& d, const CasoSaldoTransportado& c) : db(d), dados(d) {
        dados.competencia(kAnoAntes, 10);
        sq = dados.servico("CS", 5.0);
        dados.nota(sq, "P", 1000.0);
        dados.material(sq, c.material10Antes);
        dados.competencia(kAnoAntes, 11);
        dados.declarar(sq, kAnoAntes, 11, QVariant(), QVariant());
        dados.nota(sq, "P", 8100.0);
        dados.material(sq, c.material11Antes);
        dados.competencia(kAnoDepois, 1);
        dados.declarar(sq, kAnoDepois, 1, QVariant(), QVariant());
        dados.nota(sq, "P", 20000.0);
        // A kind of document the files carry (the shared fixture's is wider).
        db.execute(QStringLiteral("UPDATE NotaFiscalEmitida SET cdTipoDocumento = 1"));
        fechar(kAnoAntes, 10);
        fechar(kAnoAntes, 11);
        fechar(kAnoDepois, 1);
        if (c.material10Depois != c.material10Antes) mudarMaterial(10, c.material10Depois);
        if (c.material11Depois != c.material11Antes) mudarMaterial(11, c.material11Depois);
    }

    ChaveDeclaracao chave(int ano, int mes) const {
        return {{ContribuinteDAM::kCNPJBase, ContribuinteDAM::kCNPJFilial, ContribuinteDAM::kCNPJDigito,
                 ContribuinteDAM::kINMBase, ContribuinteDAM::kINMFilial},
                {ano, mes}};
    }
    ChaveDeclaracao janeiro() const { return chave(kAnoDepois, 1); }

    // What closing the month in the editor stores.
    void fechar(int ano, int mes) { recalcularTotais(db, chave(ano, mes), QStringLiteral("CC"), recalculoPadrao()); }

    void mudarMaterial(int mes, double valor) {
        db.execute(QStringLiteral("UPDATE NotaFiscalMaterial SET vlMaterial = ? WHERE aaRef = ? AND mmRef = ?"),
                   {valor, kAnoAntes, mes});
        fechar(kAnoAntes, mes);
    }

    // A stored total of 01/2027.
    double totalJaneiro(const char* coluna) const {
        return db
            .scalar(QStringLiteral("SELECT %1 FROM Declaracao WHERE ").arg(QLatin1String(coluna)) +
                        ChaveDeclaracao::filtro(),
                    janeiro().valores())
            .toDouble();
    }
};

// An amount as a file field of that width writes it: hundredths, zero-filled.
inline QByteArray centavos(double valor, int largura) {
    return QByteArray::number(qRound64(valor * 100)).rightJustified(largura, '0');
}

// An amount as the reports write it ("20.000,00").
inline QString dinheiroTexto(double valor) { return formatarNumero(valor, QStringLiteral("#,##0.00")); }

}  // namespace kvo::test
