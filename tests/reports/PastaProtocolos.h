#pragma once
// A folder of the department's files and the taxpayers they name, shared by
// the list's rule and window tests.

#include "platform/Database.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QString>

namespace kvo::test {

struct PastaProtocolos {
    static void contribuinte(Database& db, qint64 base, int filial, int digito, const QString& nome) {
        db.execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                  "nuINMBase, nuINMFilial, nuINMDigito, dsRazaoSocial, stTipoPessoa) "
                                  "VALUES (?, 1, 0, ?, ?, ?, ?, 'J')"),
                   {base, base, filial, digito, nome});
    }

    static void arquivo(const QString& pasta, const QString& nome, const QString& texto) {
        QFile f(pasta + QLatin1Char('/') + nome);
        f.open(QIODevice::WriteOnly);
        f.write(win1252::codificar(texto));
    }

    static QString recibo(const QString& inm, const QString& nome) {
        return QStringLiteral("<recibo><contrib>") + nome + QStringLiteral("</contrib><inm>") + inm +
               QStringLiteral("</inm><status>OK</status><isspdec>10,00</isspdec></recibo>");
    }

    static constexpr const char* kOrvalho = "Construtora Orvalho Ltda";

    // The taxpayers: Orvalho 123.456/001-47, "alfa serviços" 654.321/002-11,
    // "BETA" 111.111/000-11; 999.999/000-99 is not in the registry.
    // The files: the receipt of 05/2004 and the status files of 12/2005 and
    // 01/2005 (three of them), plus files that get no line.
    static void montar(Database& db, const QString& pasta) {
        contribuinte(db, 123456, 1, 47, QString::fromLatin1(kOrvalho));
        contribuinte(db, 654321, 2, 11, QStringLiteral("alfa serviços"));
        contribuinte(db, 111111, 0, 11, QStringLiteral("BETA"));
        arquivo(pasta, QStringLiteral("REC0000000000001_052004.KVO"),
                recibo(QStringLiteral("123.456/001-47"), QStringLiteral("Construtora Orvalho &amp; Cia")));
        arquivo(pasta, QStringLiteral("PR12345600147_122005.KVO"), QStringLiteral("<status>OK</status>"));
        arquivo(pasta, QStringLiteral("ER65432100211_012005.KVO"), QString());
        arquivo(pasta, QStringLiteral("PR11111100011_012005.KVO"), QString());
        arquivo(pasta, QStringLiteral("PR99999900099_012005.KVO"), QString());
        // No line: an empty receipt, a name of another length, the first "_"
        // elsewhere, no digits where the key is read; not listed: another mask.
        arquivo(pasta, QStringLiteral("REC0000000000002_052004.KVO"), QString());
        arquivo(pasta, QStringLiteral("XR_052004.KVO"), QStringLiteral("<inm>123.456/001-47</inm>"));
        arquivo(pasta, QStringLiteral("R_X0000000000003_052004.KVO"), QStringLiteral("<inm>123.456/001-47</inm>"));
        arquivo(pasta, QStringLiteral("REC0000000000004_052004.KVO"), QStringLiteral("<inm>abc.def/001-47</inm>"));
        arquivo(pasta, QStringLiteral("PRABCDEF00147_022005.KVO"), QString());
        arquivo(pasta, QStringLiteral("leia-me.txt"), QStringLiteral("R_052004.KVO"));
    }
};

}  // namespace kvo::test
