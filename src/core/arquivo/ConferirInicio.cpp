#include "core/arquivo/ConferirInicio.h"

#include "core/arquivo/TrabalhoBanco.h"
#include "core/db/ConexaoBanco.h"
#include "core/db/IndicesBanco.h"
#include "platform/Andamento.h"
#include "platform/CausaFalha.h"
#include "platform/ConferenciaBanco.h"
#include "platform/ContadoresBanco.h"
#include "platform/DestinoLink.h"
#include "platform/DiarioOrfao.h"
#include "platform/EsquemaBanco.h"
#include "platform/ReparoIndices.h"
#include "platform/TravaPrograma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <functional>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

// How long a start waits for another run's start, which holds the lock
// exclusive while it judges the file (minutes on a large database).
constexpr int kEsperaOutroInicio = 10 * 60 * 1000;

// A journal beside `banco` that the engine would never roll in: empty, or
// its header never written to the disk (a write killed before anything of
// it reached the file, which is as it was): it is removed, as the engine
// would write over it. Only under the writer's lock, which no writer of the
// engine's holds then.
void removerDiarioInerte(const QString& banco) {
    const QString diario = banco + QStringLiteral("-journal");
    const QFileInfo info(diario);
    if (!info.isFile() || info.isSymLink()) return;
    QFile f(diario);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray primeiro = f.read(1);
    f.close();
    if (!primeiro.isEmpty() && primeiro.at(0) != '\0') return;
    if (::unlink(QFile::encodeName(diario).constData()) == 0) sincronizarPasta(banco);
}

// The journal or WAL that a start killed after its copy took the name, and
// before they went, left beside that copy, rolled into it already (the
// lock names the file at the name as that copy and them as its rolled-in
// companions): they go, as they would have, never rolled in again over a
// copy whose indexes were rebuilt or whose counters were set back. Only
// under the writer's lock.
void removerCompanheirosAplicados(const QString& banco, const struct stat& aberto, const TravaBancoAberto& uso) {
    bool removido = false;
    for (const char* sufixo : {"-journal", "-wal"}) {
        const QByteArray nome = QFile::encodeName(banco + QLatin1String(sufixo));
        struct stat st {};
        if (::lstat(nome.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != aberto.st_dev ||
            !uso.jaAplicado(aberto.st_dev, aberto.st_ino, st.st_ino))
            continue;
        if (::unlink(nome.constData()) == 0) removido = true;
        if (QByteArrayView(sufixo) == "-wal") ::unlink(QFile::encodeName(banco + QStringLiteral("-shm")).constData());
    }
    if (removido) sincronizarPasta(banco);
}

std::function<void()>& ganchoAntesDeRemoverAplicados() {
    static std::function<void()> gancho;
    return gancho;
}

}  // namespace

void definirAntesDeRemoverAplicados(std::function<void()> gancho) { ganchoAntesDeRemoverAplicados() = std::move(gancho); }

ConferenciaInicio conferirInicio(const QString& caminho, const QByteArray& chave) {
    ConferenciaInicio c;
    // A run that does not go on to open the file holds no lock on it.
    struct Soltar {
        const ConferenciaInicio& c;
        ~Soltar() {
            if (c.estado != EstadoConferenciaInicio::Integro && c.estado != EstadoConferenciaInicio::Reparado)
                soltarTravaBancoAberto();
        }
    } soltar{c};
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
    // The run's lock on the database, exclusive where no other run has it
    // open: only then may the judged copy take the file's name. Where
    // another run's start holds it exclusive, this one waits for it.
    TravaBancoAberto& uso = tomarTravaBancoAberto(banco);
    const bool sozinho = uso.exclusiva();
    if (!sozinho && !uso.compartilhada(kEsperaOutroInicio)) {
        c.estado = EstadoConferenciaInicio::EmUso;
        return c;
    }
    if (sozinho) {
        removerSobrasBanco(banco);
        // The gate's copy of a day's backup, of a run killed while it asked
        // about it, in the data folder (where backups go unless another
        // folder is chosen).
        removerSobrasCopiaDoDia(QFileInfo(banco).absolutePath());
    }
    // The lock is the engine's, held on a descriptor of this process, of
    // the very file at the name: the engine never opens this file here
    // before the judgement ends, and the file is copied from this
    // descriptor, so nothing lets the lock go before it closes.
    QFile vivo(banco);
    struct stat aberto {};
    for (int tentativa = 0;; ++tentativa) {
        if (!vivo.open(QIODevice::ReadWrite) && !vivo.open(QIODevice::ReadOnly))
            return naoConferido(textoFalhaArquivo(errno, banco, vivo.errorString()));
        if (!travarComoEscritor(vivo.handle())) {
            c.estado = EstadoConferenciaInicio::EmUso;
            return c;
        }
        struct stat naPasta {};
        if (::fstat(vivo.handle(), &aberto) == 0 && ::stat(QFile::encodeName(banco).constData(), &naPasta) == 0 &&
            aberto.st_dev == naPasta.st_dev && aberto.st_ino == naPasta.st_ino)
            break;
        // Another file took the name meanwhile (a program without this
        // program's lock): the one at the name now is judged.
        vivo.close();
        if (tentativa >= 10) {
            c.estado = EstadoConferenciaInicio::EmUso;
            return c;
        }
    }
    removerCompanheirosAplicados(banco, aberto, uso);
    removerDiarioInerte(banco);
    const QString copia = criarCopiaPortao(banco);
    if (copia.isEmpty()) {
        const int e = errno;
        const QString pasta = QFileInfo(banco).absolutePath();
        return naoConferido(QStringLiteral("a cópia em que ele é conferido, ao lado dele, não pôde ser feita: %1")
                                .arg(textoFalhaArquivo(e, pasta, qt_error_string(e))));
    }
    JulgamentoArquivo j;
    if (!copiarParaPortao(vivo, banco, copia, j)) {
        descartarTrabalho(copia);
        return naoConferido(j.detalhe);
    }
    // A journal beside the file that a run of the program which never
    // ended left (its lock still names this very file) is that run's.
    const bool diarioDoPrograma = uso.deixadaPor(aberto.st_dev, aberto.st_ino);
    j = julgarArquivoDeFora(caminho, chave, copia, TravaOrigem::DoChamador, diarioDoPrograma);
    c.achado = j.achado;
    c.comDiario = j.comDiario;
    c.motivoDiario = j.motivoDiario;
    // Whether the judged copy differs from the file: a journal rolled in,
    // an index rebuilt, a counter set back. Only such a copy takes the name.
    bool mudada = j.comDiario;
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
            const QStringList contadores = acertarContadores(*db);
            mudada = mudada || !fora.isEmpty() || !contadores.isEmpty();
            if (j.estado == EstadoJulgamento::IndicesDanificados) {
                mudada = true;
                bool reparada = false;
                QString achado;
                informarAndamento(QStringLiteral("Reconstruindo os índices do banco de dados e conferindo-o de novo"));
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
    // A file another run has open stays as it is: a copy that differs from
    // it never takes its name then.
    if (mudada && !sozinho) {
        descartarTrabalho(copia);
        c.estado = EstadoConferenciaInicio::AbertoEmOutraJanela;
        return c;
    }
    // What beside the file is not shown to be its own goes aside, never
    // rolled into it; a journal nothing shows to be its own, rolled into
    // the copy, only once the file and it, as they were, are kept together,
    // the file read from the descriptor that holds the lock.
    const ExameComDiario acao = agirSobreVeredito(banco, j, PortaArquivo::BancoNoInicio, &vivo);
    c.dono = acao.dono;
    c.motivoRegistro = acao.motivoRegistro;
    c.diarios = acao.guardados;
    if (acao.estado == EstadoComDiario::NaoExaminado) {
        descartarTrabalho(copia);
        return naoConferido(acao.causa);
    }
    if (!acao.guardados.isEmpty()) sincronizarPasta(banco);
    if (!mudada) {
        // Nothing to mend: the copy goes, and the file it was made from is
        // the one opened.
        descartarTrabalho(copia);
        uso.marcar(aberto.st_dev, aberto.st_ino);
        return c;
    }
    manterModoEDono(copia, banco);
    if (j.comDiario) {
        // The lock says, before the rename, which companions the copy holds
        // rolled in: a kill before they go leaves them named so.
        QList<ino_t> aplicados;
        for (const char* sufixo : {"-journal", "-wal"}) {
            struct stat st {};
            if (::lstat(QFile::encodeName(banco + QLatin1String(sufixo)).constData(), &st) == 0 && S_ISREG(st.st_mode))
                aplicados << st.st_ino;
        }
        struct stat daCopia {};
        if (!aplicados.isEmpty() && ::stat(QFile::encodeName(copia).constData(), &daCopia) == 0)
            uso.marcarSubstituicao(aberto.st_dev, diarioDoPrograma ? aberto.st_ino : 0, daCopia.st_ino, aplicados);
    }
    if (std::rename(QFile::encodeName(copia).constData(), QFile::encodeName(banco).constData()) != 0) {
        const int e = errno;
        descartarTrabalho(copia);
        return naoConferido(textoFalhaArquivo(e, banco, qt_error_string(e)));
    }
    // The new name is on the disk before the journal goes: a power loss in
    // between never leaves the old journal beside the copy it was rolled
    // into.
    sincronizarPasta(banco);
    // The journal rolled into the copy is applied: the engine removes such
    // a journal once it has rolled it in. A run killed before it goes left
    // it named in the lock as rolled in (see removerCompanheirosAplicados).
    if (j.comDiario) {
        if (ganchoAntesDeRemoverAplicados()) ganchoAntesDeRemoverAplicados()();
        for (const char* s : {"-journal", "-wal", "-shm"}) ::unlink(QFile::encodeName(banco + QLatin1String(s)).constData());
        sincronizarPasta(banco);
    }
    // Companions the engine left beside the copy while it judged it.
    descartarTrabalho(copia);
    // What a run that did not end left is settled: the lock names the
    // file at the name now.
    struct stat novo {};
    if (::stat(QFile::encodeName(banco).constData(), &novo) == 0) uso.marcar(novo.st_dev, novo.st_ino);
    return c;
}

}  // namespace kvo
