// A taxpayer file damaged by two neighbouring fields of one line swapped, the
// line keeping its width: every such file is either refused with one box
// that names a line, the database as it was, or stored with values a store
// path of the program could have given. The swaps that import are listed,
// each with the reason no check can tell them.

#include "ImportacaoContribuinteTeste.h"

#include "transfer/LayoutArquivoContribuinte.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace kvo;
using namespace kvo::test;

namespace {

namespace lc = layout_contribuinte;

class TrocaCamposContribuinteTest : public ImportacaoContribuinteTeste {};

// The fields of a line: the identification's, or those of its section.
std::span<const lc::Campo> camposDe(const QStringList& linhas, int i, int& secao) {
    if (i == 0) {
        secao = 0;
        return lc::kIdentificacao;
    }
    for (int k = i; k >= 0; --k)
        if (linhas.at(k).size() == 8 && linhas.at(k).startsWith(QLatin1Char('H'))) {
            secao = linhas.at(k).mid(1, 2).toInt();
            break;
        }
    return lc::camposDaLinha(lc::secao(secao), linhas.at(i).size());
}

// The line with fields `a` and the one after it swapped: the second's text
// first, then the first's, the line as long as it was.
QString trocar(const QString& linha, const lc::Campo& a, const lc::Campo& b) {
    const QString ta = linha.mid(a.posicao - 1, a.largura);
    const QString tb = linha.mid(b.posicao - 1, b.largura);
    QString r = linha;
    r.replace(a.posicao - 1, a.largura + b.largura, tb + ta);
    return r;
}

QString nomeTroca(int secao, const lc::Campo& a, const lc::Campo& b) {
    return (secao == 0 ? QStringLiteral("IB") : QStringLiteral("H%1").arg(secao, 2, 10, QLatin1Char('0'))) +
           QLatin1Char(' ') + QLatin1String(a.coluna) + QStringLiteral("<>") + QLatin1String(b.coluna);
}

// Why the swaps that import cannot be told from a genuine line.
const char* const kValores =
    "two amounts, or an amount and a number, each a value its column takes: no rule ties them";
const char* const kTextos = "two free texts: any text is a value of either";
const char* const kNumeros = "two numbers that no rule ties: counters, a CRC and its digits, the branch and check "
                             "digits of a CNPJ that now read as a number shorter than a CNPJ, which the provider "
                             "registry stores unchecked";
const char* const kBrancoETexto = "an optional code or amount left blank and a free text that took its characters";
const char* const kIndicadores = "two S/N flags, each S or N";
const char* const kAliquotaEValor = "a rate within 0 to 5 % and an amount of any size";
const char* const kDatas = "a service without start and with an end date: the service types without works take any "
                           "dates";
const char* const kNaoGuardado = "the identification's first and last competences, which the import does not store";

// The swaps that import, and why no check can refuse them. A code that
// changes a figure or what the municipality receives (a taxpayer's person
// type, an accountant's state, a declaration's flags) is refused blank: its
// swap with a text that leaves it blank is refused. A CPF/CNPJ of a document
// is checked as the grids check it, so no swap of its parts imports.
const std::map<QString, const char*> kAceitas = {
    {"IB primeiraCompetencia<>ultimaCompetencia", kNaoGuardado},
    {"H01 dsEndereco<>dsEdificio", kTextos},
    {"H01 nmFantasia<>nuTelefone", kTextos},
    {"H01 nuEndereco<>dsEmail", kTextos},
    {"H01 nuTelefone<>nuFax", kTextos},
    {"H03 dsEndereco<>dsEdificio", kTextos},
    {"H03 nuCEP<>dsMunicipio", kBrancoETexto},
    {"H03 stTipoPessoa<>nmContador", kBrancoETexto},
    {"H03 nuCRCBase<>nuCRCDigito", kNumeros},
    {"H04 flOpcaoSimplesNacional<>flOpcaoNFS", kIndicadores},
    {"H04 flServicoEducacao<>flOpcaoSimplesNacional", kIndicadores},
    {"H04 nmResponsavelInformacao<>nuTelefoneResponsavel", kTextos},
    {"H04 nuCRCBase<>nuCRCDigito", kNumeros},
    {"H04 vlBaseCalculoProprio<>vlISSProprioDeclarado", kValores},
    {"H04 vlISSTotal<>vlBaseCalculoISSTotal", kValores},
    {"H04 vlReceitaSujeitoRetencao<>vlISSTotal", kValores},
    {"H05 dsEndereco<>dsComplemento", kTextos},
    {"H05 dtInicio<>dtFinal", kDatas},
    {"H05 nuCEP<>dsMunicipio", kBrancoETexto},
    {"H05 stTipoDeducaoMaterial<>dsServico", kBrancoETexto},
    {"H06 pcAliquotaISS<>vlServicoTributavel", kAliquotaEValor},
    {"H06 vlSaldoDeducaoInicial<>vlSaldoDeducao", kValores},
    {"H06 vlServicoTributavel<>vlBaseISSServico", kValores},
    {"H07 cdSerieNFiscalMaterial<>cdSubSerieNFiscalMaterial", kTextos},
    {"H08 vlISSRetidoSubEmp<>dsRazaoSocSubEmp", kBrancoETexto},
    {"H09 cdSerieNFiscalRec<>cdSubSerieNFiscalRec", kTextos},
    {"H10 cdSerieNFiscalEmit<>cdSubSerieNFiscalEmit", kTextos},
    {"H10 nuMaquina<>nuContadorZ", kNumeros},
    {"H10 vlServicoNFiscalEmit<>pcAliquotaISS", kAliquotaEValor},
    {"H11 nuContadorZ<>nuMaquina", kNumeros},
    {"H11 nuFinal<>vlBaseCalculoISSCupom", kValores},
    {"H11 nuInicial<>nuFinal", kNumeros},
    {"H11 nuMaquina<>nuInicial", kNumeros},
    {"H11 vlBaseCalculoISSCupom<>pcAliquotaISS", kAliquotaEValor},
    {"H12 vlAtrasado<>vlMesAtual", kValores},
    {"H12 vlBolsaConcedida<>vlReceitaTributavel", kValores},
    {"H12 vlMesAtual<>vlDesconto", kValores},
    {"H12 vlReceitaSujeitoRetencao<>vlReceitaAntecipada", kValores},
    {"H12 vlReceitaTributavel<>pcAliquotaISS", kAliquotaEValor},
    {"H14 nuProfissionaisHabilitados<>vlISS", kValores},
    {"H15 nuCNPJCPFFilialPrestador<>nuCNPJCPFDigitoPrestador", kNumeros},
};

TEST_F(TrocaCamposContribuinteTest, EverySwapIsRefusedWithOneBoxOrStoresWhatAStorePathCould) {
    const QStringList arquivo = genuino();
    {
        Transaction t(db());
        ASSERT_TRUE(importarLinhas(arquivo));  // the genuine file imports
        t.rollback();
    }
    msgs.tolerate(Resposta::Sim);
    const QString vazio = retrato(db());
    const QRegularExpression umaLinha(QStringLiteral("^Houve um problema \\(arquivo %1, linha \\d+: .+\\) ao tentar importar")
                                          .arg(QRegularExpression::escape(nomeArquivo(Contribuinte()))));

    std::set<QString> aceitas;
    int recusadas = 0, iguais = 0;
    for (int i = 0; i < arquivo.size(); ++i) {
        if (i != 0 && !arquivo.at(i).startsWith(QLatin1Char('L'))) continue;
        int secao = 0;
        const std::span<const lc::Campo> campos = camposDe(arquivo, i, secao);
        for (std::size_t k = 0; k + 1 < campos.size(); ++k) {
            const QString nome = nomeTroca(secao, campos[k], campos[k + 1]);
            QStringList danificado = arquivo;
            danificado[i] = trocar(arquivo.at(i), campos[k], campos[k + 1]);
            if (danificado[i] == arquivo.at(i)) {
                ++iguais;  // two blanks, or two equal texts: nothing changed
                continue;
            }
            SCOPED_TRACE(nome.toStdString());
            const std::size_t caixas = msgs.shown().size();
            Transaction t(db());
            const bool importou = importarLinhas(danificado);
            if (importou) {
                aceitas.insert(nome);
                EXPECT_EQ(msgs.shown().size(), caixas) << msgs.last().texto.toStdString();
            } else {
                ++recusadas;
                ASSERT_EQ(msgs.shown().size(), caixas + 1);
                EXPECT_TRUE(umaLinha.match(msgs.last().texto).hasMatch()) << msgs.last().texto.toStdString();
                EXPECT_EQ(retrato(db()), vazio);
            }
            t.rollback();
        }
    }
    std::set<QString> esperadas;
    for (const auto& [nome, motivo] : kAceitas) esperadas.insert(nome);
    QStringList sobra, falta;
    for (const QString& n : aceitas)
        if (!esperadas.count(n)) sobra << n;
    for (const QString& n : esperadas)
        if (!aceitas.count(n)) falta << n;
    EXPECT_TRUE(sobra.isEmpty()) << "imported, not listed: " << sobra.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(falta.isEmpty()) << "listed, refused: " << falta.join(QStringLiteral("\n")).toStdString();
    EXPECT_GT(recusadas, 100);
    EXPECT_GT(iguais, 0);
}

// Two amounts of one width swapped are each an amount where they land: the
// file imports with the two values exchanged, and nothing can tell.
TEST_F(TrocaCamposContribuinteTest, TwoAmountsSwappedImportWithTheirValuesExchanged) {
    QStringList arquivo = genuino();
    const int linha = static_cast<int>(arquivo.indexOf(QStringLiteral("H1200001"))) + 1;
    ASSERT_GT(linha, 0);
    arquivo[linha] = trocar(arquivo.at(linha), lc::campo(12, "vlAtrasado"), lc::campo(12, "vlMesAtual"));
    ASSERT_TRUE(importarLinhas(arquivo));
    EXPECT_TRUE(msgs.shown().empty());
    const Recordset m = db().query(QStringLiteral("SELECT vlAtrasado, vlMesAtual FROM MovimentoEconomico"));
    ASSERT_EQ(m.recordCount(), 1);
    EXPECT_DOUBLE_EQ(m.value(0, QStringLiteral("vlAtrasado")).toDouble(), 1234.56);
    EXPECT_TRUE(m.value(0, QStringLiteral("vlMesAtual")).isNull());
}

}  // namespace
