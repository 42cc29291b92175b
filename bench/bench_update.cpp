// The whole catalogue update at 200,000 items as the operator waits for it — from the
// touch to the item list read anew: download of big.zip from the local FTP server
// (scripts/services/ftp start), unpacking and renewal of both catalogue files (during
// the two-second pause that shows the log), the list's reload — phase by phase, next to
// a bare libmdb scan of the same tables in the same run (x_bare_scan).
#include "bare_scan.h"
#include "catalogue/local_catalogue.h"
#include "platform/jet_reader/helper_process_reader.h"
#include "platform/transfer/ftp_transfer.h"
#include "sale/sale_line.h"
#include "support/ftp_account.h"
#include "update/update_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <vector>

namespace
{

const QString kShared = QStringLiteral(VELMORA_SHARED_FIXTURES);
const QString kSmall = QStringLiteral(VELMORA_TEST_DATA "/small");
// The sum, 203,011, is only the numerator of the rows/s counters. Nothing here counts the rows, so
// a change to the big fixture has to be carried over by hand.
constexpr double kBigRows = 200000 + 5 + 6 + 3000;

// The default applies only when the variable is unset; one set to an empty string gives an empty
// root.
QString ftpRoot()
{
    return qEnvironmentVariable("VELMORA_FTP_ROOT", QStringLiteral("/tmp/velmora-ftp/root"));
}

// Linux gives ru_maxrss in KiB, so 204800 becomes 200 MiB. It is a high-water mark over the
// process's life; for RUSAGE_CHILDREN it is the largest child already waited for, not a sum.
double peakMiB(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_WholeUpdate(benchmark::State &state)
{
    const QString zip = kShared + QStringLiteral("/big/big.zip");
    const QString served = ftpRoot() + QStringLiteral("/VeriAlVer/big.zip");
    if (!QFile::exists(zip)) {
        state.SkipWithError("../shared/fixtures/big is absent");
        return;
    }
    // A copy already served is kept as it is. QFile::copy creates no folders, so it fails when
    // VeriAlVer is absent.
    if (!QFile::exists(served) && !QFile::copy(zip, served)) {
        state.SkipWithError("no FTP root to serve big.zip from: run scripts/services/ftp start");
        return;
    }
    QTemporaryDir folder, work, config;
    HelperProcessJetReader reader(QStringLiteral(VELMORA_JET_READER));
    QString message;
    // The first iteration starts from the small catalogue; the later ones start from what the run
    // before left in the same folder.
    for (LocalCatalogue::File file : {LocalCatalogue::File::Stock, LocalCatalogue::File::Accounts})
        if (!LocalCatalogue::importFile(file, kSmall + QLatin1Char('/') + reader.fileName(file),
                                        LocalCatalogue(folder.path()).localPath(file), reader,
                                        &message)) {
            state.SkipWithError(qPrintable(message));
            return;
        }
    const QString ini = config.filePath(QStringLiteral("ftp.ini"));
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(FtpFixture::ftpIni().toUtf8());
    // Closing flushes the buffered text to disk before the run needs the file.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    FtpTransfer transfer;
    UpdateRun run(reader, transfer, {folder.path(), work.path(), ini});
    UpdateRun::Timings sum{0, 0, 0, 0, 0};
    double reload = 0, bare = 0, wait = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QStringList problems;
        // The loop is the connection's context object, so the connection ends with the iteration.
        // Otherwise handlers would pile up on the run and write to a destroyed list.
        QObject::connect(&run, &UpdateRun::finished, &loop, [&](bool, const QStringList &p) {
            problems = p;
            loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        run.start(QStringLiteral("big"));
        // The finished signal must arrive once exec() is running: quit() on a loop not yet started
        // does nothing, and the wait would never end.
        loop.exec();
        // What the station does at the end: the item list read anew from the new file.
        const qint64 reloadStart = clock.elapsed();
        const SaleLine::ListedItems items = SaleLine::readItems(
            LocalCatalogue(folder.path()).localPath(LocalCatalogue::File::Stock));
        wait += clock.elapsed();
        // With the reload starting at 9000 ms and ending at 9400, wait grows by 9400 and reload by
        // 400.
        reload += clock.elapsed() - reloadStart;
        if (!problems.isEmpty() || !items.ok) {
            state.SkipWithError(qPrintable(problems.join(QLatin1Char(' ')) + items.error));
            return;
        }
        const UpdateRun::Timings &t = run.timings();
        sum.download += t.download;
        sum.unpack += t.unpack;
        sum.read += t.read;
        sum.copy += t.copy;
        sum.total += t.total;
        // Google Benchmark expects seconds here: 9400 ms is passed as 9.4.
        state.SetIterationTime(clock.elapsed() / 1000.0);

        // The manual time is already set, so the pause only keeps the comparison scan out of the
        // measured CPU time.
        state.PauseTiming();
        QElapsedTimer scan;
        scan.start();
        bareLibmdbScan(kShared + QStringLiteral("/big/Stok.Mdb"));
        bareLibmdbScan(kShared + QStringLiteral("/big/Cari.Mdb"));
        bare += scan.elapsed();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["download_ms"] = sum.download / n;
    state.counters["unpack_ms"] = sum.unpack / n;
    state.counters["read_ms"] = sum.read / n;
    state.counters["copy_ms"] = sum.copy / n;
    state.counters["end_told_ms"] = sum.total / n;
    state.counters["reload_ms"] = reload / n;
    state.counters["operator_wait_ms"] = wait / n;
    state.counters["bare_scan_ms"] = bare / n;
    // Both are sums over the same iterations, so the count cancels out: 30000 ms against 6000
    // gives 5.
    state.counters["x_bare_scan"] = wait / bare;
    // The rate divides by the manual time: 3 iterations in 30 s give 609,033 / 30, about 20,301
    // rows/s.
    state.counters["rows/s"] =
        benchmark::Counter(kBigRows * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["self_peak_MiB"] = peakMiB(RUSAGE_SELF);
    state.counters["reader_peak_MiB"] = peakMiB(RUSAGE_CHILDREN);
}

void BM_BareLibmdbScan(benchmark::State &state)
{
    const QStringList files = {kShared + QStringLiteral("/big/Stok.Mdb"),
                               kShared + QStringLiteral("/big/Cari.Mdb")};
    if (!QFile::exists(files[0])) {
        state.SkipWithError("../shared/fixtures/big is absent");
        return;
    }
    for (auto _ : state)
        for (const QString &file : files)
            bareLibmdbScan(file);
    state.counters["rows/s"] =
        benchmark::Counter(kBigRows * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

// Manual time makes SetIterationTime the reported figure; CPU time would leave out the waiting on
// the server and on other processes.
BENCHMARK(BM_WholeUpdate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
// Wall-clock time here keeps rows/s comparable with the update's.
BENCHMARK(BM_BareLibmdbScan)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

int main(int argc, char **argv)
{
    // QEventLoop needs an application object, so this comes before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
