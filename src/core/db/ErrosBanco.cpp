#include "core/db/ErrosBanco.h"

#include "core/db/BancoDados.h"
#include "platform/CausaFalha.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"

namespace kvo {

namespace {
// The engine's own range of error numbers.
constexpr int kPrimeiroErroMotor = 2420;
constexpr int kUltimoErroMotor = 3626;
}  // namespace

void ExibirErrosBanco(const QList<DbErrorItem>& erros) {
    const QString cr = QStringLiteral("\r");
    QString lista;
    // Whether each error's sentence already says what to do.
    bool todasComCausa = !erros.isEmpty();
    for (const DbErrorItem& item : erros) {
        const int n = item.number;
        // A common cause is told in words the user can act on, the engine's
        // text after it; it needs no lookup, which a lost transaction would
        // refuse.
        const QString causa = textoFalhaBanco(item);
        if (causaFalhaBanco(item) != CausaFalha::Desconhecida) {
            lista += QString::number(n) + QStringLiteral(": ") + causa.left(1).toUpper() + causa.mid(1) + cr;
            continue;
        }
        todasComCausa = false;
        const Recordset rs = banco().query(QStringLiteral("SELECT * FROM ErroAplicacao WHERE cdErro = ?"), Params{n});
        lista += QString::number(n);
        if (rs.recordCount() > 0) {
            lista += QStringLiteral(": ") + rs.text(QStringLiteral("dsErro"));
        } else if (n >= kPrimeiroErroMotor && n <= kUltimoErroMotor) {
            lista += QStringLiteral(": (Base de dados KVO)");
        } else {
            lista += QStringLiteral(": (Sistema KVO)");
        }
        lista += cr;
    }
    if (lista.trimmed().isEmpty()) lista = QStringLiteral("Erro desconhecido.") + cr;

    // A cause told in words says itself what to do (close the other
    // program, free the disk, start again); a second, other advice would
    // contradict it.
    const QString mensagem =
        QStringLiteral("Ocorreram os seguintes erros: ") + cr + lista +
        (todasComCausa ? QString() : QStringLiteral("Encerre a aplicação e tente novamente. ")) +
        QStringLiteral("Persistindo o erro envie um e-mail para ") + cr +
        Settings::emailSuporte() + QStringLiteral(" ou entre em contato com o suporte do Sistema KVO.");

    WaitCursor::cursorNormal();
    msgBox(mensagem, Icone::Critico, Botoes::Ok, kTituloAplicacao);
}

void instalarRelatorErrosBanco() {
    definirRelatorErroBanco([](const DbError& e) { ExibirErrosBanco(e.errors()); });
}

QString TextoErroMotor(const QList<DbErrorItem>& erros) {
    if (erros.isEmpty()) return {};
    const DbErrorItem& e = erros.last();
    // A common cause goes first, in words the user can act on; the engine's
    // own text follows as the detail.
    QStringList linhas;
    if (causaFalhaBanco(e) != CausaFalha::Desconhecida) {
        const QString causa = textoFalhaBanco(e);
        linhas << causa.left(1).toUpper() + causa.mid(1) + QLatin1Char('.');
    }
    return (linhas + QStringList{QStringLiteral("Error #%1").arg(e.number), QStringLiteral("    ") + e.description,
                       QStringLiteral("    (Source: %1)").arg(e.source),
                       QStringLiteral("Press F1 to see topic %1").arg(e.helpContext),
                       QStringLiteral("    in the file %1.").arg(e.helpFile)})
        .join(QLatin1Char('\r'));
}

}  // namespace kvo
