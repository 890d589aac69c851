#include "core/rules/AtividadesAliquotas.h"

#include "core/db/BancoDados.h"
#include "core/rules/Aliquota.h"
#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoPrestado.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"

#include <QStringList>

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

// An inactive activity of the declaration that the fix-up cannot move.
struct AtividadeSemSubstituta {
    qint64 codigo = 0;
    QVariant sucessora;    // Null when the table names none, a code the table lacks otherwise
    bool trazida = false;  // a code a taxpayer import took in from another computer
};

// The first inactive activity of the declaration's documents (`tabela`:
// issued invoices or movements) that the fix-up cannot move, a code taken
// in from another computer first; nothing when every one can be moved.
std::optional<AtividadeSemSubstituta> atividadeSemSubstituta(const ChaveDeclaracao& chave, const QString& tabela,
                                                             bool soTrazidas) {
    const QString trazida = CondicaoAtividadeTrazida(QStringLiteral("CNAE"));
    const QString semSubstituta =
        soTrazidas ? trazida
                   : QLatin1Char('(') + trazida +
                         QStringLiteral(" OR CNAE.CDATIVIDADE_PARA IS NULL OR NOT EXISTS "
                                        "(SELECT 1 FROM CNAE P WHERE P.cdAtividade = CNAE.CDATIVIDADE_PARA))");
    const Recordset rs = banco().query(
        QStringLiteral("SELECT CNAE.cdAtividade, CNAE.CDATIVIDADE_PARA, %2 AS trazida FROM CNAE INNER JOIN %1 "
                       "ON CNAE.cdAtividade = %1.cdAtividade WHERE")
                .arg(tabela, trazida) +
            condicaoChave(tabela) + QStringLiteral(" AND CNAE.STATIVO = 'N' AND ") + semSubstituta +
            QStringLiteral(" ORDER BY trazida DESC, CNAE.CDATIVIDADE_PARA IS NOT NULL, CNAE.cdAtividade LIMIT 1"),
        valoresChave(chave));
    if (rs.isEmpty()) return std::nullopt;
    return AtividadeSemSubstituta{rs.value(QStringLiteral("cdAtividade")).toLongLong(),
                                  rs.value(QStringLiteral("CDATIVIDADE_PARA")), rs.integer(QStringLiteral("trazida")) != 0};
}

// Where the user finds the declaration's documents of an activity: issued
// invoices of the declaration itself in the editor's "Notas Emitidas",
// those of a declared service in the service's own window, movements in the
// editor's "Movimento Econômico".
QString ondeAlterar(const ChaveDeclaracao& chave, qint64 atividade) {
    const Params valores = valoresChave(chave) + Params{atividade};
    const Recordset notas = banco().query(
        QStringLiteral("SELECT max(sqServico IS NULL) AS daDeclaracao, max(sqServico IS NOT NULL) AS deServico "
                       "FROM NotaFiscalEmitida WHERE") +
            condicaoChave() + QStringLiteral(" AND cdAtividade = ?"),
        valores);
    const bool movimento =
        existe(QStringLiteral("SELECT 1 FROM MovimentoEconomico WHERE") + condicaoChave() +
                   QStringLiteral(" AND cdAtividade = ?"),
               valores);
    QStringList lugares;
    if (notas.integer(QStringLiteral("daDeclaracao")) != 0)
        lugares << QStringLiteral("em \"Notas Emitidas\" (aba \"Dados Fiscais\" da declaração)");
    if (notas.integer(QStringLiteral("deServico")) != 0)
        lugares << QStringLiteral("na \"Relação de Notas Fiscais Emitidas\" de cada serviço (botão \"Dados Fiscais do "
                                  "Serviço\")");
    if (movimento) lugares << QStringLiteral("em \"Movimento Econômico\" (aba \"Dados Fiscais\" da declaração)");
    if (lugares.size() > 1) {
        const QString ultimo = lugares.takeLast();
        return lugares.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
    }
    return lugares.value(0);
}

// Why the fix-up moves nothing, and what the user does instead.
QString textoSemSubstituta(const ChaveDeclaracao& chave, const AtividadeSemSubstituta& a) {
    const QString codigo = FormatarCodigoAtividade(a.codigo);
    if (a.trazida)
        return QStringLiteral("A atividade %1 dos documentos fiscais veio de outro computador com os dados do "
                              "contribuinte e não está na tabela CNAE deste computador. Nenhum documento fiscal foi "
                              "alterado: aplique neste computador a atualização da tabela CNAE que o outro computador "
                              "aplicou (janela \"Atualização da tabela CNAE\": menu Ferramentas, Importação, "
                              "\"Atualizar CNAE\") e abra a declaração de novo. Se a atividade %1 estiver fora de uso "
                              "também na tabela CNAE do outro computador, altere a atividade dos documentos fiscais "
                              "com a atividade %1 %2, escolhendo uma atividade atual do contribuinte.")
            .arg(codigo, ondeAlterar(chave, a.codigo));
    if (a.sucessora.isNull())
        return QStringLiteral("A atividade %1 dos documentos fiscais emitidos está fora de uso e a tabela CNAE deste "
                              "computador não indica a atividade que a substitui. Nenhum documento fiscal foi "
                              "alterado: altere a atividade de cada documento fiscal emitido com a atividade %1 %2, "
                              "escolhendo uma atividade atual do contribuinte.")
            .arg(codigo, ondeAlterar(chave, a.codigo));
    return QStringLiteral("A atividade %1 dos documentos fiscais emitidos tem como substituta a atividade %2, "
                          "que não está na tabela CNAE deste computador. Nenhum documento fiscal foi alterado: "
                          "aplique a atualização da tabela CNAE que traz a atividade substituta (menu "
                          "Ferramentas, Importação, \"Atualizar CNAE\") e abra a declaração de novo.")
        .arg(codigo, FormatarCodigoAtividade(a.sucessora.toLongLong()));
}

}  // namespace

std::optional<QString> AvisoAtividadeTrazida(const ChaveDeclaracao& chave) {
    for (const QString& tabela : {QStringLiteral("NotaFiscalEmitida"), QStringLiteral("MovimentoEconomico")})
        if (const auto a = atividadeSemSubstituta(chave, tabela, true)) return textoSemSubstituta(chave, *a);
    return std::nullopt;
}

void SubstituirAtividadesInativas(const ChaveDeclaracao& chave) {
    // An invoice moved to no code, or to a successor that is no code, would
    // carry an activity no table knows: nothing is moved while one of the
    // declaration's inactive activities cannot be, and the box says which
    // and what to do.
    std::optional<QString> aviso;
    try {
        if (const auto a = atividadeSemSubstituta(chave, QStringLiteral("NotaFiscalEmitida"), false))
            aviso = textoSemSubstituta(chave, *a);
    } catch (const DbError& e) {
        relatarErroBanco(e);
        return;
    }
    if (aviso) {
        msgBox(*aviso, Icone::Exclamacao);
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
