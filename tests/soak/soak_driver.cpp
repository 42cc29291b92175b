// The station's update and start-up paths without their window, for the damaged-input
// campaign (scripts/soak): the same objects the station runs, on a window thread whose
// pauses are measured.
//
//   velmora-soak-driver update <catalogue folder> <work folder> <ftp.ini> <package name>
//   velmora-soak-driver start <catalogue folder> <work folder>
//
// It prints what the operator would see, one line each: "LOG <transfer log entry>",
// "MESSAGE <message box>", "PROGRESS <value> <maximum>", "PROBLEM <message>", then
// "FINISHED <renewed 0|1>" and "LAG <longest pause of the window thread, ms>".
#include "pause_meter.h"
#include "platform/jet_reader/helper_process_reader.h"
#include "platform/transfer/ftp_transfer.h"
#include "update/update_run.h"
#include "windowless_station.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

namespace
{

void say(const char *kind, const QString &text)
{
    std::printf("%s %s\n", kind, text.toUtf8().constData());
    std::fflush(stdout);
}

void finish(const PauseMeter &pauses, bool renewed, const QStringList &problems)
{
    for (const QString &problem : problems)
        say("PROBLEM", problem);
    say("FINISHED", QString::number(renewed ? 1 : 0));
    say("LAG", QString::number(pauses.longest()));
}

} // namespace

int main(int argc, char **argv)
{
    // The start-up registers the design's fonts: a GUI application without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    HelperProcessJetReader reader;
    PauseMeter pauses;
    FtpTransfer transfer;
    if (args.size() == 3 && args[0] == QLatin1String("start")) {
        // The station's own start up to its window: the leftovers, then the start-up with
        // the install on a worker thread.
        WindowlessStation station(args[1], args[2]);
        StationStart &start = station.start;
        QObject::connect(&start, &StationStart::ready, &app, [&](const QStringList &problems) {
            finish(pauses, problems.isEmpty(), problems);
            app.quit();
        });
        start.run();
        return app.exec();
    }
    if (args.size() != 5 || args[0] != QLatin1String("update")) {
        std::fprintf(stderr, "usage: velmora-soak-driver update <catalogue> <work> <ftp.ini> "
                             "<package> | start <catalogue> <work>\n");
        return 64;
    }
    UpdateRun update(reader, transfer, {args[1], args[2], args[3]});
    QObject::connect(&update, &UpdateRun::logLine, [](const QString &l) { say("LOG", l); });
    QObject::connect(&update, &UpdateRun::progress, [](qint64 value, qint64 maximum) {
        say("PROGRESS", QStringLiteral("%1 %2").arg(value).arg(maximum));
    });
    // The operator closes the message box at once.
    QObject::connect(&update, &UpdateRun::failureMessage, &update, [&update](const QString &text) {
        say("MESSAGE", text);
        QTimer::singleShot(0, &update, &UpdateRun::acknowledge);
    });
    QObject::connect(&update, &UpdateRun::finished, &app,
                     [&](bool renewed, const QStringList &problems) {
                         finish(pauses, renewed, problems);
                         app.quit();
                     });
    QTimer::singleShot(0, &update, [&] { update.start(args[4]); });
    return app.exec();
}
