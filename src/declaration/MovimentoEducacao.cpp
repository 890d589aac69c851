#include "declaration/MovimentoEducacao.h"

#include "core/rules/Aliquota.h"
#include "declaration/RegrasArea.h"
#include "platform/Money.h"

#include <array>

namespace kvo {

using namespace regrasArea;

namespace {

bool vazio(const QString& texto) { return texto.trimmed().isEmpty(); }

// A rate compared with a value: empty counts as 0, a text that is not a
// number as no rate at all.
std::optional<double> taxaDigitada(const QString& texto) {
    double v = 0;
    if (!taxa(texto, &v)) return std::nullopt;
    return v;
}

bool diferenteDeZero(const QString& texto) {
    const auto v = taxaDigitada(texto);
    return !v || *v != 0.0;
}

// The month's eight amounts combined, unrounded.
double receitaTributavel(double anteriores, double antecipada, double total, double inadimplentes, double bolsas,
                         double descontos, double antecipadaCompetencia, double retencao) {
    return anteriores + total - inadimplentes - descontos - retencao + antecipada - antecipadaCompetencia - bolsas;
}

// The month's eight amounts as their boxes give them (a stored amount its
// box still shows stays as stored), in the order the revenue combines them.
std::array<double, 8> valoresDasCaixas(const CamposMovimentoEducacao& c) {
    return {
        valorDaCaixa(c.receitaMesesAnteriores, c.anterioresGravado),
        valorDaCaixa(c.receitaAntecipada, c.antecipadaGravado),
        valorDaCaixa(c.previsaoReceitaTotalMensal, c.totalGravado),
        valorDaCaixa(c.valorTotalMensalInadimplentes, c.inadimplentesGravado),
        valorDaCaixa(c.valorTotalMensalBolsas, c.bolsasGravado),
        valorDaCaixa(c.valorTotalMensalDescontos, c.descontosGravado),
        valorDaCaixa(c.receitaAntecipadaCompetencia, c.antecipadaCompetenciaGravado),
        valorDaCaixa(c.receitaRetencaoEducacao, c.retencaoGravado),
    };
}

}  // namespace

double ReceitaTributavelEducacao(const CamposMovimentoEducacao& c) {
    // Imune: the click on the box zeroes the taxable revenue and nothing
    // recomputes it while the box is checked.
    if (c.imune) return 0.0;
    const auto v = valoresDasCaixas(c);
    const double tributavel = receitaTributavel(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    // To the cent, as the derived box shows it.
    return arredondar(tributavel, valor_monetario::kCasas);
}

CalculoMovimentoEducacao CalcularMovimentoEducacao(const CamposMovimentoEducacao& c) {
    CalculoMovimentoEducacao r;
    if (c.imune) return r;
    r.calculado = true;
    double anteriores = 0, antecipada = 0, total = 0, inadimplentes = 0, bolsas = 0, descontos = 0,
           antecipadaCompetencia = 0, retencao = 0, aliquota = 0;
    if (!quantia(c.receitaMesesAnteriores, &anteriores) || !quantia(c.receitaAntecipada, &antecipada) ||
        !quantia(c.previsaoReceitaTotalMensal, &total) || !quantia(c.valorTotalMensalInadimplentes, &inadimplentes) ||
        !quantia(c.valorTotalMensalBolsas, &bolsas) || !quantia(c.valorTotalMensalDescontos, &descontos) ||
        !quantia(c.receitaAntecipadaCompetencia, &antecipadaCompetencia) ||
        !quantia(c.receitaRetencaoEducacao, &retencao) || !taxa(c.aliquota, &aliquota)) {
        r.totalISS = QStringLiteral("0,00");
        return r;
    }
    r.numerico = true;
    r.receitaTributavel = formatarNumero(receitaTributavel(anteriores, antecipada, total, inadimplentes, bolsas,
                                                           descontos, antecipadaCompetencia, retencao),
                                         kValor);
    r.totalISS = formatarNumero(valor_monetario::lerTexto(r.receitaTributavel).value_or(0.0) * aliquota / 100.0, kValor);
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
        const bool ehNumero = quantia(c.valorTotalMensalBolsas, &bolsas);
        if (vazio(c.valorTotalMensalBolsas) || (ehNumero && bolsas == 0.0))
            return recusa("Campo Valor Total Mensal de Bolsas é de preenchimento obrigatório.");
        if (!ehNumero) return recusa("Valor Total Mensal de Bolsas inválido.");
    }
    if (vazio(c.previsaoReceitaTotalMensal))
        return recusa("Campo Previsão de Receita Total é de preenchimento obrigatório.");
    if (!quantia(c.previsaoReceitaTotalMensal)) return recusa("Valor Previsão de Receita Total Mensal inválido.");
    const QString anteriores = c.receitaMesesAnteriores.trimmed();
    if (!anteriores.isEmpty() && anteriores != QLatin1String("0,00") && !quantia(anteriores))
        return recusa("Valor Receita dos Meses Anteriores inválido.");
    if (vazio(c.valorTotalMensalInadimplentes))
        return recusa("Campo Total Mensal de Inadimplentes é de preenchimento obrigatório.");
    if (!quantia(c.valorTotalMensalInadimplentes)) return recusa("Valor Total Mensal de Inadimplentes inválido.");
    if (vazio(c.valorTotalMensalDescontos))
        return recusa("Campo Total Mensal de Descontos é de preenchimento obrigatório.");
    if (!quantia(c.valorTotalMensalDescontos)) return recusa("Valor Total Mensal de Descontos inválido.");
    if (vazio(c.receitaAntecipadaCompetencia) || !quantia(c.receitaAntecipadaCompetencia))
        return recusa("Valor Receita Antecipada Competência inválido.");
    const struct {
        const QString& texto;
        const char* legenda;
        const char* caixa;
        const QVariant& gravado;
    } valores[] = {
        {c.receitaMesesAnteriores, "Receita Realizada Meses Anteriores", "txtReceitaMesesAnteriores",
         c.anterioresGravado},
        {c.receitaAntecipada, "Receita Antecipada", "txtReceitaAntecipada", c.antecipadaGravado},
        {c.previsaoReceitaTotalMensal, "Receita Total Mensal", "txtPrevisaoReceitaTotalMensal", c.totalGravado},
        {c.valorTotalMensalInadimplentes, "Total Mensal de Inadimplência", "txtValorTotalMensalInadimplentes",
         c.inadimplentesGravado},
        {c.valorTotalMensalBolsas, "Total Mensal de Bolsas Concedidas", "txtValorTotalMensalBolsas", c.bolsasGravado},
        {c.valorTotalMensalDescontos, "Total Mensal de Descontos e deduções", "txtValorTotalMensalDescontos",
         c.descontosGravado},
        {c.receitaAntecipadaCompetencia, "Receita Antecipada Competência", "txtReceitaAntecipadaCompetencia",
         c.antecipadaCompetenciaGravado},
        {c.receitaRetencaoEducacao, "Receita Sujeita a Retenção", "txtReceitaRetencaoEducacao", c.retencaoGravado},
    };
    for (const auto& v : valores)
        if (auto r = recusaValor(v.texto, v.legenda, v.caixa, v.gravado)) return r;
    if (!s.simples && vazio(c.aliquota)) return recusa("Campo Alíquota é de preenchimento obrigatório.");
    if (c.imune) {
        if (s.simples) return recusa("Optantes do simples Nacional não podem ser Imune.");
        if (diferenteDeZero(c.aliquota)) return recusa("Alíquota inválida. Aliquota deve ser Zero para Imune.");
        return std::nullopt;
    }
    if (!s.simples) {
        // A row stored before the rule is saved with its rate as it is.
        if (aliquota::intocada(c.aliquota, c.aliquotaGravada)) return std::nullopt;
        const auto v = taxaDigitada(c.aliquota);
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
    const auto v = valoresDasCaixas(c);
    const Params valores{
        v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
        ReceitaTributavelEducacao(c),
        aliquota::intocada(aliquota, c.aliquotaGravada) ? c.aliquotaGravada
        : aliquota.isEmpty()                              ? QVariant()
                                                          : QVariant(taxaDigitada(aliquota).value_or(0.0)),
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
