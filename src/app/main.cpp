#include "form1.h"
#include "platform/cups_printers.h"
#include "platform/desktop_launcher.h"
#include "platform/toggle_key.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(SettingsStore::executableApplicationName());

    SettingsStore settings(SettingsStore::executableApplicationName());
    SharedState shared;
    CupsPrinters printers;
    HelperProcessJetReader jetReader;
    std::unique_ptr<ToggleKey> capsLock = systemCapsLock();
    QElapsedTimer steady;
    steady.start();

    Form1 form1(Form1Context{
        settings, shared, printers, jetReader, *capsLock, QCoreApplication::applicationDirPath(),
        QCoreApplication::applicationFilePath(), DesktopLauncher::desktopFolder(),
        [&steady] { return steady.elapsed() / 1000.0; }});
    form1.show();
    form1.activateWindow();
    if (!form1.startupProblems().isEmpty()) {
        QTimer::singleShot(0, &form1, [&form1] {
            QMessageBox::warning(&form1, QStringLiteral("Velmora Vovarid"),
                                 form1.startupProblems().join(QLatin1Char('\n')));
        });
    }
    return app.exec();
}
