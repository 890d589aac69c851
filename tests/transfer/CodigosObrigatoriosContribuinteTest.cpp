// The codes of a taxpayer file that every store path fills are refused
// blank, with one box naming the line and the field, the database as it
// was: a document's situation (an issued invoice without one would drop out
// of the total billed), a service's kind, the flags of a received or
// subcontracted invoice. The codes some path leaves Null (a column an
// upgrade step added without a fill, a flag of one service type) import
// blank, as Null.

#include "ImportacaoContribuinteTeste.h"

#include "transfer/DominiosArquivoContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace kvo;
using namespace kvo::test;

namespace {

namespace lc = layout_contribuinte;

class CodigosObrigatoriosContribuinteTest : public ImportacaoContribuinteTeste {};

// The index of the first detail line of a section.
int primeiraLinha(const QStringList& arquivo, int secao) {
    for (int i = 0; i < arquivo.size(); ++i)
        if (arquivo.at(i).size() == 8 && arquivo.at(i).startsWith(QStringLiteral("H%1").arg(secao, 2, 10, QLatin1Char('0'))))
            return i + 1;
    return -1;
}

struct Codigo {
    int secao;
    const char* coluna;
    const char* porque;
};

// Every code of the file that a row cannot lack, and the store paths that
// fill it.
const Codigo kObrigatorios[] = {
    {1, "stTipoPessoa", "the registry and the editor write J or O"},
    {1, "stTipoServicoPrestado", "the registry and the editor require a service type"},
    {3, "sgUFCRC", "a key of the accountant"},
    {3, "sgUF", "the accountant registry requires the state"},
    {4, "flRetificadora", "every insert of a declaration writes it, every save keeps it"},
    {4, "flSemMovimento", "the same"},
    {4, "stTipoServicoPrestado", "the taxpayer's type, which its registry requires"},
    {5, "stTipoServico", "the service window requires a kind"},
    {8, "flISSRetidoNFSubEmp", "the deduction map and the document import require it"},
    {8, "flMunicipioPrestador", "the same"},
    {9, "flISSRetidoNFiscalRec", "the grid and the document import require it"},
    {9, "flMunicipioPrestador", "the same"},
    {10, "stSituacaoNotaFiscal", "every window and the document import require a situation"},
    {15, "stTipoPessoa", "the provider registry writes F or J"},
    {15, "dsMunicipioPrestador", "the provider registry writes ORV or OUT"},
};

// Codes a store path leaves Null.
const Codigo kOpcionais[] = {
    {1, "flExisteDeclaracaoGravada", "the first schema gives no default and no step fills it; the registry reads "
                                     "a blank as N"},
    {2, "flAtividadePrincipal", "a Null loads as the principal activity"},
    {3, "stTipoPessoa", "the first schema gives no default; the number tells the person, and no figure follows it"},
    {4, "flEnderecoDiferenteDecAnterior", "the first schema gives no default; no figure follows it"},
    {4, "sgUFCRC", "a declaration without an accountant"},
    {4, "flEstimativaCupomFiscal", "an upgrade step added the column without a fill"},
    {4, "flEstimativaMovEconomico", "the same"},
    {4, "flEndDiferenteAntResp", "the same"},
    {4, "flServicoEducacao", "left Null: no window writes it"},
    {4, "flOpcaoSimplesNacional", "a file of the earlier layout lacks it"},
    {4, "flOpcaoNFS", "Null until the editor fills it"},
    {5, "sgUF", "a service of one month keeps no address"},
    {5, "stTipoDeducaoMaterial", "a publicity service saved again writes an empty text"},
    {8, "stTipoServicoPublicidade", "Null on a subcontract of construction"},
    {9, "FLPrestadorSimplesNacional", "Null on an invoice not retained"},
    {11, "flEstimativaCupomFiscal", "an upgrade step added the column without a fill"},
    {11, "flServicoEducacao", "written for an education taxpayer's coupons only"},
    {12, "flEscolaConveniada", "the general movement does not write it"},
    {12, "flImuneServicoEducacao", "written for education only"},
    {12, "flEstimativaMovEconomico", "written for general services only"},
};

// The table of required codes is the domains' own: a code made required or
// optional there is listed here with its reason.
TEST(CodigosObrigatoriosContribuinte, TheTableNamesEveryRequiredCode) {
    std::set<std::string> nosDominios, naTabela;
    for (const lc::Secao& s : lc::kSecoes)
        for (const lc::Dominio& d : lc::dominios(s.numero))
            if (d.obrigatorio && d.restricao == lc::Restricao::Codigo)
                nosDominios.insert(std::to_string(s.numero) + " " + d.coluna);
    for (const Codigo& c : kObrigatorios) naTabela.insert(std::to_string(c.secao) + " " + c.coluna);
    EXPECT_EQ(nosDominios, naTabela);
}

TEST_F(CodigosObrigatoriosContribuinteTest, ARequiredCodeLeftBlankIsRefusedNamingItsLine) {
    const QStringList arquivo = genuino();
    {
        Transaction t(db());
        ASSERT_TRUE(importarLinhas(arquivo));
        t.rollback();
    }
    const QString vazio = retrato(db());
    for (const Codigo& c : kObrigatorios) {
        SCOPED_TRACE(std::string(c.coluna) + " of H" + std::to_string(c.secao) + ": " + c.porque);
        const int i = primeiraLinha(arquivo, c.secao);
        ASSERT_GT(i, 0);
        const lc::Campo& campo = lc::campo(c.secao, c.coluna);
        QStringList danificado = arquivo;
        ASSERT_NE(danificado[i].mid(campo.posicao - 1, campo.largura).trimmed(), QString()) << "blank already";
        danificado[i].replace(campo.posicao - 1, campo.largura, QString(campo.largura, QLatin1Char(' ')));
        const QString esperado = QStringLiteral("linha %1: campo %2 da seção H%3 em branco: o campo é obrigatório")
                                     .arg(i + 1)
                                     .arg(QLatin1String(c.coluna))
                                     .arg(c.secao, 2, 10, QLatin1Char('0'));
        msgs.expectContains(esperado);
        EXPECT_FALSE(importarLinhas(danificado));
        msgs.verify();
        EXPECT_EQ(retrato(db()), vazio);
    }
}

TEST_F(CodigosObrigatoriosContribuinteTest, AnOptionalCodeLeftBlankImportsAsNull) {
    const QStringList arquivo = genuino();
    msgs.tolerate(Resposta::Sim);
    for (const Codigo& c : kOpcionais) {
        SCOPED_TRACE(std::string(c.coluna) + " of H" + std::to_string(c.secao) + ": " + c.porque);
        const int i = primeiraLinha(arquivo, c.secao);
        ASSERT_GT(i, 0);
        const lc::Campo& campo = lc::campo(c.secao, c.coluna);
        const QString nulos = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NULL")
                                  .arg(QLatin1String(lc::secao(c.secao).tabela), QLatin1String(c.coluna));
        const bool preenchido = !arquivo.at(i).mid(campo.posicao - 1, campo.largura).trimmed().isEmpty();
        int antes = 0;
        {
            Transaction t(db());
            ASSERT_TRUE(importarLinhas(arquivo));
            antes = db().scalar(nulos).toInt();
            t.rollback();
        }
        QStringList danificado = arquivo;
        danificado[i].replace(campo.posicao - 1, campo.largura, QString(campo.largura, QLatin1Char(' ')));
        const std::size_t caixas = msgs.shown().size();
        Transaction t(db());
        EXPECT_TRUE(importarLinhas(danificado)) << (msgs.shown().size() > caixas ? msgs.last().texto.toStdString() : "");
        EXPECT_EQ(db().scalar(nulos).toInt(), antes + (preenchido ? 1 : 0)) << "stored as Null";
        t.rollback();
    }
}

}  // namespace
