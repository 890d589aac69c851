#pragma once
// A complete declaration (taxpayer with its principal activity, accountant,
// responsible person) that the pending-items tests spoil one field or add
// one document at a time.

#include "delivery/Pendencias.h"
#include "support/LinhasTabela.h"
#include "support/TestDatabase.h"

#include <QStringList>

namespace kvo::test {

struct DeclaracaoPendencias {
    Database& db;
    int aa = 2024;
    int mm = 3;
    qint64 base = 11222333;
    int filial = 1;
    int digito = 81;
    qint64 inm = 100200;
    int inmFilial = 1;

    ChavePendencia chave() const { return {aa, mm, inm, inmFilial, base, filial}; }

    static void cnae(Database& db, qint64 codigo, const char* ativo = "S") {
        db.execute(QStringLiteral("INSERT OR IGNORE INTO CNAE (cdAtividade, dsAtividade, STATIVO) VALUES (?, 'Teste', ?)"),
                   {codigo, QString::fromLatin1(ativo)});
    }

    // Taxpayer, principal activity 6201501, accountant and declaration, every
    // field filled; service type "SG", not a Simples optant, "sem movimento".
    void criar(const QString& tipo = QStringLiteral("SG")) {
        db.execute(QStringLiteral(
                       "INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                       "dsRazaoSocial, nmFantasia, dsEndereco, dsEdificio, dsComplemento, nuEndereco, dsBairro, nuCEP, "
                       "nuTelefone, nuFax, dsEmail, stTipoServicoPrestado) VALUES (?, ?, ?, ?, ?, 'Empresa', 'Fantasia', "
                       "'Rua A', 'Ed. B', 'Sala 1', '10', 'Centro', 40000000, '7133334444', '7133335555', "
                       "'a@b.com', ?)"),
                   {base, filial, digito, inm, inmFilial, tipo});
        atividade(6201501, "S");
        db.execute(QStringLiteral(
            "INSERT OR IGNORE INTO Contador (nuCRCBase, nuCRCDigito, sgUFCRC, stTipoPessoa, nmContador, dsEndereco, "
            "dsEdificio, dsComplemento, nuEndereco, dsBairro, nuCEP, dsMunicipio, sgUF, nuTelefone, nuFax, dsEmail, "
            "nuCNPJCPFBaseContador, nuCNPJCPFFilialContador, nuCNPJCPFDigitoContador) VALUES (12345, 6, 'BA', 'J', "
            "'Contabil', 'Rua C', 'Ed. D', 'Sala 2', '20', 'Barra', 40100000, 'Salvador', 'BA', '7130001111', "
            "'7130002222', 'c@d.com', 44555666, 1, 10)"));
        declaracao(tipo);
    }

    void declaracao(const QString& tipo, qint64 cnpjBase = -1) {
        db.execute(QStringLiteral(
                       "INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, "
                       "nuINMFilial, nuCRCBase, nuCRCDigito, sgUFCRC, flRetificadora, flSemMovimento, "
                       "nmResponsavelInformacao, nuTelefoneResponsavel, cdQualificacao, stTipoServicoPrestado, "
                       "dsEnderecoResp, dsBairroResp, nuCEPResp, nuEnderecoResp, nuCPFBaseResponsavel, "
                       "nuCPFDigitoResponsavel, FLOpcaoSimplesNacional, FLOpcaoNFS) VALUES (?, ?, ?, ?, ?, ?, ?, "
                       "12345, 6, 'BA', 'N', 'S', 'Maria', '7133336666', 1, ?, 'Rua E', 'Pituba', '41000000', '30', "
                       "111444777, 35, 'N', 'N')"),
                   {cnpjBase < 0 ? base : cnpjBase, filial, digito, aa, mm, inm, inmFilial, tipo});
    }

    void atividade(qint64 codigo, const char* principal = "N") {
        cnae(db, codigo);
        db.execute(QStringLiteral("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                  "nuCNPJCPFDigito, cdAtividade, flAtividadePrincipal, nuINMBase, nuINMFilial) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {base, filial, digito, codigo, QString::fromLatin1(principal), inm, inmFilial});
    }

    // Changes one column of the declaration row.
    void alterarDeclaracao(const QString& coluna, const QVariant& valor) {
        db.execute(QStringLiteral("UPDATE Declaracao SET %1 = ?").arg(coluna), {valor});
    }

    // Adds a document row of the declaration; `colunas` are "name=value"
    // pairs given as a map.
    qint64 inserir(const QString& tabela, QVariantMap colunas) {
        const ChaveDeclaracao k{{base, filial, digito, inm, inmFilial}, {aa, mm}};
        return inserirLinha(db, tabela, comChave(k, colunas));
    }

    // A service declared in this month; answers its number.
    qint64 servico(const QString& tipo, QVariant aliquota = 5.0, QVariant tsCriacao = {}) {
        db.execute(QStringLiteral("INSERT INTO ServicoPrestado (stTipoServico, dsServico, pcAliquotaISS, tsCriacao) "
                                  "VALUES (?, 'Servico', ?, ?)"),
                   {tipo, aliquota, tsCriacao});
        const qint64 sq = db.lastInsertId();
        inserir(QStringLiteral("DeclaracaoServicoPrestado"), {{QStringLiteral("sqServico"), sq}});
        return sq;
    }
};

}  // namespace kvo::test
