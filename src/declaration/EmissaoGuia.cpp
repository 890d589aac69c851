#include "declaration/EmissaoGuia.h"

#include "core/rules/ValorMonetario.h"
#include "core/rules/Datas.h"
#include "core/rules/Documentos.h"
#include "platform/Money.h"

namespace kvo {

namespace {

QString dataCurta(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString recusa(const QString& texto) { return QStringLiteral("Impossível Emitir DAM. ") + texto; }

}  // namespace

QDate vencimentoCompetencia(const Competencia& c) {
    if (c.aaRef == 2005 && c.mmRef == 1) return QDate(2005, 2, 11);
    if (c.aaRef == 2009 && c.mmRef == 12) return QDate(2010, 1, 11);
    if (c.mmRef == 12) return QDate(c.aaRef + 1, 1, 5);
    return QDate(c.aaRef, c.mmRef + 1, 5);
}

QDate limitePagamento(const Competencia& c) { return ProximoDiaUtil(vencimentoCompetencia(c)); }

QDate ultimoDiaPagamento(const Competencia& c) { return DiaUtilAnterior(UltimoDiaMes(c.mmRef + 1, c.aaRef)); }

QString legendaVencimento(const Competencia& c) {
    return QStringLiteral("Vencimento: ") + dataCurta(vencimentoCompetencia(c)) +
           QStringLiteral(" Limite de Pagamento: ") + dataCurta(limitePagamento(c));
}

AnaliseGuia analisarEmissaoGuia(const PedidoGuia& p) {
    AnaliseGuia r;
    if (p.proprio && p.emConfirmacao) {
        r.recusa = QStringLiteral("Confirme ou Cancele a operação.");
        return r;
    }
    if (p.naoNumero) {
        // Whatever the box to pay from: the month's figures do not stand.
        QString texto = p.naoNumero->texto;
        if (!texto.isEmpty()) texto[0] = texto[0].toUpper();
        r.recusa = recusa(texto + QStringLiteral(": o imposto do mês não pode ser calculado.") + p.naoNumero->onde);
        return r;
    }
    bool inmOk = false;
    const QString inm = RetirarMascara(p.inm);
    const qint64 numeroINM = inm.toLongLong(&inmOk);
    if (!inmOk || !ValidarINM(numeroINM)) {
        r.recusa = QStringLiteral("INM inválido.");
        return r;
    }

    // The value: the calculated box, or the informed one, which must hold a
    // number (the withheld slip also refuses an informed 0 here).
    bool numero = true;
    if (p.valorCalculado) {
        const auto lido = valor_monetario::lerTexto(p.textoCalculado);
        if (!lido) {
            // The summary computed no figure: a document's value, ISS or
            // rate is stored as no finite number, and no slip charges it.
            r.recusa = recusa(QStringLiteral(
                "O ISS calculado não é um número: um valor, ISS ou alíquota guardado num documento da declaração não "
                "é um número finito. Faça a Verificação de Pendências da declaração, que nomeia esse documento e "
                "onde corrigi-lo, corrija-o e emita o DAM de novo."));
            return r;
        }
        r.valor = *lido;
    } else {
        if (p.textoInformado.trimmed().isEmpty()) {
            r.recusa = recusa(QStringLiteral("Valor do Imposto deve ser preenchido."));
            return r;
        }
        const auto lido = valor_monetario::lerTexto(p.textoInformado);
        numero = lido.has_value();
        r.valor = lido.value_or(0.0);
        if (numero && !p.proprio && r.valor == 0) {
            r.recusa = recusa(QStringLiteral("Valor do Imposto deve ser preenchido."));
            return r;
        }
    }
    if (!numero) {
        // Two commas typed into the informed box: not a number.
        r.recusa = recusa(QStringLiteral("Valor do Imposto inválido."));
        return r;
    }

    r.vencimento = vencimentoCompetencia(p.competencia);
    const QDate limite = limitePagamento(p.competencia);
    if (p.pagarNoLimite) {
        r.pagamento = limite;
    } else {
        const QString t = p.textoData.trimmed();
        if (t.isEmpty()) {
            r.recusa = recusa(QStringLiteral("Data de Pagamento é de Preenchimento obrigatório."));
            return r;
        }
        if (!ValidarData(t)) {
            r.recusa = recusa(QStringLiteral("A data de pagamento informada não existe"));
            return r;
        }
        const QDate data = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        const QDate ultimo = ultimoDiaPagamento(p.competencia);
        if (data < r.vencimento) {
            r.recusa = recusa(QStringLiteral("Data de Pagamento deve ser maior que ") + dataCurta(r.vencimento) +
                              QStringLiteral(" ."));
            return r;
        }
        if (data < limite) {
            r.recusa = recusa(QStringLiteral("Data de Pagamento deve ser maior que a data Limite de Pagamento:") +
                              dataCurta(limite) + QStringLiteral(" ."));
            return r;
        }
        if (data > ultimo) {
            r.recusa = recusa(QStringLiteral("Data de Pagamento deve ser menor ou igual a ") + dataCurta(ultimo) +
                              QStringLiteral(" ."));
            return r;
        }
        r.pagamento = data;
    }
    if (r.valor <= 0) {
        r.recusa = recusa(QStringLiteral("Não há imposto a ser recolhido. "));
        return r;
    }
    if (!p.pagarNoLimite) {
        const QDate anterior = DiaUtilAnterior(r.pagamento);
        if (anterior != r.pagamento)
            r.pergunta = QStringLiteral("Data informada não é dia útil. A data de pagamento será antecipada para ") +
                         dataCurta(anterior) + QStringLiteral(". Confirma emissão do DAM?");
    }
    return r;
}

}  // namespace kvo
