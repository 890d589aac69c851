#include "core/arquivo/ArquivoBanco.h"

#include "core/db/BancoDados.h"
#include "core/db/ConexaoBanco.h"
#include "core/totals/ConsultasArmazenadas.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace kvo {

namespace {

// Replaces the target by the source in one step (POSIX rename).
bool substituir(const QString& origem, const QString& destino) {
    return std::rename(QFile::encodeName(origem).constData(), QFile::encodeName(destino).constData()) == 0;
}

// Copies into a work file beside the target, then renames it over the target,
// so the target is never left half written.
bool copiarInteiro(const QString& origem, const QString& destino) {
    const QString trabalho = destino + QStringLiteral(".copiando");
    QFile::remove(trabalho);
    if (!QFile::copy(origem, trabalho)) return false;
    QFile::setPermissions(trabalho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (QFileInfo(trabalho).size() != QFileInfo(origem).size() || !substituir(trabalho, destino)) {
        QFile::remove(trabalho);
        return false;
    }
    return true;
}

bool integro(Database& db) {
    return db.scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
}

QString pastaBanco() { return QFileInfo(caminhoBancoDados()).absolutePath(); }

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
    const QString banco = caminhoBancoDados();
    const QString novo = QDir(pastaBanco()).filePath(QStringLiteral("KVONEW.MDB"));
    bool fechado = false;
    try {
        fecharConexaoPrograma();
        fechado = true;
        // A work file left by an interrupted run would block every later one.
        QFile::remove(novo);
        {
            auto origem = Database::open(banco, Settings::chaveBanco());
            if (!integro(*origem)) throw DbError(erro::ArquivoDanificado, QStringLiteral("Integrity check failed."));
            // The connection may not create files: the work file starts empty.
            {
                QFile vazio(novo);
                if (!vazio.open(QIODevice::WriteOnly)) throw DbError(erro::SomenteLeitura, vazio.errorString());
            }
            QFile::setPermissions(novo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
        reabrir();
        fechado = false;
        return RecriarConsultas() ? ResultadoCompactacao::Sucesso : ResultadoCompactacao::ConsultasNaoRecriadas;
    } catch (const std::exception& e) {
        qWarning("compaction failed: %s", e.what());
    }
    QFile::remove(novo);
    if (fechado || !GdbBancoDados) reabrir();
    return ResultadoCompactacao::Falhou;
}

bool salvarCopiaBanco(const QString& destino) {
    const QString banco = Settings::arquivoDados(QStringLiteral("KVO.mdb"));
    fecharConexaoPrograma();
    const bool ok = copiarInteiro(banco, destino);
    reabrir();
    return ok;
}

ResultadoRestauracao restaurarCopiaBanco(const QString& origem) {
    const QString banco = Settings::arquivoDados(QStringLiteral("KVO.mdb"));
    const QString candidato = banco + QStringLiteral(".restaurando");
    const QString anterior = banco + QStringLiteral(".anterior");

    // The backup is checked on a copy beside the database: the chosen file is
    // never opened for writing, and the live file is not touched yet.
    QFile::remove(candidato);
    if (!QFile::copy(origem, candidato)) return ResultadoRestauracao::Falhou;
    QFile::setPermissions(candidato, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        auto prova = Database::open(candidato, Settings::chaveBanco());
        if (!prova->tableExists(QStringLiteral("Contribuinte")) || !integro(*prova)) {
            prova.reset();
            QFile::remove(candidato);
            return ResultadoRestauracao::ArquivoInvalido;
        }
    } catch (const DbError&) {
        QFile::remove(candidato);
        return ResultadoRestauracao::ArquivoInvalido;
    }
    // Byte-identical to the backup from here on.
    if (!copiarInteiro(origem, candidato)) {
        QFile::remove(candidato);
        return ResultadoRestauracao::Falhou;
    }

    fecharConexaoPrograma();
    QFile::remove(anterior);
    if (!QFile::copy(banco, anterior) || !substituir(candidato, banco)) {
        QFile::remove(candidato);
        QFile::remove(anterior);
        reabrir();
        return ResultadoRestauracao::Falhou;
    }
    try {
        abrirConexaoPrograma();
    } catch (const DbError&) {
        substituir(anterior, banco);
        reabrir();
        return ResultadoRestauracao::Falhou;
    }
    QFile::remove(anterior);
    return ResultadoRestauracao::Sucesso;
}

}  // namespace kvo
