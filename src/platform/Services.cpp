#include "platform/Services.h"

#include <QDir>
#include <QTextBoundaryFinder>

#include <stdexcept>

namespace kvo {

namespace {
MessageService* gMensagens = nullptr;
DialogService* gDialogos = nullptr;
Clock* gRelogio = nullptr;
PrinterService* gImpressoras = nullptr;
ComponenteEmpacotamento* gEmpacotamento = nullptr;
}  // namespace

MessageService& Servicos::mensagens() {
    if (!gMensagens) throw std::logic_error("no message service installed");
    return *gMensagens;
}

DialogService& Servicos::dialogos() {
    if (!gDialogos) throw std::logic_error("no dialog service installed");
    return *gDialogos;
}

Clock& Servicos::relogio() {
    static SystemClock sistema;
    return gRelogio ? *gRelogio : sistema;
}

PrinterService& Servicos::impressoras() {
    if (!gImpressoras) throw std::logic_error("no printer service installed");
    return *gImpressoras;
}

PrinterService* Servicos::impressorasInstaladas() { return gImpressoras; }

ComponenteEmpacotamento& Servicos::empacotamento() {
    static EmpacotamentoExterno externo;
    return gEmpacotamento ? *gEmpacotamento : externo;
}

void Servicos::definirMensagens(MessageService* s) { gMensagens = s; }
void Servicos::definirDialogos(DialogService* s) { gDialogos = s; }
void Servicos::definirRelogio(Clock* c) { gRelogio = c; }
void Servicos::definirImpressoras(PrinterService* s) { gImpressoras = s; }
void Servicos::definirEmpacotamento(ComponenteEmpacotamento* c) { gEmpacotamento = c; }

QString caminhoNaCaixa(const QString& caminho) {
    const QString nativo = QDir::toNativeSeparators(caminho);
    constexpr char16_t kUnir = 0x2060;  // WORD JOINER
    QTextBoundaryFinder quebras(QTextBoundaryFinder::Line, nativo);
    QString inteiro;
    inteiro.reserve(nativo.size() * 2);
    for (qsizetype i = 0; i < nativo.size(); ++i) {
        if (i > 0) {
            quebras.setPosition(i);
            if (quebras.isAtBoundary()) inteiro += QChar(kUnir);
        }
        inteiro += nativo.at(i) == QLatin1Char(' ') ? QChar(QChar::Nbsp) : nativo.at(i);
    }
    return inteiro;
}

Resposta msgBox(const QString& texto, Icone icone, Botoes botoes, const QString& titulo, int botaoPadrao) {
    return Servicos::mensagens().mostrar(Mensagem{texto, icone, botoes, titulo, botaoPadrao});
}

}  // namespace kvo
