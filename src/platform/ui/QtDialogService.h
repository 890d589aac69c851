#pragma once
// The dialog service of the running program: Qt's file dialogs and exec().

#include "platform/Dialogs.h"

namespace kvo {

// A dialog drawn with a fixed border (MSWindowsFixedSizeDialogHint) takes its
// laid-out size as fixed, so a window manager offers neither resize handle
// nor maximise for it; the window's icon is the program's where it has none.
void prepararDialogo(QDialog& dialogo);

class QtDialogService : public DialogService {
public:
    QString abrirArquivo(const QString& titulo, const QString& pasta, const QString& filtro) override;
    QStringList abrirArquivos(const QString& titulo, const QString& pasta, const QString& filtro) override;
    QString salvarArquivo(const QString& titulo, const QString& caminho, const QString& filtro) override;
    QString escolherPasta(const QString& titulo, const QString& pasta) override;
    int executar(QDialog& dialogo) override;
};

}  // namespace kvo
