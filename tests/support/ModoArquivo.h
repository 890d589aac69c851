#pragma once
// The permission bits of a file, and the process's file-creation mask set
// for a block. With the mask at 0 a file comes out with exactly the mode
// its creator asked for, so a test sees that mode rather than what the
// usual mask (022) happens to take away from it.

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace kvo::test {

// The mode's permission bits (0600, 0644 ...), or -1 when there is no file.
inline int modoArquivo(const QString& caminho) {
    struct stat st {};
    if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

inline bool definirModo(const QString& caminho, mode_t modo) {
    return ::chmod(QFile::encodeName(caminho).constData(), modo) == 0;
}

class MascaraCriacao {
public:
    explicit MascaraCriacao(mode_t mascara) : m_anterior(::umask(mascara)) {}
    ~MascaraCriacao() { ::umask(m_anterior); }
    MascaraCriacao(const MascaraCriacao&) = delete;
    MascaraCriacao& operator=(const MascaraCriacao&) = delete;

private:
    mode_t m_anterior;
};

}  // namespace kvo::test
