#include "platform/ReparoIndices.h"

#include "platform/CausaFalha.h"

namespace kvo {

void reconstruirIndices(Database& copia) {
    try {
        copia.execute(QStringLiteral("REINDEX"));
        if (copia.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong() > 0)
            copia.execute(QStringLiteral("VACUUM"));
    } catch (const DbError& e) {
        if (causaFalhaBanco(e.last()) == CausaFalha::Desconhecida)
            throw DbError(erro::ArquivoDanificado, QStringLiteral("integrity check failed"));
        throw;
    }
}

EstadoArquivoBanco repararIndicesNaCopia(Database& copia, bool* reparada, QString* achado) {
    if (reparada) *reparada = false;
    const EstadoArquivoBanco estado = conferirArquivoBanco(copia, achado);
    if (estado != EstadoArquivoBanco::IndicesDanificados) return estado;
    try {
        reconstruirIndices(copia);
    } catch (const DbError& e) {
        if (e.number() == erro::ArquivoDanificado) return EstadoArquivoBanco::Danificado;
        throw;
    }
    QString depois;
    const EstadoArquivoBanco final = conferirArquivoBanco(copia, &depois);
    if (final != EstadoArquivoBanco::Integro) {
        if (achado) *achado = depois;
        return EstadoArquivoBanco::Danificado;
    }
    if (reparada) *reparada = true;
    return EstadoArquivoBanco::Integro;
}

}  // namespace kvo
