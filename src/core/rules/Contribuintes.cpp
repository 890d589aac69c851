#include "core/rules/Contribuintes.h"

#include "core/rules/DocumentoPessoa.h"
#include "core/rules/Documentos.h"

namespace kvo {

namespace {

// The typed INM as its 11 digits, zeros on the left.
QString onzeDigitosINM(const QString& inm) { return RetirarMascara(inm).rightJustified(11, QLatin1Char('0')); }

QVariant dataOuNulo(const QDate& data) { return data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate)); }

void gravarAtividades(Database& db, const ChaveContribuinte& chave, const LinhasAtividade& lista, bool novas) {
    if (novas) GravarAtividadesContribuinte(db, chave, QStringLiteral("INSERIR"), lista);
    GravarAtividadesContribuinte(db, chave, QStringLiteral("ALTERAR"), lista);
}

}  // namespace

ChaveContribuinte chaveContribuinte(const CamposContribuinte& c) {
    const QString inm = onzeDigitosINM(c.inm);
    const PartesCPFCNPJ cnpj = dividirCPFCNPJ(RetirarMascara(c.cnpj), false).value_or(PartesCPFCNPJ{});
    return {cnpj.base, cnpj.filial, cnpj.digito, inm.left(6).toLongLong(), inm.mid(6, 3).toInt()};
}

bool existeContribuinte(Database& db, const CamposContribuinte& c) {
    const ChaveContribuinte chave = chaveContribuinte(c);
    return !db.query(QStringLiteral("SELECT 1 FROM Contribuinte WHERE nuINMBase = ? AND nuINMFilial = ? "
                                    "AND nuCNPJCPFBase = ? AND nuCNPJCPFFilial = ?"),
                     {chave.nuINMBase, chave.nuINMFilial, chave.nuCNPJCPFBase, chave.nuCNPJCPFFilial})
                .isEmpty();
}

ChaveContribuinte inserirContribuinte(Database& db, const CamposContribuinte& c, bool gravarAtividadesNovas) {
    const ChaveContribuinte chave = chaveContribuinte(c);
    Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO Contribuinte (stTipoPessoa, stTipoServicoPrestado, nuINMBase, nuINMFilial, "
                              "nuINMDigito, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, dsRazaoSocial, "
                              "nmFantasia, dsEndereco, dsComplemento, dsBairro, dsEdificio, nuCEP, nuEndereco, dsEmail, "
                              "nuTelefone, nuFax, flExisteDeclaracaoGravada, dthabilitadoNFS) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?)"),
               {c.tipoPessoa, c.tipoServico, chave.nuINMBase, chave.nuINMFilial, onzeDigitosINM(c.inm).right(2).toInt(),
                chave.nuCNPJCPFBase, chave.nuCNPJCPFFilial, chave.nuCNPJCPFDigito, RetirarAspas(c.razaoSocial),
                RetirarAspas(c.nomeFantasia), RetirarAspas(c.endereco), RetirarAspas(c.complemento),
                RetirarAspas(c.bairro), RetirarAspas(c.edificio), RetirarMascara(c.cep).toLongLong(),
                RetirarAspas(c.numero), RetirarAspas(c.email), c.telefone, c.fax, dataOuNulo(c.dataHabilitacao)});
    if (gravarAtividadesNovas) gravarAtividades(db, chave, c.atividades, true);
    t.commit();
    return chave;
}

void alterarContribuinte(Database& db, const ChaveContribuinte& chave, const CamposContribuinte& c,
                         bool gravarEndereco, bool atividadesNovas) {
    QString sql = QStringLiteral("UPDATE Contribuinte SET stTipoPessoa = ?, stTipoServicoPrestado = ?, "
                                 "dsRazaoSocial = ?, nmFantasia = ?, dthabilitadoNFS = ?");
    Params valores{c.tipoPessoa, c.tipoServico, RetirarAspas(c.razaoSocial), RetirarAspas(c.nomeFantasia),
                   dataOuNulo(c.dataHabilitacao)};
    if (gravarEndereco) {
        sql += QStringLiteral(", dsEndereco = ?, dsComplemento = ?, dsBairro = ?, dsEdificio = ?, nuCEP = ?, "
                              "nuEndereco = ?, dsEmail = ?, nuTelefone = ?, nuFax = ?");
        valores << RetirarAspas(c.endereco) << RetirarAspas(c.complemento) << RetirarAspas(c.bairro)
                << RetirarAspas(c.edificio) << RetirarMascara(c.cep).toLongLong() << RetirarAspas(c.numero)
                << RetirarAspas(c.email) << c.telefone << c.fax;
    }
    Transaction t(db);
    db.execute(sql + QStringLiteral(" WHERE ") + ChaveContribuinte::filtro(), valores + chave.valores());
    // Also without new lines: a principal marked by hand is stored.
    gravarAtividades(db, chave, c.atividades, atividadesNovas);
    t.commit();
}

QString recusaExclusaoContribuinte(Database& db, const ChaveContribuinte& chave) {
    if (db.query(QStringLiteral("SELECT 1 FROM Declaracao WHERE ") + ChaveContribuinte::filtro(), chave.valores())
            .isEmpty())
        return {};
    return QStringLiteral("Não é possível excluir Contribuinte. Existe pelo menos uma declaração associada a este "
                          "contribuinte.");
}

void excluirContribuinte(Database& db, const ChaveContribuinte& chave) {
    Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM AtividadeEconomicaContribuinte WHERE ") + ChaveContribuinte::filtro(),
               chave.valores());
    db.execute(QStringLiteral("DELETE FROM Contribuinte WHERE ") + ChaveContribuinte::filtro(), chave.valores());
    t.commit();
}

}  // namespace kvo
