#include "core/arquivo/ConferirInicio.h"

#include "core/arquivo/TrabalhoBanco.h"
#include "core/db/IndicesBanco.h"
#include "platform/CausaFalha.h"
#include "platform/ConferenciaBanco.h"
#include "platform/ContadoresBanco.h"
#include "platform/DestinoLink.h"
#include "platform/DiarioOrfao.h"
#include "platform/EsquemaBanco.h"
#include "platform/ReparoIndices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace kvo {

ConferenciaInicio conferirInicio(const QString& caminho, const QByteArray& chave) {
    ConferenciaInicio c;
    const auto naoConferido = [&](const QString& causa) {
        c.estado = EstadoConferenciaInicio::NaoConferido;
        c.causa = causa;
        return c;
    };
    const QString banco = destinoDoLink(caminho);
    if (banco.isEmpty() || !QFileInfo(banco).isFile()) {
        c.estado = EstadoConferenciaInicio::Ausente;
        return c;
    }
    removerSobrasBanco(banco);
    // The gate's copy of a day's backup, of a run killed while it asked
    // about it, in the data folder (where backups go unless another folder
    // is chosen).
    removerSobrasCopiaDoDia(QFileInfo(banco).absolutePath());
    // The lock is the engine's, held on a descriptor of this process: the
    // engine never opens this file here, so nothing lets it go before the
    // descriptor closes.
    QFile vivo(banco);
    if (!vivo.open(QIODevice::ReadWrite) && !vivo.open(QIODevice::ReadOnly))
        return naoConferido(textoFalhaArquivo(errno, banco, vivo.errorString()));
    if (!travarComoEscritor(vivo.handle())) {
        c.estado = EstadoConferenciaInicio::EmUso;
        return c;
    }
    const QString copia = criarCopiaPortao(banco);
    if (copia.isEmpty()) {
        const int e = errno;
        const QString pasta = QFileInfo(banco).absolutePath();
        return naoConferido(QStringLiteral("a cópia em que ele é conferido, ao lado dele, não pôde ser feita: %1")
                                .arg(textoFalhaArquivo(e, pasta, qt_error_string(e))));
    }
    const JulgamentoArquivo j = julgarArquivoDeFora(caminho, chave, copia, TravaOrigem::DoChamador);
    c.achado = j.achado;
    c.comDiario = j.comDiario;
    c.motivoDiario = j.motivoDiario;
    switch (j.estado) {
    case EstadoJulgamento::Proprio:
    case EstadoJulgamento::IndicesDanificados:
        try {
            // The judged copy, and only it, is opened here.
            auto db = Database::open(copia, chave);
            // An index under a name of the program with a definition the
            // program never gave it is rebuilt by the program's definition,
            // as an index at fault is, before any figure is read through it.
            const QStringList fora = j.indicesRefeitos + refazerIndices(*db);
            // A key counter no history reaches is set back (see
            // ContadoresBanco), so a save is never refused as a full disk.
            acertarContadores(*db);
            if (j.estado == EstadoJulgamento::IndicesDanificados) {
                bool reparada = false;
                QString achado;
                const EstadoArquivoBanco estado = repararIndicesNaCopia(*db, &reparada, &achado);
                db.reset();
                if (estado != EstadoArquivoBanco::Integro) {
                    // The rebuilt copy judged again names the fault the first
                    // report hid behind the index (it stops after a hundred
                    // findings, and a row without a value its column requires
                    // shows first as an index that does not hold it).
                    descartarTrabalho(copia);
                    c.estado = EstadoConferenciaInicio::Danificado;
                    c.achado = achado;
                    return c;
                }
                c.estado = EstadoConferenciaInicio::Reparado;
            } else {
                c.achado.clear();
            }
            if (!fora.isEmpty()) {
                c.estado = EstadoConferenciaInicio::Reparado;
                c.achado = fora.join(QStringLiteral("; "));
            }
        } catch (const DbError& e) {
            descartarTrabalho(copia);
            c.estado = EstadoConferenciaInicio::NaoReparado;
            c.causa = textoFalhaBancoEm(e.last(), copia);
            return c;
        }
        break;
    case EstadoJulgamento::Danificado:
        c.estado = EstadoConferenciaInicio::Danificado;
        return c;
    case EstadoJulgamento::NaoAbre:
        c.estado = EstadoConferenciaInicio::NaoAbre;
        c.outroFormato = j.outroFormato;
        return c;
    case EstadoJulgamento::EmUso:
        c.estado = EstadoConferenciaInicio::EmUso;
        return c;
    case EstadoJulgamento::Estranho:
    case EstadoJulgamento::Interrompido:
        c.estado = EstadoConferenciaInicio::Recusado;
        c.causa = textoArquivoEstranho(caminho, j);
        c.interrompido = j.estado == EstadoJulgamento::Interrompido;
        return c;
    case EstadoJulgamento::NaoJulgado:
    case EstadoJulgamento::SemConferidor:
        return naoConferido(j.detalhe);
    }
    // What beside the file is not shown to be its own goes aside, never
    // rolled into it; a journal nothing shows to be its own, rolled into
    // the copy, only once the file and it, as they were, are kept together.
    const ExameComDiario acao = agirSobreVeredito(banco, j, PortaArquivo::BancoNoInicio);
    c.dono = acao.dono;
    c.motivoRegistro = acao.motivoRegistro;
    c.diarios = acao.guardados;
    if (acao.estado == EstadoComDiario::NaoExaminado) {
        descartarTrabalho(copia);
        return naoConferido(acao.causa);
    }
    manterModoEDono(copia, banco);
    if (std::rename(QFile::encodeName(copia).constData(), QFile::encodeName(banco).constData()) != 0) {
        const int e = errno;
        descartarTrabalho(copia);
        return naoConferido(textoFalhaArquivo(e, banco, qt_error_string(e)));
    }
    // The journal rolled into the copy is applied: the engine removes such
    // a journal once it has rolled it in. Rolled in again before it goes (a
    // run killed in between), it writes the same pages back.
    if (j.comDiario)
        for (const char* s : {"-journal", "-wal", "-shm"}) ::unlink(QFile::encodeName(banco + QLatin1String(s)).constData());
    // Companions the engine left beside the copy while it judged it.
    descartarTrabalho(copia);
    return c;
}

}  // namespace kvo
