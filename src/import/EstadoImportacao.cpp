/*
 * Derives facts from the import state: whether the import targets a service, which file name is
 * expected, and how a service kind is named in files.
 */
#include "import/EstadoImportacao.h"

#include "core/rules/Documentos.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"

namespace kvo {

bool EstadoImportacao::importacaoServico() const {
    // A service import needs a CC or PP declaration and a nonzero service sequence. A CC
    // declaration with sqServico 0 imports into the declaration.
    return codigoEm(stTipoServicoPrestado, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade}) &&
           sqServico != 0;
}

QString EstadoImportacao::nomeArquivoEsperado() const {
    const ChaveContribuinte& c = declaracao.contribuinte;
    const QString nome = DigitosINM(c.nuINMBase, c.nuINMFilial, nuINMDigito) + QLatin1Char('_') +
                         PreencherZeros(declaracao.competencia.mmRef, 2) +
                         PreencherZeros(declaracao.competencia.aaRef, 4) + QLatin1Char('_') + stTipoServicoPrestado;
    return nome + (importacaoServico() ? QStringLiteral("_???.DFI") : QStringLiteral(".DFI"));
}

QString subtipoDoServico(const QString& stTipoServico) {
    if (stTipoServico == TipoServicoDeclarado::Concretagem) return TipoServicoArquivo::Concretagem;
    if (stTipoServico == TipoServicoDeclarado::OutrosConstrucao) return TipoServicoArquivo::OutrosConstrucao;
    // Any kind other than the two construction kinds is named in files as it is declared.
    return stTipoServico;
}

}  // namespace kvo
