// The labels' journal as the counter and the owner meet it: a label's entry (written before
// it is sent, its job and its end after), the run's first label and the upkeep with a
// year's journal beside an empty one, the day's page with 10,000 labels, and the owner's
// report over 10 counters × 30 days and over a chain's year (20 counters × 365 days, beside
// a short Python script over the same files); each beside the plain work under it.
#include "app/label_history_dialog.h"
#include "journal/day_report.h"
#include "journal/journal_csv.h"
#include "journal/journal_record.h"
#include "journal/label_journal.h"
#include "widgets/design_scale.h"
#include "widgets_benchmark_main.h"

#include "catalogue/database.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

JournalEntry sale(const QDateTime &at, int i)
{
    JournalEntry e;
    e.time = at;
    e.station = QStringLiteral("Kasa 1");
    e.salesperson = QStringList{QStringLiteral("AYŞE"), QStringLiteral("CEM"),
                                QStringLiteral("ÇAĞLA"), QStringLiteral("ZEYNEP")}[i % 4];
    e.salespersonIndex = i % 4;
    e.itemCode = QStringLiteral("8690001%1").arg(i % 1000, 6, 10, QLatin1Char('0'));
    e.itemName = QStringLiteral("ŞİFON EŞARP %1").arg(i % 500);
    e.quantity = QStringLiteral("2,5");
    e.price = QStringLiteral("12,5");
    e.amountCents = 3125;
    e.code = e.itemCode + QStringLiteral("00025000125002");
    e.printer = QStringLiteral("VelmoraRaw");
    e.language = QStringLiteral("PDF");
    e.job = i + 1;
    e.end = i % 50 ? LabelEnd::Printed : LabelEnd::NotTaken;
    return e;
}

// A journal with `count` labels today, from 09:00 on.
void fillToday(const QString &folder, int count)
{
    QString error;
    auto journal = LabelJournal::open(folder, LabelJournal::Mode::Write, &error);
    const QDateTime nine(QDate::currentDate(), QTime(9, 0));
    for (int i = 0; i < count; ++i)
        journal->add(sale(nine.addSecs(i * 3), i), &error);
}

// A journal of `labels` labels over the year to today, as a counter's year leaves it, made
// in one transaction; it says nothing of where it was made, so that a copy of it is taken
// as its folder's own.
void fillYear(const QString &folder, int labels)
{
    QString error;
    LabelJournal::open(folder, LabelJournal::Mode::Write, &error).reset();
    auto db = Database::open(LabelJournal::path(folder), &error);
    db->exec(QStringLiteral("BEGIN"));
    db->exec(QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                 "INSERT INTO Labels (time, day, station, salesperson, salespersonIndex, "
                 "itemCode, itemName, quantity, price, amountCents, code, slot, printer, "
                 "language, job, outcome, detail, copies) SELECT date('now', 'localtime', '-' "
                 "|| (i % 365) || ' days') || 'T09:00:00.000', date('now', 'localtime', '-' || "
                 "(i % 365) || ' days'), 'Kasa 1', 'AYŞE', 0, '8690001' || (i % 1000), 'ŞİFON "
                 "EŞARP ' || (i % 500), '2,5', '12,5', 3125, '869000100025000125000', 0, "
                 "'VelmoraRaw', 'PDF', i, 'basildi', 'kuyrukta: completed', 0 FROM n"),
             {labels - 1});
    db->exec(QStringLiteral("INSERT OR REPLACE INTO Days SELECT DISTINCT day, 1 FROM Labels"));
    db->exec(QStringLiteral("DELETE FROM Info WHERE name IN ('folder', 'machine')"));
    db->exec(QStringLiteral("COMMIT"));
}

LabelJob::Request aLabel()
{
    LabelJob::Request request;
    request.inputs.salesperson = QStringLiteral("AYŞE");
    request.inputs.quantity = QStringLiteral("2,5");
    request.inputs.price = QStringLiteral("12,5");
    request.inputs.item = QStringLiteral("ŞİFON EŞARP");
    request.inputs.barkod = QStringLiteral("8690001");
    request.device = QStringLiteral("VelmoraRaw");
    return request;
}

// What the labels' thread adds to each label: the entry before, the job, the end.
void BM_LabelEntry(benchmark::State &state)
{
    QTemporaryDir folder;
    JournalRecord record(folder.path(), QStringLiteral("Kasa 1"), 90);
    const LabelJob::Request request = aLabel();
    LabelJob::Result result;
    result.outcome = LabelJob::Outcome::Printed;
    result.jobState = QStringLiteral("completed");
    record.begin(request); // the journal opened, as at the day's first label
    for (auto _ : state) {
        const qint64 entry = record.begin(request);
        record.submitted(entry, 42, QStringLiteral("PDF"));
        record.ended(entry, request, result);
    }
}

// The run's first label, its journal readied as the station starts (not timed): with a
// year's journal (150,000 labels) beside an empty one.
void BM_FirstLabelOfTheRun(benchmark::State &state)
{
    QTemporaryDir master;
    if (state.range(0) > 0)
        fillYear(master.path(), int(state.range(0)));
    const LabelJob::Request request = aLabel();
    LabelJob::Result result;
    result.outcome = LabelJob::Outcome::Printed;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        if (state.range(0) > 0)
            QFile::copy(LabelJournal::path(master.path()), LabelJournal::path(folder.path()));
        auto record = std::make_unique<JournalRecord>(folder.path(), QStringLiteral("Kasa 1"), 90);
        record->startRun();
        state.ResumeTiming();
        const qint64 entry = record->begin(request);
        record->submitted(entry, 42, QStringLiteral("PDF"));
        record->ended(entry, request, result);
        state.PauseTiming();
        record.reset();
        state.ResumeTiming();
    }
}

// The upkeep of a year's journal kept for 90 days, every step of it: the labels past
// keeping dropped and their pages given back. Beside it, the longest step (what a label
// pressed meanwhile waits at most), the file's size before and after, and the largest log.
void BM_TidyAYear(benchmark::State &state)
{
    QTemporaryDir master;
    fillYear(master.path(), int(state.range(0)));
    const QString file = LabelJournal::path(master.path());
    double longest = 0, before = 0, after = 0, log = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        const QString copy = LabelJournal::path(folder.path());
        QFile::copy(file, copy);
        before = double(QFileInfo(copy).size());
        JournalRecord record(folder.path(), QStringLiteral("Kasa 1"), 90);
        record.startRun();
        state.ResumeTiming();
        QElapsedTimer step;
        for (step.start(); record.tidyStep(); step.start()) {
            longest = std::max(longest, step.nsecsElapsed() / 1e6);
            log = std::max(log, double(QFileInfo(copy + QStringLiteral("-wal")).size()));
            ++steps;
        }
        state.PauseTiming();
        after = double(QFileInfo(copy).size());
        state.ResumeTiming();
    }
    state.counters["longest_step_ms"] = longest;
    state.counters["steps"] = steps / double(state.iterations());
    state.counters["file_MB_before"] = before / 1e6;
    state.counters["file_MB_after"] = after / 1e6;
    state.counters["largest_log_MB"] = log / 1e6;
}

void BM_DayRead(benchmark::State &state)
{
    QTemporaryDir folder;
    fillToday(folder.path(), int(state.range(0)));
    for (auto _ : state) {
        QString error;
        auto journal = LabelJournal::open(folder.path(), LabelJournal::Mode::Read, &error);
        benchmark::DoNotOptimize(journal->between(QDate::currentDate(), QDate::currentDate()));
    }
}

// "Etiket Geçmişi" from the touch to its first paint: the day read, totalled, listed.
void BM_DayPageOpens(benchmark::State &state)
{
    QTemporaryDir folder;
    fillToday(folder.path(), int(state.range(0)));
    for (auto _ : state) {
        LabelHistoryDialog page(folder.path(), {}, DesignScale());
        page.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(page.isVisible());
    }
}

// 10 counters × 30 days of 400 labels each, as the stations leave them on the server.
QString serverFolder(QTemporaryDir &dir)
{
    const QDate last = QDate::currentDate();
    for (int counter = 0; counter < 10; ++counter) {
        const QString folder =
            dir.filePath(QStringLiteral("Etiketler/Kasa-%1_0000000%1").arg(counter));
        QDir().mkpath(folder);
        StationReport station;
        station.name = QStringLiteral("Kasa %1").arg(counter);
        station.catalogueDate = QDateTime(last, QTime(7, 0));
        QFile report(folder + QStringLiteral("/istasyon.txt"));
        report.open(QIODevice::WriteOnly);
        report.write(station.text(QStringLiteral("id"), QDateTime(last, QTime(20, 0))));
        for (int day = 0; day < 30; ++day) {
            const QDate date = last.addDays(-day);
            QVector<JournalEntry> entries;
            for (int i = 0; i < 400; ++i)
                entries << sale(QDateTime(date, QTime(9, 0)).addSecs(i * 90), i);
            QFile file(folder + QStringLiteral("/%1.csv").arg(date.toString(Qt::ISODate)));
            file.open(QIODevice::WriteOnly);
            file.write(JournalCsv::write(entries));
        }
    }
    return dir.path();
}

void BM_ReportFilesRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = serverFolder(dir);
    for (auto _ : state) {
        qint64 bytes = 0;
        QDir counters(root + QStringLiteral("/Etiketler"));
        for (const QString &counter : counters.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &name : QDir(counters.filePath(counter)).entryList(QDir::Files)) {
                QFile file(counters.filePath(counter) + QLatin1Char('/') + name);
                file.open(QIODevice::ReadOnly);
                bytes += file.readAll().size();
            }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_ReportOf30Days(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = serverFolder(dir);
    const QDate last = QDate::currentDate();
    for (auto _ : state) {
        const DayReport::Source source = DayReport::readFolder(root, last.addDays(-29), last);
        benchmark::DoNotOptimize(DayReport::html(source, last.addDays(-29), last));
    }
}

// A chain's year on the shop's server: `counters` × `days` files of 400 labels, written one
// day at a time.
QString chainFolder(QTemporaryDir &dir, int counters, int days)
{
    const QDate last = QDate::currentDate();
    for (int counter = 0; counter < counters; ++counter) {
        const QString folder = dir.filePath(QStringLiteral("Etiketler/Kasa-%1_%2")
                                                .arg(counter)
                                                .arg(counter, 8, 10, QLatin1Char('0')));
        QDir().mkpath(folder);
        for (int day = 0; day < days; ++day) {
            const QDate date = last.addDays(-day);
            QVector<JournalEntry> entries;
            for (int i = 0; i < 400; ++i) {
                entries << sale(QDateTime(date, QTime(9, 0)).addSecs(i * 90), i);
                entries.back().id = i + 1;
            }
            QFile file(folder + QStringLiteral("/%1.csv").arg(date.toString(Qt::ISODate)));
            file.open(QIODevice::WriteOnly);
            file.write(JournalCsv::write(entries));
        }
    }
    return dir.path();
}

// A program's run to its end: its seconds and its peak resident memory (MiB).
std::pair<double, double> timedRun(const QString &program, const QStringList &arguments)
{
    QElapsedTimer clock;
    clock.start();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<QByteArray> words{QFile::encodeName(program)};
        for (const QString &a : arguments)
            words.push_back(a.toUtf8());
        std::vector<char *> argv;
        for (QByteArray &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {clock.nsecsElapsed() / 1e9, usage.ru_maxrss / 1024.0};
}

// The owner's report over a chain's year, the station's own command beside a short script
// with Python's csv module over the same files (seconds and peak MiB of each).
void BM_ReportOfAChainsYear(benchmark::State &state)
{
    const int days = qEnvironmentVariableIntValue("VELMORA_BENCH_CHAIN_DAYS")
                         ? qEnvironmentVariableIntValue("VELMORA_BENCH_CHAIN_DAYS")
                         : 365;
    QTemporaryDir dir;
    const QString root = chainFolder(dir, 20, days);
    const QDate last = QDate::currentDate(), first = last.addDays(-(days - 1));
    const QString range =
        first.toString(Qt::ISODate) + QStringLiteral("..") + last.toString(Qt::ISODate);
    std::pair<double, double> station, script;
    for (auto _ : state) {
        station = timedRun(QStringLiteral(VELMORA_STATION),
                           {QStringLiteral("--gun-sonu"), root, QStringLiteral("--gun"), range,
                            QStringLiteral("--cikti"), dir.filePath(QStringLiteral("rapor.html"))});
        script = timedRun(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(VELMORA_BENCH_DIR "/scripts/report_totals.py"),
                           root + QStringLiteral("/Etiketler"), first.toString(Qt::ISODate),
                           last.toString(Qt::ISODate)});
    }
    state.counters["labels"] = 20.0 * days * 400;
    state.counters["station_s"] = station.first;
    state.counters["station_peak_MiB"] = station.second;
    state.counters["python_csv_s"] = script.first;
    state.counters["python_csv_peak_MiB"] = script.second;
}

} // namespace

BENCHMARK(BM_FirstLabelOfTheRun)
    ->Unit(benchmark::kMillisecond)
    ->Arg(0)
    ->Arg(150000)
    ->Iterations(20);
BENCHMARK(BM_TidyAYear)->Unit(benchmark::kMillisecond)->Arg(150000)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReportOfAChainsYear)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LabelEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayRead)->Unit(benchmark::kMillisecond)->Arg(10000)->UseRealTime();
BENCHMARK(BM_DayPageOpens)->Unit(benchmark::kMillisecond)->Arg(10000)->UseRealTime();
BENCHMARK(BM_ReportFilesRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReportOf30Days)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    return runWidgetsBenchmarks(argc, argv);
}
