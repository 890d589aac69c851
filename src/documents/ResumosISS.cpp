/*
 * Chooses a summary grid and a source name from a withholding flag and a service kind, then gives
 * that grid's object name, its column titles and, column by column, the value read from a
 * recordset row. All three grid functions switch on the same GradeResumo, and column c in
 * valorResumo follows the order of titulosResumo. A kind that matches no rule yields a default
 * FonteResumo. Text fields come back trimmed, and some amounts are clamped at zero or have their
 * sign flipped.
 */
#include "documents/ResumosISS.h"

namespace kvo {

// Withholding wins over the kind. AD and ED share the general-services grid under one source, and
// CC and PP share the PP grid.
FonteResumo fonteResumo(bool retido, const QString& tipo) {
    if (retido) return {GradeResumo::ISSRetido, QStringLiteral("ResumoISSRetido")};
    if (tipo == QLatin1String("SG")) return {GradeResumo::ServicosGerais, QStringLiteral("ResumoISSProprioSG")};
    if (tipo == QLatin1String("AD") || tipo == QLatin1String("ED"))
        return {GradeResumo::ServicosGerais, QStringLiteral("ResumoISSProprioME")};
    if (tipo == QLatin1String("CC")) return {GradeResumo::PP, QStringLiteral("ResumoISSProprioCC")};
    if (tipo == QLatin1String("PP")) return {GradeResumo::PP, QStringLiteral("ResumoISSProprioPP")};
    return {};
}

QString nomeGradeResumo(GradeResumo grade) {
    switch (grade) {
    case GradeResumo::ServicosGerais: return QStringLiteral("tdbResumoServicosGerais");
    case GradeResumo::PP: return QStringLiteral("tdbResumoPP");
    case GradeResumo::ISSRetido: return QStringLiteral("tdbISSRetido");
    case GradeResumo::Nenhuma: break;
    }
    return {};
}

QStringList titulosResumo(GradeResumo grade) {
    switch (grade) {
    case GradeResumo::ServicosGerais:
        return {QStringLiteral("Aliquota(%)"), QStringLiteral("Base de Cálculo"), QStringLiteral("ISS Próprio")};
    case GradeResumo::ISSRetido:
        return {QStringLiteral("Aliquota(%)"), QStringLiteral("Base de Cálculo"), QStringLiteral("ISS Retido")};
    case GradeResumo::PP:
        // The ten PP titles line up with cases 0 to 9 of valorResumo.
        return {QStringLiteral("Aliquota (%)"), QStringLiteral("Serviço"),       QStringLiteral("Receita"),
                QStringLiteral("Material"),     QStringLiteral("Produção"),      QStringLiteral("Saldo Anterior"),
                QStringLiteral("Base de Cálculo"), QStringLiteral("Valor ISS"), QStringLiteral("ISS Retido"),
                QStringLiteral("ISS Próprio")};
    case GradeResumo::Nenhuma: break;
    }
    return {};
}

namespace {
QVariant campo(const Recordset& rs, const char* nome) {
    const QVariant v = rs.value(QString::fromLatin1(nome));
    // String values are trimmed; every other type, Null included, passes unchanged.
    return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}
QVariant semNegativo(const QVariant& v) {
    if (v.isNull()) return v;
    bool ok = false;
    const double x = v.toDouble(&ok);
    // A negative number becomes 0.0 (-12.5 gives 0.0); Null and non-numeric values pass unchanged.
    return ok && x < 0 ? QVariant(0.0) : v;
}
QVariant sinalTrocado(const QVariant& v) {
    if (v.isNull()) return v;
    bool ok = false;
    const double x = v.toDouble(&ok);
    // 40 gives -40; Null and non-numeric values pass unchanged.
    return ok ? QVariant(-x) : v;
}
}  // namespace

QVariant valorResumo(GradeResumo grade, const QString& tipo, const Recordset& rs, int c) {
    switch (grade) {
    case GradeResumo::ServicosGerais: {
        // The kind is checked again: this grid answers only SG, ED and AD, the PP grid only CC and
        // PP, while the withheld grid accepts any kind. Any mismatch or out-of-range column gives
        // Null.
        if (tipo != QLatin1String("SG") && tipo != QLatin1String("ED") && tipo != QLatin1String("AD")) return {};
        static const char* const campos[] = {"pcAliquotaISS", "vlBaseCalculoTotal", "vlISSProprioTotal"};
        return c >= 0 && c < 3 ? semNegativo(campo(rs, campos[c])) : QVariant();
    }
    case GradeResumo::ISSRetido: {
        static const char* const campos[] = {"pcAliquotaISS", "vlBaseCalculoTotal", "vlISSRETIDOTotal"};
        // Unlike the general-services grid, the withheld grid shows negative amounts as stored.
        return c >= 0 && c < 3 ? campo(rs, campos[c]) : QVariant();
    }
    case GradeResumo::PP: {
        const bool cc = tipo == QLatin1String("CC");
        if (!cc && tipo != QLatin1String("PP")) return {};
        switch (c) {
        case 0: return campo(rs, "pcAliquotaISS");
        case 1: return campo(rs, "dsServico");
        // CC reads the service amount here, PP the calculation base. Material and previous balance
        // exist only for CC, columns 3 and 4 are negated, and column 9 is clamped at zero.
        case 2: return campo(rs, cc ? "vlServicoPrestado" : "vlBaseCalculoTotal");
        case 3: return cc ? sinalTrocado(campo(rs, "vlMaterialTotal")) : QVariant();
        case 4: return sinalTrocado(campo(rs, "vlProducaoTotal"));
        case 5: return cc ? campo(rs, "vlSaldoDeducao") : QVariant();
        case 6: return campo(rs, "vlBaseCalculoISSPP");
        case 7: return campo(rs, "vlISSProprioTotal");
        case 8: return campo(rs, "vlISSRetido");
        case 9: return semNegativo(campo(rs, "vlISSProprioDevido"));
        default: return {};
        }
    }
    case GradeResumo::Nenhuma: break;
    }
    return {};
}

}  // namespace kvo
