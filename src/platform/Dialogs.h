#pragma once
// File and folder choices and modal dialogs, behind a service so tests can
// choose the answers without a window.

#include <QString>
#include <QStringList>

class QDialog;

namespace kvo {

class DialogService {
public:
    virtual ~DialogService() = default;
    // An empty answer means the user cancelled.
    virtual QString abrirArquivo(const QString& titulo, const QString& pasta, const QString& filtro) = 0;
    virtual QStringList abrirArquivos(const QString& titulo, const QString& pasta, const QString& filtro) = 0;
    virtual QString salvarArquivo(const QString& titulo, const QString& caminho, const QString& filtro) = 0;
    virtual QString escolherPasta(const QString& titulo, const QString& pasta) = 0;
    // Runs a dialog modally; answers its result code (QDialog::Accepted/Rejected).
    virtual int executar(QDialog& dialogo) = 0;
};

}  // namespace kvo
