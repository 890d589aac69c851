// The taxpayer export file read back by the taxpayer import: a taxpayer with
// a row in every section comes back into another database equal table by
// table, but for what the file does not carry, and exports to the same file.

#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/ImportarContribuinte.h"
#include "transfer/DoisBancosTest.h"
#include "transfer/LayoutArquivoContribuinte.h"
#include "transfer/TabelasExportacao.h"

#include "core/rules/ConsultaPrestador.h"
#include "platform/Win1252.h"
#include "registries/Prestadores.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>

using namespace kvo;
using namespace kvo::test;

namespace {

namespace lc = layout_contribuinte;

const ChaveContribuinte kA{11222333, 1, 81, 123456, 1};
const QStringList kChave = {"nuCNPJCPFBase", "nuCNPJCPFFilial", "nuCNPJCPFDigito", "nuINMBase", "nuINMFilial"};

// What the file does not carry, table by table: the columns it has no field
// for, and the condition of the exporting database's rows it carries (empty:
// all; the source database holds one taxpayer).
struct Tabela {
    int secao;
    QStringList semCampo;
    QString levadas;
};

const QList<Tabela> kTabelas = {
    {1, {}, {}},
    {2, {}, {}},
    {3, {}, {}},
    {4, {}, {}},
    // The importing database numbers the services anew (the rows that name a
    // service are compared through the service's content); a service that no
    // declared service names does not travel.
    {5, {"sqServico"}, "sqServico IN (SELECT sqServico FROM DeclaracaoServicoPrestado)"},
    {6, {}, {}},
    // Row numbers that the database assigns.
    {7, {"sqNotaFiscalMaterial"}, {}},
    {8, {"sqNotaFiscalSubEmp"}, {}},
    {9, {"sqNotaFiscalRec"}, {}},
    {10, {"sqNotaFiscalEmit"}, {}},
    {11, {"sqCupomEmitido"}, {}},
    {12, {}, {}},
    {13, {}, {}},
    {14, {}, {}},
    // Only the providers of the taxpayer's received and subcontracted invoices.
    {15, {},
     "EXISTS (SELECT 1 FROM NotaFiscalRecebida r WHERE r.nuCNPJCPFBasePrestador = p.nuCNPJCPFBasePrestador AND "
     "r.nuCNPJCPFFilialPrestador = p.nuCNPJCPFFilialPrestador) OR EXISTS (SELECT 1 FROM NotaServicoSubEmpreitado s "
     "WHERE s.nuCNPJCPFBaseSubEmp = p.nuCNPJCPFBasePrestador AND s.nuCNPJCPFFilialSubEmp = p.nuCNPJCPFFilialPrestador)"},
};

QStringList colunasDa(Database& db, const char* tabela) {
    QStringList nomes;
    db.forEachRow(QStringLiteral("PRAGMA table_info(") + QLatin1String(tabela) + QStringLiteral(")"),
                  [&](const RowView& row) { nomes << row.text(QStringLiteral("name")); });
    return nomes;
}

bool contem(const QStringList& lista, const QString& nome) { return lista.contains(nome, Qt::CaseInsensitive); }

// How a text comes out of the file: cut before a CR LF, blanks at both ends
// trimmed, empty as Null.
QVariant comoNoArquivo(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return v;
    QString t = v.toString();
    const qsizetype fim = t.indexOf(QStringLiteral("\r\n"));
    if (fim >= 0) t.truncate(fim);
    while (t.startsWith(QLatin1Char(' '))) t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

class Retrato {
public:
    // `origem`: the exporting database, whose values are taken as the file
    // carries them.
    Retrato(Database& db, bool origem) : m_db(db), m_origem(origem) {
        // The services a row can name, by content: the carried ones only.
        const Tabela& servicos = kTabelas.at(4);
        m_db.forEachRow(QStringLiteral("SELECT sqServico FROM ServicoPrestado p") + onde(servicos),
                        [&](const RowView& row) { m_servicos.insert(row.integer(QStringLiteral("sqServico")), {}); });
        for (auto i = m_servicos.begin(); i != m_servicos.end(); ++i)
            i.value() = linhas(servicos, QStringLiteral(" WHERE sqServico = ?"), {i.key()}).join(QString());
    }

    QStringList linhas(const Tabela& t) { return linhas(t, onde(t)); }

private:
    QString onde(const Tabela& t) const {
        return m_origem && !t.levadas.isEmpty() ? QStringLiteral(" WHERE ") + t.levadas : QString();
    }

    QStringList linhas(const Tabela& t, const QString& condicao, const Params& valores = {}) {
        const char* tabela = lc::secao(t.secao).tabela;
        QStringList colunas;
        for (const QString& c : colunasDa(m_db, tabela))
            if (!contem(t.semCampo, c)) colunas << c;
        QStringList r;
        m_db.forEachRow(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                            QLatin1String(tabela) + QStringLiteral(" p") + condicao,
                        valores, [&](const RowView& row) {
                            QStringList v;
                            for (int i = 0; i < colunas.size(); ++i) {
                                QVariant x = row.value(i);
                                if (m_origem) x = comoNoArquivo(x);
                                if (colunas.at(i) == QLatin1String("sqServico") && !x.isNull())
                                    // A service the file does not carry comes back as none.
                                    x = m_servicos.contains(x.toLongLong()) ? QVariant(m_servicos.value(x.toLongLong()))
                                                                            : QVariant();
                                v << colunas.at(i) + QLatin1Char('=') +
                                         (x.isNull() ? QStringLiteral("<null>") : x.toString());
                            }
                            r << v.join(QLatin1Char('|'));
                        });
        std::sort(r.begin(), r.end());
        return r;
    }

    Database& m_db;
    bool m_origem;
    QMap<qint64, QString> m_servicos;
};

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's service numbers replaced through the pairing of the import.
QStringList renumerar(QStringList linhas, const QMap<qint64, qint64>& pares) {
    int secao = 0;
    for (QString& l : linhas) {
        if (l.size() == 8 && l.startsWith(QLatin1Char('H'))) {
            secao = l.mid(1, 2).toInt();
            continue;
        }
        if (!l.startsWith(QLatin1Char('L')) || secao < 5) continue;
        for (const lc::Campo& c : lc::secao(secao).campos) {
            if (QLatin1String(c.coluna) != QLatin1String("sqServico")) continue;
            const QString numero = l.mid(c.posicao - 1, c.largura).trimmed();
            if (numero.isEmpty()) continue;
            const QString novo = QString::number(pares.value(numero.toLongLong(), -1));
            l.replace(c.posicao - 1, c.largura, novo.rightJustified(c.largura, QLatin1Char('0')));
        }
    }
    return linhas;
}

class IdaVoltaContribuinteTest : public DoisBancosTest {
protected:
    QString exportar(Database& banco, const QDate& data, const QString& nomePasta) {
        const QString saida = pasta() + QLatin1Char('/') + nomePasta;
        QDir().mkpath(saida);
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = data;
        const auto caminho = GravarArquivoExportacaoContribuinte(banco, kA, saida, opcoes);
        return caminho.value_or(QString());
    }
};

TEST_F(IdaVoltaContribuinteTest, EveryColumnIsAFieldTheKeyOrNamedAsNotCarried) {
    for (const Tabela& t : kTabelas) {
        const lc::Secao& s = lc::secao(t.secao);
        SCOPED_TRACE(s.tabela);
        QStringList sobra;
        for (const QString& c : colunasDa(db(), s.tabela)) {
            bool campo = false;
            for (const lc::Campo& f : s.campos) campo = campo || c.compare(QLatin1String(f.coluna), Qt::CaseInsensitive) == 0;
            // The taxpayer's key and razão social travel in the identification
            // line and H01; the sections of its own rows take them from there.
            const bool doContribuinte = t.secao != 3 && t.secao != 5 && t.secao != 15 &&
                                        (contem(kChave, c) || (t.secao == 1 && c == QLatin1String("dsRazaoSocial")));
            if (!campo && !doContribuinte && !contem(t.semCampo, c)) sobra << c;
            if (campo) EXPECT_FALSE(contem(t.semCampo, c) && c != QLatin1String("sqServico")) << c.toStdString();
        }
        EXPECT_TRUE(sobra.isEmpty()) << sobra.join(QStringLiteral(", ")).toStdString();
    }
}

TEST_F(IdaVoltaContribuinteTest, ExportedThenImportedGivesEqualRowsAndTheSameFile) {
    preencherContribuinteCompleto(*origem, kA);
    const QString primeiro = exportar(*origem, QDate(2024, 3, 15), QStringLiteral("ida"));
    ASSERT_FALSE(primeiro.isEmpty());

    ASSERT_TRUE(ImportarContribuinte(primeiro, QStringLiteral("Construtora Ação Ltda")));
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_EQ(db().transactionDepth(), 0);

    Retrato antes(*origem, true), depois(db(), false);
    for (const Tabela& t : kTabelas) {
        SCOPED_TRACE(lc::secao(t.secao).tabela);
        const QStringList esperado = antes.linhas(t);
        EXPECT_FALSE(esperado.isEmpty());
        EXPECT_EQ(depois.linhas(t), esperado);
    }

    // Exported again from the importing database: the same file but for the
    // date and the service numbers, which that database gave anew.
    const QString segundo = exportar(db(), QDate(2025, 4, 20), QStringLiteral("volta"));
    ASSERT_FALSE(segundo.isEmpty());
    EXPECT_EQ(QFileInfo(segundo).fileName(), QFileInfo(primeiro).fileName());
    // The services come in ascending number and are numbered in that order.
    auto numeros = [](Database& banco, const QString& sql) {
        QList<qint64> n;
        banco.forEachRow(sql, [&](const RowView& row) { n << row.value(0).toLongLong(); });
        return n;
    };
    const QList<qint64> velhos =
        numeros(*origem, QStringLiteral("SELECT DISTINCT sqServico FROM DeclaracaoServicoPrestado ORDER BY 1"));
    const QList<qint64> novos = numeros(db(), QStringLiteral("SELECT sqServico FROM ServicoPrestado ORDER BY 1"));
    ASSERT_EQ(velhos.size(), novos.size());
    QMap<qint64, qint64> pares;
    for (qsizetype i = 0; i < velhos.size(); ++i) pares.insert(velhos.at(i), novos.at(i));
    ASSERT_NE(pares.value(7), 7);  // the numbers differ, so the file's must have been turned

    QStringList esperado = renumerar(win1252::separarLinhas(ler(primeiro)), pares);
    ASSERT_FALSE(esperado.isEmpty());
    esperado[0].replace(2, 10, QStringLiteral("20/04/2025"));
    QByteArray bytes;
    for (const QString& l : esperado) bytes += win1252::codificar(l) + "\r\n";
    EXPECT_EQ(ler(segundo), bytes);
}

}  // namespace

// The property registration travels as its 8-digit number; the import gives
// it back its check digit. Registrations ending in every check digit (and
// one of a single digit before it), and none.
TEST_F(IdaVoltaContribuinteTest, PropertyRegistrationsComeBackWithTheirCheckDigit) {
    preencherContribuinteCompleto(*origem, kA);
    const QList<QVariant> inscricoes = {987654350, 987654341, 987654392, 987654333, 987654384, 987654325,
                                        987654376, 987654317, 987654368, 987654309, 35,        QVariant()};
    for (int i = 0; i < inscricoes.size(); ++i) {
        inserir(*origem, "ServicoPrestado",
                {{"sqServico", 100 + i}, {"dsServico", QStringLiteral("Obra %1").arg(i)},
                 {"nuIncImobiliaria", inscricoes.at(i)}});
        inserir(*origem, "DeclaracaoServicoPrestado", comChave(kA, {{"sqServico", 100 + i}, {"aaRef", 2024}, {"mmRef", 1}}));
    }
    const QString caminho = exportar(*origem, QDate(2024, 3, 15), QStringLiteral("ida"));
    ASSERT_FALSE(caminho.isEmpty());

    // On the file: the number without its check digit, in 8 positions.
    const lc::Campo& campo = lc::campo(5, "nuIncImobiliaria");
    QStringList noArquivo;
    for (const QString& l : win1252::separarLinhas(ler(caminho)))
        if (l.size() == lc::secao(5).comprimento && l.startsWith(QLatin1Char('L')))
            noArquivo << l.mid(campo.posicao - 1, campo.largura);
    EXPECT_TRUE(noArquivo.contains(QStringLiteral("98765435")));
    EXPECT_TRUE(noArquivo.contains(QStringLiteral("00000003")));
    EXPECT_TRUE(noArquivo.contains(QStringLiteral("        ")));

    ASSERT_TRUE(ImportarContribuinte(caminho, QStringLiteral("Construtora Ação Ltda")));
    for (int i = 0; i < inscricoes.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariant v = db().scalar(QStringLiteral("SELECT nuIncImobiliaria FROM ServicoPrestado WHERE dsServico = ?"),
                                       {QStringLiteral("Obra %1").arg(i)});
        EXPECT_EQ(v.isNull(), inscricoes.at(i).isNull());
        if (!v.isNull()) EXPECT_EQ(v.toLongLong(), inscricoes.at(i).toLongLong());
    }
}

// A stored registration that its rule refuses would come back changed: the
// export refuses the taxpayer naming the service and the value, and writes
// no file.
TEST_F(IdaVoltaContribuinteTest, ARegistrationItsRuleRefusesStopsTheExport) {
    preencherContribuinteCompleto(*origem, kA);
    for (const qint64 recusada : {123456780LL, 1234567890LL, -35LL}) {
        SCOPED_TRACE(recusada);
        origem->execute(QStringLiteral("UPDATE ServicoPrestado SET nuIncImobiliaria = ? WHERE sqServico = 7"), {recusada});
        const QString saida = pasta() + QStringLiteral("/recusa");
        QDir().mkpath(saida);
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = QDate(2024, 3, 15);
        try {
            GravarArquivoExportacaoContribuinte(*origem, kA, saida, opcoes);
            ADD_FAILURE() << "exported";
        } catch (const ErroExportacao& e) {
            EXPECT_EQ(e.texto(), QStringLiteral("O valor %1 do campo nuIncImobiliaria (registro H05, serviço 7 - Obra) "
                                                "não é uma inscrição imobiliária válida.")
                                     .arg(recusada));
        }
        EXPECT_TRUE(QDir(saida).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

// A tab, a lone line feed or a lone carriage return typed into a text
// leaves as a blank (a CR LF ends the text): the reader refuses control
// characters, and the file must come back in.
TEST_F(IdaVoltaContribuinteTest, ControlCharactersOfATextLeaveAsBlanks) {
    preencherContribuinteCompleto(*origem, kA);
    origem->execute(QStringLiteral("UPDATE Declaracao SET dsObservacao = ? WHERE mmRef = 1"),
                    {QStringLiteral("Um\tdois\nTrês\rquatro\r\nfora")});
    const QString caminho = exportar(*origem, QDate(2024, 3, 15), QStringLiteral("ida"));
    ASSERT_FALSE(caminho.isEmpty());
    ASSERT_TRUE(ImportarContribuinte(caminho, QStringLiteral("Construtora Ação Ltda")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsObservacao FROM Declaracao WHERE mmRef = 1")).toString(),
              QStringLiteral("Um dois Três quatro"));
}
