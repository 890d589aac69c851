#include "TabelasCalculo.h"

#include <QStringList>

namespace kvo::test {

namespace {

const char* const kTabelas = R"(
CREATE TABLE IF NOT EXISTS Contribuinte (
  nuCNPJCPFBase INTEGER NOT NULL, nuCNPJCPFFilial INTEGER NOT NULL, nuCNPJCPFDigito INTEGER NOT NULL,
  dsRazaoSocial VARCHAR(100) COLLATE NOCASE_PT, nuINMBase INTEGER NOT NULL, nuINMFilial INTEGER NOT NULL,
  stTipoServicoPrestado VARCHAR(2) COLLATE NOCASE_PT,
  PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial));
CREATE TABLE IF NOT EXISTS Declaracao (
  nuCNPJCPFBase INTEGER NOT NULL, nuCNPJCPFFilial INTEGER NOT NULL, nuCNPJCPFDigito INTEGER NOT NULL,
  aaRef INTEGER NOT NULL, mmRef INTEGER NOT NULL, nuINMBase INTEGER NOT NULL, nuINMFilial INTEGER NOT NULL,
  stTipoServicoPrestado VARCHAR(2) COLLATE NOCASE_PT,
  PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial));
CREATE TABLE IF NOT EXISTS TipoDocumento (
  cdTipoDocumento INTEGER NOT NULL PRIMARY KEY, dsTipoDocumento VARCHAR(50) COLLATE NOCASE_PT);
CREATE TABLE IF NOT EXISTS ServicoPrestado (
  sqServico INTEGER PRIMARY KEY, stTipoServico VARCHAR(2) COLLATE NOCASE_PT,
  stTipoDeducaoMaterial VARCHAR(1) COLLATE NOCASE_PT, dsServico VARCHAR(100) COLLATE NOCASE_PT,
  dtInicio TEXT, dtFinal TEXT, pcAliquotaISS DOUBLE, tsCriacao TEXT);
CREATE TABLE IF NOT EXISTS DeclaracaoServicoPrestado (
  sqServico INTEGER NOT NULL, nuCNPJCPFBase INTEGER NOT NULL, nuCNPJCPFFilial INTEGER NOT NULL,
  nuCNPJCPFDigito INTEGER NOT NULL, aaRef INTEGER NOT NULL, mmRef INTEGER NOT NULL, pcAliquotaISS DOUBLE,
  vlServicoTributavel DOUBLE, vlBaseISSServico DOUBLE, vlISSServicoPrestado DOUBLE, vlISSRetidoTerceiro DOUBLE,
  vlISSProprioDevido DOUBLE, vlMaterial DOUBLE, vlSubEmpProd DOUBLE, vlSaldoDeducaoInicial DOUBLE,
  vlSaldoDeducao DOUBLE, nuINMBase INTEGER NOT NULL, nuINMFilial INTEGER NOT NULL,
  PRIMARY KEY (sqServico, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial));
CREATE TABLE IF NOT EXISTS NotaFiscalEmitida (
  sqNotaFiscalEmit INTEGER PRIMARY KEY, dtEmissaoNFiscalEmit TEXT, cdSerieNFiscalEmit VARCHAR(5) COLLATE NOCASE_PT,
  nuNotaFiscalEmit DOUBLE, cdTipoDocumento INTEGER, stSituacaoNotaFiscal VARCHAR(1) COLLATE NOCASE_PT,
  vlServicoNFiscalEmit DOUBLE, pcAliquotaISS DOUBLE, vlISSNFiscalEmit DOUBLE, sqServico INTEGER,
  aaRef INTEGER, mmRef INTEGER, nuCNPJCPFBase INTEGER, nuCNPJCPFFilial INTEGER, nuCNPJCPFDigito INTEGER,
  nuINMBase INTEGER, nuINMFilial INTEGER);
CREATE TABLE IF NOT EXISTS NotaFiscalRecebida (
  sqNotaFiscalRec INTEGER PRIMARY KEY, aaRef INTEGER, mmRef INTEGER, dtEmissaoNFiscalRec TEXT,
  nuNotaFiscalRec DOUBLE, cdTipoDocumento INTEGER, vlServicoNFiscalRec DOUBLE,
  flISSRetidoNFiscalRec VARCHAR(1) COLLATE NOCASE_PT, pcAliquotaISS DOUBLE, vlISSRetidoNFiscalRec DOUBLE,
  nuCNPJCPFBase INTEGER, nuCNPJCPFFilial INTEGER, nuCNPJCPFDigito INTEGER, nuINMBase INTEGER, nuINMFilial INTEGER);
CREATE TABLE IF NOT EXISTS CupomEmitido (
  sqCupomEmitido INTEGER PRIMARY KEY, dtReducaoZ TEXT, nuContadorZ DOUBLE NOT NULL, nuMaquina DOUBLE NOT NULL,
  vlBaseCalculoISSCupom DOUBLE, pcAliquotaISS DOUBLE, sqServico INTEGER, aaRef INTEGER, mmRef INTEGER,
  flEstimativaCupomFiscal VARCHAR(1) COLLATE NOCASE_PT, flServicoEducacao VARCHAR(1) COLLATE NOCASE_PT,
  nuCNPJCPFBase INTEGER, nuCNPJCPFFilial INTEGER, nuCNPJCPFDigito INTEGER, nuINMBase INTEGER, nuINMFilial INTEGER);
CREATE TABLE IF NOT EXISTS MovimentoEconomico (
  vlMesAtual DOUBLE, vlReceitaTributavel DOUBLE, pcAliquotaISS DOUBLE, sqServico INTEGER,
  aaRef INTEGER NOT NULL, mmRef INTEGER NOT NULL, vlReceitaSujeitoRetencao DOUBLE,
  sqMovimentoEconomico INTEGER NOT NULL, flEstimativaMovEconomico VARCHAR(1) COLLATE NOCASE_PT,
  nuCNPJCPFBase INTEGER NOT NULL, nuCNPJCPFFilial INTEGER NOT NULL, nuCNPJCPFDigito INTEGER NOT NULL,
  nuINMBase INTEGER NOT NULL, nuINMFilial INTEGER NOT NULL,
  PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial,
               sqMovimentoEconomico));
CREATE TABLE IF NOT EXISTS NotaServicoSubEmpreitado (
  sqNotaFiscalSubEmp INTEGER PRIMARY KEY, sqServico INTEGER, aaRef INTEGER, mmRef INTEGER, dtEmissaoNFSubEmp TEXT,
  nuNotaFiscalSubEmp DOUBLE, cdTipoDocumento INTEGER, vlServicoSubEmp DOUBLE,
  flISSRetidoNFSubEmp VARCHAR(1) COLLATE NOCASE_PT, vlISSRetidoSubEmp DOUBLE,
  flMunicipioPrestador VARCHAR(3) COLLATE NOCASE_PT, pcAliquotaISS DOUBLE, vlServicoAplicado DOUBLE,
  nuCNPJCPFBase INTEGER, nuCNPJCPFFilial INTEGER, nuCNPJCPFDigito INTEGER, nuINMBase INTEGER, nuINMFilial INTEGER);
CREATE TABLE IF NOT EXISTS NotaFiscalMaterial (
  sqNotaFiscalMaterial INTEGER PRIMARY KEY, sqServico INTEGER, dtEmissaoNFiscalMaterial TEXT,
  nuNotaFiscalMaterial DOUBLE, cdSerieNFiscalMaterial VARCHAR(5) COLLATE NOCASE_PT, vlMaterial DOUBLE,
  aaRef INTEGER, mmRef INTEGER, vlMaterialAplicado DOUBLE,
  nuCNPJCPFBase INTEGER, nuCNPJCPFFilial INTEGER, nuCNPJCPFDigito INTEGER, nuINMBase INTEGER, nuINMFilial INTEGER);
)";

}  // namespace

void criarTabelasCalculo(Database& db) {
    db.executeScript(QString::fromLatin1(kTabelas));
    // Code row the documents name; kept when the schema ships it.
    db.execute(QStringLiteral("INSERT OR IGNORE INTO TipoDocumento (cdTipoDocumento, dsTipoDocumento) VALUES (1, ?)"),
               Params{QStringLiteral("Nota Fiscal")});
}

DeclaracaoTeste::DeclaracaoTeste(Database& d, int ano, int mes, const QString& tipo) : db(d), aa(ano), mm(mes) {
    QVariantMap contribuinte{{"nuCNPJCPFBase", base}, {"nuCNPJCPFFilial", filial}, {"nuCNPJCPFDigito", digito},
                             {"nuINMBase", inmBase}, {"nuINMFilial", inmFilial},
                             {"dsRazaoSocial", QStringLiteral("Construtora Teste")},
                             {"stTipoServicoPrestado", tipo}};
    if (db.scalar(QStringLiteral("SELECT count(*) FROM Contribuinte WHERE nuCNPJCPFBase = ?"), {base}).toInt() == 0)
        inserir(QStringLiteral("Contribuinte"), contribuinte);
    QVariantMap declaracao = chave();
    declaracao.insert(QStringLiteral("stTipoServicoPrestado"), tipo);
    inserir(QStringLiteral("Declaracao"), declaracao);
}

QVariantMap DeclaracaoTeste::chave() const {
    return {{"nuCNPJCPFBase", base}, {"nuCNPJCPFFilial", filial}, {"nuCNPJCPFDigito", digito},
            {"aaRef", aa},           {"mmRef", mm},              {"nuINMBase", inmBase},
            {"nuINMFilial", inmFilial}};
}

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

void DeclaracaoTeste::inserir(const QString& tabela, QVariantMap colunas) {
    QStringList nomes;
    QStringList marcas;
    Params valores;
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
        nomes << it.key();
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(','), marcas.join(',')), valores);
}

qint64 DeclaracaoTeste::servico(Database& db, const QString& tipo, QVariant aliquota, const QString& descricao) {
    db.execute(QStringLiteral("INSERT INTO ServicoPrestado (stTipoServico, stTipoDeducaoMaterial, dsServico, dtInicio, "
                              "pcAliquotaISS, tsCriacao) VALUES (?, 'M', ?, '2024-01-01', ?, '2024-01-01 10:00:00')"),
               {tipo, descricao.isEmpty() ? QStringLiteral("Obra ") + tipo : descricao, aliquota});
    return db.lastInsertId();
}

void DeclaracaoTeste::declarar(qint64 sq, QVariant aliquota, QVariant saldoInicial, QVariant saldo) {
    QVariantMap c = chave();
    c.insert(QStringLiteral("sqServico"), sq);
    c.insert(QStringLiteral("pcAliquotaISS"), aliquota);
    c.insert(QStringLiteral("vlSaldoDeducaoInicial"), saldoInicial);
    c.insert(QStringLiteral("vlSaldoDeducao"), saldo);
    inserir(QStringLiteral("DeclaracaoServicoPrestado"), c);
}

void DeclaracaoTeste::nota(const QString& situacao, double valor, double iss, double aliquota, QVariant sq) {
    QVariantMap c = chave();
    c.insert(QStringLiteral("dtEmissaoNFiscalEmit"), QDate(aa, mm, 1));
    c.insert(QStringLiteral("cdSerieNFiscalEmit"), QStringLiteral("A1"));
    c.insert(QStringLiteral("nuNotaFiscalEmit"), ++m_numero);
    c.insert(QStringLiteral("cdTipoDocumento"), 1);
    c.insert(QStringLiteral("stSituacaoNotaFiscal"), situacao);
    c.insert(QStringLiteral("vlServicoNFiscalEmit"), valor);
    c.insert(QStringLiteral("pcAliquotaISS"), aliquota);
    c.insert(QStringLiteral("vlISSNFiscalEmit"), iss);
    c.insert(QStringLiteral("sqServico"), sq);
    inserir(QStringLiteral("NotaFiscalEmitida"), c);
}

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
