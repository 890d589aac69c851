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
    db().execute("DELETE FROM NotaFiscalEmitida WHERE aaRef = ? AND mmRef = ?", {aa, mm});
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

QString ImportacaoTest::cabecalho() const {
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
        .arg(estado.stTipoServicoPrestado);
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

int ImportacaoTest::notas() { return db().scalar("SELECT count(*) FROM NotaFiscalEmitida").toInt(); }

}  // namespace kvo::test
