// The first install and the update at 200,000 items as the operator sees them: the station
// binary itself, copied into a folder of its own as an installer copies it, on the X server
// with its window manager (run under tests/scripts/with-window-manager), watched from
// outside only:
//   - ready: the first item's barcode is on the screen (the X server's pixels in the
//     barcode's place show bars), polled every 5 ms;
//   - the update: from the touch on "Bilgileri Güncelle" (an X click) to the new Stok.db
//     and Cari.db in place (their renames seen by inotify), big.zip served by the FTP
//     server on 127.0.0.1 (scripts/services/ftp start).
//   - ready beside a bare window: the station's exec to its first barcode's bars in the X
//     server's pixels, and a bare Qt Widgets window's exec to its window mapped
//     (bench_bare_window), in pairs, polled every millisecond; with and without a stored
//     printer, with the print scheduler hung (SIGSTOP), on every core and pinned to two;
//     each with its peak resident memory at that moment.
// Each figure is beside a bare libmdb scan of the same Jet files, or the bare window, in
// the same iteration.
#include "app/main_window_layout.h"
#include "bare_scan.h"
#include "support/ftp_account.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{

const QString kShared = QStringLiteral(VELMORA_SHARED_FIXTURES);
const QByteArray kMainTitle = QByteArrayLiteral(" Velmora Satış Takip");
// The main window's design (its client area, its places in twips), as the station has it.
constexpr double kClientWidth = MainWindowLayout::kClientWidth;
const QRectF kBarcode = MainWindowLayout::kBarcode;
const QPointF kUpdateButton = MainWindowLayout::kUpdateButton.center();

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QString ftpRoot()
{
    return qEnvironmentVariable("VELMORA_FTP_ROOT", QStringLiteral("/tmp/velmora-ftp/root"));
}

// The X server as the operator's eyes: the main window found by its title, the pixels in
// the barcode's place.
class Screen
{
  public:
    Screen() : m_display(XOpenDisplay(nullptr))
    {
        // Windows come and go while they are looked at: a vanished one is no error here.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    }
    ~Screen()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }

    std::optional<Window> mainWindow() const { return windowTitled(kMainTitle); }
    std::optional<Window> windowTitled(const QByteArray &title) const
    {
        return findByTitle(DefaultRootWindow(m_display), 3, title);
    }

    // The client area's top left on the screen.
    QPoint origin(Window window) const
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y,
                              &child);
        return {x, y};
    }

    // A place in the client area, in twips, on the screen: the station fits its design to
    // the screen, so its window's width tells the factor.
    QPoint at(Window window, double x, double y) const
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        const double pixels = attributes.width / kClientWidth;
        return origin(window) + QPoint(int(x * pixels), int(y * pixels));
    }

    // Bars: along the middle of the barcode's place, many changes between dark and light.
    bool barcodeShown(Window window) const
    {
        const QPoint left = at(window, kBarcode.left(), kBarcode.center().y());
        const int width = at(window, kBarcode.right(), 0).x() - left.x();
        const int x = left.x(), y = left.y();
        XImage *row = XGetImage(m_display, DefaultRootWindow(m_display), x, y, unsigned(width), 1,
                                AllPlanes, ZPixmap);
        if (!row)
            return false;
        int changes = 0;
        bool dark = false;
        for (int i = 0; i < width; ++i) {
            const unsigned long pixel = XGetPixel(row, i, 0);
            const bool isDark = ((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff)) < 300;
            changes += i > 0 && isDark != dark;
            dark = isDark;
        }
        XDestroyImage(row);
        return changes >= 20;
    }

    void sync() const { XSync(m_display, False); }

  private:
    std::optional<Window> findByTitle(Window parent, int depth, const QByteArray &wanted) const
    {
        Window root = 0, up = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, parent, &root, &up, &children, &count))
            return std::nullopt;
        std::optional<Window> found;
        for (unsigned i = 0; i < count && !found; ++i) {
            if (title(children[i]) == wanted && viewable(children[i]))
                found = children[i];
            else if (depth > 1)
                found = findByTitle(children[i], depth - 1, wanted);
        }
        if (children)
            XFree(children);
        return found;
    }
    QByteArray title(Window window) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char *data = nullptr;
        const Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        QByteArray text;
        if (XGetWindowProperty(m_display, window, name, 0, 256, False, utf8, &type, &format, &items,
                               &left, &data) == Success &&
            data)
            text = QByteArray(reinterpret_cast<const char *>(data), int(items));
        if (data)
            XFree(data);
        return text;
    }
    bool viewable(Window window) const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, window, &attributes) &&
               attributes.map_state == IsViewable;
    }

    Display *m_display;
};

// A child pinned to its first `cpus` cores (0: all), and its peak resident memory so far.
void pinTo(QProcess &process, int cpus)
{
    process.setChildProcessModifier([cpus] {
        if (cpus <= 0)
            return;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int i = 0; i < cpus; ++i)
            CPU_SET(i, &set);
        sched_setaffinity(0, sizeof set, &set);
    });
}

double peakMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The station copied with its Jet reader into a program folder of its own, with a home of
// its own (settings, FTP account, runtime folder).
class Station
{
  public:
    explicit Station(const QString &package = {}, const QString &settings = {})
    {
        m_program = m_home.filePath(QStringLiteral("program"));
        QDir().mkpath(m_program);
        QFile::copy(QStringLiteral(VELMORA_STATION),
                    m_program + QStringLiteral("/Velmora Vovarid"));
        QFile::copy(QStringLiteral(VELMORA_JET_READER),
                    m_program + QStringLiteral("/velmora-jet-reader"));
        const QString config = m_home.filePath(QStringLiteral(".config"));
        QDir().mkpath(config + QStringLiteral("/Velmora Vovarid"));
        write(config + QStringLiteral("/Velmora Vovarid.ini"),
              QStringLiteral("[Vovarid]\nDosyaAd=%1\n%2").arg(package, settings));
        const QString ftp = config + QStringLiteral("/Velmora Vovarid/ftp.ini");
        write(ftp, FtpFixture::ftpIni());
        QFile::setPermissions(ftp, QFile::ReadOwner | QFile::WriteOwner);
        QDir().mkpath(m_home.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~Station() { stop(); }

    QString program() const { return m_program; }

    // Starts the station; the time from its exec to its first barcode on the screen, looked
    // for every `pollMs`; on its first `cpus` cores (0: all).
    std::optional<double> startUntilReady(const Screen &screen, int pollMs = 5, int cpus = 0,
                                          double *peak = nullptr, double *mapped = nullptr)
    {
        pinTo(m_process, cpus);
        bool seen = false; // the main window mapped
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("tr_TR.UTF-8")); // a Turkish desktop
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        const Clock::time_point start = Clock::now();
        m_process.start(m_program + QStringLiteral("/Velmora Vovarid"), {});
        if (!m_process.waitForStarted())
            return std::nullopt;
        while (secondsSince(start) < 300 && m_process.state() == QProcess::Running) {
            if (const std::optional<Window> window = screen.mainWindow()) {
                if (mapped && !seen)
                    *mapped = secondsSince(start);
                seen = true;
                m_window = *window;
                if (screen.barcodeShown(*window)) {
                    const double seconds = secondsSince(start);
                    if (peak)
                        *peak = peakMiB(m_process.processId());
                    return seconds;
                }
            }
            QThread::msleep(pollMs);
        }
        return std::nullopt;
    }

    // A touch on "Bilgileri Güncelle"; the time until both new catalogue files are in place.
    std::optional<double> updateUntilInPlace(const Screen &screen)
    {
        const int watch = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(watch, QFile::encodeName(m_program).constData(), IN_MOVED_TO);
        const QPoint button = screen.at(m_window, kUpdateButton.x(), kUpdateButton.y());
        const QString x = QString::number(button.x());
        const QString y = QString::number(button.y());
        const Clock::time_point start = Clock::now();
        QProcess::execute(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("1")});
        bool stock = false, accounts = false;
        while (!(stock && accounts) && secondsSince(start) < 300) {
            pollfd ready{watch, POLLIN, 0};
            if (poll(&ready, 1, 1000) != 1)
                continue;
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = read(watch, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + i);
                const QByteArray name(event->len ? event->name : "");
                stock = stock || name == "Stok.db";
                accounts = accounts || (stock && name == "Cari.db");
                i += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        close(watch);
        if (!(stock && accounts))
            return std::nullopt;
        return secondsSince(start);
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

  private:
    static void write(const QString &path, const QString &text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    QTemporaryDir m_home;
    QString m_program;
    QProcess m_process;
    Window m_window = 0;
};

// A bare Qt Widgets window: its exec to its window mapped, and its peak memory then.
std::optional<double> bareWindowMapped(const Screen &screen, int cpus, double *peak)
{
    QProcess bare;
    pinTo(bare, cpus);
    bare.setStandardOutputFile(QProcess::nullDevice());
    const Clock::time_point start = Clock::now();
    bare.start(QStringLiteral(VELMORA_BARE_WINDOW), {});
    std::optional<double> mapped;
    while (bare.waitForStarted() && secondsSince(start) < 30 && !mapped) {
        if (screen.windowTitled(QByteArrayLiteral("Velmora Bare"))) {
            mapped = secondsSince(start);
            *peak = peakMiB(bare.processId());
        }
        QThread::msleep(1);
    }
    bare.kill();
    bare.waitForFinished();
    return mapped;
}

// The print scheduler of scripts/services/cups, stopped (it keeps taking connections and
// answers none) and woken.
void holdScheduler(bool hold)
{
    QFile pid(qEnvironmentVariable("VELMORA_CUPS_STATE", QStringLiteral("/tmp/velmora-cups")) +
              QStringLiteral("/cupsd.pid"));
    if (pid.open(QIODevice::ReadOnly))
        kill(pid_t(pid.readAll().trimmed().toInt()), hold ? SIGSTOP : SIGCONT);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double bareScanSeconds()
{
    const Clock::time_point start = Clock::now();
    bareLibmdbScan(kShared + QStringLiteral("/big/Stok.Mdb"));
    bareLibmdbScan(kShared + QStringLiteral("/big/Cari.Mdb"));
    return secondsSince(start);
}

bool prerequisites(benchmark::State &state, const Screen &screen)
{
    if (!QFile::exists(kShared + QStringLiteral("/big/Stok.Mdb"))) {
        state.SkipWithError("../shared/fixtures/big is absent");
        return false;
    }
    if (!screen.isOpen()) {
        state.SkipWithError("no display: run under tests/scripts/with-window-manager");
        return false;
    }
    return true;
}

void copyJetFiles(const QString &folder)
{
    for (const char *name : {"Stok.Mdb", "Cari.Mdb"})
        QFile::copy(kShared + QStringLiteral("/big/") + QLatin1String(name),
                    folder + QLatin1Char('/') + QLatin1String(name));
}

// The first start on a folder holding only the Jet files, to the first barcode on the
// screen, less a later start of the same station on the catalogue it made.
void BM_FirstInstallAsSeen(benchmark::State &state)
{
    const Screen screen;
    if (!prerequisites(state, screen))
        return;
    double first = 0, later = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Station station;
        copyJetFiles(station.program());
        const std::optional<double> firstSeconds = station.startUntilReady(screen);
        station.stop();
        const std::optional<double> laterSeconds = station.startUntilReady(screen);
        station.stop();
        if (!firstSeconds || !laterSeconds) {
            state.SkipWithError("the station did not show its first barcode");
            return;
        }
        const double bareSeconds = bareScanSeconds();
        state.SetIterationTime(*firstSeconds - *laterSeconds);
        first += *firstSeconds;
        later += *laterSeconds;
        bare += bareSeconds;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["first_start_s"] = first / n;
    state.counters["later_start_s"] = later / n;
    state.counters["bare_libmdb_scan_s"] = bare / n;
    state.counters["x_bare_scan"] = (first - later) / bare;
}

// A station on the 200,000-item catalogue renews it from big.zip: from the touch to both
// new files in place.
void BM_UpdateAsSeen(benchmark::State &state)
{
    const Screen screen;
    if (!prerequisites(state, screen))
        return;
    const QString served = ftpRoot() + QStringLiteral("/VeriAlVer/big.zip");
    if (!QFile::exists(served) && !QFile::copy(kShared + QStringLiteral("/big/big.zip"), served)) {
        state.SkipWithError("no FTP root to serve big.zip from: run scripts/services/ftp start");
        return;
    }
    double update = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Station station(QStringLiteral("big"));
        copyJetFiles(station.program());
        const bool installed = station.startUntilReady(screen).has_value();
        station.stop();
        // The shop's day: a station started on its catalogue, then the touch.
        std::optional<double> seconds;
        if (installed && station.startUntilReady(screen))
            seconds = station.updateUntilInPlace(screen);
        station.stop();
        if (!seconds) {
            state.SkipWithError("the update did not put both files in place");
            return;
        }
        const double bareSeconds = bareScanSeconds();
        state.SetIterationTime(*seconds);
        update += *seconds;
        bare += bareSeconds;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["update_s"] = update / n;
    state.counters["bare_libmdb_scan_s"] = bare / n;
    state.counters["x_bare_scan"] = update / bare;
}

// Ready for a sale beside a bare window, in pairs, on the 200,000-item catalogue already
// installed: range 0 a stored printer (the raw label queue) or none, range 1 the print
// scheduler answering or hung, range 2 every core (0) or two.
void BM_ReadyAsSeen(benchmark::State &state)
{
    const Screen screen;
    if (!prerequisites(state, screen))
        return;
    const bool printer = state.range(0) != 0, hung = state.range(1) != 0;
    const int cpus = int(state.range(2));
    Station station({},
                    printer ? QStringLiteral("Prnn=VelmoraRaw\nPrnn0=VelmoraRaw\n") : QString());
    copyJetFiles(station.program());
    if (!station.startUntilReady(screen)) { // the catalogue installed, not timed
        state.SkipWithError("the station did not show its first barcode");
        return;
    }
    station.stop();
    std::vector<double> bare, ready, windowMapped, barePeak, readyPeak;
    for (auto _ : state) {
        double bp = 0, rp = 0, stationMapped = 0;
        const std::optional<double> mapped = bareWindowMapped(screen, cpus, &bp);
        if (hung)
            holdScheduler(true);
        const std::optional<double> shown =
            station.startUntilReady(screen, 1, cpus, &rp, &stationMapped);
        if (hung)
            holdScheduler(false);
        station.stop();
        if (!mapped || !shown) {
            state.SkipWithError("a window did not come");
            return;
        }
        state.SetIterationTime(*shown);
        bare.push_back(*mapped * 1000);
        windowMapped.push_back(stationMapped * 1000);
        ready.push_back(*shown * 1000);
        barePeak.push_back(bp);
        readyPeak.push_back(rp);
    }
    state.counters["bare_mapped_ms"] = median(bare);
    state.counters["ready_ms"] = median(ready);
    state.counters["window_mapped_ms"] = median(windowMapped); // the station's, barcode or not
    state.counters["x_bare"] = median(ready) / median(bare);
    state.counters["bare_peak_MiB"] = median(barePeak);
    state.counters["ready_peak_MiB"] = median(readyPeak);
}

} // namespace

BENCHMARK(BM_ReadyAsSeen)
    ->ArgNames({"printer", "hung", "cpus"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);
BENCHMARK(BM_FirstInstallAsSeen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateAsSeen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
