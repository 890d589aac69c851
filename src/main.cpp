/*
 * Starts the Qt application with the Brazilian Portuguese locale, registers the Qt message, dialog
 * and printer services, opens the database file in the program's folder with its key, shows a
 * maximized main window and runs the event loop.
 */
#include "core/BancoDados.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/ui/QtDialogService.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/QtPrinterService.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVO - Quarvelo"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    kvo::QtMessageService mensagens;
    kvo::QtDialogService dialogos;
    kvo::QtPrinterService impressoras;
    // The services are locals registered by address, so they stay valid until main returns.
    kvo::Servicos::definirMensagens(&mensagens);
    kvo::Servicos::definirDialogos(&dialogos);
    kvo::Servicos::definirImpressoras(&impressoras);

    try {
        GdbBancoDados = kvo::Database::open(kvo::Settings::arquivoNaPasta(QStringLiteral("KVO.MDB")),
                                            kvo::Settings::chaveBanco());
    } catch (const kvo::DbError& e) {
        kvo::msgBox(QStringLiteral("Erro ao tentar abrir o banco de dados!\r\rErro: %1(Base de Dados KVO)")
                        .arg(e.number()),
                    kvo::Icone::Critico);
        // Without a database no window is shown; the exit code is 1.
        return 1;
    }

    QMainWindow janela;
    janela.setWindowTitle(QStringLiteral("KVO - Quarvelo"));
    janela.showMaximized();
    const int rc = app.exec();
    // The database is released before the services and the application are destroyed.
    GdbBancoDados.reset();
    return rc;
}
