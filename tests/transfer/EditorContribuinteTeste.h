#pragma once
// The editor's areas as the round trips of a taxpayer through its export
// file fill them before the store paths save what they hold.

#include "transfer/BordasContribuinte.h"

#include "declaration/AberturaDeclaracao.h"
#include "declaration/EstadoEditor.h"
#include "declaration/GravacaoResponsaveis.h"

#include <QString>

namespace kvo::test {

// The editor on that declaration's service list, in the order the services
// were made, inserting a new one.
inline EstadoEditor editorServicos(Database& db, const ChaveContribuinte& chave, const ChaveDeclaracao& d) {
    EstadoEditor e;
    e.PaaRef = d.competencia.aaRef;
    e.PmmRef = d.competencia.mmRef;
    abrirRegistrosEditor(db, e, chave);
    e.rsServicoPrestado = db.query(
        QStringLiteral("SELECT S.*, D.vlSaldoDeducaoInicial FROM DeclaracaoServicoPrestado D JOIN ServicoPrestado "
                       "S ON D.sqServico = S.sqServico WHERE ") +
            ChaveDeclaracao::filtro(QStringLiteral("D")) + QStringLiteral(" ORDER BY S.sqServico"),
        d.valores());
    e.blnInserindoServico = true;
    return e;
}

// The responsible persons' area as the user fills it, the accountant of
// Bahia.
inline CamposResponsaveis responsaveis() {
    CamposResponsaveis r;
    r.nome = QStringLiteral("Maria Responsavel");
    r.cpf = cpf(QStringLiteral("529982247"));
    r.qualificacao = 1;
    r.endereco = QStringLiteral("Rua do Contador");
    r.numero = QStringLiteral("1");
    r.bairro = QStringLiteral("Centro");
    r.cep = QStringLiteral("40000-123");
    r.telefone = QStringLiteral("7133334444");
    r.crc = QStringLiteral("12345678-90");
    r.ufCRC = QStringLiteral("BA");
    return r;
}

}  // namespace kvo::test
