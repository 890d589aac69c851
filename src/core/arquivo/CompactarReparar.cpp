#include "core/arquivo/CompactarReparar.h"

#include "core/arquivo/ArquivoBanco.h"
#include "platform/CausaFalha.h"
#include "platform/DiarioOrfao.h"
#include "platform/Messages.h"
#include "platform/WaitCursor.h"

#include <QFileInfo>

namespace kvo {

namespace {

// What the compaction did to the indexes that bore a name of the program
// with another definition: `refeitos` as indicesForaDaDefinicao names them.
QString textoIndicesRefeitos(const QStringList& refeitos) {
    if (refeitos.isEmpty()) return {};
    QString texto = refeitos.join(QStringLiteral("; "));
    texto[0] = texto.at(0).toUpper();
    return QLatin1Char(' ') + texto +
           (refeitos.size() == 1 ? QStringLiteral(": ele foi refeito") : QStringLiteral(": eles foram refeitos")) +
           QStringLiteral(" pela definição do programa, a partir dos registros da tabela, sem perder nenhum "
                          "registro.");
}

}  // namespace

void CompactarRepararBancoDados() {
    ResultadoCompactacao r;
    QString causa;
    QList<DiarioGuardado> diarios;
    QStringList refeitos;
    {
        WaitCursor espera;
        r = compactarBanco(&causa, &diarios, &refeitos);
    }
    switch (r) {
    case ResultadoCompactacao::Sucesso:
        msgBox(comDiariosGuardados(
                   QStringLiteral("Banco de dados Compactado/Reparado com sucesso.") + textoIndicesRefeitos(refeitos),
                   diarios),
               Icone::Exclamacao);
        break;
    case ResultadoCompactacao::ConsultasNaoRecriadas:
        msgBox(comDiariosGuardados(
            QStringLiteral("Não foi possível reparar o banco de dados. Entre em contato com a GARPE!"), diarios));
        break;
    case ResultadoCompactacao::Falhou: {
        // A journal kept aside that could not go back is named: the folder
        // is not as it was. A database that is not there was not changed
        // either, and the journal at its name is named.
        QString depois;
        if (!diarios.isEmpty())
            depois = textoDiariosNaoDevolvidos(diarios);
        else if (QFileInfo::exists(caminhoBancoDados()))
            // A damaged file is left with the journal beside it, which was
            // not rolled in: the box names it.
            depois = (QStringLiteral("O banco de dados não foi alterado. ") +
                      (causa.startsWith(textoCausa(CausaFalha::BancoDanificado))
                           ? textoDiariosAoLado(caminhoBancoDados(), false)
                           : QString()))
                         .trimmed();
        else
            depois = (QStringLiteral("Nada foi alterado na pasta. ") + textoDiariosAoLado(caminhoBancoDados(), true))
                         .trimmed();
        if (causa.isEmpty())
            msgBox(QStringLiteral("Não foi possível Compactar/Reparar a base de dados.") +
                       (diarios.isEmpty() ? QString() : QLatin1Char(' ') + depois),
                   Icone::Critico);
        else
            msgBox(QStringLiteral("Não foi possível Compactar/Reparar a base de dados: ") + causa + QStringLiteral(". ") +
                       depois,
                   Icone::Critico);
        break;
    }
    case ResultadoCompactacao::EmUso:
        msgBox(QStringLiteral("Não foi possível Compactar/Reparar a base de dados: ") +
                   (causa.isEmpty() ? textoCausa(CausaFalha::BancoEmUso) : causa) +
                   QStringLiteral(". O banco de dados não foi alterado."),
               Icone::Critico);
        break;
    }
    diariosInformados(diarios);
}

}  // namespace kvo
