#include "app/main_window.h"
#include "app/screen_fit.h"
#include "common/design.h"
#include "common/logging.h"
#include "journal/day_report.h"
#include "journal/journal_upload.h"
#include "platform/cups/cups_print_service.h"
#include "platform/cups/cups_printers.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/station_lock.h"
#include "platform/jet_reader/helper_process_reader.h"
#include "platform/transfer/ftp_transfer.h"
#include "platform/x11/system_caps_lock.h"
#include "platform/x11/x11_window_system.h"
#include "settings/settings_store.h"
#include "station/install_places.h"
#include "station/station_assembly.h"
#include "update/ftp_settings.h"
#include "widgets/touch_screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTextStream>

namespace
{

// Shown while a first install converts the Jet files (seconds for a large catalogue).
std::unique_ptr<QLabel> installNotice(const DesignScale &scale)
{
    auto notice =
        std::make_unique<QLabel>(QStringLiteral("Katalog hazırlanıyor, lütfen bekleyin..."));
    notice->setWindowTitle(Design::kTitle);
    notice->setAlignment(Qt::AlignCenter);
    notice->setMargin(40);
    QFont font = notice->font();
    font.setPointSizeF(scale.points(24));
    notice->setFont(font);
    return notice;
}

// The update's work folder: the station's own, in the user's data folder, apart from
// the catalogue's files.
QString updateWorkFolder()
{
    // Depends on the application name, so main must have set it before calling this. The assembly
    // and the sending at closing both ask here, and so get the same folder.
    return InstallPlaces::dataFolder(QCoreApplication::applicationName()) +
           QStringLiteral("/guncelleme");
}

// The installer's commands, answered without a window: the exit code, or nothing when
// the station is to start.
std::optional<int> installerCommand(int argc, char *argv[])
{
    // Compared with the raw arguments, because no application object exists yet to offer them.
    const QStringList known = {QStringLiteral("--help"),         QStringLiteral("-h"),
                               QStringLiteral("--version"),      QStringLiteral("--autostart"),
                               QStringLiteral("--no-autostart"), QStringLiteral("--gun-sonu")};
    // The last known option wins: "--version --help" prints the help. Anything unknown is passed
    // over, and with no known option the station starts.
    QString command;
    for (int i = 1; i < argc; ++i)
        if (known.contains(QString::fromLocal8Bit(argv[i])))
            command = QString::fromLocal8Bit(argv[i]);
    if (command.isEmpty())
        return std::nullopt;
    // Made only once a command is found, since main builds its own QApplication otherwise and a
    // process can hold just one at a time. The core class needs no display, so these commands also
    // run without a desktop.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // The report gets the full argument list, because it reads its own target and options from it,
    // and its result becomes the exit code.
    if (command == QLatin1String("--gun-sonu")) {
        QTextStream err(stderr);
        return DayReport::command(
            app.arguments(), FtpSettings::defaultPath(SettingsStore::executableApplicationName()),
            out, err);
    }
    if (command == QLatin1String("--version")) {
        out << "Velmora Vovarid " << VELMORA_VERSION << "\n";
        return 0;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << QStringLiteral(
            "Kullanım: velmora-vovarid [seçenek]\n"
            "Satış tezgâhı etiket istasyonunu başlatır.\n\n"
            "  --autostart     oturum açılınca istasyonu başlat (bu kullanıcı için)\n"
            "  --no-autostart  oturum açılınca başlatmayı kaldır\n"
            "  --gun-sonu <klasör | ftp | ftp://sunucu[:port]> [--gun YYYY-AA-GG[..YYYY-AA-GG]]\n"
            "                  [--cikti dosya.html]\n"
            "                  tezgâhların sunucuya gönderdiği etiketlerden gün sonu raporu\n"
            "                  (HTML) yazar; pencere açmaz\n"
            "  --version       sürümü yaz\n"
            "  --help          bu yardımı yaz\n\n"
            "Katalog: Stok.Mdb ve Cari.Mdb programın klasöründe (yazılabiliyorsa) ya da\n"
            "~/.local/share/Velmora Vovarid/ klasöründe olmalı. FTP hesabı:\n"
            "~/.config/Velmora Vovarid/ftp.ini (chmod 600).\n");
        return 0;
    }
    const QString name = SettingsStore::executableApplicationName();
    // Both calls answer with a problem in words, and an empty string means success. A problem goes
    // to stderr with exit code 1, so an installer's script can tell the two apart.
    const QString problem =
        command == QLatin1String("--autostart")
            ? InstallPlaces::installAutostart(
                  InstallPlaces::startTarget(QCoreApplication::applicationFilePath()), name)
            : InstallPlaces::removeAutostart();
    if (!problem.isEmpty()) {
        QTextStream(stderr) << problem << "\n";
        return 1;
    }
    out << (command == QLatin1String("--autostart")
                ? QStringLiteral("Oturum açılınca başlatılacak: %1\n")
                : QStringLiteral("Oturum açılınca başlatma kaldırıldı: %1\n"))
               .arg(InstallPlaces::autostartPath());
    return 0;
}

// On a Wayland desktop the station runs through XWayland, where a window manager keeps
// and places its windows (Wayland lets no program place its own, and the keyboard and
// keypad must stand where the operator left them), unless the installer has chosen a
// platform. Without any X server it says so and does not start.
bool chooseDesktop()
{
    // An unset and an empty WAYLAND_DISPLAY count alike as no Wayland. A platform already named in
    // the environment is left as it is.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qgetenv("WAYLAND_DISPLAY").isEmpty())
        return true;
    if (!qgetenv("DISPLAY").isEmpty()) {
        // Qt reads this variable when QApplication is constructed, so main has to call this
        // function before that.
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    // Written to stderr as well as to the log, since no message box can be shown before there is
    // an application.
    QTextStream(stderr) << "Velmora Vovarid bu masaüstünde X sunucusu (XWayland) olmadan "
                           "çalışmaz: klavye ve tuş takımı yerlerine konamaz. Masaüstünde "
                           "XWayland'i açın ya da QT_QPA_PLATFORM ile bir platform seçin.\n";
    qCritical("No X server (XWayland) on this Wayland desktop, and no platform chosen "
              "(QT_QPA_PLATFORM): the station does not start");
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> done = installerCommand(argc, argv))
        return *done;
    if (!chooseDesktop())
        return 1;
    // The desktop's window system, chosen once: an X server (XWayland included, above).
    X11WindowSystem windowSystem;
    const ScreenFit::Decision fitted = ScreenFit::fitBeforeStart(windowSystem);
    QApplication app(argc, argv);
    app.setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tr.velmora.Vovarid"));
    if (!fitted.said.isEmpty())
        qCInfo(lcApp, "%s", qPrintable(fitted.said));
    app.setApplicationName(SettingsStore::executableApplicationName());
    TouchScreen::prepare(app);

    SettingsStore settings(SettingsStore::executableApplicationName());
    CupsPrinters printers;
    CupsPrintService printService;
    HelperProcessJetReader jetReader;
    std::unique_ptr<ToggleKey> capsLock = systemCapsLock();
    QElapsedTimer steady;
    steady.start();
    const QString folder = InstallPlaces::catalogueFolder(QCoreApplication::applicationDirPath(),
                                                          app.applicationName());
    // A second start on the same catalogue (a double tap, autostart and a manual start)
    // brings the running station forward and touches nothing of it.
    StationLock lock(folder);
    QString lockProblem;
    if (!lock.claim(&lockProblem)) {
        if (!lockProblem.isEmpty()) {
            qWarning("No lock on the catalogue folder %s: %s", qPrintable(folder),
                     qPrintable(lockProblem));
        } else if (lock.callHolder()) {
            return 0;
        } else {
            QMessageBox::warning(nullptr, Design::kTitle,
                                 QStringLiteral("Velmora Vovarid bu katalogla zaten açık, ama "
                                                "yanıt vermiyor. İkinci kez başlatılmadı."));
            return 1;
        }
    }
    FtpTransfer transfer;
    StationAssembly station({settings, printers, printService, jetReader, transfer},
                            {folder, updateWorkFolder(),
                             FtpSettings::defaultPath(app.applicationName()),
                             InstallPlaces::startTarget(QCoreApplication::applicationFilePath()),
                             DesktopLauncher::desktopFolder(), app.applicationName()});
    StationStart &start = station.start;
    std::unique_ptr<QLabel> notice;
    if (start.needsInstall()) {
        notice = installNotice(fitted.design);
        notice->show();
    }
    std::unique_ptr<MainWindow> mainWindow;
    QObject::connect(&lock, &StationLock::calledForward, &app, [&mainWindow] {
        if (mainWindow)
            mainWindow->comeForward();
    });
    QObject::connect(&start, &StationStart::ready, &app, [&](const QStringList &problems) {
        if (notice)
            notice->hide();
        mainWindow = std::make_unique<MainWindow>(
            MainWindowContext{start.openSession(),
                              station,
                              windowSystem,
                              *capsLock,
                              [&steady] { return steady.elapsed() / 1000.0; },
                              {},
                              fitted.design});
        mainWindow->show();
        mainWindow->activateWindow();
        if (!problems.isEmpty())
            QMessageBox::warning(mainWindow.get(), Design::kTitle,
                                 problems.join(QLatin1Char('\n')));
    });
    start.run();
    const int exitCode = app.exec();
    if (!mainWindow)
        return exitCode;
    // Closing: the day's labels to the shop's server, the window gone and the catalogue
    // folder free for a new start meanwhile. However much is still to go (a year a station
    // never sent), the process ends within the closing seconds: what is left goes at the
    // next update or closing, from where this one stopped.
    mainWindow.reset();
    start.endSession();
    lock.release();
    constexpr int kClosingSeconds = 5;
    const JournalUpload::Outcome sent = JournalSender::sendNow(
        JournalUpload::Places::of(folder, updateWorkFolder()),
        FtpSettings::defaultPath(app.applicationName()), StationReport::of(settings, folder),
        kClosingSeconds, nullptr, QDeadlineTimer(2 * kClosingSeconds * 1000));
    if (!sent.ok)
        qCInfo(lcApp, "Label journal not sent at closing: %s", qPrintable(sent.problem));
    return exitCode;
}
