// Start-up at 50,000, 200,000 and 1,000,000 items: from process start to the main window
// on the screen ready for a sale (its first item selected; whole_list_ms: until the
// whole item list is in), next to a bare Qt window, each in a fresh process, with
// peak resident memory; once offscreen and, when there is a display (run under
// tests/scripts/with-window-manager: a window manager activates the window), once to the window
// mapped on the X server. And the first install as the installer sees it: a first start on the Jet
// files less a later start, next to a bare libmdb scan of the same files. The program runs itself
// as the measured child:
//   bench_startup --child form1 <program folder> <config folder>
//   bench_startup --child bare
#include "bare_scan.h"
#include "scaled_catalogue.h"

#include "app/main_window.h"
#include "catalogue/local_catalogue.h"
#include "platform/cups/cups_print_service.h"
#include "platform/cups/cups_printers.h"
#include "platform/jet_reader/helper_process_reader.h"
#include "platform/toggle_key.h"
#include "platform/transfer/ftp_transfer.h"
#include "platform/x11/x11_window_system.h"
#include "settings/settings_store.h"
#include "station/station_assembly.h"
#include "station/station_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{

const QString kShared = QStringLiteral(VELMORA_SHARED_FIXTURES);
std::string g_self;

// Tells the parent, through the pipe it passed, when the window is on the screen
// (offscreen: shown) ready for a sale — its first item selected ("r") — and when its whole
// list is in ("w"), then ends the child: the parent's clock stops at each word, so the
// child's tear-down is not counted.
class QuitWhenReady : public QObject
{
  public:
    QuitWhenReady(QObject *parent, bool ready, bool whole)
        : QObject(parent), m_ready(ready), m_whole(whole)
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow *>(watched)->isExposed()) {
            m_exposed = true;
            tell();
        }
        return false;
    }
    void readyForSale()
    {
        m_ready = true;
        tell();
    }
    void wholeList()
    {
        m_whole = true;
        tell();
    }

  private:
    void tell()
    {
        if (!m_exposed)
            return;
        if (m_ready && !m_toldReady) {
            m_toldReady = true;
            say("r");
        }
        if (m_toldReady && m_whole && !m_toldWhole) {
            m_toldWhole = true;
            say("w");
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }
    static void say(const char *word)
    {
        if (const char *fd = std::getenv("VELMORA_BENCH_FD"))
            (void)!write(std::atoi(fd), word, 1);
    }
    bool m_exposed = false;
    bool m_ready;
    bool m_whole;
    bool m_toldReady = false;
    bool m_toldWhole = false;
};

QuitWhenReady *quitWhenReady(QWidget &window, bool ready = true, bool whole = true)
{
    window.winId();
    auto *reporter = new QuitWhenReady(&window, ready, whole);
    window.windowHandle()->installEventFilter(reporter);
    window.show();
    return reporter;
}

int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString role = QString::fromUtf8(argv[2]);
    if (role == QLatin1String("bare")) {
        QWidget window;
        window.resize(1288, 697);
        quitWhenReady(window);
        return app.exec();
    }
    SettingsStore settings(QStringLiteral("Velmora Vovarid"), QString::fromUtf8(argv[4]));
    CupsPrinters printers;
    CupsPrintService printService;
    HelperProcessJetReader reader;
    RememberedToggleKey capsLock;
    X11WindowSystem windowSystem;
    QElapsedTimer steady;
    steady.start();
    const QString folder = QString::fromUtf8(argv[3]);
    // The program's own path: the start-up, then the main window.
    FtpTransfer transfer;
    StationAssembly station({settings, printers, printService, reader, transfer},
                            {folder, folder + QStringLiteral("/update"), QString(),
                             folder + QStringLiteral("/Velmora Vovarid"), QString()});
    StationStart &start = station.start;
    std::unique_ptr<MainWindow> form;
    QObject::connect(&start, &StationStart::ready, &app, [&](const QStringList &) {
        StationSession &session = start.openSession();
        form = std::make_unique<MainWindow>(MainWindowContext{
            session, station, windowSystem, capsLock, [&] { return steady.elapsed() / 1000.0; }});
        QuitWhenReady *reporter = quitWhenReady(*form, false, false);
        QObject::connect(&session, &StationSession::firstItemSelected, reporter,
                         &QuitWhenReady::readyForSale);
        QObject::connect(form.get(), &MainWindow::itemsShown, reporter, [reporter, &session] {
            if (session.sale().wholeListed())
                reporter->wholeList();
        });
    });
    start.run();
    return app.exec();
}

enum Screen { Offscreen = 0, XServer = 1 };

// This process's environment with the child's Qt platform and the pipe it reports on.
std::vector<std::string> childEnvironment(Screen screen, int reportFd)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    env.emplace_back(screen == Offscreen ? "QT_QPA_PLATFORM=offscreen" : "QT_QPA_PLATFORM=xcb");
    env.emplace_back("VELMORA_BENCH_FD=" + std::to_string(reportFd));
    return env;
}

std::vector<char *> pointers(const std::vector<std::string> &strings)
{
    std::vector<char *> result;
    for (const std::string &s : strings)
        result.push_back(const_cast<char *>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

// Runs the child; returns the time from its start to its window on the screen ready for
// a sale, to its whole list in, and its peak resident memory.
bool spawnChild(const std::vector<std::string> &args, Screen screen, double &seconds,
                double &peakMiB, double *wholeSeconds = nullptr)
{
    int report[2];
    if (pipe(report) != 0)
        return false;
    std::vector<char *> argv = pointers(args);
    const std::vector<std::string> envStrings = childEnvironment(screen, report[1]);
    std::vector<char *> env = pointers(envStrings);
    const auto start = std::chrono::steady_clock::now();
    auto since = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()) != 0)
        return false;
    close(report[1]);
    // A child that never gets ready (no window manager activates its window on a bare X
    // server, for one) fails the benchmark instead of holding it.
    auto hear = [fd = report[0]](char expected) {
        pollfd wait{fd, POLLIN, 0};
        char word = 0;
        return poll(&wait, 1, 60000) == 1 && read(fd, &word, 1) == 1 && word == expected;
    };
    const bool ready = hear('r');
    seconds = since();
    const bool whole = ready && hear('w');
    if (wholeSeconds)
        *wholeSeconds = since();
    close(report[0]);
    if (!whole)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peakMiB = usage.ru_maxrss / 1024.0;
    return ready && whole && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool screenAvailable(benchmark::State &state, Screen screen)
{
    if (screen == XServer && !std::getenv("DISPLAY")) {
        state.SkipWithError(
            "no display: run under tests/scripts/with-window-manager for the X figures");
        return false;
    }
    state.SetLabel(screen == XServer ? "mapped on the X server" : "offscreen");
    return true;
}

void measure(benchmark::State &state, Screen screen, const std::vector<std::string> &args)
{
    if (!screenAvailable(state, screen))
        return;
    double peak = 0, whole = 0;
    for (auto _ : state) {
        double seconds = 0, wholeSeconds = 0;
        if (!spawnChild(args, screen, seconds, peak, &wholeSeconds)) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(seconds);
        whole += wholeSeconds;
    }
    state.counters["whole_list_ms"] = 1000 * whole / double(state.iterations());
    state.counters["peak_RSS_MiB"] = peak;
}

void BM_BareWindow(benchmark::State &state)
{
    measure(state, Screen(state.range(0)), {g_self, "--child", "bare"});
}

// The station on a local catalogue of 50,000, 200,000 or 1,000,000 items (range 0 is the
// scale's index, range 1 the screen).
void BM_MainWindow(benchmark::State &state)
{
    static QTemporaryDir config;
    const int items = ScaledCatalogue::kScales[state.range(0)];
    QString error;
    const QString folder = ScaledCatalogue::folder(items, &error);
    if (folder.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    state.counters["items"] = items;
    measure(state, Screen(state.range(1)),
            {g_self, "--child", "form1", folder.toStdString(), config.path().toStdString()});
}

// The first install as the installer sees it: a start on a folder holding only the Jet
// files, to the main window, less a later start on the same folder; next to a bare libmdb
// scan of the same two files in the same run.
void BM_FirstInstallAsSeen200k(benchmark::State &state)
{
    const QString stock = kShared + QStringLiteral("/big/Stok.Mdb");
    const QString accounts = kShared + QStringLiteral("/big/Cari.Mdb");
    if (!QFile::exists(stock)) {
        state.SkipWithError("../shared/fixtures/big is absent");
        return;
    }
    double first = 0, later = 0, bare = 0, peak = 0;
    for (auto _ : state) {
        QTemporaryDir folder, config;
        QFile::copy(stock, folder.filePath(QStringLiteral("Stok.Mdb")));
        QFile::copy(accounts, folder.filePath(QStringLiteral("Cari.Mdb")));
        const std::vector<std::string> args = {
            g_self, "--child", "form1", folder.path().toStdString(), config.path().toStdString()};
        double firstSeconds = 0, laterSeconds = 0, laterPeak = 0;
        if (!spawnChild(args, Offscreen, firstSeconds, peak) ||
            !spawnChild(args, Offscreen, laterSeconds, laterPeak)) {
            state.SkipWithError("the child failed");
            return;
        }
        const auto scanStart = std::chrono::steady_clock::now();
        bareLibmdbScan(stock);
        bareLibmdbScan(accounts);
        const double bareSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - scanStart).count();
        state.SetIterationTime(firstSeconds - laterSeconds);
        first += firstSeconds;
        later += laterSeconds;
        bare += bareSeconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_start_s"] = first / n;
    state.counters["later_start_s"] = later / n;
    state.counters["bare_libmdb_scan_s"] = bare / n;
    state.counters["x_bare_scan"] = (first - later) / bare;
    state.counters["peak_RSS_MiB"] = peak;
}

} // namespace

BENCHMARK(BM_BareWindow)
    ->DenseRange(Offscreen, XServer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_MainWindow)
    ->ArgsProduct({{0, 1, 2}, {Offscreen, XServer}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_FirstInstallAsSeen200k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    g_self = argv[0];
    if (g_self.find('/') == std::string::npos)
        g_self = "./" + g_self;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
