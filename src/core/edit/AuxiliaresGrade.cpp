#include "core/edit/AuxiliaresGrade.h"

#include "platform/Money.h"

#include <cmath>

namespace kvo {

void PreencherValoresColuna(Recordset& rs, GradeDesvinculada& grade, int coluna, const QString& colunaDescricao,
                            const QString& colunaCodigo, bool mostrarCodigo) {
    grade.definirListaSuspensa(coluna, true);
    grade.definirTraducao(coluna, true);
    grade.limparValores(coluna);
    if (rs.bof() || rs.eof()) return;
    for (; !rs.eof(); rs.moveNext()) {
        const QString codigo = rs.text(colunaCodigo);
        QString texto;
        if (!rs.isNull(colunaDescricao))
            texto = mostrarCodigo ? codigo + QStringLiteral(" - ") + rs.text(colunaDescricao) : rs.text(colunaDescricao);
        grade.adicionarValor(coluna, codigo, texto);
    }
}

namespace {
// The next document number as text ("41" gives "42").
QString proximoNumero(const QVariant& numero) {
    double v = 0;
    if (numero.typeId() == QMetaType::QString) v = lerNumero(numero.toString());
    else v = numero.toDouble();
    v += 1;
    if (std::floor(v) == v && std::fabs(v) < 9e15) return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}
}  // namespace

void CopiarLinhaAnterior(GradeDesvinculada& grade, const QString& tipoServico) {
    const int nova = grade.linhaAtual();
    if (nova <= 0 || nova > grade.totalLinhas()) return;
    const int anterior = nova - 1;
    const int colunaAtividade = (tipoServico == QLatin1String("CC") || tipoServico == QLatin1String("PP")) ? 10 : 9;
    QList<QPair<int, QVariant>> copias;
    for (int c : {1, 3, 4, 5, 6, 8, colunaAtividade}) {
        if (c >= grade.columnCount()) continue;
        const QVariant v = grade.valor(anterior, c);
        copias.append({c, c == 5 ? QVariant(proximoNumero(v)) : QVariant(v.isNull() ? QString() : v.toString())});
    }
    for (const auto& [c, v] : copias) grade.escreverCelula(nova, c, v);
}

}  // namespace kvo
