#include "form1.h"
#include "platform/cups_printers.h"
#include "platform/desktop_launcher.h"
#include "platform/toggle_key.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QThread>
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
    const QString folder = QCoreApplication::applicationDirPath();

    std::unique_ptr<Form1> form1;
    auto openMainWindow = [&](std::optional<QStringList> installProblems) {
        Form1Context context{settings,
                             shared,
                             printers,
                             jetReader,
                             *capsLock,
                             folder,
                             QCoreApplication::applicationFilePath(),
                             DesktopLauncher::desktopFolder(),
                             [&steady] { return steady.elapsed() / 1000.0; }};
        context.installProblems = std::move(installProblems);
        form1 = std::make_unique<Form1>(std::move(context));
        form1->show();
        form1->activateWindow();
        if (!form1->startupProblems().isEmpty())
            QMessageBox::warning(form1.get(), QStringLiteral("Velmora Vovarid"),
                                 form1->startupProblems().join(QLatin1Char('\n')));
    };

    // A first install converts the Jet files beside the program: seconds for a large
    // catalogue, so it runs off the window thread while a notice is shown.
    const LocalCatalogue catalogue(folder);
    std::unique_ptr<QLabel> notice;
    QStringList installProblems;
    if (catalogue.needsInstall()) {
        notice =
            std::make_unique<QLabel>(QStringLiteral("Katalog hazırlanıyor, lütfen bekleyin..."));
        notice->setWindowTitle(QStringLiteral("Velmora Vovarid"));
        notice->setAlignment(Qt::AlignCenter);
        notice->setMargin(40);
        QFont font = notice->font();
        font.setPointSize(24);
        notice->setFont(font);
        notice->show();
        QThread *worker =
            QThread::create([&] { installProblems = catalogue.installMissing(jetReader); });
        QObject::connect(worker, &QThread::finished, &app, [&, worker] {
            worker->deleteLater();
            notice->hide();
            openMainWindow(installProblems);
        });
        worker->start();
    } else {
        QTimer::singleShot(0, &app, [&] { openMainWindow(std::nullopt); });
    }
    return app.exec();
}
