#include "platform/NomeGuardado.h"

#include "platform/ArquivoPrivado.h"
#include "platform/SobrasTrabalho.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

bool guardarSobSegundoNome(const QString& caminho, const QString& palavra, SemSegundosNomes semSegundos,
                           NomeGuardado& guardado, const QStringList& companheiros) {
    guardado = NomeGuardado{caminho, {}, false};
    const QFileInfo info(caminho);
    const QByteArray de = QFile::encodeName(caminho);
    // What stands at the name itself: a link is kept as the link it is.
    struct stat st {};
    if (::lstat(de.constData(), &st) != 0 || S_ISDIR(st.st_mode)) return true;
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const QString nome = info.absoluteDir().filePath(nomeTrabalho(info.fileName(), palavra));
        if (algumCompanheiro(nome, companheiros)) continue;
        if (segundoNome(de, QFile::encodeName(nome)) == 0) {
            guardado.guardado = nome;
            return true;
        }
        if (errno == EEXIST) continue;
        if (!semSegundoNome(errno) || semSegundos == SemSegundosNomes::Desistir) return false;
        // One name per file: the file itself goes to the second name.
        if (nomearSemSubstituir(caminho, nome)) {
            guardado.guardado = nome;
            guardado.movido = true;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

bool devolverNomeGuardado(const NomeGuardado& guardado) {
    if (guardado.guardado.isEmpty()) return true;
    const QByteArray de = QFile::encodeName(guardado.guardado), para = QFile::encodeName(guardado.nome);
    return std::rename(de.constData(), para.constData()) == 0;
}

bool soltarNomeGuardado(const NomeGuardado& guardado) {
    if (guardado.guardado.isEmpty()) return true;
    return ::unlink(QFile::encodeName(guardado.guardado).constData()) == 0;
}

}  // namespace kvo
