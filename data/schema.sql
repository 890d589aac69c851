-- Base schema of the first version of the database, before any upgrade step.
CREATE TABLE IF NOT EXISTS AtualizaDados (
  CdAtualizacao INT NOT NULL PRIMARY KEY,
  DsAtualizacao VARCHAR(200) COLLATE NOCASE_PT
);
