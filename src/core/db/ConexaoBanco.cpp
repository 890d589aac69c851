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
        detalhe = QStringLiteral("A chave do KVO.ini não abre o %1 da pasta de dados ").arg(banco) +
                  QDir::toNativeSeparators(Settings::pastaDados()) +
                  QStringLiteral(" (o KVO.ini não é o desse banco, ou o banco está danificado): devolva à pasta o "
                                 "KVO.ini que veio com o banco, ou copie sobre o %1 uma cópia de segurança "
                                 "(KVO_DDMMAAAA.BAK) feita com este KVO.ini!")
                      .arg(banco);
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
