#include "core/rules/Relatorio.h"

#include "platform/DocumentoImpressao.h"
#include "platform/Messages.h"
#include "platform/Win1252.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace kvo {

bool ExisteImpressora() {
    if (DocumentoImpressao::dispositivosImpressora() != 0) return true;
    msgBox(QStringLiteral("Não há uma impressora instalada neste computador.\r"
                          "Para visualizar o relatório instale uma impressora primeiro."),
           Icone::Exclamacao);
    return false;
}

void RedefinirRelatorio(DocumentoImpressao& doc) {
    doc.definirFonteNome(QStringLiteral("Arial"));
    doc.definirFonteTamanho(8);
    doc.definirFonteNegrito(false);
    doc.definirFonteItalico(false);
    doc.definirFonteSublinhado(false);
    doc.definirCorTexto(Qt::black);
    doc.definirCorPincel(QColor());
    doc.definirEspacamentoParagrafo(0);
    doc.definirEspacamentoLinhas(100);
    doc.definirBordaTabela(BordaTabela::Nenhuma);
    doc.definirAlinhamento(Alinhamento::EsquerdaTopo);
    doc.definirCorCaneta(Qt::black);
    doc.definirCabecalho(QString());
    doc.definirRodape(QString());
    doc.definirLarguraCaneta(6);
}

QString CalcularMD5(const QString& texto) {
    const QByteArray bytes = win1252::codificar(texto);
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), resumo, &tamanho, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 indisponível");
    return QByteArray(reinterpret_cast<const char*>(resumo), static_cast<int>(tamanho)).toHex().toUpper();
}

}  // namespace kvo
