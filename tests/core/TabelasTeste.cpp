#include "TabelasTeste.h"

namespace kvo::test {

namespace {
const char* const kEsquema = R"SQL(
CREATE TABLE IF NOT EXISTS Contribuinte (
  nuCNPJCPFBase INT NOT NULL,
  nuCNPJCPFFilial SMALLINT NOT NULL,
  nuCNPJCPFDigito SMALLINT NOT NULL,
  dsRazaoSocial VARCHAR(100) COLLATE NOCASE_PT,
  nuINMBase INT NOT NULL,
  nuINMFilial SMALLINT NOT NULL,
  nuINMDigito SMALLINT,
  nmFantasia VARCHAR(100) COLLATE NOCASE_PT,
  nuTelefone VARCHAR(11) COLLATE NOCASE_PT,
  nuFax VARCHAR(11) COLLATE NOCASE_PT,
  stTipoPessoa VARCHAR(1) COLLATE NOCASE_PT,
  dsEndereco VARCHAR(50) COLLATE NOCASE_PT,
  dsEdificio VARCHAR(28) COLLATE NOCASE_PT,
  dsComplemento VARCHAR(50) COLLATE NOCASE_PT,
  dsBairro VARCHAR(30) COLLATE NOCASE_PT,
  nuCEP INT,
  nuEndereco VARCHAR(9) COLLATE NOCASE_PT,
  dsEmail VARCHAR(50) COLLATE NOCASE_PT,
  stTipoServicoPrestado VARCHAR(2) COLLATE NOCASE_PT,
  flExisteDeclaracaoGravada VARCHAR(1) COLLATE NOCASE_PT,
  dthabilitadoNFS DATETIME,
  CONSTRAINT PrimaryKey PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial)
);
CREATE TABLE IF NOT EXISTS CNAE (
  cdAtividade INT NOT NULL,
  cdNivelAtiv3 INT,
  dsAtividade VARCHAR(255) COLLATE NOCASE_PT,
  flPrestacaoServico VARCHAR(1) COLLATE NOCASE_PT,
  STATIVO VARCHAR(1) COLLATE NOCASE_PT,
  CDATIVIDADE_PARA INT,
  PRIMARY KEY (cdAtividade)
);
CREATE TABLE IF NOT EXISTS AtividadeEconomicaContribuinte (
  nuCNPJCPFBase INT NOT NULL,
  nuCNPJCPFFilial SMALLINT NOT NULL,
  nuCNPJCPFDigito SMALLINT NOT NULL,
  cdAtividade INT NOT NULL,
  flAtividadePrincipal VARCHAR(1) COLLATE NOCASE_PT,
  nuINMBase INT NOT NULL,
  nuINMFilial INT NOT NULL,
  CONSTRAINT PrimaryKey PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, cdAtividade, nuINMBase, nuINMFilial),
  CONSTRAINT FK_ATIVIDADEECONOMICACO_CNAEAT FOREIGN KEY (cdAtividade) REFERENCES CNAE (cdAtividade),
  CONSTRAINT FK_ATIVIDADEECONOMICACO_CONTRI FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) REFERENCES Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial)
);
CREATE TABLE IF NOT EXISTS Declaracao (
  nuCNPJCPFBase INT NOT NULL,
  nuCNPJCPFFilial SMALLINT NOT NULL,
  nuCNPJCPFDigito SMALLINT NOT NULL,
  aaRef SMALLINT NOT NULL,
  mmRef SMALLINT NOT NULL,
  nuCRCBase INT,
  nuCRCDigito SMALLINT,
  sgUFCRC VARCHAR(2) COLLATE NOCASE_PT,
  vlBaseCalculoProprio DOUBLE,
  vlISSProprioDeclarado DOUBLE,
  vlBaseCalculoRetido DOUBLE,
  vlISSRetidoDeclarado DOUBLE,
  vlTotalNotaRecebida DOUBLE,
  vlTotalFaturado DOUBLE,
  vlReceitaSujeitoRetencao DOUBLE,
  vlISSTotal DOUBLE,
  vlBaseCalculoISSTotal DOUBLE,
  vlMaterialTotal DOUBLE,
  vlSubEmpProdTotal DOUBLE,
  vlISSRetidoTerceiro DOUBLE,
  flRetificadora VARCHAR(1) COLLATE NOCASE_PT,
  flSemMovimento VARCHAR(1) COLLATE NOCASE_PT,
  nmResponsavelInformacao VARCHAR(40) COLLATE NOCASE_PT,
  nuTelefoneResponsavel VARCHAR(11) COLLATE NOCASE_PT,
  cdQualificacao SMALLINT,
  flEnderecoDiferenteDecAnterior VARCHAR(1) COLLATE NOCASE_PT,
  stTipoServicoPrestado VARCHAR(2) COLLATE NOCASE_PT,
  flEstimativaCupomFiscal VARCHAR(1) COLLATE NOCASE_PT,
  nuINMBase INT NOT NULL,
  nuINMFilial INT NOT NULL,
  flEstimativaMovEconomico VARCHAR(1) COLLATE NOCASE_PT,
  dsEnderecoResp VARCHAR(50) COLLATE NOCASE_PT,
  dsEdificioResp VARCHAR(28) COLLATE NOCASE_PT,
  dsComplementoResp VARCHAR(50) COLLATE NOCASE_PT,
  dsBairroResp VARCHAR(30) COLLATE NOCASE_PT,
  nuCEPResp VARCHAR(8) COLLATE NOCASE_PT,
  nuEnderecoResp VARCHAR(9) COLLATE NOCASE_PT,
  nuCPFBaseResponsavel INT,
  nuCPFDigitoResponsavel INT,
  flEndDiferenteAntResp VARCHAR(1) COLLATE NOCASE_PT,
  nuProtocolo VARCHAR(20) COLLATE NOCASE_PT,
  dsEmailResp VARCHAR(50) COLLATE NOCASE_PT,
  dsObservacao VARCHAR(255) COLLATE NOCASE_PT,
  flServicoEducacao VARCHAR(1) COLLATE NOCASE_PT,
  FLOpcaoSimplesNacional VARCHAR(1) COLLATE NOCASE_PT,
  FLOpcaoNFS VARCHAR(1) COLLATE NOCASE_PT,
  CONSTRAINT PrimaryKey PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial),
  CONSTRAINT FK_DECLARACAO_CONTRIBUINTEDECL FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) REFERENCES Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial)
);
CREATE TABLE IF NOT EXISTS TipoDocumento (
  cdTipoDocumento SMALLINT NOT NULL,
  dsTipoDocumento VARCHAR(100) COLLATE NOCASE_PT,
  CDPREFIXOSERIE VARCHAR(5) COLLATE NOCASE_PT,
  STDOCUMENTOFISCAL VARCHAR(1) COLLATE NOCASE_PT,
  PRIMARY KEY (cdTipoDocumento)
);
CREATE TABLE IF NOT EXISTS MotivoCancelamentoExtravio (
  sqMotivo INT NOT NULL,
  dsMotivoCancelamentoExtravio VARCHAR(100) COLLATE NOCASE_PT,
  stSituacaoNotaFiscal VARCHAR(1) COLLATE NOCASE_PT,
  PRIMARY KEY (sqMotivo)
);
CREATE TABLE IF NOT EXISTS ServicoPrestado (
  sqServico INTEGER PRIMARY KEY AUTOINCREMENT,
  nmRazaoSocialCliente VARCHAR(100) COLLATE NOCASE_PT,
  dsEndereco VARCHAR(50) COLLATE NOCASE_PT,
  dsComplemento VARCHAR(50) COLLATE NOCASE_PT,
  nuEndereco VARCHAR(9) COLLATE NOCASE_PT,
  dsBairro VARCHAR(30) COLLATE NOCASE_PT,
  nuCEP INT,
  dsMunicipio VARCHAR(30) COLLATE NOCASE_PT,
  sgUF VARCHAR(2) COLLATE NOCASE_PT,
  nuCNPJCPFBaseCliente INT,
  nuCNPJCPFFilialCliente SMALLINT,
  nuCNPJCPFDigitoCliente SMALLINT,
  nuAlvara INT,
  nuIncImobiliaria INT,
  stTipoServico VARCHAR(2) COLLATE NOCASE_PT,
  stTipoDeducaoMaterial VARCHAR(1) COLLATE NOCASE_PT,
  dsServico VARCHAR(100) COLLATE NOCASE_PT,
  dtInicio DATETIME,
  dtFinal DATETIME,
  pcAliquotaISS DOUBLE,
  tsCriacao DATETIME
);
CREATE TABLE IF NOT EXISTS DeclaracaoServicoPrestado (
  sqServico INT NOT NULL,
  nuCNPJCPFBase INT NOT NULL,
  nuCNPJCPFFilial SMALLINT NOT NULL,
  nuCNPJCPFDigito SMALLINT NOT NULL,
  aaRef SMALLINT NOT NULL,
  mmRef SMALLINT NOT NULL,
  pcAliquotaISS DOUBLE,
  vlServicoTributavel DOUBLE,
  vlBaseISSServico DOUBLE,
  vlISSServicoPrestado DOUBLE,
  vlISSRetidoTerceiro DOUBLE,
  vlISSProprioDevido DOUBLE,
  vlMaterial DOUBLE,
  vlSubEmpProd DOUBLE,
  vlSaldoDeducaoInicial DOUBLE,
  vlSaldoDeducao DOUBLE,
  nuINMBase INT NOT NULL,
  nuINMFilial INT NOT NULL,
  CONSTRAINT PrimaryKey PRIMARY KEY (sqServico, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial),
  CONSTRAINT FK_DECLARACAOSERVICOPRE_DECLAR FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial) REFERENCES Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial),
  CONSTRAINT FK_DECLARACAOSERVICOPRE_SERVIC FOREIGN KEY (sqServico) REFERENCES ServicoPrestado (sqServico)
);
CREATE TABLE IF NOT EXISTS NotaFiscalEmitida (
  sqNotaFiscalEmit INTEGER PRIMARY KEY AUTOINCREMENT,
  nuCNPJCPFBase INT,
  nuCNPJCPFFilial SMALLINT,
  nuCNPJCPFDigito SMALLINT,
  dtEmissaoNFiscalEmit DATETIME,
  cdSerieNFiscalEmit VARCHAR(5) COLLATE NOCASE_PT,
  cdSubSerieNFiscalEmit VARCHAR(5) COLLATE NOCASE_PT,
  nuNotaFiscalEmit DOUBLE,
  cdTipoDocumento SMALLINT,
  stSituacaoNotaFiscal VARCHAR(1) COLLATE NOCASE_PT,
  vlServicoNFiscalEmit DOUBLE,
  pcAliquotaISS DOUBLE,
  vlISSNFiscalEmit DOUBLE,
  cdAtividade INT,
  nuCNPJCPFBaseTomador INT,
  nuCNPJCPFFilialTomador SMALLINT,
  nuCNPJCPFDigitoTomador SMALLINT,
  sqMotivo INT,
  dtEmissaoNFSubstituta DATETIME,
  cdSerieNFSubstituta VARCHAR(5) COLLATE NOCASE_PT,
  cdSubSerieNFSubstituta VARCHAR(5) COLLATE NOCASE_PT,
  nuNotaFiscalSubstituta DOUBLE,
  cdTipoDocumentoNotaSubstituta SMALLINT,
  sqServico INT,
  aaRef SMALLINT,
  mmRef SMALLINT,
  nuOcorrenciaRoubo VARCHAR(10) COLLATE NOCASE_PT,
  dtPublicacao DATETIME,
  dsOutroMotivo VARCHAR(100) COLLATE NOCASE_PT,
  nuINMBase INT,
  nuINMFilial INT,
  nuMaquina DOUBLE,
  nuContadorZ DOUBLE,
  nuCupomFiscal DOUBLE,
  CONSTRAINT FK_NOTAFISCALEMITIDA_DECLARACA FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial) REFERENCES Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial),
  CONSTRAINT FK_NOTAFISCALEMITIDA_SERVICOPR FOREIGN KEY (sqServico) REFERENCES ServicoPrestado (sqServico),
  CONSTRAINT FK_NOTAFISCALEMITIDA_TIPODOCUM FOREIGN KEY (cdTipoDocumento) REFERENCES TipoDocumento (cdTipoDocumento),
  CONSTRAINT FK_NOTAFISCALEMITIDA_TIPONOTAF FOREIGN KEY (cdTipoDocumentoNotaSubstituta) REFERENCES TipoDocumento (cdTipoDocumento),
  CONSTRAINT MotivoCancelamentoExtravioNotaFiscalEmitida FOREIGN KEY (sqMotivo) REFERENCES MotivoCancelamentoExtravio (sqMotivo)
);
CREATE TABLE IF NOT EXISTS CupomEmitido (
  sqCupomEmitido INTEGER PRIMARY KEY AUTOINCREMENT,
  nuCNPJCPFBase INT,
  nuCNPJCPFFilial SMALLINT,
  nuCNPJCPFDigito SMALLINT,
  dtReducaoZ DATETIME,
  vlBaseCalculoISSCupom DOUBLE,
  pcAliquotaISS DOUBLE,
  sqServico INT,
  aaRef SMALLINT,
  mmRef SMALLINT,
  nuContadorZ DOUBLE NOT NULL,
  nuMaquina DOUBLE NOT NULL,
  nuInicial DOUBLE,
  nuFinal DOUBLE,
  flEstimativaCupomFiscal VARCHAR(1) COLLATE NOCASE_PT,
  nuINMBase INT,
  nuINMFilial INT,
  flServicoEducacao VARCHAR(1) COLLATE NOCASE_PT,
  CONSTRAINT FK_CUPOMEMITIDO_DECLARACAOCUPO FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial) REFERENCES Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial),
  CONSTRAINT FK_CUPOMEMITIDO_SERVICOPRESTAD FOREIGN KEY (sqServico) REFERENCES ServicoPrestado (sqServico)
);
CREATE TABLE IF NOT EXISTS MovimentoEconomico (
  nuCNPJCPFBase INT NOT NULL,
  nuCNPJCPFFilial SMALLINT NOT NULL,
  nuCNPJCPFDigito SMALLINT NOT NULL,
  aaRef SMALLINT NOT NULL,
  mmRef SMALLINT NOT NULL,
  flEscolaConveniada VARCHAR(1) COLLATE NOCASE_PT,
  vlAtrasado DOUBLE,
  vlMesAtual DOUBLE,
  vlDesconto DOUBLE,
  vlInadimplencia DOUBLE,
  vlBolsaConcedida DOUBLE,
  vlReceitaTributavel DOUBLE,
  pcAliquotaISS DOUBLE,
  sqServico INT,
  vlReceitaSujeitoRetencao DOUBLE,
  nuINMBase INT NOT NULL,
  nuINMFilial INT NOT NULL,
  flEstimativaMovEconomico VARCHAR(1) COLLATE NOCASE_PT,
  cdAtividade INT,
  vlReceitaAntecipada DOUBLE,
  sqMovimentoEconomico INT NOT NULL,
  vlReceitaAntecipadaCompetencia DOUBLE,
  flImuneServicoEducacao VARCHAR(1) COLLATE NOCASE_PT,
  CONSTRAINT FK_MOVIMENTOECONOMICO_DECLARAC FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial) REFERENCES Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial),
  CONSTRAINT PrimaryKey PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial, sqMovimentoEconomico)
);
CREATE TABLE IF NOT EXISTS Aliquota (
  pcAliquota FLOAT NOT NULL,
  PRIMARY KEY (pcAliquota)
);
)SQL";
}  // namespace

void criarTabelasDeclaracao(Database& db) { db.executeScript(QString::fromUtf8(kEsquema)); }

void inserirDeclaracao(Database& db, const ChaveDeclaracao& c) {
    const ChaveContribuinte& k = c.contribuinte;
    db.execute(QStringLiteral("INSERT OR IGNORE INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                              "nuINMBase, nuINMFilial, dsRazaoSocial) VALUES (?, ?, ?, ?, ?, 'Teste')"),
               {k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial});
    db.execute(QStringLiteral("INSERT OR IGNORE INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                              "nuINMBase, nuINMFilial, aaRef, mmRef) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial,
                c.competencia.aaRef, c.competencia.mmRef});
}

}  // namespace kvo::test
