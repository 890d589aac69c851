-- Base schema of the first version of the database, before any upgrade step,
-- with its code rows. The upgrade steps of the program bring it to the
-- current schema; the build runs them over this script to make the shipped
-- file. Keys and foreign keys that a step drops carry the names the step
-- drops them by.

CREATE TABLE Contribuinte (
  nuCNPJCPFBase INT NOT NULL,
  nuCNPJCPFFilial SMALLINT NOT NULL,
  nuCNPJCPFDigito SMALLINT NOT NULL,
  dsRazaoSocial VARCHAR(100) COLLATE NOCASE_PT,
  nuINMBase INT,
  nuINMFilial SMALLINT,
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
  CONSTRAINT PK_CONTRIBUINTE PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito)
);

CREATE TABLE Contador (
  nuCRCBase INT NOT NULL,
  nuCRCDigito SMALLINT NOT NULL,
  sgUFCRC VARCHAR(2) COLLATE NOCASE_PT NOT NULL,
  stTipoPessoa VARCHAR(1) COLLATE NOCASE_PT,
  nmContador VARCHAR(100) COLLATE NOCASE_PT,
  dsEndereco VARCHAR(50) COLLATE NOCASE_PT,
  dsEdificio VARCHAR(28) COLLATE NOCASE_PT,
  dsComplemento VARCHAR(50) COLLATE NOCASE_PT,
  nuEndereco VARCHAR(9) COLLATE NOCASE_PT,
  dsBairro VARCHAR(30) COLLATE NOCASE_PT,
  nuCEP INT,
  dsMunicipio VARCHAR(30) COLLATE NOCASE_PT,
  sgUF VARCHAR(2) COLLATE NOCASE_PT,
  nuTelefone VARCHAR(11) COLLATE NOCASE_PT,
  nuFax VARCHAR(11) COLLATE NOCASE_PT,
  dsEmail VARCHAR(50) COLLATE NOCASE_PT,
  nuCNPJCPFBaseContador INT,
  nuCNPJCPFFilialContador SMALLINT,
  nuCNPJCPFDigitoContador SMALLINT,
  PRIMARY KEY (nuCRCBase, nuCRCDigito, sgUFCRC)
);

CREATE TABLE ClasseAtividade (
  cdClasseAtividade VARCHAR(1) COLLATE NOCASE_PT NOT NULL,
  dsClasseAtividade VARCHAR(120) COLLATE NOCASE_PT,
  PRIMARY KEY (cdClasseAtividade)
);

CREATE TABLE AtividadeNivel1 (
  cdNivelAtiv1 INT NOT NULL,
  cdClasseAtividade VARCHAR(1) COLLATE NOCASE_PT,
  dsNivelAtiv1 VARCHAR(255) COLLATE NOCASE_PT,
  PRIMARY KEY (cdNivelAtiv1)
);

CREATE TABLE AtividadeNivel2 (
  cdNivelAtiv2 INT NOT NULL,
  cdNivelAtiv1 INT,
  dsNivelAtiv2 VARCHAR(255) COLLATE NOCASE_PT,
  PRIMARY KEY (cdNivelAtiv2)
);

CREATE TABLE AtividadeNivel3 (
  cdNivelAtiv3 INT NOT NULL,
  cdNivelAtiv2 INT,
  dsNivelAtiv3 VARCHAR(255) COLLATE NOCASE_PT,
  PRIMARY KEY (cdNivelAtiv3)
);

CREATE TABLE CNAE (
  cdAtividade INT NOT NULL,
  cdNivelAtiv3 INT,
  dsAtividade VARCHAR(255) COLLATE NOCASE_PT,
  flPrestacaoServico VARCHAR(1) COLLATE NOCASE_PT,
  PRIMARY KEY (cdAtividade)
);

CREATE TABLE AtividadeEconomicaContribuinte (
  nuCNPJCPFBase INT NOT NULL,
  nuCNPJCPFFilial SMALLINT NOT NULL,
  nuCNPJCPFDigito SMALLINT NOT NULL,
  cdAtividade INT NOT NULL,
  flAtividadePrincipal VARCHAR(1) COLLATE NOCASE_PT,
  CONSTRAINT PK_ATIVIDADEECONOMICACONTRIBUI PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, cdAtividade),
  CONSTRAINT FK_ATIVIDADEECONOMICACO_CNAEAT FOREIGN KEY (cdAtividade) REFERENCES CNAE (cdAtividade),
  CONSTRAINT FK_ATIVIDADEECONOMICACO_CONTRI FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito) REFERENCES Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito)
);

CREATE TABLE TipoDocumento (
  cdTipoDocumento SMALLINT NOT NULL,
  dsTipoDocumento VARCHAR(100) COLLATE NOCASE_PT,
  CDPREFIXOSERIE VARCHAR(5) COLLATE NOCASE_PT,
  STDOCUMENTOFISCAL VARCHAR(1) COLLATE NOCASE_PT,
  PRIMARY KEY (cdTipoDocumento)
);

CREATE TABLE MotivoCompensacao (
  cdMotivoCompensacao SMALLINT NOT NULL,
  dsMotivoCompensacao VARCHAR(100) COLLATE NOCASE_PT,
  PRIMARY KEY (cdMotivoCompensacao)
);

CREATE TABLE MotivoCancelamentoExtravio (
  sqMotivo INT NOT NULL,
  dsMotivoCancelamentoExtravio VARCHAR(100) COLLATE NOCASE_PT,
  stSituacaoNotaFiscal VARCHAR(1) COLLATE NOCASE_PT,
  PRIMARY KEY (sqMotivo)
);

CREATE TABLE Qualificacao (
  cdQualificacao SMALLINT NOT NULL,
  dsQualificacao VARCHAR(50) COLLATE NOCASE_PT,
  PRIMARY KEY (cdQualificacao)
);

CREATE TABLE ErroAplicacao (
  cdErro INT NOT NULL,
  dsErro VARCHAR(255) COLLATE NOCASE_PT,
  PRIMARY KEY (cdErro)
);

CREATE TABLE Feriado (
  dtFeriado DATETIME NOT NULL,
  dsFeriado VARCHAR(50) COLLATE NOCASE_PT,
  PRIMARY KEY (dtFeriado)
);

-- Properties of fields (allow-zero-length, display format, decimal places)
-- that the upgrade steps set; read by name.
CREATE TABLE PropriedadeCampo (
  nmTabela VARCHAR(64) COLLATE NOCASE_PT NOT NULL,
  nmCampo VARCHAR(64) COLLATE NOCASE_PT NOT NULL,
  nmPropriedade VARCHAR(64) NOT NULL,
  vlPropriedade VARCHAR(255),
  PRIMARY KEY (nmTabela, nmCampo, nmPropriedade)
);

-- The log of applied upgrade steps: no key, rows only inserted.
CREATE TABLE AtualizaDados (
  CdAtualizacao SMALLINT,
  DsAtualizacao VARCHAR(200) COLLATE NOCASE_PT
);

CREATE TABLE Declaracao (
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
  CONSTRAINT PK_DECLARACAO PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef),
  CONSTRAINT FK_DECLARACAO_CONTRIBUINTEDECL FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito) REFERENCES Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito)
);

CREATE TABLE ServicoPrestado (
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

CREATE TABLE DeclaracaoServicoPrestado (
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
  CONSTRAINT PK_DECLARACAOSERVICOPRESTADO PRIMARY KEY (sqServico, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef),
  CONSTRAINT FK_DECLARACAOSERVICOPRE_DECLAR FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef) REFERENCES Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef),
  CONSTRAINT FK_DECLARACAOSERVICOPRE_SERVIC FOREIGN KEY (sqServico) REFERENCES ServicoPrestado (sqServico)
);

CREATE TABLE NotaFiscalEmitida (
  sqNotaFiscalEmit INTEGER PRIMARY KEY AUTOINCREMENT,
  nuCNPJCPFBase INT,
  nuCNPJCPFFilial SMALLINT,
  nuCNPJCPFDigito SMALLINT,
  dtEmissaoNFiscalEmit DATETIME,
  cdSerieNFiscalEmit VARCHAR(5) COLLATE NOCASE_PT,
  cdSubSerieNFiscalEmit VARCHAR(5) COLLATE NOCASE_PT,
  nuNotaFiscalEmit INT,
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
  cdSerieNFSubstituta VARCHAR(3) COLLATE NOCASE_PT,
  cdSubSerieNFSubstituta VARCHAR(3) COLLATE NOCASE_PT,
  nuNotaFiscalSubstituta DOUBLE,
  cdTipoDocumentoNotaSubstituta SMALLINT,
  sqServico INT,
  aaRef SMALLINT,
  mmRef SMALLINT,
  nuOcorrenciaRoubo VARCHAR(10) COLLATE NOCASE_PT,
  dtPublicacao DATETIME,
  dsOutroMotivo VARCHAR(100) COLLATE NOCASE_PT,
  CONSTRAINT FK_NOTAFISCALEMITIDA_DECLARACA FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef) REFERENCES Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef),
  CONSTRAINT FK_NOTAFISCALEMITIDA_SERVICOPR FOREIGN KEY (sqServico) REFERENCES ServicoPrestado (sqServico),
  CONSTRAINT FK_NOTAFISCALEMITIDA_TIPODOCUM FOREIGN KEY (cdTipoDocumento) REFERENCES TipoDocumento (cdTipoDocumento),
  CONSTRAINT FK_NOTAFISCALEMITIDA_TIPONOTAF FOREIGN KEY (cdTipoDocumentoNotaSubstituta) REFERENCES TipoDocumento (cdTipoDocumento),
  CONSTRAINT MotivoCancelamentoExtravioNotaFiscalEmitida FOREIGN KEY (sqMotivo) REFERENCES MotivoCancelamentoExtravio (sqMotivo)
);

CREATE TABLE NotaFiscalRecebida (
  sqNotaFiscalRec INTEGER PRIMARY KEY AUTOINCREMENT,
  nuCNPJCPFBase INT,
  nuCNPJCPFFilial SMALLINT,
  nuCNPJCPFDigito SMALLINT,
  aaRef SMALLINT,
  mmRef SMALLINT,
  dtEmissaoNFiscalRec DATETIME,
  cdSerieNFiscalRec VARCHAR(5) COLLATE NOCASE_PT,
  cdSubSerieNFiscalRec VARCHAR(5) COLLATE NOCASE_PT,
  nuNotaFiscalRec INT,
  cdTipoDocumento SMALLINT,
  vlServicoNFiscalRec DOUBLE,
  flISSRetidoNFiscalRec VARCHAR(1) COLLATE NOCASE_PT,
  pcAliquotaISS DOUBLE,
  vlISSRetidoNFiscalRec DOUBLE,
  nuCNPJCPFBasePrestador INT,
  nuCNPJCPFFilialPrestador SMALLINT,
  nuCNPJCPFDigitoPrestador SMALLINT,
  flMunicipioPrestador VARCHAR(3) COLLATE NOCASE_PT,
  CONSTRAINT FK_NOTAFISCALRECEBIDA_DECLARAC FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef) REFERENCES Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef),
  CONSTRAINT FK_NOTAFISCALRECEBIDA_TIPODOCU FOREIGN KEY (cdTipoDocumento) REFERENCES TipoDocumento (cdTipoDocumento)
);

CREATE TABLE CupomEmitido (
  sqCupomEmitido INTEGER PRIMARY KEY AUTOINCREMENT,
  nuCNPJCPFBase INT,
  nuCNPJCPFFilial SMALLINT,
  nuCNPJCPFDigito SMALLINT,
  dtReducaoZ DATETIME,
  nuContadorZ INT NOT NULL,
  nuMaquina INT NOT NULL,
  nuInicial INT,
  nuFinal INT,
  vlBaseCalculoISSCupom DOUBLE,
  pcAliquotaISS DOUBLE,
  sqServico INT,
  aaRef SMALLINT,
  mmRef SMALLINT,
  CONSTRAINT FK_CUPOMEMITIDO_DECLARACAOCUPO FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef) REFERENCES Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef),
  CONSTRAINT FK_CUPOMEMITIDO_SERVICOPRESTAD FOREIGN KEY (sqServico) REFERENCES ServicoPrestado (sqServico)
);

CREATE TABLE MovimentoEconomico (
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
  CONSTRAINT PK_MOVIMENTOECONOMICO PRIMARY KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef),
  CONSTRAINT FK_MOVIMENTOECONOMICO_DECLARAC FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef) REFERENCES Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef)
);

CREATE TABLE NotaServicoSubEmpreitado (
  sqNotaFiscalSubEmp INTEGER PRIMARY KEY AUTOINCREMENT,
  nuCNPJCPFBase INT,
  nuCNPJCPFFilial SMALLINT,
  nuCNPJCPFDigito SMALLINT,
  sqServico INT,
  aaRef SMALLINT,
  mmRef SMALLINT,
  dtEmissaoNFSubEmp DATETIME,
  cdSerieNFiscalSubEmp VARCHAR(5) COLLATE NOCASE_PT,
  cdSubSerieNFiscalSubEmp VARCHAR(5) COLLATE NOCASE_PT,
  nuNotaFiscalSubEmp INT,
  cdTipoDocumento SMALLINT,
  vlServicoSubEmp DOUBLE,
  flISSRetidoNFSubEmp VARCHAR(1) COLLATE NOCASE_PT,
  vlISSRetidoSubEmp DOUBLE,
  dsRazaoSocSubEmp VARCHAR(100) COLLATE NOCASE_PT,
  nuCNPJCPFBaseSubEmp INT,
  nuCNPJCPFFilialSubEmp SMALLINT,
  nuCNPJCPFDigitoSubEmp SMALLINT,
  flMunicipioPrestador VARCHAR(3) COLLATE NOCASE_PT,
  stTipoServicoPublicidade VARCHAR(1) COLLATE NOCASE_PT,
  pcAliquotaISS DOUBLE,
  CONSTRAINT FK_NOTASERVICOSUBEMPREI_DECLAR FOREIGN KEY (sqServico, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef) REFERENCES DeclaracaoServicoPrestado (sqServico, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef),
  CONSTRAINT FK_NOTASERVICOSUBEMPREI_TIPODO FOREIGN KEY (cdTipoDocumento) REFERENCES TipoDocumento (cdTipoDocumento)
);

CREATE TABLE NotaFiscalMaterial (
  sqNotaFiscalMaterial INTEGER PRIMARY KEY AUTOINCREMENT,
  nuCNPJCPFBase INT,
  nuCNPJCPFFilial SMALLINT,
  nuCNPJCPFDigito SMALLINT,
  sqServico INT,
  dtEmissaoNFiscalMaterial DATETIME,
  nuNotaFiscalMaterial INT,
  cdSerieNFiscalMaterial VARCHAR(5) COLLATE NOCASE_PT,
  cdSubSerieNFiscalMaterial VARCHAR(5) COLLATE NOCASE_PT,
  vlMaterial DOUBLE,
  dsRazaoSocialFornecedor VARCHAR(100) COLLATE NOCASE_PT,
  nuCNPJBaseFornecedor INT,
  nuCNPJFilialFornecedor SMALLINT,
  nuCNPJDigitoFornecedor SMALLINT,
  aaRef SMALLINT,
  mmRef SMALLINT,
  CONSTRAINT FK_NOTAFISCALMATERIAL_DECLARAC FOREIGN KEY (sqServico, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef) REFERENCES DeclaracaoServicoPrestado (sqServico, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef)
);

CREATE TABLE Compensacao (
  nuCNPJCPFBase INT NOT NULL,
  nuCNPJCPFFilial SMALLINT NOT NULL,
  nuCNPJCPFDigito SMALLINT NOT NULL,
  aaRefCompensacao SMALLINT NOT NULL,
  mmRefCompensacao SMALLINT NOT NULL,
  cdMotivoCompensacao SMALLINT NOT NULL,
  vlACompensar DOUBLE,
  vlCompensado DOUBLE,
  aaRef SMALLINT NOT NULL,
  mmRef SMALLINT NOT NULL,
  dsOutroMotivo VARCHAR(100) COLLATE NOCASE_PT,
  CONSTRAINT PrimaryKey PRIMARY KEY (aaRefCompensacao, mmRefCompensacao, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, cdMotivoCompensacao),
  CONSTRAINT FK_COMPENSACAO_DECLARACAOCOMPE FOREIGN KEY (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef) REFERENCES Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef),
  CONSTRAINT FK_COMPENSACAO_MOTIVOCOMPENSAC FOREIGN KEY (cdMotivoCompensacao) REFERENCES MotivoCompensacao (cdMotivoCompensacao)
);

-- Code rows -------------------------------------------------------------------

INSERT INTO TipoDocumento VALUES (1, 'Nota Fiscal de Prestação de Serviços', NULL, 'A');
INSERT INTO TipoDocumento VALUES (2, 'Nota Fiscal Fatura de Serviços', NULL, 'A');
INSERT INTO TipoDocumento VALUES (3, 'Nota Fiscal Simplificada de Serviços', NULL, 'A');
INSERT INTO TipoDocumento VALUES (4, 'Nota Fiscal de Entrada', NULL, 'A');
INSERT INTO TipoDocumento VALUES (5, 'Nota Fiscal Conjugada (Mercadorias e Serviços)', NULL, 'A');
INSERT INTO TipoDocumento VALUES (6, 'Recibo', NULL, 'A');

INSERT INTO MotivoCompensacao VALUES (1, 'Pagamento em Duplicidade');
INSERT INTO MotivoCompensacao VALUES (2, 'Pagamento a Maior');
INSERT INTO MotivoCompensacao VALUES (3, 'Pagamento Indevido');
INSERT INTO MotivoCompensacao VALUES (4, 'Retenção na Fonte Indevida');
INSERT INTO MotivoCompensacao VALUES (5, 'Retenção na Fonte a Maior');
INSERT INTO MotivoCompensacao VALUES (6, 'Cancelamento de Nota Fiscal');
INSERT INTO MotivoCompensacao VALUES (7, 'Decisão Administrativa ou Judicial');
INSERT INTO MotivoCompensacao VALUES (8, 'Outro Motivo');

INSERT INTO MotivoCancelamentoExtravio VALUES (1, 'Roubo', 'E');
INSERT INTO MotivoCancelamentoExtravio VALUES (2, 'Perda', 'E');
INSERT INTO MotivoCancelamentoExtravio VALUES (3, 'Acidentes', 'E');
INSERT INTO MotivoCancelamentoExtravio VALUES (4, 'Erro de Preenchimento', 'C');
INSERT INTO MotivoCancelamentoExtravio VALUES (5, 'Desistência do Tomador', 'C');
INSERT INTO MotivoCancelamentoExtravio VALUES (6, 'Serviço não Prestado', 'C');
INSERT INTO MotivoCancelamentoExtravio VALUES (7, 'Emissão em Duplicidade', 'C');
INSERT INTO MotivoCancelamentoExtravio VALUES (8, 'Outros', 'C');
INSERT INTO MotivoCancelamentoExtravio VALUES (9, 'Outros', 'E');

INSERT INTO Qualificacao VALUES (1, 'Sócio');
INSERT INTO Qualificacao VALUES (2, 'Administrador');
INSERT INTO Qualificacao VALUES (3, 'Diretor');
INSERT INTO Qualificacao VALUES (4, 'Gerente');
INSERT INTO Qualificacao VALUES (5, 'Procurador');
INSERT INTO Qualificacao VALUES (6, 'Contador');
INSERT INTO Qualificacao VALUES (7, 'Funcionário');
INSERT INTO Qualificacao VALUES (8, 'Outros');

-- Portuguese texts of the engine errors the database layer reports.
INSERT INTO ErroAplicacao VALUES (3000, 'Erro reservado do banco de dados: a operação não pôde ser concluída.');
INSERT INTO ErroAplicacao VALUES (3010, 'A tabela já existe no banco de dados.');
INSERT INTO ErroAplicacao VALUES (3021, 'Nenhum registro corrente.');
INSERT INTO ErroAplicacao VALUES (3022, 'As alterações solicitadas não foram bem-sucedidas porque criariam valores duplicados no índice, chave primária ou relacionamento.');
INSERT INTO ErroAplicacao VALUES (3024, 'O arquivo do banco de dados não foi encontrado.');
INSERT INTO ErroAplicacao VALUES (3031, 'Senha inválida para o banco de dados.');
INSERT INTO ErroAplicacao VALUES (3034, 'Tentativa de confirmar ou desfazer uma transação que não foi iniciada.');
INSERT INTO ErroAplicacao VALUES (3043, 'Erro de disco ou de rede ao acessar o banco de dados.');
INSERT INTO ErroAplicacao VALUES (3049, 'O banco de dados está danificado ou não é um banco de dados válido.');
INSERT INTO ErroAplicacao VALUES (3051, 'O banco de dados não pode ser aberto para gravação: o arquivo está somente para leitura ou sem permissão.');
INSERT INTO ErroAplicacao VALUES (3061, 'Parâmetros insuficientes: um campo informado não existe.');
INSERT INTO ErroAplicacao VALUES (3075, 'Erro de sintaxe na instrução do banco de dados.');
INSERT INTO ErroAplicacao VALUES (3078, 'A tabela ou consulta não foi encontrada no banco de dados.');
INSERT INTO ErroAplicacao VALUES (3163, 'O valor é grande demais para o campo.');
INSERT INTO ErroAplicacao VALUES (3200, 'O registro não pode ser excluído ou alterado porque existem registros relacionados em outra tabela.');
INSERT INTO ErroAplicacao VALUES (3201, 'O registro não pode ser incluído ou alterado porque falta um registro relacionado em outra tabela.');
INSERT INTO ErroAplicacao VALUES (3260, 'O banco de dados está bloqueado por outro usuário ou processo.');
INSERT INTO ErroAplicacao VALUES (3265, 'Item não encontrado nesta coleção.');
INSERT INTO ErroAplicacao VALUES (3314, 'Um campo obrigatório não foi preenchido.');
INSERT INTO ErroAplicacao VALUES (3317, 'Um valor não atende à regra de validação do campo ou da tabela.');
INSERT INTO ErroAplicacao VALUES (3371, 'A tabela ou a restrição não foi encontrada.');
INSERT INTO ErroAplicacao VALUES (3380, 'O campo já existe na tabela.');
INSERT INTO ErroAplicacao VALUES (3420, 'O banco de dados não está aberto.');
INSERT INTO ErroAplicacao VALUES (3464, 'Tipo de dados incompatível na expressão.');
