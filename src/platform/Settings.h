#pragma once
// The two folders of the program and the settings file KVO.ini.
//
// The program folder holds what ships read-only beside the executable: the
// template of the database, update files, help. The data folder holds what
// belongs to the user: the database KVO.MDB and its settings KVO.ini. It is
// the per-user data folder of the desktop, never the build or install tree,
// so no build, rebuild or update ever replaces it.

#include <QString>
#include <QVariant>

namespace kvo {

class Settings {
public:
    // The folder of the executable, unless a test chose another.
    static QString pastaPrograma();
    static void definirPastaPrograma(const QString& pasta);  // tests
    // The user's data folder: "KVO" under the desktop's per-user data folder
    // (XDG_DATA_HOME, by default ~/.local/share), unless a test or a build
    // step chose another. Empty when the desktop gives no such folder.
    static QString pastaDados();
    static void definirPastaDados(const QString& pasta);  // tests, build steps

    // A file of a folder: the exact name when it is a file, else one found
    // by name without regard to case (the first in the order of the names);
    // the expected spelling when no such file exists.
    static QString arquivoNaPasta(const QString& pasta, const QString& nome);
    static QString arquivoPrograma(const QString& nome) { return arquivoNaPasta(pastaPrograma(), nome); }
    static QString arquivoDados(const QString& nome) { return arquivoNaPasta(pastaDados(), nome); }

    // KVO.ini of the data folder.
    static QVariant valor(const QString& chave, const QVariant& padrao = {});
    static void gravar(const QString& chave, const QVariant& valor);

    // The database key; empty when the setting is missing.
    static QByteArray chaveBanco();
    // The support address shown by the database error box.
    static QString emailSuporte();
    // The finance department's page for sending declaration files.
    static QString enderecoEnvio();
};

}  // namespace kvo
