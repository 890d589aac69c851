#include "core/rules/AtividadesAliquotas.h"

#include "core/db/BancoDados.h"
#include "core/rules/Aliquota.h"
#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoPrestado.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"

#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace kvo {

namespace {

// The declaration key as conditions on bound values (ChaveDeclaracao::valores()).
QString condicaoChave(const QString& tabela = QString()) {
    return QLatin1Char(' ') + ChaveDeclaracao::filtro(tabela);
}

Params valoresChave(const ChaveDeclaracao& c) { return c.valores(); }

// The situations whose rate stays under Simples Nacional.
const QString kRetidas = sqlCodigos({SituacaoNota::Retido, SituacaoNota::RetidoCupomFiscal});

// Whether the query finds a row: the engine stops at the first one.
bool existe(const QString& sql, const Params& valores) {
    return banco().scalar(QStringLiteral("SELECT EXISTS (") + sql + QLatin1Char(')'), valores).toLongLong() > 0;
}

// Runs a repair in one transaction; a failure is shown and undoes it all.
void repararProtegido(const std::function<void(Database&)>& reparo) {
    try {
        Database& db = banco();
        Transaction t(db);
        reparo(db);
        t.commit();
    } catch (const DbError& e) {
        relatarErroBanco(e);
    } catch (const std::exception& e) {
        relatarErroGeral(QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace

bool ExisteAtividadeInativa(const ChaveDeclaracao& chave) {
    // The inactive codes are gathered once and each document is tested
    // against them: the declaration's documents lead, read from the index
    // that carries their activity, and the first hit ends the search.
    for (const QString& tabela : {QStringLiteral("NotaFiscalEmitida"), QStringLiteral("MovimentoEconomico")}) {
        if (existe(QStringLiteral("SELECT 1 FROM %1 WHERE").arg(tabela) + condicaoChave(tabela) +
                       QStringLiteral(" AND %1.cdAtividade IN (SELECT cdAtividade FROM CNAE WHERE STATIVO = 'N')").arg(tabela),
                   valoresChave(chave)))
            return true;
    }
    return false;
}

namespace {

// The first inactive activity of the declaration's issued invoices that the
// fix-up cannot move, with its successor (Null when the table names none, a
// code the table lacks otherwise); nothing when every one can be moved.
std::optional<std::pair<qint64, QVariant>> atividadeSemSubstituta(const ChaveDeclaracao& chave) {
    const Recordset rs = banco().query(
        QStringLiteral("SELECT CNAE.cdAtividade, CNAE.CDATIVIDADE_PARA FROM CNAE INNER JOIN NotaFiscalEmitida "
                       "ON CNAE.cdAtividade = NotaFiscalEmitida.cdAtividade WHERE") +
            condicaoChave(QStringLiteral("NotaFiscalEmitida")) +
            QStringLiteral(" AND CNAE.STATIVO = 'N' AND (CNAE.CDATIVIDADE_PARA IS NULL OR NOT EXISTS "
                           "(SELECT 1 FROM CNAE P WHERE P.cdAtividade = CNAE.CDATIVIDADE_PARA)) "
                           "ORDER BY CNAE.CDATIVIDADE_PARA IS NOT NULL, CNAE.cdAtividade LIMIT 1"),
        valoresChave(chave));
    if (rs.isEmpty()) return std::nullopt;
    return std::pair{rs.value(QStringLiteral("cdAtividade")).toLongLong(), rs.value(QStringLiteral("CDATIVIDADE_PARA"))};
}

// Why the fix-up moved nothing, and what the user does instead.
QString textoSemSubstituta(qint64 atividade, const QVariant& sucessora) {
    const QString codigo = FormatarCodigoAtividade(atividade);
    if (sucessora.isNull())
        return QStringLiteral("A atividade %1 dos documentos fiscais emitidos está fora de uso e a tabela CNAE deste "
                              "computador não indica a atividade que a substitui. Nenhum documento fiscal foi "
                              "alterado: altere a atividade de cada documento fiscal emitido com a atividade %1 na "
                              "Relação de Notas Fiscais Emitidas, escolhendo uma atividade atual do contribuinte.")
            .arg(codigo);
    return QStringLiteral("A atividade %1 dos documentos fiscais emitidos tem como substituta a atividade %2, "
                          "que não está na tabela CNAE deste computador. Nenhum documento fiscal foi alterado: "
                          "aplique a atualização da tabela CNAE que traz a atividade substituta (menu "
                          "Ferramentas, Importação, \"Atualizar CNAE\") e abra a declaração de novo.")
        .arg(codigo, FormatarCodigoAtividade(sucessora.toLongLong()));
}

}  // namespace

void SubstituirAtividadesInativas(const ChaveDeclaracao& chave) {
    // An invoice moved to no code, or to a successor that is no code, would
    // carry an activity no table knows: nothing is moved while one of the
    // declaration's inactive activities cannot be, and the box says which
    // and what to do.
    std::optional<std::pair<qint64, QVariant>> semSubstituta;
    try {
        semSubstituta = atividadeSemSubstituta(chave);
    } catch (const DbError& e) {
        relatarErroBanco(e);
        return;
    }
    if (semSubstituta) {
        msgBox(textoSemSubstituta(semSubstituta->first, semSubstituta->second), Icone::Exclamacao);
        return;
    }
    repararProtegido([&](Database& db) {
        Recordset rs = db.query(QStringLiteral("SELECT NotaFiscalEmitida.sqNotaFiscalEmit, CNAE.CDATIVIDADE_PARA "
                                               "FROM CNAE INNER JOIN NotaFiscalEmitida "
                                               "ON CNAE.cdAtividade = NotaFiscalEmitida.cdAtividade WHERE") +
                                    condicaoChave(QStringLiteral("NotaFiscalEmitida")) +
                                    QStringLiteral(" AND CNAE.STATIVO = 'N'"),
                                valoresChave(chave));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            db.execute(QStringLiteral("UPDATE NotaFiscalEmitida SET cdAtividade = ? WHERE sqNotaFiscalEmit = ?"),
                       {rs.value(QStringLiteral("CDATIVIDADE_PARA")), rs.value(QStringLiteral("sqNotaFiscalEmit"))});
    });
}

bool CupomSemAliquota(const QString& tipoDeclaracao, bool optanteSimples) {
    return optanteSimples && tipoDeclaracao.trimmed() != TipoServicoPrestado::Uniprofissional;
}

bool ExisteAliquotaInformada(const ChaveDeclaracao& chave, const QString& /*tipoServico*/) {
    if (existe(QStringLiteral("SELECT 1 FROM CupomEmitido WHERE") + condicaoChave() +
                   QStringLiteral(" AND pcAliquotaIss <> 0"),
               valoresChave(chave)))
        return true;
    return existe(QStringLiteral("SELECT 1 FROM NotaFiscalEmitida WHERE") + condicaoChave() +
                      QStringLiteral(" AND stSituacaoNotaFiscal NOT IN ") + kRetidas +
                          QStringLiteral(" AND pcAliquotaIss <> 0"),
                  valoresChave(chave));
}

void ZerarAliquotaCupons(const ChaveDeclaracao& chave) {
    repararProtegido([&](Database& db) {
        Recordset rs = db.query(QStringLiteral("SELECT sqCupomEmitido FROM CupomEmitido WHERE") + condicaoChave() +
                                    QStringLiteral(" AND pcAliquotaIss > 0"),
                                valoresChave(chave));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            db.execute(QStringLiteral("UPDATE CupomEmitido SET pcAliquotaIss = 0 WHERE sqCupomEmitido = ?"),
                       {rs.value(QStringLiteral("sqCupomEmitido"))});
    });
}

void ZerarAliquotaNotas(const ChaveDeclaracao& chave) {
    repararProtegido([&](Database& db) {
        Recordset rs = db.query(QStringLiteral("SELECT sqNotaFiscalEmit FROM NotaFiscalEmitida WHERE") +
                                    condicaoChave() +
                                    QStringLiteral(" AND stSituacaoNotaFiscal NOT IN ") + kRetidas +
                                        QStringLiteral(" AND pcAliquotaIss > 0"),
                                valoresChave(chave));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            db.execute(QStringLiteral("UPDATE NotaFiscalEmitida SET pcAliquotaIss = 0 WHERE sqNotaFiscalEmit = ?"),
                       {rs.value(QStringLiteral("sqNotaFiscalEmit"))});
    });
}

bool ExisteAliquota(double pcAliquota) {
    return banco().query(QStringLiteral("SELECT 1 FROM Aliquota WHERE pcAliquota = ?"), {pcAliquota}).recordCount() > 0;
}

bool AliquotaCabeNosArquivos(double pcAliquota) { return aliquota::cabeNosArquivos(pcAliquota); }

}  // namespace kvo
