/*
 * Inline seeding helpers that each add one row through Database::execute with positional
 * parameters, so registry window tests can fill the Prestador and Contador tables before a window
 * reads them.
 */
#pragma once
// Provider and accountant rows for the registry window tests.

#include "platform/Database.h"

#include <QString>

namespace kvo::test {

inline void inserirPrestador(Database& db, const QString& nome, qint64 base, int filial, int digito,
                             qint64 inmBase = 0, int inmFilial = 0, int inmDigito = 0,
                             const QString& municipio = QStringLiteral("OUT")) {
    // The person type follows the filial: 0 stores "F" and anything else stores "J". So
    // inserirPrestador(db, "Um", 111444777, 0, 35) adds a natural person with INM parts 0 and
    // municipality "OUT".
    db.execute(QStringLiteral("INSERT INTO Prestador (nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador, "
                              "nuCNPJCPFDigitoPrestador, nuINMBasePrestador, nuINMFilialPrestador, "
                              "nuINMDigitoPrestador, dsRazaoSocialPrestador, dsMunicipioPrestador, stTipoPessoa) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {base, filial, digito, inmBase, inmFilial, inmDigito, nome, municipio,
                filial == 0 ? QStringLiteral("F") : QStringLiteral("J")});
}

inline void inserirContador(Database& db, const QString& nome, qint64 crc, int digito, const QString& uf) {
    // Only the CRC, its digit, the CRC state and the name vary. The type 'F', the CPF parts, the
    // address, CEP 40000123, Salvador/BA and the phone are literals, so every seeded accountant
    // shares them.
    db.execute(QStringLiteral("INSERT INTO Contador (nuCRCBase, nuCRCDigito, sgUFCRC, stTipoPessoa, nmContador, "
                              "nuCNPJCPFBaseContador, nuCNPJCPFFilialContador, nuCNPJCPFDigitoContador, dsEndereco, "
                              "nuEndereco, dsBairro, nuCEP, dsMunicipio, sgUF, nuTelefone) "
                              "VALUES (?, ?, ?, 'F', ?, 111444777, 0, 35, 'Rua A', '10', 'Centro', 40000123, "
                              "'Salvador', 'BA', '7133334444')"),
               {crc, digito, uf, nome});
}

}  // namespace kvo::test
