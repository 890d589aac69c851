#include "platform/CausaFalha.h"

#include "platform/OndeOUsuarioVe.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace kvo {

namespace {

CausaFalha causaDoCodigo(int codigo) {
    if (codigo == SQLITE_READONLY_DBMOVED) return CausaFalha::BancoSubstituido;
    switch (codigo & 0xff) {
    case SQLITE_FULL:
        return CausaFalha::DiscoCheio;
    case SQLITE_IOERR:
        return (codigo == SQLITE_IOERR_NOMEM) ? CausaFalha::SemMemoria : CausaFalha::ErroDisco;
    case SQLITE_NOMEM:
        return CausaFalha::SemMemoria;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return CausaFalha::BancoEmUso;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return CausaFalha::BancoSomenteLeitura;
    case SQLITE_CORRUPT:
        return CausaFalha::BancoDanificado;
    default:
        return CausaFalha::Desconhecida;
    }
}

CausaFalha causaDoNumero(int numero) {
    switch (numero) {
    case erro::ErroDisco:
        return CausaFalha::ErroDisco;
    case erro::Bloqueado:
        return CausaFalha::BancoEmUso;
    case erro::SomenteLeitura:
        return CausaFalha::BancoSomenteLeitura;
    case erro::ArquivoDanificado:
        return CausaFalha::BancoDanificado;
    default:
        return CausaFalha::Desconhecida;
    }
}

CausaFalha causaDoErroSistema(int erroSistema) {
    switch (erroSistema) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return CausaFalha::DiscoCheio;
    case EACCES:
    case EPERM:
        return CausaFalha::SemPermissaoPasta;
    case EROFS:
        return CausaFalha::DiscoSomenteLeitura;
    case ENOENT:
    case ENOTDIR:
        return CausaFalha::PastaInexistente;
    case EISDIR:
        return CausaFalha::PastaComONome;
    case EBUSY:
    case ETXTBSY:
        return CausaFalha::ArquivoEmUso;
    case EIO:
        return CausaFalha::ErroDisco;
    case ENOMEM:
        return CausaFalha::SemMemoria;
    default:
        return CausaFalha::Desconhecida;
    }
}

// The engine's own sentence of a cause, where the failure reached the
// program under a plain code: a function of the engine's that runs
// statements of its own (the copy the compaction makes) reports their
// failure so, a full disk included.
CausaFalha causaDoTexto(const QString& texto) {
    for (const int codigo : {SQLITE_FULL, SQLITE_IOERR, SQLITE_NOMEM, SQLITE_BUSY, SQLITE_LOCKED, SQLITE_READONLY,
                             SQLITE_CORRUPT})
        if (texto == QLatin1String(sqlite3_errstr(codigo))) return causaDoCodigo(codigo);
    return CausaFalha::Desconhecida;
}

// The sentence of a key counter at its largest value, of the rows `onde`
// names ("em \"Notas Emitidas\"", "de uma tabela").
QString textoContadorNoMaximo(const QString& onde) {
    return QStringLiteral("o contador que numera os registros novos %1 chegou ao maior número possível (o arquivo do "
                          "banco de dados foi alterado fora do programa), e nenhum registro novo pode ser numerado: "
                          "execute a função \"Compactar/Reparar Banco de Dados\", no menu Ferramentas, que acerta o "
                          "contador, e tente novamente")
        .arg(onde);
}

}  // namespace

CausaFalha causaFalhaBanco(const DbErrorItem& erro) {
    if (!erro.contadorNoMaximo.isEmpty()) return CausaFalha::ContadorNoMaximo;
    if (erro.resultCode != 0) {
        const CausaFalha causa = causaDoCodigo(erro.resultCode);
        if (causa != CausaFalha::Desconhecida) return causa;
    }
    const CausaFalha causa = causaDoNumero(erro.number);
    return causa != CausaFalha::Desconhecida ? causa : causaDoTexto(erro.description);
}

CausaFalha causaFalhaBancoEm(const DbErrorItem& erro, const QString& caminho) {
    const CausaFalha causa = causaFalhaBanco(erro);
    if (causa != CausaFalha::BancoSomenteLeitura) return causa;
    // No permission makes a read-only disk writable: the disk is named.
    const QStorageInfo disco(QFileInfo(caminho).absolutePath());
    return disco.isValid() && disco.isReadOnly() ? CausaFalha::DiscoSomenteLeitura : causa;
}

bool arquivoProtegido(const QString& caminho) {
    const QFileInfo arquivo(caminho);
    if (!arquivo.exists() || arquivo.isDir()) return false;
    constexpr QFile::Permissions kGravar = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !arquivo.isWritable() || !(arquivo.permissions() & kGravar);
}

CausaFalha causaFalhaArquivo(int erroSistema, const QString& caminho) {
    const QFileInfo arquivo(caminho);
    const QFileInfo pasta(arquivo.absolutePath());
    // A missing or unwritable place says more than the number the last call
    // left (a refusal to create the work file reads EACCES as well).
    if (!pasta.isDir()) return CausaFalha::PastaInexistente;
    // A read-only disk refuses every user alike (the folder reads as not
    // writable there too): its number is judged before the folder.
    const CausaFalha causa = causaDoErroSistema(erroSistema);
    if (causa == CausaFalha::DiscoSomenteLeitura) return causa;
    if (!pasta.isWritable()) {
        const QStorageInfo disco(pasta.absoluteFilePath());
        if (disco.isValid() && disco.isReadOnly()) return CausaFalha::DiscoSomenteLeitura;
        return CausaFalha::SemPermissaoPasta;
    }
    if (causa == CausaFalha::PastaInexistente) return CausaFalha::Desconhecida;  // the folder is there
    if (causa == CausaFalha::SemPermissaoPasta && arquivoProtegido(caminho)) return CausaFalha::ArquivoProtegido;
    if (causa != CausaFalha::Desconhecida) return causa;
    if (arquivoProtegido(caminho)) return CausaFalha::ArquivoProtegido;
    // A write the disk cut short leaves no number; the disk tells.
    const QStorageInfo disco(pasta.absoluteFilePath());
    if (disco.isValid() && disco.isReady() && disco.bytesAvailable() == 0) return CausaFalha::DiscoCheio;
    return CausaFalha::Desconhecida;
}

QString textoCausa(CausaFalha causa) {
    switch (causa) {
    case CausaFalha::Desconhecida:
        return {};
    case CausaFalha::DiscoCheio:
        return QStringLiteral("disco cheio: libere espaço no disco e tente novamente");
    case CausaFalha::ErroDisco:
        return QStringLiteral("erro de leitura ou gravação no disco: verifique o disco e tente novamente");
    case CausaFalha::SemMemoria:
        return QStringLiteral("memória insuficiente: feche outros programas e tente novamente");
    case CausaFalha::SemPermissaoPasta:
        return QStringLiteral("sem permissão de gravação na pasta: escolha outra pasta ou peça a permissão ao "
                              "administrador do computador");
    case CausaFalha::DiscoSomenteLeitura:
        // Without parentheses of its own: the boxes give a cause in them.
        return QStringLiteral("o disco só permite leitura, pois está protegido contra gravação ou montado só para "
                              "leitura: libere a gravação no disco ou escolha uma pasta em outro disco");
    case CausaFalha::PastaInexistente:
        return QStringLiteral("a pasta não existe: escolha outra pasta");
    case CausaFalha::ArquivoProtegido:
        return QStringLiteral("o arquivo existente está protegido contra gravação: retire a proteção ou escolha "
                              "outra pasta");
    case CausaFalha::PastaComONome:
        return QStringLiteral("há uma pasta com o nome do arquivo: mude o nome da pasta ou escolha outra pasta");
    case CausaFalha::ArquivoEmUso:
        return QStringLiteral("arquivo em uso por outro programa: feche o outro programa e tente novamente");
    case CausaFalha::BancoEmUso:
        return QStringLiteral("banco de dados em uso por outro programa: feche o outro programa e tente novamente");
    case CausaFalha::BancoSomenteLeitura:
        return QStringLiteral("sem permissão de gravação no banco de dados ou na sua pasta: peça a permissão ao "
                              "administrador do computador");
    case CausaFalha::BancoDanificado:
        return QStringLiteral("banco de dados danificado: restaure uma cópia de segurança");
    case CausaFalha::ContadorNoMaximo:
        return textoContadorNoMaximo(QStringLiteral("de uma tabela"));
    case CausaFalha::BancoSubstituido:
        // At a read as at a write: nothing more goes through the connection
        // to the file that was replaced.
        return QStringLiteral("o banco de dados foi substituído por outro arquivo depois que esta janela o abriu (por "
                              "outro programa, ou pelo KVO aberto em outra janela), e esta janela não lê nem grava "
                              "mais nele: o que foi gravado agora não entrou no banco de dados. Feche o programa e "
                              "inicie-o novamente");
    }
    return {};
}

QString textoFalha(CausaFalha causa, const QString& original) {
    // The sentence of a known cause says what happened and what to do; the
    // engine's or the system's own text, in English, would add nothing the
    // user can read.
    const QString texto = textoCausa(causa);
    return texto.isEmpty() ? original : texto;
}

namespace {

// The sentence of a table that holds a row with the largest key the engine
// can draw: no new row of it can be numbered, and no repair of the
// program's changes that (only a counter is set back, never a row's key).
QString textoChaveNoMaximo(const QString& tabela) {
    return QStringLiteral("um registro %1 tem o maior número de registro possível (o arquivo do banco de dados foi "
                          "alterado fora do programa), e o programa não consegue numerar nenhum registro novo depois "
                          "dele; a função \"Compactar/Reparar Banco de Dados\" não muda isso: restaure uma Cópia de "
                          "Segurança feita antes dessa alteração ou, sem uma, entre em contato com o suporte do Sistema "
                          "KVO")
        .arg(ondeOUsuarioVe(tabela));
}

}  // namespace

QString textoFalhaBanco(const DbErrorItem& erro) {
    if (causaFalhaBanco(erro) == CausaFalha::ContadorNoMaximo && erro.chaveNoMaximo)
        return textoChaveNoMaximo(erro.contadorNoMaximo);
    if (causaFalhaBanco(erro) == CausaFalha::ContadorNoMaximo)
        return textoContadorNoMaximo(ondeOUsuarioVe(erro.contadorNoMaximo));
    return textoFalha(causaFalhaBanco(erro), erro.description);
}

QString textoFalhaBancoEm(const DbErrorItem& erro, const QString& caminho) {
    if (causaFalhaBanco(erro) == CausaFalha::ContadorNoMaximo) return textoFalhaBanco(erro);
    return textoFalha(causaFalhaBancoEm(erro, caminho), erro.description);
}

QString textoFalhaArquivo(int erroSistema, const QString& caminho, const QString& original) {
    return textoFalha(causaFalhaArquivo(erroSistema, caminho), original);
}

}  // namespace kvo
