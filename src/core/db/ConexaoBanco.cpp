#include "core/db/ConexaoBanco.h"

#include "core/db/BancoDados.h"
#include "core/db/PastaDados.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace kvo {

namespace {

Encerramento& encerramento() {
    static Encerramento e;
    return e;
}

AberturaBanco& abertura() {
    static AberturaBanco a;
    return a;
}

void encerrar(int codigo) {
    if (encerramento()) {
        encerramento()(codigo);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(codigo);
}

}  // namespace

void definirEncerramento(Encerramento e) { encerramento() = std::move(e); }
void definirAberturaBanco(AberturaBanco a) { abertura() = std::move(a); }

QString MensagemFalhaAberturaBanco(int numero) {
    QString detalhe;
    if (numero == erro::ArquivoInexistente)
        detalhe = QStringLiteral("Verifique se o arquivo KVO.mdb se encontra na pasta de dados ") +
                  QDir::toNativeSeparators(Settings::pastaDados()) + QLatin1Char('!');
    else if (numero == erro::SomenteLeitura)
        detalhe = QStringLiteral("O arquivo KVO.mdb se encontra como 'Somente leitura'!");
    else if (numero == erro::SenhaInvalida) {
        // Named as the file opened is named in the folder (KVO.MDB, or the
        // name of another case taken when none has the exact one): a backup
        // copied over a name of another case would not be the file opened.
        const QString banco = QFileInfo(Settings::arquivoDados(QStringLiteral("KVO.MDB"))).fileName();
        const QString pasta = QDir::toNativeSeparators(Settings::pastaDados());
        // Whatever is copied over the database erases it: the one thing a
        // user cannot take back.
        const QString guardar = QStringLiteral("antes de copiar qualquer arquivo sobre o %1, guarde uma cópia dele em "
                                               "outra pasta!")
                                    .arg(banco);
        if (Settings::chaveBanco().isEmpty())
            // No backup opens without the key either: only the settings
            // bring it back.
            detalhe = QStringLiteral("O KVO.ini da pasta de dados %2 não guarda a chave do banco de dados (falta a "
                                     "linha Chave da seção [BancoDados]), e sem ela o %1 não abre: devolva à pasta o "
                                     "KVO.ini que veio com o banco (de uma cópia guardada dele). Uma cópia de "
                                     "segurança copiada sobre o %1 também não abriria sem essa chave; ")
                          .arg(banco, pasta) +
                      guardar;
        else
            detalhe = QStringLiteral("A chave do KVO.ini não abre o %1 da pasta de dados %2 (o KVO.ini não é o desse "
                                     "banco, ou o banco está danificado): devolva à pasta o KVO.ini que veio com o "
                                     "banco, ou copie sobre o %1 uma cópia de segurança (KVO_DDMMAAAA.BAK) feita com "
                                     "este KVO.ini; ")
                          .arg(banco, pasta) +
                      guardar;
    } else if (numero == erro::Bloqueado) {
        detalhe = QStringLiteral("O banco de dados %1 está em uso por outro programa (ou por outra cópia do KVO) que "
                                 "está gravando nele: aguarde o fim da gravação, ou feche o outro programa, e inicie "
                                 "o KVO novamente!")
                      .arg(QDir::toNativeSeparators(Settings::arquivoDados(QStringLiteral("KVO.MDB"))));
    }
    return QStringLiteral("Erro ao tentar abrir o banco de dados!\r") + detalhe +
           QStringLiteral("\rErro: ") + QString::number(numero) + QStringLiteral("(Base de Dados KVO)");
}

bool AbrirBancoDados() {
    const QString caminho = Settings::arquivoDados(QStringLiteral("KVO.MDB"));
    const QByteArray chave = Settings::chaveBanco();
    try {
        GdbBancoDados = abertura() ? abertura()(caminho, chave) : Database::open(caminho, chave);
        if (!GdbBancoDados) throw DbError(erro::Desconhecido, QStringLiteral("No database."));
        return true;
    } catch (const DbError& e) {
        GdbBancoDados.reset();
        WaitCursor::cursorNormal();
        msgBox(MensagemFalhaAberturaBanco(e.number()), Icone::Critico, Botoes::Ok, kTituloAplicacao);
    }
    encerrar(1);
    return false;
}

bool PrepararPastaDados() {
    const QString falha = prepararPastaDados();
    if (falha.isEmpty()) return true;
    WaitCursor::cursorNormal();
    msgBox(falha, Icone::Critico, Botoes::Ok, kTituloAplicacao);
    encerrar(1);
    return false;
}

void FecharBancoDados() { GdbBancoDados.reset(); }

}  // namespace kvo
