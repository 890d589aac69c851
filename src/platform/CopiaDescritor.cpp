#include "platform/CopiaDescritor.h"

#include <QByteArray>

#include <cerrno>

#include <unistd.h>

namespace kvo {

ResultadoCopia copiarParaDescritor(QFile& entrada, int fd) {
    QByteArray bloco;
    while (!(bloco = entrada.read(1 << 20)).isEmpty()) {
        const char* p = bloco.constData();
        qsizetype falta = bloco.size();
        while (falta > 0) {
            const ssize_t n = ::write(fd, p, static_cast<size_t>(falta));
            if (n < 0) {
                if (errno == EINTR) continue;
                return {FalhaCopia::Escrita, errno};
            }
            p += n;
            falta -= n;
        }
    }
    if (entrada.error() != QFileDevice::NoError || !entrada.atEnd()) return {FalhaCopia::Leitura, 0};
    if (::fsync(fd) != 0 && errno != EINVAL) return {FalhaCopia::Escrita, errno};
    return {};
}

}  // namespace kvo
