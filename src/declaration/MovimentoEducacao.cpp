#include "declaration/MovimentoEducacao.h"

#include "core/rules/Aliquota.h"
#include "declaration/RegrasArea.h"
#include "platform/Money.h"

namespace kvo {

using namespace regrasArea;

namespace {

bool vazio(const QString& texto) { return texto.trimmed().isEmpty(); }

// A rate compared with a value: empty counts as 0, a text that is not a
// number as no rate at all.
std::optional<double> taxa(const QString& texto) {
    double v = 0;
    if (!numero(texto, &v)) return std::nullopt;
    return v;
}

bool diferenteDeZero(const QString& texto) {
    const auto v = taxa(texto);
    return !v || *v != 0.0;
}

// The month's eight amounts combined, unrounded.
double receitaTributavel(double anteriores, double antecipada, double total, double inadimplentes, double bolsas,
                         double descontos, double antecipadaCompetencia, double retencao) {
    return anteriores + total - inadimplentes - descontos - retencao + antecipada - antecipadaCompetencia - bolsas;
}

}  // namespace

double ReceitaTributavelEducacao(const CamposMovimentoEducacao& c) {
    // Imune: the click on the box zeroes the taxable revenue and nothing
    // recomputes it while the box is checked.
    if (c.imune) return 0.0;
    const double tributavel = receitaTributavel(
        lerNumero(c.receitaMesesAnteriores), lerNumero(c.receitaAntecipada), lerNumero(c.previsaoReceitaTotalMensal),
        lerNumero(c.valorTotalMensalInadimplentes), lerNumero(c.valorTotalMensalBolsas),
        lerNumero(c.valorTotalMensalDescontos), lerNumero(c.receitaAntecipadaCompetencia),
        lerNumero(c.receitaRetencaoEducacao));
    // To the cent, as the derived box shows it.
    return lerNumero(formatarNumero(tributavel, kValor));
}

CalculoMovimentoEducacao CalcularMovimentoEducacao(const CamposMovimentoEducacao& c) {
    CalculoMovimentoEducacao r;
    if (c.imune) return r;
    r.calculado = true;
    double anteriores = 0, antecipada = 0, total = 0, inadimplentes = 0, bolsas = 0, descontos = 0,
           antecipadaCompetencia = 0, retencao = 0, aliquota = 0;
    if (!numero(c.receitaMesesAnteriores, &anteriores) || !numero(c.receitaAntecipada, &antecipada) ||
        !numero(c.previsaoReceitaTotalMensal, &total) || !numero(c.valorTotalMensalInadimplentes, &inadimplentes) ||
        !numero(c.valorTotalMensalBolsas, &bolsas) || !numero(c.valorTotalMensalDescontos, &descontos) ||
        !numero(c.receitaAntecipadaCompetencia, &antecipadaCompetencia) ||
        !numero(c.receitaRetencaoEducacao, &retencao) || !numero(c.aliquota, &aliquota)) {
        r.totalISS = QStringLiteral("0,00");
        return r;
    }
    r.numerico = true;
    r.receitaTributavel = formatarNumero(receitaTributavel(anteriores, antecipada, total, inadimplentes, bolsas,
                                                           descontos, antecipadaCompetencia, retencao),
                                         kValor);
    r.totalISS = formatarNumero(lerNumero(r.receitaTributavel) * aliquota / 100.0, kValor);
    return r;
}

QString MotivoAliquotaEducacao(Database& db, const ChaveDeclaracao& chave, double aliquota,
                               std::optional<qint64> sqAlterado) {
    if (aliquota != 2.0 && aliquota != 5.0)
        return QStringLiteral("Alíquota inválida. Para serviço de Educação somente as aliquotas de 5 e 2% são "
                              "permitidas.");
    if (aliquota == 2.0 &&
        db.query(QStringLiteral("SELECT 1 FROM AtividadeEconomicaContribuinte WHERE cdAtividade IN (8014400, 8512100) "
                                "AND ") +
                     ChaveContribuinte::filtro(),
                 chave.contribuinte.valores())
            .isEmpty())
        return QStringLiteral("O Cadastro de Movimento Econômico com aliquota de 2% só é permitido para serviço de "
                              "Educação com Atividade Prestada 8014-4/00 - Educação Infantil Pré .");
    QString sql = QStringLiteral("SELECT 1 FROM MovimentoEconomico WHERE ") + ChaveDeclaracao::filtro() +
                  QStringLiteral(" AND pcAliquotaISS = ?");
    Params valores = chave.valores() + Params{aliquota};
    if (sqAlterado) {
        sql += QStringLiteral(" AND sqMovimentoEconomico <> ?");
        valores << *sqAlterado;
    }
    if (!db.query(sql, valores).isEmpty())
        return QStringLiteral("Já existe Movimento Econômico cadastrado com a aliquota de ") +
               QString::number(aliquota) +
               QStringLiteral("%. Selecione outra aliquota para continuar o cadastro.");
    return {};
}

std::optional<RecusaArea> ValidarMovimentoEducacao(Database& db, const ChaveDeclaracao& chave,
                                                   const CamposMovimentoEducacao& c,
                                                   const SituacaoMovimentoEducacao& s,
                                                   std::optional<qint64> sqAlterado) {
    if (s.semMovimento) return recusa("Impossível Incluir Movimento Econômico em uma declaração sem movimento.");
    if (c.conveniado) {
        double bolsas = 0;
        const bool ehNumero = numero(c.valorTotalMensalBolsas, &bolsas);
        if (vazio(c.valorTotalMensalBolsas) || (ehNumero && bolsas == 0.0))
            return recusa("Campo Valor Total Mensal de Bolsas é de preenchimento obrigatório.");
        if (!ehNumero) return recusa("Valor Total Mensal de Bolsas inválido.");
    }
    if (vazio(c.previsaoReceitaTotalMensal))
        return recusa("Campo Previsão de Receita Total é de preenchimento obrigatório.");
    if (!numero(c.previsaoReceitaTotalMensal)) return recusa("Valor Previsão de Receita Total Mensal inválido.");
    const QString anteriores = c.receitaMesesAnteriores.trimmed();
    if (!anteriores.isEmpty() && anteriores != QLatin1String("0,00") && !numero(anteriores))
        return recusa("Valor Receita dos Meses Anteriores inválido.");
    if (vazio(c.valorTotalMensalInadimplentes))
        return recusa("Campo Total Mensal de Inadimplentes é de preenchimento obrigatório.");
    if (!numero(c.valorTotalMensalInadimplentes)) return recusa("Valor Total Mensal de Inadimplentes inválido.");
    if (vazio(c.valorTotalMensalDescontos))
        return recusa("Campo Total Mensal de Descontos é de preenchimento obrigatório.");
    if (!numero(c.valorTotalMensalDescontos)) return recusa("Valor Total Mensal de Descontos inválido.");
    if (vazio(c.receitaAntecipadaCompetencia) || !numero(c.receitaAntecipadaCompetencia))
        return recusa("Valor Receita Antecipada Competência inválido.");
    const struct {
        const QString& texto;
        const char* legenda;
        const char* caixa;
    } valores[] = {
        {c.receitaMesesAnteriores, "Receita Realizada Meses Anteriores", "txtReceitaMesesAnteriores"},
        {c.receitaAntecipada, "Receita Antecipada", "txtReceitaAntecipada"},
        {c.previsaoReceitaTotalMensal, "Receita Total Mensal", "txtPrevisaoReceitaTotalMensal"},
        {c.valorTotalMensalInadimplentes, "Total Mensal de Inadimplência", "txtValorTotalMensalInadimplentes"},
        {c.valorTotalMensalBolsas, "Total Mensal de Bolsas Concedidas", "txtValorTotalMensalBolsas"},
        {c.valorTotalMensalDescontos, "Total Mensal de Descontos e deduções", "txtValorTotalMensalDescontos"},
        {c.receitaAntecipadaCompetencia, "Receita Antecipada Competência", "txtReceitaAntecipadaCompetencia"},
        {c.receitaRetencaoEducacao, "Receita Sujeita a Retenção", "txtReceitaRetencaoEducacao"},
    };
    for (const auto& v : valores)
        if (auto r = recusaValor(v.texto, v.legenda, v.caixa)) return r;
    if (!s.simples && vazio(c.aliquota)) return recusa("Campo Alíquota é de preenchimento obrigatório.");
    if (c.imune) {
        if (s.simples) return recusa("Optantes do simples Nacional não podem ser Imune.");
        if (diferenteDeZero(c.aliquota)) return recusa("Alíquota inválida. Aliquota deve ser Zero para Imune.");
        return std::nullopt;
    }
    if (!s.simples) {
        // A row stored before the rule is saved with its rate as it is.
        if (aliquota::intocada(c.aliquota, c.aliquotaGravada)) return std::nullopt;
        const auto v = taxa(c.aliquota);
        // The stored rate of a third decimal typed again to two, as the export asks.
        if (v && aliquota::redigitadaComDuasCasas(*v, c.aliquotaGravada)) return std::nullopt;
        // A rate that is not a number is neither 5 nor 2.
        const QString motivo = MotivoAliquotaEducacao(db, chave, v.value_or(-1.0), sqAlterado);
        if (!motivo.isEmpty()) return RecusaArea{motivo, QString(), false};
        return std::nullopt;
    }
    if (diferenteDeZero(c.aliquota))
        return recusa("Alíquota inválida. Aliquota deve ser Zero para Optantes do simples Nacional.");
    return std::nullopt;
}

qint64 ProximoSequencialMovimento(Database& db, const ChaveDeclaracao& chave) {
    const QVariant maior = db.scalar(
        QStringLiteral("SELECT max(sqMovimentoEconomico) FROM MovimentoEconomico WHERE ") + ChaveDeclaracao::filtro(),
        chave.valores());
    return maior.isNull() ? 1 : maior.toLongLong() + 1;
}

QString ContextoMovimentoEconomico(Database& db, const ChaveDeclaracao& chave) {
    const qint64 linhas = db.scalar(QStringLiteral("SELECT count(sqMovimentoEconomico) FROM MovimentoEconomico "
                                                   "WHERE ") +
                                        ChaveDeclaracao::filtro(),
                                    chave.valores())
                              .toLongLong();
    return linhas < 2 ? QStringLiteral("INICIAL") : QStringLiteral("SOALTERACAO");
}

qint64 GravarMovimentoEducacao(Database& db, const ChaveDeclaracao& chave, const CamposMovimentoEducacao& c,
                               std::optional<qint64> sqAlterado) {
    const QString aliquota = c.aliquota.trimmed();
    const Params valores{
        lerNumero(c.receitaMesesAnteriores),
        lerNumero(c.receitaAntecipada),
        lerNumero(c.previsaoReceitaTotalMensal),
        lerNumero(c.valorTotalMensalInadimplentes),
        lerNumero(c.valorTotalMensalBolsas),
        lerNumero(c.valorTotalMensalDescontos),
        lerNumero(c.receitaAntecipadaCompetencia),
        lerNumero(c.receitaRetencaoEducacao),
        ReceitaTributavelEducacao(c),
        aliquota::intocada(aliquota, c.aliquotaGravada) ? c.aliquotaGravada
        : aliquota.isEmpty()                              ? QVariant()
                                                          : QVariant(lerNumero(aliquota)),
        c.conveniado ? QStringLiteral("S") : QStringLiteral("N"),
        c.imune ? QStringLiteral("S") : QStringLiteral("N"),
    };
    const QString colunas = QStringLiteral(
        "vlAtrasado, vlReceitaAntecipada, vlMesAtual, vlInadimplencia, vlBolsaConcedida, vlDesconto, "
        "vlReceitaAntecipadaCompetencia, vlReceitaSujeitoRetencao, vlReceitaTributavel, pcAliquotaISS, "
        "flEscolaConveniada, flImuneServicoEducacao");
    if (!sqAlterado) {
        const qint64 sq = ProximoSequencialMovimento(db, chave);
        db.execute(QStringLiteral("INSERT INTO MovimentoEconomico (") + colunas +
                       QStringLiteral(", aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                                      "nuINMFilial, sqMovimentoEconomico) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                      "?, ?, ?, ?, ?, ?, ?, ?)"),
                   valores + chave.valores() + Params{sq});
        return sq;
    }
    QString atribuicoes;
    for (const QString& coluna : colunas.split(QStringLiteral(", ")))
        atribuicoes += (atribuicoes.isEmpty() ? QString() : QStringLiteral(", ")) + coluna + QStringLiteral(" = ?");
    const int linhas = db.execute(QStringLiteral("UPDATE MovimentoEconomico SET ") + atribuicoes +
                                      QStringLiteral(" WHERE ") + ChaveDeclaracao::filtro() +
                                      QStringLiteral(" AND sqMovimentoEconomico = ?"),
                                  valores + chave.valores() + Params{*sqAlterado});
    if (linhas != 1) lancarSemRegistroCorrente();
    return *sqAlterado;
}

}  // namespace kvo
