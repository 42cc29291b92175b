// Start-up at 200,000 items: from process start to the main window shown with its item
// list filled, next to a bare Qt window, each in a fresh process; with peak resident
// memory. The program runs itself as the measured child:
//   bench_startup --child form1 <program folder> <config folder>
//   bench_startup --child bare
#include "app/form1.h"
#include "app/main_window_state.h"
#include "app/startup.h"
#include "catalogue/local_catalogue.h"
#include "common/shared_state.h"
#include "platform/cups_printers.h"
#include "platform/toggle_key.h"
#include "settings/settings_store.h"
#include "update/update_run.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace
{

const QString kShared = QStringLiteral(VELMORA_SHARED_FIXTURES);
std::string g_self;

int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString role = QString::fromUtf8(argv[2]);
    if (role == QLatin1String("bare")) {
        QWidget window;
        window.resize(1288, 697);
        window.show();
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return app.exec();
    }
    SettingsStore settings(QStringLiteral("Velmora Vovarid"), QString::fromUtf8(argv[4]));
    SharedState shared;
    MainWindowState state(settings);
    CupsPrinters printers;
    HelperProcessJetReader reader;
    RememberedToggleKey capsLock;
    QElapsedTimer steady;
    steady.start();
    const QString folder = QString::fromUtf8(argv[3]);
    // The program's own path: the start-up, then the main window.
    Startup startup(settings, shared, state, printers, reader,
                    {folder, folder + QStringLiteral("/Velmora Vovarid"), QString()});
    UpdateRun update(reader, {folder, folder + QStringLiteral("/update"), QString()});
    std::unique_ptr<Form1> form;
    QObject::connect(&startup, &Startup::finished, &app, [&](const QStringList &problems) {
        form = std::make_unique<Form1>(Form1Context{settings,
                                                    shared,
                                                    state,
                                                    printers,
                                                    capsLock,
                                                    update,
                                                    folder,
                                                    [&] { return steady.elapsed() / 1000.0; },
                                                    {},
                                                    problems});
        form->show();
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    startup.run();
    return app.exec();
}

// Runs the child; returns its wall time and peak resident memory.
bool spawnChild(const std::vector<std::string> &args, double &seconds, double &peakMiB)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakMiB = usage.ru_maxrss / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void measure(benchmark::State &state, const std::vector<std::string> &args)
{
    double peak = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!spawnChild(args, seconds, peak)) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["peak_RSS_MiB"] = peak;
}

void BM_BareWindow(benchmark::State &state)
{
    measure(state, {g_self, "--child", "bare"});
}

void BM_MainWindow200k(benchmark::State &state)
{
    static QTemporaryDir folder, config;
    static bool ready = false;
    if (!QFile::exists(kShared + QStringLiteral("/big/Stok.Mdb"))) {
        state.SkipWithError("../shared/fixtures/big is absent");
        return;
    }
    if (!ready) {
        HelperProcessJetReader reader(QStringLiteral(VELMORA_JET_READER));
        LocalCatalogue catalogue(folder.path());
        QString message;
        ready = LocalCatalogue::importJet(
                    LocalCatalogue::File::Stock, kShared + QStringLiteral("/big/Stok.Mdb"),
                    catalogue.localPath(LocalCatalogue::File::Stock), reader, &message) &&
                LocalCatalogue::importJet(
                    LocalCatalogue::File::Accounts, kShared + QStringLiteral("/big/Cari.Mdb"),
                    catalogue.localPath(LocalCatalogue::File::Accounts), reader, &message);
        if (!ready) {
            state.SkipWithError(qPrintable(message));
            return;
        }
    }
    measure(state,
            {g_self, "--child", "form1", folder.path().toStdString(), config.path().toStdString()});
}

} // namespace

BENCHMARK(BM_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MainWindow200k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
