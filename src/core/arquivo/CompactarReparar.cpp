#include "core/arquivo/CompactarReparar.h"

#include "core/arquivo/ArquivoBanco.h"
#include "platform/CausaFalha.h"
#include "platform/Messages.h"
#include "platform/WaitCursor.h"

namespace kvo {

void CompactarRepararBancoDados() {
    ResultadoCompactacao r;
    QString causa;
    QList<DiarioGuardado> diarios;
    {
        WaitCursor espera;
        r = compactarBanco(&causa, &diarios);
    }
    switch (r) {
    case ResultadoCompactacao::Sucesso:
        msgBox(comDiariosGuardados(QStringLiteral("Banco de dados Compactado/Reparado com sucesso."), diarios),
               Icone::Exclamacao);
        break;
    case ResultadoCompactacao::ConsultasNaoRecriadas:
        msgBox(comDiariosGuardados(
            QStringLiteral("Não foi possível reparar o banco de dados. Entre em contato com a GARPE!"), diarios));
        break;
    case ResultadoCompactacao::Falhou:
        if (causa.isEmpty())
            msgBox(QStringLiteral("Não foi possível Compactar/Reparar a base de dados."), Icone::Critico);
        else
            msgBox(QStringLiteral("Não foi possível Compactar/Reparar a base de dados: ") + causa +
                       QStringLiteral(". O banco de dados não foi alterado."),
                   Icone::Critico);
        break;
    case ResultadoCompactacao::EmUso:
        msgBox(QStringLiteral("Não foi possível Compactar/Reparar a base de dados: ") +
                   textoCausa(CausaFalha::BancoEmUso) + QStringLiteral(". O banco de dados não foi alterado."),
               Icone::Critico);
        break;
    }
}

}  // namespace kvo
