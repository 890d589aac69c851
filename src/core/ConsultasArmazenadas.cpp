#include "core/ConsultasArmazenadas.h"

#include "core/BancoDados.h"

namespace kvo {

QStringList nomesConsultas() { return {}; }

QString textoConsulta(const QString&) { return {}; }

bool RecriarConsultas() { return true; }

Recordset abrirConsulta(const QString& nome, const NamedParams& parametros) {
    const QString sql = textoConsulta(nome);
    if (sql.isEmpty()) throw DbError(erro::TabelaInexistente, QStringLiteral("Could not find query '%1'.").arg(nome));
    return banco().query(sql, parametros);
}

}  // namespace kvo
