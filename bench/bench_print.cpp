// Label printing: from the press to the label at the printer (the socket devices of
// scripts/services/cups) on each path a label takes — a raw queue, a CUPS label driver, a
// driverless queue through a printer application — each beside the same page given to
// the same queue with `lp`; and the page rendering alone at 203 dpi.
#include "journal/journal_record.h"
#include "platform/cups/cups_paper.h"
#include "platform/cups/cups_print_service.h"
#include "printing/label_check.h"
#include "printing/label_job.h"
#include "printing/label_painter.h"
#include "printing/label_raster.h"
#include "printing/languages/label_language.h"
#include "settings/settings_store.h"
#include "station/station_choices.h"
#include "support/label_example.h"
#include "widgets_benchmark_main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace
{

void BM_RenderLabel203(benchmark::State &state)
{
    const LabelPage page{exampleLabel(), *encodeCode128(*Label::data(exampleLabel())),
                         *Label::barcodeSize(0), std::nullopt, QStringLiteral("Courier New Tur")};
    QImage image(4 * 203, 3 * 203, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(203 / 0.0254));
    image.setDotsPerMeterY(qRound(203 / 0.0254));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        drawLabel(painter, page, 4 * 1440, 4 * 1440);
    }
}

// The read-back every label has before it is sent (ZBar's reading of the dots that go to
// the printer), on the pictures the press makes: a TSPL 50 x 30 mm label at 203 dpi, an
// 80 mm receipt, and a 100 x 50 mm page at 300 dpi. Beside BM_PressToLabelAtDevice of the
// same run, which includes it.
void BM_ReadBack(benchmark::State &state)
{
    struct Case {
        const char *name;
        const char *language;
        int dpi;
        QSizeF paper;
    };
    const Case cases[] = {{"TSPL 50 x 30 mm, 203 dpi", "TSPL", 203, {50, 30}},
                          {"ESC/POS 80 mm", "ESC/POS", 203, {}},
                          {"page 100 x 50 mm, 300 dpi", "ZPL", 300, {100, 50}}};
    const Case &c = cases[state.range(0)];
    state.SetLabel(c.name);
    const Label::Inputs in = exampleLabel();
    const LabelPage page{in, *encodeCode128(*Label::data(in)), *Label::barcodeSize(0), std::nullopt,
                         QStringLiteral("Courier New Tur")};
    std::optional<PaperSize> paper;
    if (!c.paper.isEmpty())
        paper = PaperSize{QStringLiteral("Custom"), c.paper, false, {}};
    const LabelRaster raster =
        rasterLabel(page, *LabelLanguages::named(QString::fromUtf8(c.language)), c.dpi, paper);
    const QImage picture = LabelCheck::pictureOf(*raster.dots);
    for (auto _ : state)
        if (!LabelCheck::readBack(picture, *Label::data(in)).isEmpty())
            state.SkipWithError("the label did not read back");
}

// The press on the raw queue until the queue has the label; with range(0) 1 the label on
// record as the labels' thread keeps it (the entry before, the job, the end after), beside
// the same press without it.
void BM_PressToAccepted(benchmark::State &state)
{
    const QString queue = QStringLiteral("VelmoraRaw");
    if (QPrinterInfo::printerInfo(queue).isNull()) {
        state.SkipWithError("no CUPS test queue: run scripts/services/cups start");
        return;
    }
    const bool onRecord = state.range(0) == 1;
    state.SetLabel(onRecord ? "on record" : "without a record");
    QTemporaryDir config;
    SettingsStore settings(QStringLiteral("Velmora Vovarid"), config.path());
    settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Prnn0"), queue);
    // The raw queue's device keeps PDF pages.
    settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Dil0"), QStringLiteral("PDF"));
    CupsPrintService service;
    LabelJob job(service);
    JournalRecord record(config.path(), QStringLiteral("Kasa 1"), 90);
    const LabelJob::Request request = StationChoices(settings).labelRequest(exampleLabel(), 0, 0);
    for (auto _ : state) {
        const qint64 entry = onRecord ? record.begin(request) : 0;
        const LabelJob::Result result =
            job.print(request, [&record, entry](int id, const QString &language) {
                if (entry)
                    record.submitted(entry, id, language);
            });
        if (entry)
            record.ended(entry, request, result);
        if (result.outcome != LabelJob::Outcome::Printed)
            state.SkipWithError("the label was not printed");
    }
}

// The paths, by the queues of scripts/services/cups and the folders their devices keep
// jobs in.
// The last two are printers the station speaks to itself, on raw queues (`language`); the
// test's raw queue keeps PDF pages.
struct Path {
    const char *queue;
    const char *folder;
    const char *language = "";
};
constexpr Path kPaths[] = {
    {"VelmoraRaw", "/tmp/velmora-cups/raw", "PDF"},
    {"VelmoraZpl203", "/tmp/velmora-cups/labels/VelmoraZpl203"},
    {"VelmoraDymo", "/tmp/velmora-cups/labels/VelmoraDymo"},
    {"VelmoraDriverless", "/tmp/velmora-cups/labels/VelmoraDriverless"},
    {"VelmoraTspl", "/tmp/velmora-cups/labels/VelmoraTspl", "TSPL"},
    {"VelmoraFis", "/tmp/velmora-cups/labels/VelmoraFis", "ESC/POS"},
};

QStringList jobsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("job-*.bin")}, QDir::Files);
}

// Waits for the device to have a job it did not have; its bytes, or nothing after 30 s.
QByteArray nextJob(const QString &folder, const QStringList &before)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        for (const QString &name : jobsIn(folder))
            if (!before.contains(name)) {
                QFile file(QDir(folder).filePath(name));
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }
        QThread::msleep(2);
    }
    return {};
}

struct Station {
    QTemporaryDir config;
    SettingsStore settings{QStringLiteral("Velmora Vovarid"), config.path()};
    CupsPrintService service;
    LabelJob job{service};
    LabelJob::Request request;

    explicit Station(const QString &queue, const char *language = "")
    {
        settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Prnn0"), queue);
        settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Dil0"),
                              QString::fromUtf8(language));
        request = StationChoices(settings).labelRequest(exampleLabel(), 0, 0);
    }
};

// A file put back as it was (or removed) when this goes.
class KeptFile
{
  public:
    explicit KeptFile(QString path) : m_path(std::move(path))
    {
        QFile file(m_path);
        m_existed = file.open(QIODevice::ReadOnly);
        if (m_existed)
            m_content = file.readAll();
    }
    ~KeptFile()
    {
        QFile file(m_path);
        if (!m_existed)
            file.remove();
        else if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(m_content);
    }
    KeptFile(const KeptFile &) = delete;
    KeptFile &operator=(const KeptFile &) = delete;

  private:
    QString m_path;
    bool m_existed = false;
    QByteArray m_content;
};

bool queueThere(benchmark::State &state, const QString &queue)
{
    if (QPrinterInfo::printerInfo(queue).isNull()) {
        state.SkipWithError("no such test queue: run scripts/services/cups start");
        return false;
    }
    return true;
}

void BM_PressToLabelAtDevice(benchmark::State &state)
{
    const Path &path = kPaths[state.range(0)];
    const QString queue = QString::fromLatin1(path.queue);
    if (!queueThere(state, queue))
        return;
    state.SetLabel(path.queue);
    Station station(queue, path.language);
    for (auto _ : state) {
        const QStringList before = jobsIn(QString::fromLatin1(path.folder));
        if (station.job.print(station.request).outcome != LabelJob::Outcome::Printed ||
            nextJob(QString::fromLatin1(path.folder), before).isEmpty())
            state.SkipWithError("the label did not reach the device");
    }
}

// A printer's own language: the station's bytes, as its device kept them, given to the
// queue with `lp -o raw`.
void lpRawToLabelAtDevice(benchmark::State &state, const Path &path)
{
    const QString queue = QString::fromLatin1(path.queue);
    const QString folder = QString::fromLatin1(path.folder);
    QTemporaryDir dir;
    const QString bytes = dir.filePath(QStringLiteral("etiket.prn"));
    {
        Station station(queue, path.language);
        const QStringList before = jobsIn(folder);
        station.job.print(station.request);
        QFile file(bytes);
        if (!file.open(QIODevice::WriteOnly) || file.write(nextJob(folder, before)) <= 0) {
            state.SkipWithError("the station's label could not be kept");
            return;
        }
    }
    const QStringList args{QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"),
                           bytes};
    for (auto _ : state) {
        const QStringList before = jobsIn(folder);
        if (QProcess::execute(QStringLiteral("lp"), args) != 0 || nextJob(folder, before).isEmpty())
            state.SkipWithError("the label did not reach the device");
    }
}

// The same page (the station's, as the raw queue's device kept it, made on the queue's
// paper) given to the queue with `lp` and that paper.
void BM_LpToLabelAtDevice(benchmark::State &state)
{
    const Path &path = kPaths[state.range(0)];
    const QString queue = QString::fromLatin1(path.queue);
    if (!queueThere(state, queue) || !queueThere(state, QStringLiteral("VelmoraRaw")))
        return;
    state.SetLabel(path.queue);
    if (qstrcmp(path.language, "PDF") != 0 && *path.language) {
        lpRawToLabelAtDevice(state, path);
        return;
    }
    const std::optional<PaperSize> paper = CupsPaper::defaultPaper(queue);
    QString error;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("etiket.pdf"));
    {
        // The options files as they were, the user's and the one root's go to from CUPS
        // 2.4.10 on.
        const KeptFile userOptions(QDir::homePath() + QStringLiteral("/.cups/lpoptions"));
        const KeptFile rootOptions(
            qEnvironmentVariable("CUPS_SERVERROOT", QStringLiteral("/etc/cups")) +
            QStringLiteral("/lpoptions"));
        if (paper)
            CupsPaper::setDefaultPaper(QStringLiteral("VelmoraRaw"),
                                       QStringLiteral("Custom.%1x%2mm")
                                           .arg(paper->millimetres.width())
                                           .arg(paper->millimetres.height()),
                                       false, &error);
        Station raw(QStringLiteral("VelmoraRaw"), "PDF");
        const QStringList before = jobsIn(QString::fromLatin1(kPaths[0].folder));
        raw.job.print(raw.request);
        QFile file(pdf);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(nextJob(QString::fromLatin1(kPaths[0].folder), before)) <= 0) {
            state.SkipWithError("the station's page could not be kept");
            return;
        }
    }
    QStringList args{QStringLiteral("-d"), queue};
    if (paper)
        args << QStringLiteral("-o") << QStringLiteral("media=") + paper->media;
    args << pdf;
    for (auto _ : state) {
        const QStringList before = jobsIn(QString::fromLatin1(path.folder));
        if (QProcess::execute(QStringLiteral("lp"), args) != 0 ||
            nextJob(QString::fromLatin1(path.folder), before).isEmpty())
            state.SkipWithError("the page did not reach the device");
    }
}

} // namespace

BENCHMARK(BM_RenderLabel203)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond)->DenseRange(0, 2);
BENCHMARK(BM_PressToAccepted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime()
    ->DenseRange(0, 1);
// Each path beside its partner: the station's press, then `lp` of the same page.
BENCHMARK(BM_PressToLabelAtDevice)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime()
    ->DenseRange(0, 5);
BENCHMARK(BM_LpToLabelAtDevice)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime()
    ->DenseRange(0, 5);

int main(int argc, char **argv)
{
    return runWidgetsBenchmarks(argc, argv);
}
