// The report window's page events on its print document: the page header of
// each report kind, the annex header and page numbers of the grouped
// withholding receipt, the authentication line.

#include "reports/ComposicaoRelatorio.h"

#include <gtest/gtest.h>

using namespace kvo;

namespace {

const QString kAutenticacao = QStringLiteral("E56AA0F7D619E74E9CA1B33538580847");

// A list report's table, long enough to run over several pages.
void tabelaLonga(DocumentoImpressao& d, int linhas) {
    d.definirBordaTabela(BordaTabela::ColunasSuperiorInferior);
    d.iniciarTabela();
    d.adicionarTabela(QStringLiteral("<1200|>1800"), QStringLiteral("Número|Valor"));
    d.iniciarCorpo();
    for (int r = 1; r <= linhas; ++r) d.adicionarLinha({QString::number(r), QStringLiteral("%1,00").arg(r)});
    d.finalizarTabela();
}

int contar(const PaginaImpressao& p, const QString& texto) {
    return static_cast<int>(p.textos().count(texto));
}

// The texts written at the foot of a page, where the receipt numbering writes.
std::vector<const ItemImpressao*> itensRodape(const DocumentoImpressao& d, int pagina) {
    const double y = d.alturaPagina() - d.margemInferior() - 200;
    std::vector<const ItemImpressao*> achados;
    for (const ItemImpressao& i : d.pagina(pagina).itens)
        if (i.tipo == ItemImpressao::Tipo::Texto && std::abs(i.area.top() - y) < 0.5) achados.push_back(&i);
    return achados;
}
QString numeroRodape(const DocumentoImpressao& d, int pagina) {
    QString t;
    for (const ItemImpressao* i : itensRodape(d, pagina)) t += i->texto;
    return t;
}

}  // namespace

TEST(CabecalhoPagina, EveryPageOfALongTableGetsTheHeaderOfItsKind) {
    struct Caso {
        QString tipo;
        QString titulo;
        bool linhaAntes;  // the blank line above "KVO - QUARVELO"
    };
    const Caso casos[] = {
        {kRelNotaFiscalUtilizada, "Notas Fiscais Utilizadas", true},
        {kRelCupomFiscalUtilizado, "Cupons Fiscais Emitidos", true},
        {kRelDocumentoFiscalRecebido, "Documentos Recebidos", true},
        {kRelMovimentoEconomico, "Movimento Econômico", true},
        {kRelConsolidadoCCivil, "Consolidado de Construção Civil e Assemelhados", false},
        {kRelConsolidadoPublicidade, "Consolidado de Serviços de Propaganda, Publicidade e afins", false},
    };
    const double h12 = fontes::alturaLinha({"Arial", 12, true});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo.toStdString());
        ComposicaoRelatorio r;
        DocumentoImpressao& d = r.vpRelatorio();
        r.FnmRelatorio = c.tipo;
        d.iniciarDocumento();
        // The body's own settings, which a page begun inside it must not change.
        d.definirFonte({"Arial", 8});
        tabelaLonga(d, 150);
        d.definirFonte({"Times New Roman", 10, true});
        d.paragrafo(QStringLiteral("Fim"));
        d.finalizarDocumento();

        ASSERT_EQ(d.numeroPaginas(), 3);
        for (int n = 1; n <= 3; ++n) {
            const PaginaImpressao& p = d.pagina(n);
            EXPECT_EQ(p.textos().mid(0, 4), (QStringList{"KVO - QUARVELO", c.titulo, "Número", "Valor"})) << n;
            const ItemImpressao* kvo = p.procurarTexto("KVO - QUARVELO");
            EXPECT_EQ(kvo->fonte(), (FonteImpressao{"Arial", 12, true}));
            EXPECT_DOUBLE_EQ(kvo->area.left(), 250);
            EXPECT_NEAR(kvo->area.top(), 310 + (c.linhaAntes ? h12 : 0), 0.01) << n;
            const ItemImpressao* titulo = p.procurarTexto(c.titulo);
            EXPECT_NEAR(titulo->area.top(), kvo->area.top() + 2 * h12, 0.01);
            EXPECT_NEAR(titulo->area.center().x(), (250 + d.larguraPagina() - d.margemDireita()) / 2, 0.01);
            EXPECT_EQ(contar(p, "KVO - QUARVELO"), 1);
        }
        EXPECT_EQ(d.pagina(3).procurarTexto("Fim")->fonte(), (FonteImpressao{"Times New Roman", 10, true}));
    }
}

TEST(CabecalhoPagina, BodyTextThatRunsOntoANewPageKeepsItsSettings) {
    ComposicaoRelatorio r;
    DocumentoImpressao& d = r.vpRelatorio();
    r.FnmRelatorio = kRelMovimentoEconomico;
    d.iniciarDocumento();
    d.definirFonte({"Arial", 10, true});
    d.definirAlinhamento(Alinhamento::DireitaTopo);
    d.definirEspacamentoParagrafo(100);
    for (int i = 1; i <= 80; ++i) d.paragrafo(QStringLiteral("Linha %1").arg(i));
    d.finalizarDocumento();

    ASSERT_GE(d.numeroPaginas(), 2);
    const PaginaImpressao& p = d.pagina(2);
    EXPECT_EQ(p.textos().mid(0, 2), (QStringList{"KVO - QUARVELO", "Movimento Econômico"}));
    const ItemImpressao* linha = nullptr;
    for (const ItemImpressao& i : p.itens)
        if (i.tipo == ItemImpressao::Tipo::Texto && i.texto.startsWith("Linha ")) {
            linha = &i;
            break;
        }
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->fonte(), (FonteImpressao{"Arial", 10, true}));
    EXPECT_NEAR(linha->area.right(), d.larguraPagina() - d.margemDireita(), 0.01);
}

TEST(CabecalhoPagina, EmptyAndUnknownKindsGetNoHeaderNorPageNumbers) {
    for (const QString& tipo : {QString(), QStringLiteral("OutroRelatorio")}) {
        ComposicaoRelatorio r;
        DocumentoImpressao& d = r.vpRelatorio();
        r.FnmRelatorio = tipo;
        d.iniciarDocumento();
        d.definirMargemSuperior(2000);
        tabelaLonga(d, 150);
        d.finalizarDocumento();
        ASSERT_GE(d.numeroPaginas(), 2);
        for (int n = 1; n <= d.numeroPaginas(); ++n) {
            EXPECT_EQ(d.pagina(n).textos().first(), "Número") << n;
            EXPECT_TRUE(numeroRodape(d, n).isEmpty()) << n;
        }
    }
}

namespace {

// A grouped receipt as its drawing operation composes it: per copy, the
// receipt proper on `paginasRecibo` pages, then the annex table of
// `linhasAnexo[via]` rows on pages of its own, then the signature.
void reciboAgrupado(ComposicaoRelatorio& r, int paginasRecibo, const int linhasAnexo[2]) {
    DocumentoImpressao& d = r.vpRelatorio();
    r.FnmRelatorio = kRelReciboRetencaoAgrupado;
    r.FdsAutenticacao = kAutenticacao;
    r.FnuViaAnexo = 0;
    r.FnuVia = 1;
    d.iniciarDocumento();
    d.definirMargemEsquerda(250);
    d.definirMargemSuperior(310);
    for (int via = 1; via <= 2; ++via) {
        r.FnuVia = via;
        if (via == 2) d.novaPagina();
        d.paragrafo(QStringLiteral("RECIBO DE RETENÇÃO NA FONTE - ISS"));
        r.ImprimirAutenticacao(r.FdsAutenticacao);
        d.paragrafo(QString());
        for (int k = 2; k <= paginasRecibo; ++k) {
            d.novaPagina();
            d.paragrafo(QStringLiteral("Continuação do recibo"));
        }
        r.FnuViaAnexo = via;
        d.novaPagina();
        tabelaLonga(d, linhasAnexo[via - 1]);
        r.FnuViaAnexo = 0;
        d.paragrafo(QStringLiteral("ASSINATURA"));
    }
    d.finalizarDocumento();
}

}  // namespace

TEST(ReciboAgrupado, AnnexPagesGetTheAnnexHeaderAndEachCopyIsNumberedFromOne) {
    struct Caso {
        const char* nome;
        int paginasRecibo;
        int linhasAnexo[2];
        QStringList numeros;
        QList<int> anexoVia;  // per page: the copy whose annex header it carries, 0 none
    };
    const Caso casos[] = {
        {"2 pages per copy", 1, {10, 10}, {"1", "2", "1", "2"}, {0, 1, 0, 2}},
        {"3 pages per copy", 1, {80, 80}, {"1", "2", "3", "1", "2", "3"}, {0, 1, 1, 0, 2, 2}},
        {"3 pages per copy, two of the receipt", 2, {10, 10}, {"1", "2", "3", "1", "2", "3"}, {0, 0, 1, 0, 0, 2}},
        // The annex of copy 1 breaks onto one more page than copy 2's: each
        // copy still counts from its own first page.
        {"copies of unequal length", 1, {80, 10}, {"1", "2", "3", "1", "2"}, {0, 1, 1, 0, 2}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ComposicaoRelatorio r;
        reciboAgrupado(r, c.paginasRecibo, c.linhasAnexo);
        const DocumentoImpressao& d = r.vpRelatorio();
        ASSERT_EQ(d.numeroPaginas(), c.numeros.size());
        for (int n = 1; n <= d.numeroPaginas(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(numeroRodape(d, n), c.numeros.at(n - 1));
            const auto rodape = itensRodape(d, n);
            ASSERT_EQ(rodape.size(), 1u);
            const ItemImpressao* numero = rodape.front();
            EXPECT_EQ(numero->fonte().tamanho, 8);
            EXPECT_FALSE(numero->fonte().negrito);
            EXPECT_NEAR(numero->area.center().x(), (250 + d.larguraPagina() - d.margemDireita()) / 2, 0.01);

            const PaginaImpressao& p = d.pagina(n);
            const int via = c.anexoVia.at(n - 1);
            EXPECT_EQ(contar(p, "ANEXO AO RECIBO DE RETENÇÃO NA FONTE - ISS"), via ? 1 : 0);
            EXPECT_EQ(contar(p, "1ª VIA, ao Contribuinte Substituído"), via == 1 ? 1 : 0);
            EXPECT_EQ(contar(p, "2ª VIA, ao Contribuinte Substituto"), via == 2 ? 1 : 0);
            if (via) {
                EXPECT_EQ(p.textos().mid(0, 5), (QStringList{"ANEXO AO RECIBO DE RETENÇÃO NA FONTE - ISS",
                                                             "Autenticação: " + kAutenticacao,
                                                             via == 1 ? "1ª VIA, ao Contribuinte Substituído"
                                                                      : "2ª VIA, ao Contribuinte Substituto",
                                                             "Número", "Valor"}));
                const ItemImpressao* titulo = p.procurarTexto("ANEXO AO RECIBO DE RETENÇÃO NA FONTE - ISS");
                const ItemImpressao* aut = p.procurarTexto("Autenticação: " + kAutenticacao);
                const ItemImpressao* copia = p.itens.data() + 0;
                for (const ItemImpressao& i : p.itens)
                    if (i.texto.contains("VIA, ao")) copia = &i;
                EXPECT_EQ(titulo->fonte(), (FonteImpressao{"Arial", 12, true}));
                EXPECT_NEAR(aut->area.top(), titulo->area.bottom() + 100, 0.01);
                EXPECT_DOUBLE_EQ(aut->area.left(), 250);
                EXPECT_TRUE(aut->fonte().negrito);
                EXPECT_EQ(copia->area.top(), aut->area.top());  // the same line, at the right
                EXPECT_NEAR(copia->area.right(), d.larguraPagina() - d.margemDireita(), 0.01);
                EXPECT_TRUE(copia->fonte().negrito);
            }
        }
    }
}

TEST(ImprimirAutenticacao, WritesTheCodeBoldOnTheCurrentLineAndTurnsBoldOff) {
    ComposicaoRelatorio r;
    DocumentoImpressao& d = r.vpRelatorio();
    d.iniciarDocumento();
    d.definirMargemEsquerda(400);
    d.definirAlinhamento(Alinhamento::CentroTopo);
    d.texto(QStringLiteral("Antes "));
    const double y = d.posicaoY();
    r.ImprimirAutenticacao(kAutenticacao);
    d.texto(QStringLiteral(" depois"));
    d.paragrafo(QString());
    const PaginaImpressao& p = d.pagina(1);
    const ItemImpressao* aut = p.procurarTexto("Autenticação: " + kAutenticacao);
    const ItemImpressao* depois = p.procurarTexto(" depois");
    ASSERT_NE(aut, nullptr);
    ASSERT_NE(depois, nullptr);
    EXPECT_TRUE(aut->fonte().negrito);
    EXPECT_DOUBLE_EQ(aut->area.top(), y);
    EXPECT_FALSE(depois->fonte().negrito);
    EXPECT_NEAR(depois->area.left(), aut->area.right(), 0.01);  // continues the line, left-aligned
    EXPECT_EQ(d.alinhamento(), Alinhamento::EsquerdaTopo);
}
