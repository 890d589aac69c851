#pragma once
// The fixture helpers write a declaration and its documents with the columns
// the queries read, plus the ones the schema requires.

#include "platform/Database.h"

namespace kvo::test {

// One declaration key; the taxpayer and declaration rows are written on
// creation (and reused when they exist).
struct DeclaracaoTeste {
    Database& db;
    int aa;
    int mm;
    qint64 base = 12345678;
    int filial = 1;
    int digito = 99;
    qint64 inmBase = 123456;
    int inmFilial = 1;

    DeclaracaoTeste(Database& d, int ano, int mes, const QString& tipo);

    NamedParams parametros(QVariant servico = {}) const;

    static qint64 servico(Database& db, const QString& tipo, QVariant aliquota, const QString& descricao = QString());
    // The service declared in this month; saldoInicial may be Null.
    void declarar(qint64 sq, QVariant aliquota, QVariant saldoInicial = {}, QVariant saldo = {});
    void nota(const QString& situacao, double valor, double iss, double aliquota, QVariant sq = {});
    void cupom(double base, double aliquota, QVariant estimativa, QVariant sq = {}, QVariant educacao = QStringLiteral("N"));
    void movimento(double mes, double tributavel, double retencao, double aliquota, QVariant sq = {},
                   QVariant estimativa = QStringLiteral("N"));
    void subEmpreitada(qint64 sq, double valor, const QString& retido, double iss, double aliquota,
                       QVariant aplicado = 0.0, const QString& municipio = QStringLiteral("ORV"));
    void material(qint64 sq, double valor, QVariant aplicado = 0.0);
    void recebida(double valor, const QString& retido, double iss, double aliquota);

private:
    QVariantMap chave() const;
    void inserir(const QString& tabela, QVariantMap colunas);
    int m_numero = 0;
};

}  // namespace kvo::test
