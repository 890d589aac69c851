#include "core/arquivo/ArquivoBanco.h"

#include "core/arquivo/TrabalhoBanco.h"
#include "core/db/BancoDados.h"
#include "core/db/ConexaoBanco.h"
#include "core/totals/ConsultasArmazenadas.h"
#include "platform/ArquivoPrivado.h"
#include "platform/CausaFalha.h"
#include "platform/DestinoLink.h"
#include "platform/Settings.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

namespace kvo {

namespace {

// Replaces the target by the source in one step (POSIX rename).
bool substituir(const QString& origem, const QString& destino) {
    return std::rename(QFile::encodeName(origem).constData(), QFile::encodeName(destino).constData()) == 0;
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
class TravaEscrita {
public:
    // False when another program holds the database's write lock (after the
    // engine's wait for it); throws DbError on any other failure.
    bool tomar() {
        try {
            // The opening reads the file: a program that has begun to write
            // into it refuses that already.
            m_db = Database::open(caminhoBancoDados(), Settings::chaveBanco());
            m_db->execute(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError& e) {
            m_db.reset();
            if (causaFalhaBanco(e.last()) == CausaFalha::BancoEmUso) return false;
            throw;
        }
        return true;
    }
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
};

bool integro(Database& db) {
    return db.scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
}

// Opens the database again after work on its file. When it cannot, the
// opening's own box has been shown and the program ends; the work stops here.
void reabrir() {
    if (!AbrirBancoDados()) throw DbError(erro::Desconhecido, QStringLiteral("The database could not be opened again."));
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

ResultadoCompactacao compactarBanco() {
    const QString banco = arquivoDoBanco();
    QString novo;  // the work file while this run has one
    bool fechado = false;
    TravaEscrita trava;
    try {
        if (banco.isEmpty()) throw DbError(erro::ArquivoInexistente, qt_error_string(errno));
        // Taken while the program's connection is still open: refused, the
        // program goes on with it as it was.
        if (!trava.tomar()) return ResultadoCompactacao::EmUso;
        fecharConexaoPrograma();
        fechado = true;
        removerSobrasBanco(banco);
        {
            // Opened by the name the program opens, so the engine finds the
            // journal where the program's own connection keeps it.
            auto origem = Database::open(caminhoBancoDados(), Settings::chaveBanco());
            if (!integro(*origem)) throw DbError(erro::ArquivoDanificado, QStringLiteral("Integrity check failed."));
            // The connection may not create files: the work file starts empty.
            novo = criarTrabalhoBanco(banco, kTrabalhoCompactando);
            if (novo.isEmpty()) throw DbError(erro::SomenteLeitura, qt_error_string(errno));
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
            auto copia = Database::open(novo, Settings::chaveBanco());
            if (!integro(*copia)) throw DbError(erro::ArquivoDanificado, QStringLiteral("Integrity check failed."));
        }
        if (!substituir(novo, banco)) throw DbError(erro::ErroDisco, QStringLiteral("Could not replace the database file."));
        novo.clear();
        trava.soltar();
        reabrir();
        fechado = false;
        return RecriarConsultas() ? ResultadoCompactacao::Sucesso : ResultadoCompactacao::ConsultasNaoRecriadas;
    } catch (const std::exception& e) {
        qWarning("compaction failed: %s", e.what());
    }
    trava.soltar();
    descartarTrabalho(novo);
    if (fechado || !GdbBancoDados) reabrir();
    return ResultadoCompactacao::Falhou;
}

// Writes the live database to the target through a hidden work file beside
// it, renamed over the target once whole: the target is never left half
// written, and no other file of that folder is touched.
bool salvarCopiaBanco(const QString& destino, QString* causa) {
    const QString banco = caminhoBancoDados();
    // Another program's commit would tear the copy, and a transaction of its
    // that has begun to write into the file would leave in it pages never
    // committed: the copy is made under the write lock, opened before the
    // lock is taken and closed after it is let go (see TravaEscrita).
    QFile entrada(banco);
    if (!entrada.open(QIODevice::ReadOnly)) {
        if (causa) *causa = textoFalhaArquivo(errno, banco, entrada.errorString());
        return false;
    }
    TravaEscrita trava;
    try {
        if (!trava.tomar()) {
            if (causa) *causa = textoCausa(CausaFalha::BancoEmUso);
            return false;
        }
    } catch (const DbError& e) {
        if (causa) *causa = textoFalhaBanco(e.last());
        return false;
    }
    fecharConexaoPrograma();
    bool ok = false;
    {
        ArquivoPrivado copia(destino);
        if (copia.abrir()) {
            ok = true;
            QByteArray bloco;
            while (ok && !(bloco = entrada.read(1 << 20)).isEmpty()) ok = copia.arquivo().write(bloco) == bloco.size();
            if (ok && entrada.error() != QFileDevice::NoError) {
                ok = false;
                if (causa) *causa = textoFalhaArquivo(0, banco, entrada.errorString());
            } else {
                ok = ok && copia.concluir();
                if (!ok && causa) *causa = textoFalhaArquivo(errno, destino, copia.erro());
            }
        } else if (causa) {
            *causa = textoFalhaArquivo(errno, destino, copia.erro());
        }
    }
    trava.soltar();
    entrada.close();
    reabrir();
    return ok;
}

ResultadoRestauracao restaurarCopiaBanco(const QString& origem) {
    const QString banco = arquivoDoBanco();
    if (banco.isEmpty()) return ResultadoRestauracao::Falhou;
    removerSobrasBanco(banco);

    // The backup is read once, into a copy beside the database, and that
    // copy is checked and put in place: the chosen file is never opened for
    // writing, the live file is not touched yet, and what a backup still
    // being written gains after the check never reaches the database.
    const QString candidato = criarTrabalhoBanco(banco, kTrabalhoRestaurando);
    if (candidato.isEmpty()) return ResultadoRestauracao::Falhou;
    if (!copiarParaTrabalho(origem, candidato)) {
        descartarTrabalho(candidato);
        return ResultadoRestauracao::Falhou;
    }
    try {
        auto prova = Database::open(candidato, Settings::chaveBanco());
        if (!prova->tableExists(QStringLiteral("Contribuinte")) || !integro(*prova)) {
            prova.reset();
            descartarTrabalho(candidato);
            return ResultadoRestauracao::ArquivoInvalido;
        }
    } catch (const DbError&) {
        descartarTrabalho(candidato);
        return ResultadoRestauracao::ArquivoInvalido;
    }

    // Opened before the lock is taken and closed after it is let go (see
    // TravaEscrita); the lock is taken while the program's connection is
    // still open, so that a refusal leaves the program as it was.
    QFile vivo(banco);
    TravaEscrita trava;
    bool livre = false;
    try {
        livre = vivo.open(QIODevice::ReadOnly) && trava.tomar();
    } catch (const DbError&) {
    }
    if (!livre) {
        const bool emUso = vivo.isOpen();
        vivo.close();
        descartarTrabalho(candidato);
        return emUso ? ResultadoRestauracao::EmUso : ResultadoRestauracao::Falhou;
    }
    fecharConexaoPrograma();
    const QString anterior = criarTrabalhoBanco(banco, kTrabalhoAnterior);
    if (anterior.isEmpty() || !copiarParaTrabalho(vivo, anterior) || !substituir(candidato, banco)) {
        trava.soltar();
        vivo.close();
        descartarTrabalho(candidato);
        descartarTrabalho(anterior);
        reabrir();
        return ResultadoRestauracao::Falhou;
    }
    trava.soltar();
    vivo.close();
    try {
        abrirConexaoPrograma();
    } catch (const DbError&) {
        substituir(anterior, banco);
        reabrir();
        return ResultadoRestauracao::Falhou;
    }
    descartarTrabalho(anterior);
    return ResultadoRestauracao::Sucesso;
}

}  // namespace kvo
