#pragma once
// A file that holds a taxpayer's data, written whole or not at all and
// readable and writable by its owner only, like the database and its
// settings.
//
// Its bytes go to a hidden work file beside it, ".<name>.KVO.<process id>.
// <number>.gravando", a name no user would choose, which is created with the
// mode 0600 before its first byte: no other user can open it at any moment,
// not even while it is empty.
// concluir() puts the bytes on the disk and renames the work file over the
// final name in one step, so an older file of that name stays as it was
// until then and is replaced by a file of mode 0600, whatever its own mode
// was. Dropped (descartar(), or the object destroyed before concluir()),
// the work file is removed. Work files of exactly that shape for this very
// name that a killed run left behind are removed when the file is opened
// (see SobrasTrabalho); no other file is ever removed, whatever its name.
// A link at the name is never followed: the work file goes beside the
// name, and the rename replaces the link itself, whatever it names (a file
// elsewhere, the database in use, nothing, a folder), which stays as it
// was. A caller that asks before replacing a file says so of a link (see
// textoLinkNoNome). A folder at the name is refused (EISDIR).
//
// After a failure errno holds the system's number of the failed call, and
// erro() the text that goes with it.

#include <QFile>
#include <QString>

namespace kvo {

class ArquivoPrivado {
public:
    explicit ArquivoPrivado(const QString& caminho);
    ~ArquivoPrivado();
    ArquivoPrivado(const ArquivoPrivado&) = delete;
    ArquivoPrivado& operator=(const ArquivoPrivado&) = delete;

    // Creates the work file, open for writing without a buffer of its own.
    bool abrir();
    // The open work file: its writes, seeks and handle.
    QFile& arquivo() { return m_arquivo; }
    // Syncs and closes the work file, which keeps its work name: files
    // that go together are all on the disk before the first takes its name.
    bool paraODisco();
    // Syncs (unless paraODisco did), closes and renames the work file over
    // the final name.
    bool concluir();
    // The same, but a file (or anything else) already at the final name is
    // never replaced: then nothing is written, the work file is removed and
    // errno is EEXIST.
    bool concluirSemSubstituir();
    // Closes and removes the work file; the final name is not touched.
    void descartar();

    // The final name as given.
    QString caminho() const { return m_caminho; }
    // The work file's path while there is one, to read back what was written.
    QString trabalho() const { return m_trabalho; }
    QString erro() const;

    // Removes from `pasta` the work files that killed runs left of every
    // final name matching `padraoNome` (a pattern of whole names): of ended
    // processes only, of exactly this writer's shape.
    static void removerSobras(const QString& pasta, const QString& padraoNome);

private:
    bool falhou(int erroSistema);

    QString m_caminho;
    QString m_trabalho;  // the work file while there is one
    QFile m_arquivo;
    QString m_erro;
};

// Whether a refused second name (hard link) means the file system has none.
bool semSegundoNome(int erroSistema);

// Gives the file `de` the second name `para` (a hard link): 0, or -1 with
// errno, which semSegundoNome() tells apart where the file system has none.
int segundoNome(const QByteArray& de, const QByteArray& para);

// Test hook: every second name is refused as a file system without them (a
// FAT disk) refuses it.
void definirSemSegundoNome(bool semSegundoNome);

// Gives the whole file `trabalho` the name `destino` unless anything
// already stands there (then false, errno EEXIST, and `trabalho` stays),
// on any file system. False with errno on any other failure.
bool nomearSemSubstituir(const QString& trabalho, const QString& destino);

// Test hook: nomearSemSubstituir() acts as on a file system whose rename
// knows no "never replace" (EINVAL), as some network shares are.
void definirSemRenomearSemSubstituir(bool semRenomear);

}  // namespace kvo
