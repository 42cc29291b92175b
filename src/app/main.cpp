#include "app/form1.h"
#include "app/main_window_state.h"
#include "app/startup.h"
#include "common/design.h"
#include "common/shared_state.h"
#include "platform/cups_printers.h"
#include "platform/desktop_launcher.h"
#include "platform/system_caps_lock.h"
#include "settings/settings_store.h"
#include "update/ftp_settings.h"
#include "update/update_run.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>

namespace
{

// Shown while a first install converts the Jet files (seconds for a large catalogue).
std::unique_ptr<QLabel> installNotice()
{
    auto notice =
        std::make_unique<QLabel>(QStringLiteral("Katalog hazırlanıyor, lütfen bekleyin..."));
    notice->setWindowTitle(Design::kTitle);
    notice->setAlignment(Qt::AlignCenter);
    notice->setMargin(40);
    QFont font = notice->font();
    font.setPointSize(24);
    notice->setFont(font);
    return notice;
}

// The update's work folder: the station's own, in the user's data folder, apart from
// the catalogue.
QString updateWorkFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QLatin1Char('/') + QCoreApplication::applicationName() +
           QStringLiteral("/guncelleme");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(SettingsStore::executableApplicationName());

    SettingsStore settings(SettingsStore::executableApplicationName());
    SharedState shared;
    MainWindowState state(settings);
    CupsPrinters printers;
    HelperProcessJetReader jetReader;
    std::unique_ptr<ToggleKey> capsLock = systemCapsLock();
    QElapsedTimer steady;
    steady.start();
    const QString folder = QCoreApplication::applicationDirPath();

    Startup startup(
        settings, shared, state, printers, jetReader,
        {folder, QCoreApplication::applicationFilePath(), DesktopLauncher::desktopFolder()});
    std::unique_ptr<QLabel> notice;
    if (startup.needsInstall()) {
        notice = installNotice();
        notice->show();
    }
    UpdateRun update(jetReader,
                     {folder, updateWorkFolder(), FtpSettings::defaultPath(app.applicationName())});
    std::unique_ptr<Form1> form1;
    QObject::connect(&startup, &Startup::finished, &app, [&](const QStringList &problems) {
        if (notice)
            notice->hide();
        form1 =
            std::make_unique<Form1>(Form1Context{settings,
                                                 shared,
                                                 state,
                                                 printers,
                                                 *capsLock,
                                                 update,
                                                 folder,
                                                 [&steady] { return steady.elapsed() / 1000.0; },
                                                 {},
                                                 problems});
        form1->show();
        form1->activateWindow();
        if (!form1->startupProblems().isEmpty())
            QMessageBox::warning(form1.get(), Design::kTitle,
                                 form1->startupProblems().join(QLatin1Char('\n')));
    });
    startup.run();
    return app.exec();
}
