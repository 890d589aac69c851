// The code lists of the domain, defined once: each list goes from its codes
// to its captions and back, the lists hold exactly the codes the tables store
// with the captions their windows show, and the shipped code rows carry the
// codes the constants name.

#include "core/rules/CodigoMunicipio.h"
#include "core/rules/CodigosDeducao.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposDocumento.h"
#include "core/rules/TiposPessoa.h"
#include "core/rules/TributacaoCupom.h"
#include "platform/Database.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

namespace kvo {
namespace {

using Pares = std::vector<std::pair<QString, QString>>;

Pares pares(std::span<const ItemCodigo> lista) {
    Pares r;
    for (const ItemCodigo& i : lista) r.emplace_back(QString(i.codigo), QString::fromUtf8(i.legenda));
    return r;
}

struct Lista {
    const char* nome;
    std::span<const ItemCodigo> itens;
};

const Lista kListas[] = {
    {"situações do editor", SituacaoNota::kListaEditor},
    {"situações da janela", SituacaoNota::kListaJanela},
    {"tipos de serviço do editor", TipoServicoPrestado::kLista},
    {"tipos de serviço do cadastro", TipoServicoPrestado::kListaCadastro},
    {"serviços de construção", TipoServicoDeclarado::kListaConstrucao},
    {"serviços de publicidade", TipoServicoDeclarado::kListaPublicidade},
    {"dedução de material", TipoDeducaoMaterial::kLista},
    {"serviço de publicidade", TipoServicoPublicidade::kLista},
    {"operação de material", OperacaoMaterial::kLista},
    {"município", CodigoMunicipio::kLista},
    {"tributação de cupom", TributacaoCupom::kLista},
    {"tipo de pessoa", TipoPessoa::kLista},
    {"situação do declarante", SituacaoDeclarante::kLista},
};

TEST(CodigosDominioTest, CadaListaLevaOCodigoALegendaEDeVolta) {
    for (const Lista& l : kListas) {
        SCOPED_TRACE(l.nome);
        QSet<QString> codigos, legendas;
        for (int i = 0; i < int(l.itens.size()); ++i) {
            const QString codigo(l.itens[i].codigo);
            const QString legenda = legendaDe(l.itens, codigo);
            EXPECT_EQ(legenda, QString::fromUtf8(l.itens[i].legenda));
            EXPECT_EQ(codigoDe(l.itens, legenda), codigo);
            EXPECT_EQ(posicaoDe(l.itens, codigo), i);
            EXPECT_EQ(codigoNaPosicao(l.itens, i), codigo);
            codigos.insert(codigo);
            legendas.insert(legenda);
        }
        // One code and one caption per item, or a choice would stand for two.
        EXPECT_EQ(codigos.size(), qsizetype(l.itens.size()));
        EXPECT_EQ(legendas.size(), qsizetype(l.itens.size()));
        // A code of no list, a blank and a position outside answer nothing.
        EXPECT_TRUE(legendaDe(l.itens, u"ZZ").isEmpty());
        EXPECT_TRUE(codigoDe(l.itens, u"").isEmpty());
        EXPECT_EQ(posicaoDe(l.itens, u""), -1);
        EXPECT_TRUE(codigoNaPosicao(l.itens, -1).isEmpty());
        EXPECT_TRUE(codigoNaPosicao(l.itens, int(l.itens.size())).isEmpty());
    }
}

// The situation lists of the two issued-invoice grids, as their windows show
// them: code, caption of the editor, caption of the issued-documents window
// (none where that window does not offer it), in the editor's order; the
// window puts "Simples Nacional" before its last item.
TEST(CodigosDominioTest, SituacoesDasDuasGradesComAsLegendasDeCadaJanela) {
    struct Linha {
        const char* codigo;
        const char* editor;
        const char* janela;
    } tabela[] = {
        {"R", "ISS Retido", "ISS Retido"},
        {"P", "ISS Próprio", "ISS Próprio"},
        {"C", "Cancelada", "Cancelada"},
        {"E", "Extraviada", "Extraviada"},
        {"I", "Imune/Isento", "Imune/Isento"},
        {"M", "Inf.Movimento Econômico", "Inf. Movimento Econômico"},
        {"T", "Retido. Inf. Mov. Econômico", "Retido Inf. Mov. Econômico"},
        {"F", "Aliquota Fixa", nullptr},
        {"S", "Estimativa", "Estimativa"},
        {"U", "Ensino Fundamental", nullptr},
        {"N", "Não Incidência", nullptr},
        {"A", "Emitido Cupom Fiscal", "Emitido Cupom Fiscal"},
        {"D", "Retido e Emitido Cupom Fiscal", "Retido e Emitido Cupom Fiscal"},
        {"L", "Simples Nacional ", "Simples Nacional"},
    };
    Pares editor, janela;
    std::pair<QString, QString> simples;
    for (const Linha& l : tabela) {
        editor.emplace_back(QString::fromLatin1(l.codigo), QString::fromUtf8(l.editor));
        if (!l.janela) continue;
        const std::pair<QString, QString> item{QString::fromLatin1(l.codigo), QString::fromUtf8(l.janela)};
        if (item.first == QLatin1String("L")) simples = item;
        else janela.push_back(item);
    }
    janela.insert(janela.end() - 1, simples);
    EXPECT_EQ(pares(SituacaoNota::kListaEditor), editor);
    EXPECT_EQ(pares(SituacaoNota::kListaJanela), janela);
    // The constants name the stored letters the table gives them.
    const std::pair<Codigo, const char*> nomes[] = {
        {SituacaoNota::Retido, "R"},           {SituacaoNota::Proprio, "P"},
        {SituacaoNota::Cancelada, "C"},        {SituacaoNota::Extraviada, "E"},
        {SituacaoNota::ImuneIsento, "I"},      {SituacaoNota::MovimentoEconomico, "M"},
        {SituacaoNota::RetidoMovimentoEconomico, "T"}, {SituacaoNota::AliquotaFixa, "F"},
        {SituacaoNota::Estimativa, "S"},       {SituacaoNota::EnsinoFundamental, "U"},
        {SituacaoNota::NaoIncidencia, "N"},    {SituacaoNota::CupomFiscal, "A"},
        {SituacaoNota::RetidoCupomFiscal, "D"}, {SituacaoNota::SimplesNacional, "L"},
    };
    for (const auto& [constante, letra] : nomes) EXPECT_EQ(QString(constante), QString::fromLatin1(letra));
    // Under Simples Nacional: R, D, C, E, L, A, I and N, and no other.
    QSet<QString> simplesNacional;
    for (Codigo c : SituacaoNota::kPermitidasSimples) simplesNacional.insert(QString(c));
    EXPECT_EQ(simplesNacional, (QSet<QString>{"R", "D", "C", "E", "L", "A", "I", "N"}));
}

// The other lists, code and caption in the order their windows show them.
TEST(CodigosDominioTest, ListasGuardamOsCodigosDasTabelas) {
    const std::pair<Lista, Pares> casos[] = {
        {{"tipos de serviço do editor", TipoServicoPrestado::kLista},
         {{"SG", "Serviços Gerais Tributados pelo ISS"},
          {"CC", "Construção Civil, Hidráulicas e Assemelhadas"},
          {"PP", "Publicidade e Propaganda"},
          {"AD", "Instituição Financeira, Adm. Cartão de Crédito e Consórcio"},
          {"ED", "Educação"},
          {"NP", "Não Prestador de Serviço"},
          {"SU", "Sociedades Uni-Profissionais"}}},
        {{"tipos de serviço do cadastro", TipoServicoPrestado::kListaCadastro},
         {{"SG", "Serviços Gerais Tributados pelo ISS"},
          {"CC", "Construção Civil, Hidráulicas e Assemelhadas"},
          {"PP", "Publicidade e Propaganda"},
          {"AD", "Instituição Financeira, Adm. Cartão Crédito e Consórcio"},
          {"ED", "Educação"},
          {"NP", "Não Prestador de Serviço"},
          {"SU", "Sociedades Uni-Profissionais"}}},
        {{"serviços de construção", TipoServicoDeclarado::kListaConstrucao},
         {{"CS", "Construção Civil e Reforma em Orvalina"},
          {"CO", "Construção Civil e Reforma em Outros Municípios"},
          {"RF", "Concretagem"},
          {"EX", "Execução por Administração de Construção Civil ou Assemelhada"},
          {"OC", "Outros Serviços Não Construção"},
          {"IN", "Outros Serviços de Construção Civil"}}},
        {{"serviços de publicidade", TipoServicoDeclarado::kListaPublicidade},
         {{"PP", "Publicidade e Propaganda"}, {"OP", "Outros"}}},
        {{"dedução de material", TipoDeducaoMaterial::kLista},
         {{"M", "Comprovada por Mapas"}, {"N", "Não Aplicável"}}},
        {{"serviço de publicidade", TipoServicoPublicidade::kLista}, {{"P", "Produção"}, {"V", "Veiculação"}}},
        {{"operação de material", OperacaoMaterial::kLista}, {{"A", "Aquisição"}, {"T", "Transferência"}}},
        {{"município", CodigoMunicipio::kLista}, {{"ORV", "Orvalina"}, {"OUT", "Outros"}}},
        {{"tributação de cupom", TributacaoCupom::kLista},
         {{"O", "Outros"}, {"E", "Estimativa"}, {"S", "Serviço de Educação"}}},
        {{"tipo de pessoa", TipoPessoa::kLista}, {{"F", "Pessoa Física"}, {"J", "Pessoa Jurídica"}}},
        {{"situação do declarante", SituacaoDeclarante::kLista},
         {{"J", "Pessoa Jurídica com Estabelecimento em Orvalina"},
          {"O", "Pessoa Jurídica com Estabelecimento em outros Municípios"}}},
    };
    for (const auto& [lista, esperado] : casos) {
        SCOPED_TRACE(lista.nome);
        EXPECT_EQ(pares(lista.itens), esperado);
    }
    // The files name a concrete service and another construction service apart.
    EXPECT_EQ(QString(TipoServicoArquivo::Concretagem), "CT");
    EXPECT_EQ(QString(TipoServicoArquivo::OutrosConstrucao), "OS");
}

TEST(CodigosDominioTest, CodigosNoTextoDeUmaConsulta) {
    EXPECT_EQ(sqlCodigo(SituacaoNota::Retido), "'R'");
    EXPECT_EQ(sqlCodigos({SituacaoNota::Retido, SituacaoNota::RetidoCupomFiscal}), "('R','D')");
    EXPECT_EQ(sqlCodigos(SituacaoNota::kPermitidasSimples), "('R','D','C','E','L','A','I','N')");
    EXPECT_EQ(sqlCodigos(TipoServicoDeclarado::kListaPublicidade), "('PP','OP')");
    EXPECT_TRUE(codigoEm(u"R", {SituacaoNota::Retido, SituacaoNota::Proprio}));
    // Exact codes only: a blank, two letters or another case are none of them.
    for (const char* fora : {"", "RP", "r", " R"})
        EXPECT_FALSE(codigoEm(QString::fromLatin1(fora), {SituacaoNota::Retido, SituacaoNota::Proprio})) << fora;
}

class CodigosDominioBancoTest : public test::DbTest {};

// The shipped code rows against the constants that name them.
TEST_F(CodigosDominioBancoTest, LinhasDeCodigoDoBancoEntregue) {
    auto conjunto = [&](const char* sql) {
        QSet<QString> r;
        Recordset rs = db().query(QString::fromLatin1(sql));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) r.insert(rs.value(0).toString());
        return r;
    };
    // The reasons of cancelled and lost invoices belong to those two situations.
    EXPECT_EQ(conjunto("SELECT DISTINCT stSituacaoNotaFiscal FROM MotivoCancelamentoExtravio"),
              (QSet<QString>{QString(SituacaoNota::Cancelada), QString(SituacaoNota::Extraviada)}));
    // Every document type a rule names is a row, of the class its lists filter by.
    struct Tipo {
        int codigo;
        Codigo classe;
    } tipos[] = {
        {CodigoTipoDocumento::NotaPrestacao, ClasseTipoDocumento::DocumentoFiscal},
        {CodigoTipoDocumento::NotaFatura, ClasseTipoDocumento::DocumentoFiscal},
        {CodigoTipoDocumento::NotaSimplificada, ClasseTipoDocumento::DocumentoFiscal},
        {CodigoTipoDocumento::NotaEntrada, ClasseTipoDocumento::DocumentoFiscal},
        {CodigoTipoDocumento::NotaConjugada, ClasseTipoDocumento::DocumentoFiscal},
        {CodigoTipoDocumento::Recibo, ClasseTipoDocumento::DocumentoFiscal},
        {CodigoTipoDocumento::NotaAvulsa, ClasseTipoDocumento::DocumentoFiscal},
        {CodigoTipoDocumento::NotaEletronica, ClasseTipoDocumento::DocumentoFiscal},
        {CodigoTipoDocumento::ReciboCartao, ClasseTipoDocumento::Recibo},
    };
    QSet<QString> codigos;
    for (const Tipo& t : tipos) {
        SCOPED_TRACE(t.codigo);
        codigos.insert(QString::number(t.codigo));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT STDOCUMENTOFISCAL FROM TipoDocumento WHERE cdTipoDocumento = ?"),
                              {t.codigo})
                      .toString(),
                  QString(t.classe));
    }
    EXPECT_EQ(conjunto("SELECT cdTipoDocumento FROM TipoDocumento"), codigos);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsTipoDocumento FROM TipoDocumento WHERE cdTipoDocumento = ?"),
                          {CodigoTipoDocumento::Recibo})
                  .toString(),
              "Recibo");
    // A fiscal-document file carries the types 1 to 6, 9 and 12.
    for (int t = 0; t <= 14; ++t)
        EXPECT_EQ(CodigoTipoDocumento::tipoDeArquivo(t), (t >= 1 && t <= 6) || t == 9 || t == 12) << t;
}

}  // namespace
}  // namespace kvo
