#pragma once
// The program folder and the settings file KVO.ini beside the program.

#include <QString>
#include <QVariant>

namespace kvo {

class Settings {
public:
    // The folder of the executable, unless a test chose another.
    static QString pastaPrograma();
    static void definirPastaPrograma(const QString& pasta);  // tests
    // A file of the program folder found by name without regard to case;
    // the expected spelling when no such file exists.
    static QString arquivoNaPasta(const QString& nome);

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
