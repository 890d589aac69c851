/*
 * Writes the rows a calculation test needs for one declaration key. The constructor writes the
 * taxpayer, reusing it when its CNPJ base already exists, and always writes the Declaracao row.
 * Each document helper starts from chave(), adds its own columns and inserts through inserirLinha.
 * The document helpers share the counter m_numero, so every document from one object gets a
 * distinct sequential number. parametros builds the named parameters that the queries take for the
 * same key.
 */
#include "TabelasCalculo.h"

#include "support/LinhasTabela.h"

#include <QStringList>

namespace kvo::test {

namespace {

}  // namespace


// aa and mm come from the arguments, and the rest of the key comes from the member defaults. tipo
// is stored on both the taxpayer and the declaration.
DeclaracaoTeste::DeclaracaoTeste(Database& d, int ano, int mes, const QString& tipo) : db(d), aa(ano), mm(mes) {
    QVariantMap contribuinte{{"nuCNPJCPFBase", base}, {"nuCNPJCPFFilial", filial}, {"nuCNPJCPFDigito", digito},
                             {"nuINMBase", inmBase}, {"nuINMFilial", inmFilial},
                             {"dsRazaoSocial", QStringLiteral("Construtora Teste")},
                             {"stTipoServicoPrestado", tipo}};
    // Only nuCNPJCPFBase is checked. Two objects for 2024/5 and 2024/6 with the default base
    // therefore write one Contribuinte and two Declaracao rows.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM Contribuinte WHERE nuCNPJCPFBase = ?"), {base}).toInt() == 0)
        inserir(QStringLiteral("Contribuinte"), contribuinte);
    QVariantMap declaracao = chave();
    declaracao.insert(QStringLiteral("stTipoServicoPrestado"), tipo);
    inserir(QStringLiteral("Declaracao"), declaracao);
}

// The seven key columns that every row written here repeats.
QVariantMap DeclaracaoTeste::chave() const {
    return {{"nuCNPJCPFBase", base}, {"nuCNPJCPFFilial", filial}, {"nuCNPJCPFDigito", digito},
            {"aaRef", aa},           {"mmRef", mm},              {"nuINMBase", inmBase},
            {"nuINMFilial", inmFilial}};
}

// Names carry a "p" prefix. A default QVariant is invalid, so parametros() gives seven entries and
// parametros(sq) gives eight, adding pnuServico.
NamedParams DeclaracaoTeste::parametros(QVariant servico) const {
    NamedParams p{{"pAARef", aa},
                  {"pMMRef", mm},
                  {"pnuCNPJCPFBase", base},
                  {"pnuCNPJCPFFilial", filial},
                  {"pnuCNPJCPFDigito", digito},
                  {"pnuINMBase", inmBase},
                  {"pnuINMFilial", inmFilial}};
    if (servico.isValid()) p.insert(QStringLiteral("pnuServico"), servico);
    return p;
}

void DeclaracaoTeste::inserir(const QString& tabela, QVariantMap colunas) { inserirLinha(db, tabela, colunas); }

// Static and tied to no declaration. It fixes the deduction type 'M' and the start and creation
// stamps. An empty descricao becomes "Obra " plus tipo, so tipo "X" gives "Obra X". It returns the
// new row's id from lastInsertId.
qint64 DeclaracaoTeste::servico(Database& db, const QString& tipo, QVariant aliquota, const QString& descricao) {
    db.execute(QStringLiteral("INSERT INTO ServicoPrestado (stTipoServico, stTipoDeducaoMaterial, dsServico, dtInicio, "
                              "pcAliquotaISS, tsCriacao) VALUES (?, 'M', ?, '2024-01-01', ?, '2024-01-01 10:00:00')"),
               {tipo, descricao.isEmpty() ? QStringLiteral("Obra ") + tipo : descricao, aliquota});
    return db.lastInsertId();
}

// Links service sq to this month with its own rate and balances. An omitted balance is passed on
// as a default QVariant.
void DeclaracaoTeste::declarar(qint64 sq, QVariant aliquota, QVariant saldoInicial, QVariant saldo) {
    QVariantMap c = chave();
    c.insert(QStringLiteral("sqServico"), sq);
    c.insert(QStringLiteral("pcAliquotaISS"), aliquota);
    c.insert(QStringLiteral("vlSaldoDeducaoInicial"), saldoInicial);
    c.insert(QStringLiteral("vlSaldoDeducao"), saldo);
    inserir(QStringLiteral("DeclaracaoServicoPrestado"), c);
}

// An emitted note dated the first of the reference month, with série "A1" and document type 1.
void DeclaracaoTeste::nota(const QString& situacao, double valor, double iss, double aliquota, QVariant sq) {
    QVariantMap c = chave();
    c.insert(QStringLiteral("dtEmissaoNFiscalEmit"), QDate(aa, mm, 1));
    c.insert(QStringLiteral("cdSerieNFiscalEmit"), QStringLiteral("A1"));
    // Pre-increment makes the first document 1. After a nota and a cupom, the next helper gets 3.
    c.insert(QStringLiteral("nuNotaFiscalEmit"), ++m_numero);
    c.insert(QStringLiteral("cdTipoDocumento"), 1);
    c.insert(QStringLiteral("stSituacaoNotaFiscal"), situacao);
    c.insert(QStringLiteral("vlServicoNFiscalEmit"), valor);
    c.insert(QStringLiteral("pcAliquotaISS"), aliquota);
    c.insert(QStringLiteral("vlISSNFiscalEmit"), iss);
    c.insert(QStringLiteral("sqServico"), sq);
    inserir(QStringLiteral("NotaFiscalEmitida"), c);
}

// A coupon whose reduction Z date is the first of the month, on machine 1, with its counter taken
// from the shared sequence.
void DeclaracaoTeste::cupom(double valor, double aliquota, QVariant estimativa, QVariant sq, QVariant educacao) {
    QVariantMap c = chave();
    c.insert(QStringLiteral("dtReducaoZ"), QDate(aa, mm, 1));
    c.insert(QStringLiteral("nuContadorZ"), ++m_numero);
    c.insert(QStringLiteral("nuMaquina"), 1);
    c.insert(QStringLiteral("vlBaseCalculoISSCupom"), valor);
    c.insert(QStringLiteral("pcAliquotaISS"), aliquota);
    c.insert(QStringLiteral("flEstimativaCupomFiscal"), estimativa);
    c.insert(QStringLiteral("flServicoEducacao"), educacao);
    c.insert(QStringLiteral("sqServico"), sq);
    inserir(QStringLiteral("CupomEmitido"), c);
}

// The movement's sequence number also comes from the shared counter.
void DeclaracaoTeste::movimento(double mes, double tributavel, double retencao, double aliquota, QVariant sq,
                                QVariant estimativa) {
    QVariantMap c = chave();
    c.insert(QStringLiteral("sqMovimentoEconomico"), ++m_numero);
    c.insert(QStringLiteral("vlMesAtual"), mes);
    c.insert(QStringLiteral("vlReceitaTributavel"), tributavel);
    c.insert(QStringLiteral("vlReceitaSujeitoRetencao"), retencao);
    c.insert(QStringLiteral("pcAliquotaISS"), aliquota);
    c.insert(QStringLiteral("flEstimativaMovEconomico"), estimativa);
    c.insert(QStringLiteral("sqServico"), sq);
    inserir(QStringLiteral("MovimentoEconomico"), c);
}

// retido is the withholding flag. aplicado and municipio default in the header to 0.0 and "ORV".
void DeclaracaoTeste::subEmpreitada(qint64 sq, double valor, const QString& retido, double iss, double aliquota,
                                    QVariant aplicado, const QString& municipio) {
    QVariantMap c = chave();
    c.insert(QStringLiteral("sqServico"), sq);
    c.insert(QStringLiteral("dtEmissaoNFSubEmp"), QDate(aa, mm, 1));
    c.insert(QStringLiteral("nuNotaFiscalSubEmp"), ++m_numero);
    c.insert(QStringLiteral("cdTipoDocumento"), 1);
    c.insert(QStringLiteral("vlServicoSubEmp"), valor);
    c.insert(QStringLiteral("flISSRetidoNFSubEmp"), retido);
    c.insert(QStringLiteral("vlISSRetidoSubEmp"), iss);
    c.insert(QStringLiteral("pcAliquotaISS"), aliquota);
    c.insert(QStringLiteral("vlServicoAplicado"), aplicado);
    c.insert(QStringLiteral("flMunicipioPrestador"), municipio);
    inserir(QStringLiteral("NotaServicoSubEmpreitado"), c);
}

// A material invoice with série "1" and the next shared number. It has no tax columns.
void DeclaracaoTeste::material(qint64 sq, double valor, QVariant aplicado) {
    QVariantMap c = chave();
    c.insert(QStringLiteral("sqServico"), sq);
    c.insert(QStringLiteral("dtEmissaoNFiscalMaterial"), QDate(aa, mm, 1));
    c.insert(QStringLiteral("nuNotaFiscalMaterial"), ++m_numero);
    c.insert(QStringLiteral("cdSerieNFiscalMaterial"), QStringLiteral("1"));
    c.insert(QStringLiteral("vlMaterial"), valor);
    c.insert(QStringLiteral("vlMaterialAplicado"), aplicado);
    inserir(QStringLiteral("NotaFiscalMaterial"), c);
}

// A received note is keyed only by the declaration and carries no sqServico.
void DeclaracaoTeste::recebida(double valor, const QString& retido, double iss, double aliquota) {
    QVariantMap c = chave();
    c.insert(QStringLiteral("dtEmissaoNFiscalRec"), QDate(aa, mm, 1));
    c.insert(QStringLiteral("nuNotaFiscalRec"), ++m_numero);
    c.insert(QStringLiteral("cdTipoDocumento"), 1);
    c.insert(QStringLiteral("vlServicoNFiscalRec"), valor);
    c.insert(QStringLiteral("flISSRetidoNFiscalRec"), retido);
    c.insert(QStringLiteral("vlISSRetidoNFiscalRec"), iss);
    c.insert(QStringLiteral("pcAliquotaISS"), aliquota);
    inserir(QStringLiteral("NotaFiscalRecebida"), c);
}

}  // namespace kvo::test
