#include "support/ImportacaoTeste.h"

#include "platform/Win1252.h"

#include <QCryptographicHash>
#include <QDir>

namespace kvo::test {

LinhaNota::LinhaNota() : m_texto(295, QLatin1Char(' ')) {
    m_texto.replace(0, 3, QStringLiteral("L01"));
    data(QStringLiteral("10/03/2024")).serie(QStringLiteral("A1")).numero(QStringLiteral("0000000123"));
    tipo(QStringLiteral("01")).situacao(QStringLiteral("P"));
    valor(QStringLiteral("000000000012345")).aliquota(QStringLiteral("0500")).iss(QStringLiteral("000000000000617"));
    atividade(QString::number(kAtividade)).tomador(QStringLiteral("011222333"), QStringLiteral("0001"), QStringLiteral("81"));
}

LinhaNota& LinhaNota::campo(int inicio, int largura, const QString& texto) {
    m_texto.replace(inicio - 1, largura, texto.leftJustified(largura, QLatin1Char(' '), true));
    return *this;
}

Linha::Linha(int largura, int tabela) : m_texto(largura, QLatin1Char(' ')) {
    m_texto.replace(0, 3, QStringLiteral("L%1").arg(tabela, 2, 10, QLatin1Char('0')));
}

Linha& Linha::campo(int inicio, int largura, const QString& texto) {
    m_texto.replace(inicio - 1, largura, texto.leftJustified(largura, QLatin1Char(' '), true));
    return *this;
}

namespace linhas {

QString recebida() {
    return Linha(99, 2)
        .campo(4, 10, "10/03/2024").campo(14, 5, "A1").campo(24, 10, "0000000077").campo(34, 2, "01")
        .campo(36, 15, "000000000100000").campo(51, 1, "N").campo(52, 4, "0000").campo(56, 15, "000000000000000")
        .campo(71, 9, "011222333").campo(80, 4, "0001").campo(84, 2, "81").campo(86, 3, "ORV");
}

QString cupom(int largura) {
    return Linha(largura, largura == 89 ? 3 : 2)
        .campo(4, 14, "00000000000007").campo(18, 10, "10/03/2024").campo(28, 14, "00000000000021")
        .campo(42, 14, "00000000000100").campo(56, 14, "00000000000150").campo(70, 15, "000000000050000")
        .campo(85, 4, "0300");
}

QString notaServico(int largura) {
    Linha l(largura, 1);
    l.campo(4, 10, "10/03/2024").campo(14, 5, "A1").campo(24, 10, "0000000123").campo(34, 2, "01");
    l.campo(36, 1, "P").campo(37, 15, "000000000100000");
    const QString atividade = QString::number(kAtividade);
    if (largura == 280)
        return l.campo(52, 4, "0300").campo(56, 7, atividade).campo(63, 15, "011222333000181");
    l.campo(52, 15, "000000000003000").campo(67, 7, atividade);
    if (largura == 249) l.campo(74, 15, "011222333000181");
    return l;
}

QString material(bool aplicado) {
    Linha l(aplicado ? 78 : 63, 2);
    l.campo(4, 10, "10/03/2024").campo(14, 5, "M1").campo(24, 10, "0000000555").campo(34, 15, "000000000020000");
    l.campo(49, 14, "11222333000181");
    if (aplicado) l.campo(63, 15, "000000000000000");
    return l.campo(aplicado ? 78 : 63, 1, "A");
}

QString subEmpreitada(int largura) {
    Linha l(largura, largura == 100 ? 2 : 3);
    l.campo(4, 10, "10/03/2024").campo(14, 5, "A1").campo(24, 10, "0000000009").campo(34, 2, "01");
    l.campo(36, 15, "000000000030000").campo(51, 1, "N").campo(52, 4, "0000").campo(56, 15, "000000000000000");
    l.campo(71, 9, "011222333").campo(80, 4, "0001").campo(84, 2, "81").campo(86, 3, "ORV");
    if (largura >= 113) l.campo(99, 15, "000000000000000");
    if (largura == 100) l.campo(99, 1, "P");
    return l;
}

}  // namespace linhas

void ImportacaoTest::SetUp() {
    DbTest::SetUp();
    estado.declaracao = {{12345678, 1, 99, 123456, 1}, {2024, 3}};
    estado.nuINMDigito = 47;
    estado.dsRazaoSocial = QStringLiteral("Empresa Teste");
    db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                 "nuINMDigito, dsRazaoSocial) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {12345678, 1, 99, 123456, 1, 47, estado.dsRazaoSocial});
    atividade(kAtividade);
    declaracao(QStringLiteral("SG"));
}

void ImportacaoTest::declaracao(const QString& tipo, const QString& simples, int aa, int mm) {
    estado.stTipoServicoPrestado = tipo;
    estado.declaracao.competencia = {aa, mm};
    for (const char* t : {"NotaFiscalEmitida", "CupomEmitido", "NotaFiscalRecebida", "NotaFiscalMaterial",
                          "NotaServicoSubEmpreitado", "DeclaracaoServicoPrestado"})
        db().execute(QStringLiteral("DELETE FROM %1 WHERE aaRef = ? AND mmRef = ?").arg(QString::fromLatin1(t)),
                     {aa, mm});
    db().execute("DELETE FROM Declaracao WHERE aaRef = ? AND mmRef = ?", {aa, mm});
    Params v{aa, mm};
    v += estado.declaracao.contribuinte.valores();
    v << tipo << simples;
    db().execute("INSERT INTO Declaracao (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                 "nuINMFilial, stTipoServicoPrestado, flOpcaoSimplesNacional) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 v);
}

void ImportacaoTest::atividade(qint64 codigo) {
    Params v = estado.declaracao.contribuinte.valores();
    v << codigo;
    db().execute("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                 "nuINMBase, nuINMFilial, cdAtividade) VALUES (?, ?, ?, ?, ?, ?)",
                 v);
}

qint64 ImportacaoTest::servico(const QString& tipo, const QString& stTipoServico, double aliquota,
                               qint64 baseCliente, int filialCliente, int digitoCliente) {
    if (estado.stTipoServicoPrestado != tipo) declaracao(tipo);
    db().execute("INSERT INTO ServicoPrestado (stTipoServico, stTipoDeducaoMaterial, dsServico, dtInicio, "
                 "pcAliquotaISS, nuCNPJCPFBaseCliente, nuCNPJCPFFilialCliente, nuCNPJCPFDigitoCliente, tsCriacao) "
                 "VALUES (?, 'M', 'Obra', '2024-01-01', ?, ?, ?, ?, '2024-01-01 00:00:00')",
                 {stTipoServico, aliquota, baseCliente, filialCliente, digitoCliente});
    const qint64 sq = db().lastInsertId();
    Params v{sq};
    v += estado.declaracao.valores();
    v << aliquota;
    db().execute("INSERT INTO DeclaracaoServicoPrestado (sqServico, aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, "
                 "nuCNPJCPFDigito, nuINMBase, nuINMFilial, pcAliquotaISS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 v);
    estado.sqServico = sq;
    estado.subtipoArquivo = subtipoDoServico(stTipoServico);
    estado.flMapaDeducao = QStringLiteral("S");
    estado.pcAliquotaISS = aliquota;
    estado.nuCNPJCPFBaseCliente = baseCliente;
    estado.nuCNPJCPFFilialCliente = filialCliente;
    estado.nuCNPJCPFDigitoCliente = digitoCliente;
    return sq;
}

QString cabecalhoImportacao(const EstadoImportacao& estado) {
    const ChaveContribuinte& c = estado.declaracao.contribuinte;
    return QStringLiteral("IN%1%2%3%4%5%6%7%8%9")
        .arg(estado.declaracao.competencia.mmRef, 2, 10, QLatin1Char('0'))
        .arg(estado.declaracao.competencia.aaRef, 4, 10, QLatin1Char('0'))
        .arg(c.nuCNPJCPFBase, 8, 10, QLatin1Char('0'))
        .arg(c.nuCNPJCPFFilial, 4, 10, QLatin1Char('0'))
        .arg(c.nuCNPJCPFDigito, 2, 10, QLatin1Char('0'))
        .arg(c.nuINMBase, 6, 10, QLatin1Char('0'))
        .arg(c.nuINMFilial, 3, 10, QLatin1Char('0'))
        .arg(estado.nuINMDigito, 2, 10, QLatin1Char('0'))
        .arg(estado.stTipoServicoPrestado) +
           (estado.importacaoServico() ? estado.subtipoArquivo : QString());
}

QStringList arquivoImportacao(const EstadoImportacao& estado, const QList<std::pair<int, QStringList>>& tabelas) {
    QStringList l{cabecalhoImportacao(estado)};
    for (const auto& [tabela, registros] : tabelas) {
        l << QStringLiteral("H%1%2").arg(tabela, 2, 10, QLatin1Char('0')).arg(registros.size(), 5, 10, QLatin1Char('0'));
        l += registros;
    }
    l << QStringLiteral("F");
    return l;
}

QString ImportacaoTest::cabecalho() const { return cabecalhoImportacao(estado); }

QStringList ImportacaoTest::arquivo(const QList<std::pair<int, QStringList>>& tabelas) const {
    return arquivoImportacao(estado, tabelas);
}

QStringList ImportacaoTest::arquivo(const QStringList& registros, int tabela) const {
    QStringList l{cabecalho(), QStringLiteral("H%1%2").arg(tabela, 2, 10, QLatin1Char('0')).arg(registros.size(), 5, 10, QLatin1Char('0'))};
    l += registros;
    l << QStringLiteral("F");
    return l;
}

QString ImportacaoTest::gravar(const QStringList& linhas, const QString& nome) {
    const QString caminho = QDir(pasta()).filePath(nome);
    EXPECT_TRUE(win1252::gravarLinhas(caminho, linhas));
    return caminho;
}

QString ImportacaoTest::gravarBytes(const QByteArray& bytes, const QString& nome) {
    const QString caminho = QDir(pasta()).filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return caminho;
}

bool ImportacaoTest::importar(ImportacaoDocumentosFiscais& imp, const QString& caminho) {
    msgs.tolerate(Resposta::Ok);
    const size_t antes = msgs.shown().size();
    const bool ok = imp.ImportarArquivo(caminho);
    EXPECT_EQ(msgs.shown().size(), antes + 1) << "one final box";
    EXPECT_EQ(db().transactionDepth(), 0);
    return ok;
}

QStringList ImportacaoTest::linhas(const ImportacaoDocumentosFiscais& imp) {
    QStringList r;
    for (const LinhaResultado& l : imp.resultados().linhas())
        r << QStringLiteral("%1 %2: %3").arg(l.situacao).arg(l.linha).arg(l.descricao);
    return r;
}

QByteArray ImportacaoTest::soma() {
    QCryptographicHash h(QCryptographicHash::Sha1);
    const Recordset tabelas =
        db().query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    for (int t = 0; t < tabelas.recordCount(); ++t) {
        const QString nome = tabelas.value(t, "name").toString();
        h.addData(nome.toUtf8());
        db().forEachRow(QStringLiteral("SELECT * FROM ") + nome, [&](const RowView& r) {
            for (int c = 0; c < r.columnCount(); ++c) h.addData(r.value(c).toString().toUtf8() + '\x1f');
        });
    }
    return h.result();
}

int ImportacaoTest::linhasDe(const char* tabela) {
    return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(tabela))).toInt();
}

int ImportacaoTest::notas() { return db().scalar("SELECT count(*) FROM NotaFiscalEmitida").toInt(); }

}  // namespace kvo::test
