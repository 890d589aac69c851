#pragma once
// The editor's summary grids: which stored calculation query feeds which
// grid for the declaration's service type, the grids' columns, and the value
// each cell shows for a row of the query.

#include "platform/Database.h"

#include <QString>
#include <QStringList>

namespace kvo {

enum class GradeResumo { Nenhuma, ServicosGerais, PP, ISSRetido };

struct FonteResumo {
    GradeResumo grade = GradeResumo::Nenhuma;
    QString consulta;  // the stored query; empty with no grid
};

// The own-ISS summary (retido false) or the withheld-ISS summary of a
// declaration of that service type.
FonteResumo fonteResumo(bool retido, const QString& tipoServico);

// The grid's object name ("tdbResumoServicosGerais", "tdbResumoPP", "tdbISSRetido").
QString nomeGradeResumo(GradeResumo grade);
QStringList titulosResumo(GradeResumo grade);

// The value a column shows for the recordset's current row (Null for an
// empty cell). Own ISS: negative amounts of the general grid show as 0; the
// construction and publicity grid shows material and production as
// deductions (sign changed) and the own ISS due below zero as 0.
QVariant valorResumo(GradeResumo grade, const QString& tipoServico, const Recordset& rs, int coluna);

}  // namespace kvo
