#include "platform/OndeOUsuarioVe.h"

#include <QHash>

QString ondeOUsuarioVe(const QString& tabela) {
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("contribuinte"), QStringLiteral("no \"Cadastro de Contribuinte\"")},
        {QStringLiteral("atividadeeconomicacontribuinte"),
         QStringLiteral("nas atividades do \"Cadastro de Contribuinte\"")},
        {QStringLiteral("contador"), QStringLiteral("no \"Cadastro de Contador\"")},
        {QStringLiteral("prestador"), QStringLiteral("no \"Cadastro de Prestador\"")},
        {QStringLiteral("declaracao"), QStringLiteral("nas declarações")},
        {QStringLiteral("servicoprestado"), QStringLiteral("em \"Serviço\" (serviços de obra ou publicidade)")},
        {QStringLiteral("declaracaoservicoprestado"),
         QStringLiteral("em \"Serviço\" (serviços declarados em cada declaração)")},
        {QStringLiteral("notafiscalemitida"), QStringLiteral("em \"Notas Emitidas\"")},
        {QStringLiteral("notafiscalrecebida"), QStringLiteral("em \"Serviços Tomados\"")},
        {QStringLiteral("cupomemitido"), QStringLiteral("em \"Cupons Emitidos\"")},
        {QStringLiteral("movimentoeconomico"), QStringLiteral("em \"Movimento Econômico\"")},
        {QStringLiteral("notaservicosubempreitado"),
         QStringLiteral("nos mapas de deduções (sub-empreitada e produção externa)")},
        {QStringLiteral("notafiscalmaterial"), QStringLiteral("nos mapas de deduções (material)")},
        {QStringLiteral("compensacao"), QStringLiteral("em \"Compensação de ISS\"")},
        {QStringLiteral("profissionaishabilitados"), QStringLiteral("nos profissionais habilitados das declarações")},
        {QStringLiteral("feriado"), QStringLiteral("na tabela de feriados")},
        {QStringLiteral("cnae"), QStringLiteral("na tabela CNAE")},
        {QStringLiteral("classeatividade"), QStringLiteral("na tabela CNAE")},
        {QStringLiteral("atividadenivel1"), QStringLiteral("na tabela CNAE")},
        {QStringLiteral("atividadenivel2"), QStringLiteral("na tabela CNAE")},
        {QStringLiteral("atividadenivel3"), QStringLiteral("na tabela CNAE")},
    };
    const auto i = nomes.constFind(tabela.toLower());
    return i != nomes.constEnd() ? *i : QStringLiteral("na tabela interna %1").arg(tabela);
}

