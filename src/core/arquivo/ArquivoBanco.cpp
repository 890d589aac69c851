#include "core/arquivo/ArquivoBanco.h"

#include "core/arquivo/TrabalhoBanco.h"
#include "core/db/BancoDados.h"
#include "core/db/ConexaoBanco.h"
#include "core/db/IndicesBanco.h"
#include "core/totals/ConsultasArmazenadas.h"
#include "platform/ArquivoPrivado.h"
#include "platform/CausaFalha.h"
#include "platform/ConferenciaBanco.h"
#include "platform/ContadoresBanco.h"
#include "platform/DiarioOrfao.h"
#include "platform/DestinoLink.h"
#include "platform/EsquemaBanco.h"
#include "platform/NomeGuardado.h"
#include "platform/ReparoIndices.h"
#include "platform/Services.h"
#include "platform/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

// Replaces the target by the source in one step (POSIX rename), the new
// name written to the disk of its folder.
bool substituir(const QString& origem, const QString& destino) {
    if (std::rename(QFile::encodeName(origem).constData(), QFile::encodeName(destino).constData()) != 0) return false;
    sincronizarPasta(destino);
    return true;
}

// The file the tools read and replace: the database, or the file a link at
// its name names (a database kept on another disk stays in use there),
// found as the engine finds the file it opens. Empty when no such file can
// be reached.
QString arquivoDoBanco() { return destinoDoLink(caminhoBancoDados()); }

// The engine's write lock on the database, held by a connection of the
// tool's own from before it reads the file until the file is replaced:
// another program that writes to the database (its transaction open, or
// about to begin) would write into the file being replaced and lose its
// work. While it is held, other connections still read. The lock is the
// engine's (a lock of the system on the file): any descriptor of the file
// that this process closes while it is held releases it, so a tool opens
// the file for its own reading before taking it and closes it after.
// A lock is taken only where there is a database to lock: a file that does
// not open as a database with the key (damaged, say) is one no other
// program can write to either, and the tools exist for it most.
class TravaEscrita {
public:
    enum class Estado { Tomada, EmUso, SemBanco, NaoExaminado };

    // EmUso when another program holds the database's write lock (after the
    // engine's wait for it); SemBanco when the file does not open as a
    // database (falha() says why); NaoExaminado when a journal beside the
    // file could not be examined before the opening would roll it in (a
    // disk without room for the copy, say): nothing was opened, causa()
    // says so; throws DbError on any other failure (a disk that fails, a
    // file that cannot be written).
    Estado tomar() {
        // A journal or log at the database's name is rolled into the file
        // by the opening: a file that would be damaged all the same is left
        // as it is, the journal beside it, to be kept aside with it (see
        // DiarioOrfao).
        const ExameComDiario exame = examinarComDiario(caminhoBancoDados(), Settings::chaveBanco());
        m_guardados = exame.guardados;
        if (exame.estado == EstadoComDiario::Danificado || exame.estado == EstadoComDiario::NaoAbre) {
            m_falha = exame.estado == EstadoComDiario::NaoAbre
                          ? exame.falha
                          : DbErrorItem{erro::ArquivoDanificado, QStringLiteral("database disk image is malformed")};
            m_achado = exame.achado;
            return Estado::SemBanco;
        }
        if (exame.estado == EstadoComDiario::NaoExaminado) {
            m_causa = exame.causa;
            return Estado::NaoExaminado;
        }
        try {
            // The opening reads the file: a program that has begun to write
            // into it refuses that already.
            m_db = Database::open(caminhoBancoDados(), Settings::chaveBanco());
            m_db->execute(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError& e) {
            m_db.reset();
            const CausaFalha causa = causaFalhaBanco(e.last());
            if (causa == CausaFalha::BancoEmUso) return Estado::EmUso;
            if (causa == CausaFalha::BancoDanificado || e.number() == erro::SenhaInvalida ||
                e.number() == erro::ArquivoInexistente) {
                m_falha = e.last();
                return Estado::SemBanco;
            }
            throw;
        }
        return Estado::Tomada;
    }
    // The connection that holds the lock (only while it is held).
    Database& db() { return *m_db; }
    bool tomada() const { return static_cast<bool>(m_db); }
    const DbErrorItem& falha() const { return m_falha; }
    const QString& causa() const { return m_causa; }
    // What the check of a journal's examination found (see ExameComDiario).
    const QString& achado() const { return m_achado; }
    // What beside the file the examination kept aside, not its own (see
    // agirSobreVeredito), for the tool's box.
    const QList<DiarioGuardado>& guardados() const { return m_guardados; }
    void soltar() {
        if (!m_db) return;
        try {
            m_db->execute(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
        }
        m_db.reset();
    }
    ~TravaEscrita() { soltar(); }

private:
    std::shared_ptr<Database> m_db;
    DbErrorItem m_falha;
    QString m_causa;
    QString m_achado;
    QList<DiarioGuardado> m_guardados;
};

// The files of the engine's at the database's name that belong to no open
// database, kept aside before another file takes the name (see DiarioOrfao):
// all of them where no connection of the tool holds the file. Where one
// holds it, the engine rolled the file's own journal into it when that
// connection opened it, so a journal still there is none of its; a log
// there is the open file's own, folded into it when its connections close.
QStringList companheirosOrfaos(const TravaEscrita& trava) {
    return trava.tomada() ? QStringList{QStringLiteral("-journal")} : companheirosBanco();
}

// The sentence for a failed write of `caminho`, from the system's number the
// failed call left.
QString causaArquivo(int erroSistema, const QString& caminho) {
    return textoFalhaArquivo(erroSistema, caminho, qt_error_string(erroSistema));
}

// The failure that stops a tool at a file the check finds damaged.
[[noreturn]] void recusarDanificado() {
    throw DbError(erro::ArquivoDanificado, QStringLiteral("integrity check failed"));
}

// Opens the database again after work on its file. When it cannot, the
// opening's own box has been shown and the program ends; the work stops here.
void reabrir() {
    if (!AbrirBancoDados()) throw DbError(erro::Desconhecido, QStringLiteral("The database could not be opened again."));
}

std::function<void()>& antesDeSubstituir() {
    static std::function<void()> gancho;
    return gancho;
}

void avisarAntesDeSubstituir() {
    if (antesDeSubstituir()) antesDeSubstituir()();
}

// The refusal of the program's own database before a tool copies it, its
// schema judged again in a process of its own (see julgarEsquemaDoBanco),
// naming `nome` and what it holds, or what stopped the judgement: a
// judgement not made is no pass, whatever stopped it (no room for the copy
// included). `emUso` says another program writes to the file: no judgement
// either, and the caller ends as it ends for such a file. Nothing when it
// holds only what the program makes (or the key does not open it, or a
// journal beside it leaves it damaged or is not shown to be its own: the
// caller's examination of the journal names those, see examinarComDiario).
std::optional<QString> recusaDeFora(const QString& caminho, const QString& nome, bool& emUso) {
    emUso = false;
    // A database that is not there is named as missing by the tool.
    if (!QFileInfo::exists(caminho)) return std::nullopt;
    const JulgamentoArquivo j = julgarEsquemaDoBanco(caminho, Settings::chaveBanco());
    switch (j.estado) {
    case EstadoJulgamento::NaoJulgado:
        // No room for the copy of the file with its journal: named as the
        // examination of the journal names it.
        if (!j.causaCopia.isEmpty() && algumCompanheiroBanco(destinoDoLink(caminho)))
            return textoDiariosNaoExaminados(caminho, j.causaCopia);
        return textoArquivoEstranho(nome, j);
    case EstadoJulgamento::Estranho:
    case EstadoJulgamento::Interrompido:
    case EstadoJulgamento::SemConferidor:
        return textoArquivoEstranho(nome, j);
    case EstadoJulgamento::EmUso:
        emUso = true;
        return textoCausa(CausaFalha::BancoEmUso);
    case EstadoJulgamento::Proprio:
    case EstadoJulgamento::IndicesDanificados:
    case EstadoJulgamento::Danificado:
    case EstadoJulgamento::NaoAbre:
        break;
    }
    return std::nullopt;
}

// Takes the write lock and judges the live database once (see
// conferirArquivoBanco). The lock stays held for the caller (when there is
// a database to lock). `soIndices`, where given, receives whether the damage
// found is only in the indexes; `achado`, what the check found (see
// conferirArquivoBanco).
EstadoBancoCopia conferirSobTrava(TravaEscrita& trava, QString* causa, bool* soIndices = nullptr,
                                  QString* achado = nullptr) {
    const auto falhou = [&](const QString& texto) {
        if (causa) *causa = texto;
        return EstadoBancoCopia::Falhou;
    };
    try {
        switch (trava.tomar()) {
        case TravaEscrita::Estado::EmUso:
            if (causa) *causa = textoCausa(CausaFalha::BancoEmUso);
            return EstadoBancoCopia::EmUso;
        case TravaEscrita::Estado::SemBanco:
            if (achado) *achado = trava.achado();
            return EstadoBancoCopia::Danificado;
        case TravaEscrita::Estado::NaoExaminado:
            return falhou(trava.causa());
        case TravaEscrita::Estado::Tomada:
            break;
        }
        switch (conferirArquivoBanco(trava.db(), achado)) {
        case EstadoArquivoBanco::Integro:
            return EstadoBancoCopia::Integro;
        case EstadoArquivoBanco::IndicesDanificados:
            if (soIndices) *soIndices = true;
            return EstadoBancoCopia::Danificado;
        case EstadoArquivoBanco::Danificado:
            return EstadoBancoCopia::Danificado;
        }
        return EstadoBancoCopia::Danificado;
    } catch (const DbError& e) {
        return falhou(textoFalhaBanco(e.last()));
    }
}

// A backup the key opens only in the file format of another version of the
// encryption library, one this library cannot read.
QString textoOutroFormato() {
    return QStringLiteral("O arquivo selecionado foi feito por outra versão da biblioteca do banco de dados, num "
                          "formato de arquivo que a versão deste computador não lê (a chave do KVO.ini é a dele, e ele "
                          "não está danificado): num computador com a versão da biblioteca que o fez, restaure-o com "
                          "esta versão do KVO, use \"Compactar/Reparar Banco de Dados\", no menu Ferramentas, que o "
                          "grava no formato que as duas versões leem, e faça então uma nova Cópia de Segurança, que "
                          "abre aqui.");
}

// Why the restored file did not open at the database's name, for the user:
// the cause the engine tells, else what is known of a file that was checked
// a moment before (the engine's own text only as a detail).
QString textoRestauradoNaoAbre(const DbErrorItem& falha) {
    const CausaFalha causa = causaFalhaBanco(falha);
    if (causa != CausaFalha::Desconhecida) return textoCausa(causa);
    if (falha.number == erro::SenhaInvalida)
        return QStringLiteral("a cópia restaurada, conferida antes, não abriu no lugar do banco de dados com a chave "
                              "do KVO.ini: o KVO.ini ou o arquivo foram alterados durante a restauração");
    return QStringLiteral("a cópia restaurada, conferida antes, não abriu no lugar do banco de dados por uma falha que "
                          "o programa não reconhece (%1)")
        .arg(falha.description);
}

// Whether a name is taken by anything at all, a link to nothing included.
bool ocupado(const QString& caminho) {
    struct stat st {};
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 || errno != ENOENT;
}

std::function<void(const QString&, const QString&)>& antesDeNomearGuardado() {
    static std::function<void(const QString&, const QString&)> gancho;
    return gancho;
}

// Keeps the damaged live file `banco` beside it under the first free name
// that says so: a second name of the same file, else a copy of the bytes of
// `vivo` (open at its first byte), written whole under a work name before
// it takes that name, so that a copy cut short (a full disk, the program
// killed) never stands under it. Empty when it cannot (errno holds why).
QString guardarDanificado(const QString& banco, QFile& vivo) {
    const QDate hoje = Servicos::relogio().hoje();
    const QByteArray de = QFile::encodeName(banco);
    QString trabalho;
    const auto desistir = [&] {
        const int e = errno;
        descartarTrabalho(trabalho);
        errno = e;
        return QString();
    };
    // Until a box names it, a mark beside it says so: a run killed before
    // its box leaves the mark, and the next start names the file.
    const auto semMarca = [](const QString& marca) {
        const int e = errno;
        if (!marca.isEmpty()) ::unlink(QFile::encodeName(marca).constData());
        errno = e;
    };
    for (int n = 1; n < 1000; ++n) {
        const QString nome = nomeBancoDanificado(banco, hoje, n);
        if (ocupado(nome)) continue;
        if (trabalho.isEmpty()) {
            const QString marca = marcarGuardado(nome);
            if (segundoNome(de, QFile::encodeName(nome)) == 0) return nome;
            semMarca(marca);
            if (errno == EEXIST) continue;
            if (!semSegundoNome(errno)) return {};
            trabalho = criarTrabalhoBanco(banco, kTrabalhoAnterior);
            if (trabalho.isEmpty() || !copiarParaTrabalho(vivo, trabalho)) return desistir();
            if (antesDeNomearGuardado()) antesDeNomearGuardado()(trabalho, nome);
        }
        const QString marca = marcarGuardado(nome);
        if (nomearSemSubstituir(trabalho, nome)) return nome;
        semMarca(marca);
        if (errno != EEXIST) return desistir();
    }
    errno = EEXIST;
    return desistir();
}

// The name beside it that already says the live file `banco` is damaged: a
// second name of that very file, which a restore killed before the restored
// file took the database's name gave it (and the next start named). Empty
// when it has none.
QString nomeDanificadoExistente(const QString& banco) {
    struct stat vivo {};
    if (::stat(QFile::encodeName(banco).constData(), &vivo) != 0) return {};
    const QDir pasta = QFileInfo(banco).absoluteDir();
    static const QRegularExpression forma(
        QRegularExpression::anchoredPattern(QStringLiteral("KVO_[0-9]{8}-danificado(?:-[0-9]+)?\\.MDB")));
    for (const QString& n : pasta.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!forma.match(n).hasMatch()) continue;
        struct stat st {};
        if (::lstat(QFile::encodeName(pasta.filePath(n)).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_dev == vivo.st_dev && st.st_ino == vivo.st_ino)
            return pasta.filePath(n);
    }
    return {};
}

// The steps of a restore (see restaurarCopiaBanco).

// The backup `origem` goes through the gate into `candidato`, a work file
// beside the database `banco` (see julgarArquivoDeFora): the checker reads
// it once, with any journal beside it, into that copy and judges the copy
// whole; the chosen file is never opened by the engine here nor written,
// the live file is not touched yet, and what a backup still being written
// gains after the copy never reaches the database. The result that ends
// the restore where the copy cannot be made, is refused or cannot be judged
// (`causa` the cause, or the sentence that names the file); nothing is left
// beside the database then. `julgamento` receives the gate's verdict, and
// `acao` what it makes of what stood beside the backup (see
// agirSobreVeredito).
std::optional<ResultadoRestauracao> julgarParaCandidato(const QString& origem, const QString& banco,
                                                        QString& candidato, JulgamentoArquivo& julgamento,
                                                        ExameComDiario& acao, QString* causa) {
    const auto com = [&](ResultadoRestauracao r, const QString& texto) {
        if (causa) *causa = texto;
        return r;
    };
    // No backup at all: an empty file.
    if (QFileInfo(origem).isFile() && QFileInfo(origem).size() == 0) return ResultadoRestauracao::ArquivoInvalido;
    candidato = criarTrabalhoBanco(banco, kTrabalhoRestaurando);
    if (candidato.isEmpty()) {
        const int e = errno;
        return com(ResultadoRestauracao::Falhou, causaArquivo(e, banco));
    }
    julgamento = julgarArquivoDeFora(origem, Settings::chaveBanco(), candidato);
    switch (julgamento.estado) {
    case EstadoJulgamento::Proprio:
    case EstadoJulgamento::IndicesDanificados:
        // What stood beside the backup is named as the gate found it.
        acao = agirSobreVeredito(origem, julgamento, PortaArquivo::ArquivoDeFora);
        return std::nullopt;
    case EstadoJulgamento::NaoAbre:
        descartarTrabalho(candidato);
        return com(ResultadoRestauracao::NaoAbreComAChave,
                   julgamento.outroFormato ? textoOutroFormato() : QString());
    case EstadoJulgamento::Danificado:
        descartarTrabalho(candidato);
        return com(ResultadoRestauracao::CopiaDanificada, julgamento.achado);
    case EstadoJulgamento::Estranho:
    case EstadoJulgamento::Interrompido:
        descartarTrabalho(candidato);
        return com(ResultadoRestauracao::ConteudoEstranho, textoArquivoEstranho(origem, julgamento));
    case EstadoJulgamento::NaoJulgado:
    case EstadoJulgamento::SemConferidor:
    case EstadoJulgamento::EmUso:
        descartarTrabalho(candidato);
        // No room for the copy beside the database is the restore's own
        // failure, named by its cause.
        if (!julgamento.causaCopia.isEmpty()) return com(ResultadoRestauracao::Falhou, julgamento.causaCopia);
        return com(ResultadoRestauracao::NaoConferida, textoArquivoEstranho(origem, julgamento));
    }
    descartarTrabalho(candidato);
    return ResultadoRestauracao::NaoConferida;
}

// What a restore knows of the files once the backup's copy is checked.
struct Restauracao {
    QString banco;      // the file replaced
    QString candidato;  // the checked copy of the backup beside it
    // The live file until the restored one opens: a sound one under a work
    // name, removed afterwards, a damaged one under the name that says so,
    // for good. A damaged one that already has such a name (jaGuardado)
    // keeps that one, the only one: a work name holds it meanwhile, as a
    // sound one.
    QString anterior;
    QString jaGuardado;
    bool vivoDanificado = false;
    bool guardarComoDanificado = false;
    // The engine's files beside the name kept aside before the restored
    // file took it.
    QList<DiarioGuardado> orfaos;
    // After a restored file that did not open: the name is as it was.
    bool devolvido = false;
};

// Opens the live file (a folder without one has none to open) and reads it
// whole under the write lock: a damaged one is told from a sound one. A live
// file that does not open as a database (damaged) is what a restore is for:
// it is replaced without a lock no program can hold. The result that ends
// the restore (another program writes to the database, the check failed,
// `causa` saying why), the copy of the backup discarded.
std::optional<ResultadoRestauracao> conferirBancoVivo(Restauracao& r, QFile& vivo, TravaEscrita& trava,
                                                      QString* causa) {
    if (!vivo.open(QIODevice::ReadOnly) && QFileInfo::exists(r.banco)) {
        descartarTrabalho(r.candidato);
        if (causa) *causa = textoFalhaArquivo(0, r.banco, vivo.errorString());
        return ResultadoRestauracao::Falhou;
    }
    if (!vivo.isOpen()) return std::nullopt;
    QString texto;
    switch (conferirSobTrava(trava, &texto)) {
    case EstadoBancoCopia::EmUso:
        vivo.close();
        descartarTrabalho(r.candidato);
        return ResultadoRestauracao::EmUso;
    case EstadoBancoCopia::Falhou:
        trava.soltar();
        vivo.close();
        descartarTrabalho(r.candidato);
        if (causa) *causa = texto;
        return ResultadoRestauracao::Falhou;
    case EstadoBancoCopia::Danificado:
        r.vivoDanificado = true;
        break;
    case EstadoBancoCopia::Integro:
        break;
    }
    return std::nullopt;
}

// Keeps the live file until the restored one opens (see Restauracao): a
// damaged one under the name that says so, a sound one (or a damaged one
// already so named) by a second name of the same file, which needs no room,
// or a copy where the file system has no second names. False when it
// cannot (errno holds why).
bool guardarBancoVivo(Restauracao& r, QFile& vivo) {
    r.jaGuardado = r.vivoDanificado ? nomeDanificadoExistente(r.banco) : QString();
    r.guardarComoDanificado = r.vivoDanificado && r.jaGuardado.isEmpty();
    if (r.guardarComoDanificado) {
        r.anterior = guardarDanificado(r.banco, vivo);
        return !r.anterior.isEmpty();
    }
    if (!vivo.isOpen()) return true;
    r.anterior = ligarTrabalhoBanco(r.banco, kTrabalhoAnterior);
    if (!r.anterior.isEmpty()) return true;
    if (!semSegundoNome(errno)) return false;
    r.anterior = criarTrabalhoBanco(r.banco, kTrabalhoAnterior);
    return !r.anterior.isEmpty() && copiarParaTrabalho(vivo, r.anterior);
}

// Puts the checked copy at the database's name, with the mode, group and
// owner of the file it replaces. A journal at that name that is none of the
// live file's (one left beside a database that was then deleted or moved)
// would be rolled into the restored file when it opens: it is kept aside
// first. False when either fails (errno holds why); `diarios` then receives
// what could not go back to its name, for the box.
bool porRestauradaNoLugar(Restauracao& r, const TravaEscrita& trava, QList<DiarioGuardado>* diarios) {
    if (!guardarDiariosOrfaos(r.banco, companheirosOrfaos(trava), r.orfaos)) {
        const int e = errno;
        if (diarios) *diarios = r.orfaos;
        errno = e;
        return false;
    }
    manterModoEDono(r.candidato, r.banco);
    avisarAntesDeSubstituir();
    if (!substituir(r.candidato, r.banco)) {
        const int e = errno;
        QList<DiarioGuardado> naoDevolvidos;
        devolverDiarios(r.orfaos, &naoDevolvidos);
        if (diarios) *diarios = naoDevolvidos;
        errno = e;
        return false;
    }
    return true;
}

// A restore that stops before the restored file took the name: the lock
// let go, the copy of the backup discarded, and the live file's keeping
// name undone (the file is still at the database's name: no name of it is
// left to tell).
void desistirRestauracao(Restauracao& r, TravaEscrita& trava, QFile& vivo) {
    trava.soltar();
    vivo.close();
    descartarTrabalho(r.candidato);
    if (r.guardarComoDanificado) {
        ::unlink(QFile::encodeName(r.anterior).constData());
        guardadoInformado(r.anterior);
    } else
        descartarTrabalho(r.anterior);
}

// The restored file did not open at the database's name (`falha`): the file
// it replaced goes back at its name, kept as a second name or a copy; where
// there was none, the folder is left without a database again, as the
// refusal says. What stood beside the name goes back too. The cause for the
// user, naming what could not go back; r.devolvido says whether the name is
// as it was.
QString devolverBancoAnterior(Restauracao& r, const DbErrorItem& falha, QString* guardado,
                              QList<DiarioGuardado>* diarios) {
    r.devolvido = r.anterior.isEmpty() ? ::unlink(QFile::encodeName(r.banco).constData()) == 0 || errno == ENOENT
                                       : devolverNomeGuardado(NomeGuardado{r.banco, r.anterior, false});
    if (r.devolvido && r.guardarComoDanificado) guardadoInformado(r.anterior);
    const QString ondeFicou = r.jaGuardado.isEmpty() ? r.anterior : r.jaGuardado;
    QString texto = textoRestauradoNaoAbre(falha);
    if (!r.devolvido) {
        // The restored file stays at the name: the file it replaced is
        // named where it is kept, and never removed (nor is it opened
        // again: the file at the name does not open).
        if (guardado) *guardado = r.anterior.isEmpty() ? r.banco : ondeFicou;
        texto += r.anterior.isEmpty()
                     ? QStringLiteral(", e o arquivo restaurado, que não abre, ficou em %1: apague-o")
                           .arg(QDir::toNativeSeparators(r.banco))
                     : QStringLiteral(", e o banco de dados que ela substituiria não pôde voltar ao seu nome: ele "
                                      "está guardado como %1; feche o programa e dê a ele o nome %2")
                           .arg(QDir::toNativeSeparators(ondeFicou), QFileInfo(r.banco).fileName());
    }
    // The name is as it was before the restore: so is what stood beside
    // it, or the box names what could not go back.
    QList<DiarioGuardado> naoDevolvidos;
    devolverDiarios(r.orfaos, &naoDevolvidos);
    if (diarios) *diarios = naoDevolvidos;
    return texto;
}

// The restored file opened: a sound live file's keeping name goes, a
// damaged one stays under the name that says so, which `guardado` receives.
void concluirRestauracao(const Restauracao& r, QString* guardado, QList<DiarioGuardado>* diarios) {
    if (diarios) *diarios = r.orfaos;
    if (r.guardarComoDanificado) {
        if (guardado) *guardado = r.anterior;
    } else {
        descartarTrabalho(r.anterior);
        if (guardado && r.vivoDanificado) *guardado = r.jaGuardado;
    }
}

}  // namespace

QString caminhoBancoDados() { return Settings::arquivoDados(QStringLiteral("KVO.MDB")); }

void abrirConexaoPrograma() {
    GdbBancoDados = Database::open(caminhoBancoDados(), Settings::chaveBanco());
}

void fecharConexaoPrograma() { FecharBancoDados(); }

QString FormatarDataDDMMAAAA(const QDate& data) { return data.toString(QStringLiteral("ddMMyyyy")); }

QString nomeCopiaSeguranca(const QDate& data) {
    return QStringLiteral("KVO_") + FormatarDataDDMMAAAA(data) + QStringLiteral(".BAK");
}

QString nomeCopiaDanificada(const QString& destino, int n) {
    const QFileInfo info(destino);
    QString nome = info.completeBaseName() + QStringLiteral("-danificado");
    if (n > 1) nome += QLatin1Char('-') + QString::number(n);
    if (!info.suffix().isEmpty()) nome += QLatin1Char('.') + info.suffix();
    return info.dir().filePath(nome);
}

QString nomeBancoDanificado(const QString& banco, const QDate& data, int n) {
    QString nome = QStringLiteral("KVO_") + FormatarDataDDMMAAAA(data) + QStringLiteral("-danificado");
    if (n > 1) nome += QLatin1Char('-') + QString::number(n);
    return QFileInfo(banco).dir().filePath(nome + QStringLiteral(".MDB"));
}

void definirAntesDeSubstituir(std::function<void()> gancho) { antesDeSubstituir() = std::move(gancho); }

void definirAntesDeNomearGuardado(std::function<void(const QString&, const QString&)> gancho) {
    antesDeNomearGuardado() = std::move(gancho);
}

namespace {

// The tables of the documents of a declaration.
const char* const kTabelasDocumentos[] = {"NotaFiscalEmitida",  "NotaFiscalRecebida",       "CupomEmitido",
                                          "MovimentoEconomico", "NotaServicoSubEmpreitado", "NotaFiscalMaterial",
                                          "Compensacao",        "ProfissionaisHabilitados"};

}  // namespace

qint64 ConteudoBanco::totalDocumentos() const {
    qint64 total = 0;
    for (const qint64 n : documentos) total += n;
    return total;
}

bool guardaMenosQue(const ConteudoBanco& a, const ConteudoBanco& b) {
    if (a.contribuintes < b.contribuintes || a.declaracoes < b.declaracoes) return true;
    for (qsizetype i = 0; i < b.documentos.size(); ++i)
        if (a.documentos.value(i) < b.documentos.at(i)) return true;
    return false;
}

namespace {

// Another file than the program's database (a backup) is only read: nothing
// is written into it or beside it, and no file beside it is read.
std::shared_ptr<Database> abrirParaLer(const QString& caminho) {
    const bool doPrograma = QFileInfo(caminho).absoluteFilePath() == QFileInfo(caminhoBancoDados()).absoluteFilePath();
    return Database::open(caminho, Settings::chaveBanco(),
                          doPrograma ? Database::Mode::Existing : Database::Mode::Leitura);
}

}  // namespace

ConteudoBanco conteudoBanco(const QString& caminho) {
    ConteudoBanco conteudo;
    conteudo.alteracao = QFileInfo(caminho).lastModified();
    try {
        auto db = abrirParaLer(caminho);
        if (!db->tableExists(QStringLiteral("Contribuinte")) || !db->tableExists(QStringLiteral("Declaracao")))
            return conteudo;
        const auto contar = [&](const QString& tabela) {
            return db->scalar(QStringLiteral("SELECT count(*) FROM ") + tabela).toLongLong();
        };
        conteudo.contribuintes = contar(QStringLiteral("Contribuinte"));
        conteudo.declaracoes = contar(QStringLiteral("Declaracao"));
        for (const char* t : kTabelasDocumentos) {
            const QString tabela = QString::fromLatin1(t);
            conteudo.documentos << (db->tableExists(tabela) ? contar(tabela) : 0);
        }
        conteudo.lido = true;
    } catch (const DbError&) {
        conteudo.documentos.clear();
    }
    return conteudo;
}

namespace {

QString identificador(QString nome) {
    nome.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// The columns of `tabela` a row of it is told by, as registrosSoNaCopia
// says, among those `copia` has too: every one but the number the engine
// draws for the row (a key of one INTEGER column).
QStringList colunasDoRegistro(Database& banco, Database& copia, const QString& tabela) {
    // PRAGMA takes no bound value; the name is one the database itself lists.
    const Recordset rs = banco.query(QStringLiteral("PRAGMA table_info(%1)").arg(identificador(tabela)));
    const QStringList naCopia = copia.columns(tabela);
    QStringList colunas;
    QString chaveInteira;
    int colunasDaChave = 0;
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString nome = rs.value(r, QStringLiteral("name")).toString();
        if (rs.value(r, QStringLiteral("pk")).toInt() > 0) {
            ++colunasDaChave;
            if (rs.value(r, QStringLiteral("type")).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) ==
                0)
                chaveInteira = nome;
        }
        if (naCopia.contains(nome, Qt::CaseInsensitive)) colunas << nome;
    }
    if (colunasDaChave == 1 && !chaveInteira.isEmpty()) colunas.removeAll(chaveInteira);
    return colunas;
}

// Each row of `tabela` as one text: its columns, each as the engine quotes
// a value (type and all), one after another; with its reference month where
// `mes` (the table has aaRef and mmRef): a key that puts months in the order
// of the calendar, and the month as a box writes it ("MM/AAAA"); else both
// empty.
void paraCadaRegistro(Database& db, const QString& tabela, const QStringList& colunas, bool mes,
                      const std::function<void(const QString&, const QString&, const QString&)>& fazer) {
    QStringList valores;
    for (const QString& c : colunas) valores << QStringLiteral("quote(%1)").arg(identificador(c));
    const QString doMes = mes ? QStringLiteral(", aaRef, mmRef") : QString();
    db.forEachRow(QStringLiteral("SELECT ") + valores.join(QStringLiteral(" || ',' || ")) + doMes +
                      QStringLiteral(" FROM ") + identificador(tabela),
                  [&](const RowView& linha) {
                      QString ordem, referencia;
                      if (mes) {
                          bool anoInteiro = false, mesInteiro = false;
                          const qlonglong a = linha.value(1).toLongLong(&anoInteiro);
                          const qlonglong m = linha.value(2).toLongLong(&mesInteiro);
                          if (anoInteiro && mesInteiro) {
                              referencia =
                                  QStringLiteral("%1/%2").arg(m, 2, 10, QLatin1Char('0')).arg(a, 4, 10, QLatin1Char('0'));
                              ordem = QStringLiteral("%1%2").arg(a, 20, 10, QLatin1Char('0')).arg(m, 20, 10, QLatin1Char('0'));
                          } else {
                              // A month no window stores is shown as it is.
                              referencia = linha.value(2).toString() + QLatin1Char('/') + linha.value(1).toString();
                              ordem = QLatin1Char('~') + referencia;
                          }
                      }
                      fazer(linha.value(0).toString(), ordem, referencia);
                  });
}

// The tables of the program's in `db`: every one but the engine's own.
QStringList tabelasDoBanco(Database& db) {
    QStringList tabelas;
    db.forEachRow(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                                 "ESCAPE '\\' ORDER BY name"),
                  [&](const RowView& linha) { tabelas << linha.value(0).toString(); });
    return tabelas;
}

}  // namespace

qint64 RegistrosSoNaCopia::total() const {
    qint64 n = 0;
    for (const GrupoSoNaCopia& g : grupos) n += g.quantos;
    return n;
}

std::optional<RegistrosSoNaCopia> registrosSoNaCopia(const QString& copia, const QString& banco) {
    try {
        auto dbCopia = abrirParaLer(copia);
        auto dbBanco = abrirParaLer(banco);
        RegistrosSoNaCopia faltam;
        for (const QString& tabela : tabelasDoBanco(*dbCopia)) {
            const bool mes = dbCopia->columnExists(tabela, QStringLiteral("aaRef")) &&
                             dbCopia->columnExists(tabela, QStringLiteral("mmRef"));
            // Months in the order of the calendar, each once.
            QMap<QString, GrupoSoNaCopia> porMes;
            const auto faltou = [&](const QString& ordem, const QString& referencia) {
                GrupoSoNaCopia& g = porMes[ordem];
                g.tabela = tabela;
                g.mes = referencia;
                ++g.quantos;
            };
            const bool noBancoTambem = dbBanco->tableExists(tabela);
            const QStringList colunas =
                noBancoTambem ? colunasDoRegistro(*dbBanco, *dbCopia, tabela) : dbCopia->columns(tabela);
            if (colunas.isEmpty()) continue;
            if (!noBancoTambem) {
                paraCadaRegistro(*dbCopia, tabela, colunas, mes,
                                 [&](const QString&, const QString& o, const QString& r) { faltou(o, r); });
            } else {
                // How many times the database holds each row: a row the copy
                // holds twice is held twice.
                QHash<QByteArray, qint64> noBanco;
                const auto resumo = [](const QString& registro) {
                    return QCryptographicHash::hash(registro.toUtf8(), QCryptographicHash::Sha256);
                };
                paraCadaRegistro(*dbBanco, tabela, colunas, false,
                                 [&](const QString& r, const QString&, const QString&) { ++noBanco[resumo(r)]; });
                paraCadaRegistro(*dbCopia, tabela, colunas, mes,
                                 [&](const QString& r, const QString& ordem, const QString& referencia) {
                    const auto i = noBanco.find(resumo(r));
                    if (i == noBanco.end() || i.value() == 0)
                        faltou(ordem, referencia);
                    else
                        --i.value();
                });
            }
            for (const GrupoSoNaCopia& g : std::as_const(porMes)) faltam.grupos.append(g);
        }
        return faltam;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

EstadoBancoCopia conferirBancoParaCopia(QString* causa, bool* soIndices) {
    if (soIndices) *soIndices = false;
    const QString banco = caminhoBancoDados();
    QFile entrada(banco);
    if (!entrada.open(QIODevice::ReadOnly)) {
        if (causa) *causa = textoFalhaArquivo(errno, banco, entrada.errorString());
        return EstadoBancoCopia::Falhou;
    }
    TravaEscrita trava;
    return conferirSobTrava(trava, causa, soIndices);
}

ResultadoCompactacao compactarBanco(QString* causa, QList<DiarioGuardado>* diarios, QStringList* indicesRefeitos) {
    const auto falhou = [&](const QString& texto) {
        if (causa) *causa = texto;
        return ResultadoCompactacao::Falhou;
    };
    const QString banco = arquivoDoBanco();
    if (banco.isEmpty()) return falhou(causaArquivo(errno, caminhoBancoDados()));
    // The file another run has open stays as it is.
    const UsoExclusivoBanco uso(banco);
    if (!uso.sozinho()) {
        if (causa) *causa = textoAbertoEmOutraJanela();
        return ResultadoCompactacao::EmUso;
    }
    // The compacted file carries only what the program makes.
    bool emUso = false;
    if (const std::optional<QString> recusa = recusaDeFora(caminhoBancoDados(), caminhoBancoDados(), emUso)) {
        if (emUso) {
            if (causa) *causa = *recusa;
            return ResultadoCompactacao::EmUso;
        }
        return falhou(*recusa);
    }
    QString novo;  // the work file while this run has one
    TravaEscrita trava;
    // The program's connection stays open until the file is replaced: a
    // refusal or a failure before leaves the program as it was.
    try {
        switch (trava.tomar()) {
        case TravaEscrita::Estado::EmUso:
            return ResultadoCompactacao::EmUso;
        case TravaEscrita::Estado::SemBanco:
            // A file that is not there is missing, not damaged.
            if (trava.falha().number == erro::ArquivoInexistente)
                return falhou(QStringLiteral("o banco de dados %1 não está na pasta de dados (foi apagado, movido ou "
                                             "renomeado): devolva o arquivo à pasta ou restaure uma Cópia de "
                                             "Segurança")
                                  .arg(QDir::toNativeSeparators(caminhoBancoDados())));
            return falhou(textoFalha(CausaFalha::BancoDanificado, trava.falha().description));
        case TravaEscrita::Estado::NaoExaminado:
            return falhou(trava.causa());
        case TravaEscrita::Estado::Tomada:
            break;
        }
        removerSobrasBanco(banco);
        EstadoArquivoBanco estado = EstadoArquivoBanco::Danificado;
        {
            // Opened by the name the program opens, so the engine finds the
            // journal where the program's own connection keeps it.
            auto origem = Database::open(caminhoBancoDados(), Settings::chaveBanco());
            estado = conferirArquivoBanco(*origem);
            if (estado == EstadoArquivoBanco::Danificado) recusarDanificado();
            // The connection may not create files: the work file starts empty.
            novo = criarTrabalhoBanco(banco, kTrabalhoCompactando);
            if (novo.isEmpty()) {
                const int e = errno;
                return falhou(causaArquivo(e, banco));
            }
            // The key goes as the very bytes that open the database (a blob):
            // as text it would be re-encoded, and a key with accented
            // letters would give the copy another key.
            origem->execute(QStringLiteral("ATTACH DATABASE ? AS novo KEY ?"), {novo, Settings::chaveBanco()});
            try {
                origem->scalar(QStringLiteral("SELECT sqlcipher_export('novo')"));
            } catch (...) {
                try { origem->execute(QStringLiteral("DETACH DATABASE novo")); } catch (...) {}
                throw;
            }
            origem->execute(QStringLiteral("DETACH DATABASE novo"));
        }
        {
            // The copy takes the indexes as the file holds them: where only
            // they are at fault, they are rebuilt in the copy, and the live
            // file stays as it was until the copy, checked, replaces it.
            auto copia = Database::open(novo, Settings::chaveBanco());
            if (estado == EstadoArquivoBanco::IndicesDanificados) reconstruirIndices(*copia);
            // An index of an earlier version, or under the program's name
            // with another definition, is built again from its table by the
            // program's definition.
            const QStringList refeitos = refazerIndices(*copia);
            // A key counter no history reaches is set back to its table's
            // largest key.
            acertarContadores(*copia);
            if (conferirArquivoBanco(*copia) != EstadoArquivoBanco::Integro) recusarDanificado();
            if (indicesRefeitos) *indicesRefeitos = refeitos;
        }
        QList<DiarioGuardado> orfaos;
        if (!guardarDiariosOrfaos(banco, companheirosOrfaos(trava), orfaos)) {
            const int e = errno;
            // What could not go back to its name is named by the box.
            if (diarios) *diarios = orfaos;
            descartarTrabalho(novo);
            return falhou(causaArquivo(e, banco));
        }
        manterModoEDono(novo, banco);
        avisarAntesDeSubstituir();
        if (!substituir(novo, banco)) {
            const int e = errno;
            QList<DiarioGuardado> naoDevolvidos;
            devolverDiarios(orfaos, &naoDevolvidos);
            if (diarios) *diarios = naoDevolvidos;
            descartarTrabalho(novo);
            return falhou(causaArquivo(e, banco));
        }
        novo.clear();
        if (diarios) *diarios = trava.guardados() + orfaos;
        // Closed while the lock still holds the file, so nothing is written
        // into the replaced file in between.
        fecharConexaoPrograma();
        trava.soltar();
    } catch (const DbError& e) {
        qWarning("compaction failed: %s", e.what());
        // The engine's copy function reports a full disk as a plain error
        // with the engine's text: the disk of the work file tells, while the
        // work file still takes what it could.
        // So does a folder that turned read-only (or lost its permission)
        // meanwhile; a cause still unknown is named as the compaction's, the
        // engine's text only as a detail.
        QString texto = textoFalhaBanco(e.last());
        if (causaFalhaBanco(e.last()) == CausaFalha::Desconhecida) {
            const CausaFalha lugar = causaFalhaArquivo(0, novo.isEmpty() ? banco : novo);
            if (lugar != CausaFalha::Desconhecida)
                texto = textoCausa(lugar);
            else
                texto = QStringLiteral("a cópia compactada do banco de dados não pôde ser gravada por uma falha que o "
                                       "programa não reconhece (%1): verifique o disco e tente novamente")
                            .arg(e.last().description);
        }
        trava.soltar();
        descartarTrabalho(novo);
        if (!GdbBancoDados) reabrir();
        return falhou(texto);
    }
    reabrir();
    return RecriarConsultas() ? ResultadoCompactacao::Sucesso : ResultadoCompactacao::ConsultasNaoRecriadas;
}

namespace {

// What a table holds, told apart from any other content in practice: its
// count of rows, and two sums over a mix of each row's values (their types
// and bytes, column by column), which do not depend on the order the rows
// are read in.
struct ConteudoTabela {
    qint64 registros = 0;
    quint64 soma = 0;
    quint64 ouExclusivo = 0;
    bool operator==(const ConteudoTabela&) const = default;
};

ConteudoTabela conteudoTabela(Database& db, const QString& tabela) {
    ConteudoTabela c;
    // The name is one the database itself lists.
    db.forEachRow(QStringLiteral("SELECT * FROM ") + identificador(tabela), [&](const RowView& r) {
        quint64 h = 1469598103934665603ULL;
        const auto mistura = [&h](const char* bytes, qsizetype n) {
            for (qsizetype i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ULL;
        };
        for (int col = 0; col < r.columnCount(); ++col) {
            const RowView::Typed v = r.typed(col);
            const char tipo = static_cast<char>(v.type);
            mistura(&tipo, 1);
            switch (v.type) {
            case RowView::ColumnType::Null:
                break;
            case RowView::ColumnType::Integer:
                mistura(reinterpret_cast<const char*>(&v.integer), sizeof v.integer);
                break;
            case RowView::ColumnType::Real:
                mistura(reinterpret_cast<const char*>(&v.real), sizeof v.real);
                break;
            case RowView::ColumnType::Text:
            case RowView::ColumnType::Blob:
                mistura(v.text.data(), v.text.size());
                // Where the value ends, so that two columns never read as one.
                mistura("\xff", 1);
                break;
            }
        }
        // Every bit of the row's mix reaches every bit of the sums.
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        ++c.registros;
        c.soma += h;
        c.ouExclusivo ^= h;
    });
    return c;
}

}  // namespace

QString registrosQueACopiaNaoTem(Database& db, const QString& copia) {
    QStringList tabelas;
    db.forEachRow(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
                  [&](const RowView& r) { tabelas.append(r.value(0).toString()); });
    const auto descarte = [](const QString& porque) {
        return QStringLiteral("a cópia gravada, lida de volta, %1, e foi descartada sem substituir nada: tente "
                              "novamente")
            .arg(porque);
    };
    try {
        auto lida = Database::open(copia, Settings::chaveBanco(), Database::Mode::Leitura);
        for (const QString& tabela : tabelas) {
            const ConteudoTabela noBanco = conteudoTabela(db, tabela);
            const ConteudoTabela naCopia = lida->tableExists(tabela) ? conteudoTabela(*lida, tabela) : ConteudoTabela{};
            if (naCopia.registros != noBanco.registros)
                return descarte(QStringLiteral("tem %1 de %2 registros da tabela %3 do banco de dados")
                                    .arg(naCopia.registros)
                                    .arg(noBanco.registros)
                                    .arg(tabela));
            if (naCopia != noBanco)
                return descarte(QStringLiteral("tem registros da tabela %1 diferentes dos do banco de dados")
                                    .arg(tabela));
        }
    } catch (const DbError& e) {
        return descarte(QStringLiteral("não pôde ser comparada com o banco de dados (%1)").arg(textoFalhaBanco(e.last())));
    }
    return {};
}

// Writes the live database to the target through a hidden work file beside
// it, renamed over the target once whole: the target is never left half
// written, and no other file of that folder is touched.
ResultadoCopiaSeguranca salvarCopiaBanco(const QString& destino, QString* causa, QString* gravada, bool* soIndices,
                                         QString* achado, QList<DiarioGuardado>* diarios) {
    if (soIndices) *soIndices = false;
    if (diarios) diarios->clear();
    // What was kept before this backup began, as the file system dates it.
    const qint64 inicio = ::time(nullptr);
    const auto falhou = [&](const QString& texto) {
        if (causa) *causa = texto;
        return ResultadoCopiaSeguranca::Falhou;
    };
    const QString banco = caminhoBancoDados();
    // A run whose database was replaced under it copies nothing: its next
    // read says so.
    if (GdbBancoDados && GdbBancoDados->transactionDepth() == 0) {
        try {
            GdbBancoDados->scalar(QStringLiteral("SELECT 1"));
        } catch (const DbError& e) {
            return falhou(textoFalhaBanco(e.last()));
        }
    }
    // Another program's commit would tear the copy, and a transaction of its
    // that has begun to write into the file would leave in it pages never
    // committed: the copy is made under the write lock, opened before the
    // lock is taken and closed after it is let go (see TravaEscrita).
    QFile entrada(banco);
    if (!entrada.open(QIODevice::ReadOnly)) return falhou(textoFalhaArquivo(errno, banco, entrada.errorString()));
    // A backup carries only what the program makes.
    bool emUso = false;
    if (const std::optional<QString> recusa = recusaDeFora(banco, banco, emUso)) return falhou(*recusa);
    TravaEscrita trava;
    // Every page read once, before anything is written: a damaged one is
    // told, and its copy replaces nothing.
    QString texto;
    const EstadoBancoCopia estado = conferirSobTrava(trava, &texto, soIndices, achado);
    if (estado == EstadoBancoCopia::EmUso || estado == EstadoBancoCopia::Falhou) return falhou(texto);
    const bool danificado = estado == EstadoBancoCopia::Danificado;

    // Writes the whole file under `nome`; EEXIST when a damaged copy finds
    // the name taken at the last moment.
    const auto gravar = [&](const QString& nome) {
        ArquivoPrivado copia(nome);
        if (!copia.abrir() || !entrada.seek(0)) {
            const int e = errno;
            texto = textoFalhaArquivo(e, nome, copia.erro());
            errno = e;
            return false;
        }
        QByteArray bloco;
        bool ok = true;
        while (ok && !(bloco = entrada.read(1 << 20)).isEmpty()) ok = copia.arquivo().write(bloco) == bloco.size();
        if (ok && entrada.error() != QFileDevice::NoError) {
            texto = textoFalhaArquivo(0, banco, entrada.errorString());
            errno = 0;
            return false;
        }
        // A sound copy takes its name only once it holds every row the
        // database holds: the lock's connection runs with the rollback
        // journal (see Database::open), so the file holds every commit, and
        // the copy read back shows it.
        if (ok && !danificado && copia.paraODisco()) {
            const QString falta = registrosQueACopiaNaoTem(trava.db(), copia.trabalho());
            if (!falta.isEmpty()) {
                copia.descartar();
                texto = falta;
                errno = 0;
                return false;
            }
        }
        if (ok && danificado && copia.concluirSemSubstituir()) return true;
        if (ok && !danificado) {
            // A journal or log beside the backup replaced belongs to it, never
            // to the new one: it goes aside with the old file, and back where
            // the new one does not take the name.
            QList<DiarioGuardado> doAnterior;
            QString onde;
            if (!guardarDiariosOrfaos(destino, companheirosBanco(), doAnterior, &onde)) {
                const int e = errno;
                copia.descartar();
                texto = textoFalhaArquivo(e, onde, qt_error_string(e));
                if (diarios) *diarios = doAnterior;
                errno = e;
                return false;
            }
            if (copia.concluir()) {
                if (diarios) *diarios = doAnterior;
                return true;
            }
            const int e = errno;
            QList<DiarioGuardado> naoDevolvidos;
            devolverDiarios(doAnterior, &naoDevolvidos);
            if (diarios) *diarios = naoDevolvidos;
            errno = e;
        }
        const int e = errno;
        texto = textoFalhaArquivo(e, nome, copia.erro());
        errno = e;
        return false;
    };
    if (!danificado) {
        if (!gravar(destino)) return falhou(texto);
        if (gravada) *gravada = destino;
        removerParesGuardados(banco, inicio);
        return ResultadoCopiaSeguranca::Sucesso;
    }
    // The damage is what the user reads first, then why its copy failed.
    const auto semCopia = [&](const QString& texto) {
        if (causa) *causa = texto;
        return ResultadoCopiaSeguranca::BancoDanificadoSemCopia;
    };
    for (int n = 1; n < 1000; ++n) {
        const QString nome = nomeCopiaDanificada(destino, n);
        if (ocupado(nome)) continue;
        if (gravar(nome)) {
            if (gravada) *gravada = nome;
            return ResultadoCopiaSeguranca::BancoDanificado;
        }
        if (errno != EEXIST) return semCopia(texto);
    }
    return semCopia(textoFalhaArquivo(EEXIST, destino, qt_error_string(EEXIST)));
}

ResultadoRestauracao restaurarCopiaBanco(const QString& origem, QString* causa, QString* guardado,
                                         QList<DiarioGuardado>* diarios, bool* indicesReconstruidos, QString* nota,
                                         const std::function<bool(const QString&)>& confirmar) {
    if (indicesReconstruidos) *indicesReconstruidos = false;
    if (nota) nota->clear();
    const auto falhou = [&](const QString& texto) {
        if (causa) *causa = texto;
        return ResultadoRestauracao::Falhou;
    };
    const bool estavaAberto = static_cast<bool>(GdbBancoDados);
    const QString banco = arquivoDoBanco();
    if (banco.isEmpty()) return falhou(causaArquivo(errno, caminhoBancoDados()));
    // The file another run has open stays as it is.
    const UsoExclusivoBanco uso(banco);
    if (!uso.sozinho()) {
        if (causa) *causa = textoAbertoEmOutraJanela();
        return ResultadoRestauracao::EmUso;
    }
    removerSobrasBanco(banco);

    QString candidato;
    JulgamentoArquivo julgamento;
    ExameComDiario acao;
    if (const std::optional<ResultadoRestauracao> fim =
            julgarParaCandidato(origem, banco, candidato, julgamento, acao, causa))
        return *fim;
    QStringList refeitos;
    try {
        // The judged copy, and only it, is opened here.
        auto prova = Database::open(candidato, Settings::chaveBanco());
        ResultadoRestauracao recusa = ResultadoRestauracao::Sucesso;
        // A backup whose only fault is an index holds every row: its indexes
        // are rebuilt in this copy, which is judged again before it takes
        // the database's name. Any other fault refused it at the gate.
        QString achado;
        if (!prova->tableExists(QStringLiteral("Contribuinte")))
            recusa = ResultadoRestauracao::ArquivoInvalido;
        else if (julgamento.estado == EstadoJulgamento::IndicesDanificados &&
                 repararIndicesNaCopia(*prova, indicesReconstruidos, &achado) != EstadoArquivoBanco::Integro)
            recusa = ResultadoRestauracao::CopiaDanificada;
        if (recusa == ResultadoRestauracao::CopiaDanificada && causa) *causa = achado;
        if (recusa != ResultadoRestauracao::Sucesso) {
            prova.reset();
            descartarTrabalho(candidato);
            return recusa;
        }
        // An index of an earlier version, or under the program's name with
        // another definition, is built again from its table by the
        // program's definition, as the start and the compaction do.
        refeitos = julgamento.indicesRefeitos + refazerIndices(*prova);
        // A key counter beyond its table's largest key is set back in the
        // copy, as the start and the compaction do.
        acertarContadores(*prova);
    } catch (const DbError& e) {
        descartarTrabalho(candidato);
        if (causaFalhaBanco(e.last()) == CausaFalha::BancoDanificado) {
            if (causa) *causa = textoParteIlegivel();
            return ResultadoRestauracao::CopiaDanificada;
        }
        if (e.number() == erro::SenhaInvalida) {
            if (causa) *causa = e.last().outroFormato ? textoOutroFormato() : QString();
            return ResultadoRestauracao::NaoAbreComAChave;
        }
        return falhou(textoFalhaBanco(e.last()));
    }
    // The user is asked once what the backup holds can be read.
    if (confirmar && !confirmar(candidato)) {
        descartarTrabalho(candidato);
        return ResultadoRestauracao::Desistida;
    }

    // Opened before the lock is taken and closed after it is let go (see
    // TravaEscrita). The program's connection stays open until the file is
    // replaced, so that a refusal or a failure before leaves the program as
    // it was.
    Restauracao r;
    r.banco = banco;
    r.candidato = candidato;
    QFile vivo(banco);
    TravaEscrita trava;
    if (const std::optional<ResultadoRestauracao> fim = conferirBancoVivo(r, vivo, trava, causa)) return *fim;
    if (!guardarBancoVivo(r, vivo) || !porRestauradaNoLugar(r, trava, diarios)) {
        const int e = errno;
        desistirRestauracao(r, trava, vivo);
        return falhou(causaArquivo(e, banco));
    }
    // Closed while the lock still holds the replaced file.
    fecharConexaoPrograma();
    trava.soltar();
    vivo.close();
    try {
        abrirConexaoPrograma();
    } catch (const DbError& e) {
        const QString texto = devolverBancoAnterior(r, e.last(), guardado, diarios);
        if (estavaAberto && r.devolvido) reabrir();
        return falhou(texto);
    }
    concluirRestauracao(r, guardado, diarios);
    if (diarios) *diarios = trava.guardados() + *diarios;
    if (nota) {
        QStringList frases;
        if (!refeitos.isEmpty())
            frases << QStringLiteral("Na Cópia de Segurança, %1: %2 refeito%3 na cópia restaurada pela definição do "
                                     "programa, a partir dos registros das tabelas, que não foram alterados.")
                          .arg(refeitos.join(QStringLiteral("; ")),
                               refeitos.size() == 1 ? QStringLiteral("ele foi") : QStringLiteral("eles foram"),
                               refeitos.size() == 1 ? QString() : QStringLiteral("s"));
        const QString diarios = textoVereditoDeFora(acao, origem);
        if (!diarios.isEmpty()) frases << diarios;
        *nota = frases.join(QLatin1Char(' '));
    }
    return ResultadoRestauracao::Sucesso;
}

}  // namespace kvo
