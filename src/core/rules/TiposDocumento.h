#pragma once
// The fiscal document types (`cdTipoDocumento`, rows of `TipoDocumento`)
// that rules single out, and the classes the lists of types are filtered by
// (`STDOCUMENTOFISCAL`). A cell or a file field holds the type in decimal.

#include "core/rules/CodigosDominio.h"

namespace kvo::CodigoTipoDocumento {

inline constexpr int NotaPrestacao = 1;     // Nota Fiscal de Prestação de Serviços
inline constexpr int NotaFatura = 2;        // Nota Fiscal Fatura de Serviços
inline constexpr int NotaSimplificada = 3;  // Nota Fiscal Simplificada de Serviços
inline constexpr int NotaEntrada = 4;       // Nota Fiscal de Entrada
inline constexpr int NotaConjugada = 5;     // Nota Fiscal Conjugada (Mercadorias e Serviços)
inline constexpr int Recibo = 6;
inline constexpr int NotaAvulsa = 9;        // Nota Fiscal de Prestação de Serviços Avulsa
inline constexpr int NotaEletronica = 12;   // Nota Fiscal Eletrônica de Prestação de Serviços
inline constexpr int ReciboCartao = 13;     // Recibo ou Fatura Pela Operação Com Cartão

// The types a fiscal-document file may carry.
inline constexpr int kTiposArquivo[] = {NotaPrestacao, NotaFatura, NotaSimplificada, NotaEntrada,
                                        NotaConjugada, Recibo,     NotaAvulsa,       NotaEletronica};
constexpr bool tipoDeArquivo(int tipo) {
    for (int t : kTiposArquivo)
        if (t == tipo) return true;
    return false;
}

}  // namespace kvo::CodigoTipoDocumento

// `STDOCUMENTOFISCAL` of a type: the issued documents' lists offer the fiscal
// documents, the lists of documents taken the receipts too.
namespace kvo::ClasseTipoDocumento {

inline constexpr Codigo DocumentoFiscal{"A"};
inline constexpr Codigo Recibo{"R"};

}  // namespace kvo::ClasseTipoDocumento
