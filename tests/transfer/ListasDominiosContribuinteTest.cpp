// Each code list of the taxpayer file's domains holds exactly the codes the
// program's windows store in its column: a code a list offers is read back,
// and a code no store path writes is refused. The invoice situations hold
// the lists' codes and those only the document import and the fix-ups store.

#include "transfer/DominiosArquivoContribuinte.h"

#include "core/rules/CodigoMunicipio.h"
#include "core/rules/CodigosDeducao.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposPessoa.h"
#include "registries/Contadores.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

using namespace kvo;

namespace {

namespace lc = layout_contribuinte;

QSet<QString> codigos(std::span<const Codigo> lista) {
    QSet<QString> r;
    for (const Codigo c : lista) r << QString(c);
    return r;
}

QSet<QString> codigos(std::initializer_list<std::span<const ItemCodigo>> listas) {
    QSet<QString> r;
    for (const auto lista : listas)
        for (const ItemCodigo& i : lista) r << QString(i.codigo);
    return r;
}

std::string texto(const QSet<QString>& s) {
    QStringList l(s.begin(), s.end());
    l.sort();
    return l.join(QLatin1Char(',')).toStdString();
}

TEST(ListasDominiosContribuinte, EachListHoldsTheCodesItsWindowsStore) {
    const QStringList ufs = ufsBrasil();
    const struct {
        const char* nome;
        std::span<const Codigo> dominio;
        QSet<QString> janelas;
    } casos[] = {
        {"taxpayer's person type", lc::kTiposPessoaContribuinte, codigos({SituacaoDeclarante::kLista})},
        {"person type", lc::kTiposPessoa, codigos({TipoPessoa::kLista})},
        {"service type", lc::kTiposServicoPrestado,
         codigos({TipoServicoPrestado::kLista, TipoServicoPrestado::kListaCadastro})},
        {"declared service type", lc::kTiposServico,
         codigos({TipoServicoDeclarado::kListaConstrucao, TipoServicoDeclarado::kListaPublicidade})},
        {"material deduction", lc::kTiposDeducaoMaterial, codigos({TipoDeducaoMaterial::kLista})},
        {"publicity cost", lc::kTiposServicoPublicidade, codigos({TipoServicoPublicidade::kLista})},
        {"provider's municipality", lc::kMunicipiosPrestador, codigos({CodigoMunicipio::kLista})},
        {"state", lc::kUFs, QSet<QString>(ufs.begin(), ufs.end())},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(texto(codigos(c.dominio)), texto(c.janelas));
    }
    const QSet<QString> situacoes = codigos(lc::kSituacoesNotaFiscal);
    const QSet<QString> listas = codigos({SituacaoNota::kListaEditor, SituacaoNota::kListaJanela});
    EXPECT_TRUE(situacoes.contains(listas)) << texto(listas - situacoes);
    EXPECT_TRUE(situacoes.contains(QString(SituacaoNota::Educacao)));
}

}  // namespace
