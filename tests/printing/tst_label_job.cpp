// The label job against a real CUPS scheduler (started by scripts/services/cups): a
// cups-pdf queue whose PDFs are read back, and a raw queue on a socket listener.
#include "platform/cups/cups_connection.h"
#include "platform/cups/cups_paper.h"
#include "platform/cups/cups_print_service.h"
#include "platform/cups/cups_printers.h"
#include "printing/label_job.h"
#include "printing/label_printer.h"
#include "settings/settings_store.h"
#include "station/station_choices.h"
#include "support/label_example.h"
#include "support/print_check.h"

#include <QApplication>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace
{

const QString kPdfQueue = QStringLiteral("VelmoraPDF");
const QString kRawQueue = QStringLiteral("VelmoraRaw");

QString pdfFolder()
{
    return qEnvironmentVariable("VELMORA_PDF_DIR", QStringLiteral("/tmp/velmora-cups/pdf"));
}

QString rawFolder()
{
    return qEnvironmentVariable("VELMORA_RAW_DIR", QStringLiteral("/tmp/velmora-cups/raw"));
}

bool schedulerRunning()
{
    return PrintCheck::run(QStringLiteral("lpstat"), {QStringLiteral("-r")})
               .contains(QStringLiteral("is running")) &&
           !QPrinterInfo::printerInfo(kPdfQueue).isNull();
}

// A job held in the queue, as one waiting for an offline printer would be.
int holdJob(const QString &queue)
{
    const QString out = PrintCheck::run(QStringLiteral("lp"),
                                        {QStringLiteral("-d"), queue, QStringLiteral("-H"),
                                         QStringLiteral("hold"), QStringLiteral("/etc/hostname")});
    return out.section(QLatin1Char('-'), -1).section(QLatin1Char(' '), 0, 0).toInt();
}

bool jobExists(const QString &queue, int id)
{
    return PrintCheck::run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue})
        .contains(QStringLiteral("%1-%2 ").arg(queue).arg(id));
}

// A healthy queue here takes a label in well under a second; a printer that has not
// taken it in four has stopped answering.
constexpr int kTestSendLimitMs = 4000;

struct Job {
    QTemporaryDir config;
    SettingsStore settings{QStringLiteral("Velmora Vovarid"), config.path()};
    CupsPrintService service{CupsConnection::kDefaultTimeout, kTestSendLimitMs};
    LabelJob job{service};

    explicit Job(const QString &device = kPdfQueue)
    {
        if (!device.isEmpty())
            settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Prnn0"), device);
        // The raw queue's device keeps the PDF pages for the test to read.
        if (device == kRawQueue)
            settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Dil0"),
                                  QStringLiteral("PDF"));
    }

    LabelJob::Outcome print(const Label::Inputs &inputs, int slot, int barcodeSize)
    {
        return job.print(StationChoices(settings).labelRequest(inputs, slot, barcodeSize)).outcome;
    }
};

// The box of the text line that begins with `start` on a PDF page (pdftotext
// -bbox-layout), in points; null when there is none.
QRectF lineBox(const QString &pdf, const QString &start)
{
    const QString html = PrintCheck::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
    const QStringList lines = html.split(QStringLiteral("<line "));
    for (const QString &line : lines) {
        if (!line.section(QStringLiteral("</word>"), 0, 0).contains(QStringLiteral(">") + start))
            continue;
        auto attr = [&line](const char *name) {
            return line.section(QStringLiteral("%1=\"").arg(QString::fromLatin1(name)), 1)
                .section(QLatin1Char('"'), 0, 0)
                .toDouble();
        };
        return QRectF(QPointF(attr("xMin"), attr("yMin")), QPointF(attr("xMax"), attr("yMax")));
    }
    return {};
}

QSizeF pageSizePoints(const QString &pdf)
{
    const QString info = PrintCheck::run(QStringLiteral("pdfinfo"), {pdf});
    const QString line =
        info.section(QStringLiteral("Page size:"), 1).section(QLatin1Char('\n'), 0, 0);
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    return parts.size() >= 3 ? QSizeF(parts[0].toDouble(), parts[2].toDouble()) : QSizeF();
}

constexpr double kPointsPerMm = 72 / 25.4;

// The raw queue as scripts/services/cups adds it.
QString rawQueueAdded()
{
    const QString port = qEnvironmentVariable("VELMORA_RAW_PORT", QStringLiteral("9109"));
    return QStringLiteral("lpadmin -p %1 -E -v socket://127.0.0.1:%2 && cupsenable %1 && "
                          "cupsaccept %1")
        .arg(kRawQueue, port);
}

QString rawDevice(const char *upOrDown)
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/scripts/services/cups device-%1")
        .arg(QLatin1String(upOrDown));
}

// The scheduler that scripts/services/cups started, stopped and started again (its queues
// kept), waiting until it answers.
QString schedulerRestarted()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/scripts/services/cups restart-scheduler");
}

} // namespace

class TstLabelJob : public QObject
{
    Q_OBJECT
  private slots:
    void init()
    {
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            return;
        if (!schedulerRunning())
            QSKIP("no CUPS scheduler with the test queues: run scripts/services/cups start");
        PrintCheck::run(QStringLiteral("cancel"), {QStringLiteral("-a"), kPdfQueue, kRawQueue});
        PrintCheck::run(QStringLiteral("cupsenable"), {kPdfQueue, kRawQueue});
    }

    // The example label on the PDF printer, for each barcode size, read back from the PDF
    // rasterised at the queue's resolution; then once more with the queue at 600 dpi.
    // clang-format off
    void exampleLabelScans_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("dpi");
        QTest::newRow("Küçük 300") << 0 << 300;
        QTest::newRow("Orta 300") << 1 << 300;
        QTest::newRow("Büyük 300") << 2 << 300;
        QTest::newRow("Küçük 600") << 0 << 600;
    }
    // clang-format on
    void exampleLabelScans()
    {
        QFETCH(int, size);
        QFETCH(int, dpi);
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with the scheduler");
        PrintCheck::run(QStringLiteral("lpadmin"),
                        {QStringLiteral("-p"), kPdfQueue, QStringLiteral("-o"),
                         QStringLiteral("printer-resolution-default=%1dpi").arg(dpi)});
        QCOMPARE(CupsPrintService().open()->resolution(kPdfQueue), dpi);
        Job j;
        const QStringList before =
            QDir(pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        const LabelJob::Outcome outcome = j.print(exampleLabel(), 0, size);
        PrintCheck::run(QStringLiteral("lpadmin"),
                        {QStringLiteral("-p"), kPdfQueue, QStringLiteral("-o"),
                         QStringLiteral("printer-resolution-default=300dpi")});
        QCOMPARE(outcome, LabelJob::Outcome::Printed);
        const QStringList pdfs = PrintCheck::newFiles(pdfFolder(), QStringLiteral("*.pdf"), before);
        QCOMPARE(pdfs.size(), 1);

        QTemporaryDir dir;
        const QString png =
            PrintCheck::rasterise(pdfs[0], dpi, dir.filePath(QStringLiteral("page")));
        QCOMPARE(PrintCheck::decode(png), QStringList{QStringLiteral("869000100025000125002")});
    }

    void nothingPrintedWithoutTheSlotsPrinter()
    {
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with the scheduler");
        const int held = holdJob(kPdfQueue);
        QVERIFY(held > 0);
        Job noDevice{QString()};
        QCOMPARE(noDevice.print(exampleLabel(), 0, 0), LabelJob::Outcome::NoPrinter);
        Job wrongCase{QStringLiteral("velmorapdf")};
        QCOMPARE(wrongCase.print(exampleLabel(), 0, 0), LabelJob::Outcome::NoPrinter);
        QVERIFY(jobExists(kPdfQueue, held)); // the queue was not touched
    }

    // From the purge on, a failure throws the page away; the purge has happened.
    void failuresDiscardThePage()
    {
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with the scheduler");
        QTemporaryDir dir;
        const QStringList before =
            QDir(pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);

        int held = holdJob(kPdfQueue);
        Job big;
        Label::Inputs tooMuch = exampleLabel();
        tooMuch.quantity = QStringLiteral("10000");
        QCOMPARE(big.print(tooMuch, 0, 0), LabelJob::Outcome::Discarded);
        QVERIFY(!jobExists(kPdfQueue, held));

        held = holdJob(kPdfQueue);
        Job badLogo;
        const QString notAPicture = dir.filePath(QStringLiteral("logo.bmp"));
        QFile f(notAPicture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        badLogo.settings.WriteSetting(SettingKeys::LogoPath, notAPicture);
        QCOMPARE(badLogo.print(exampleLabel(), 0, 0), LabelJob::Outcome::Discarded);
        QVERIFY(!jobExists(kPdfQueue, held));

        Job noRecord;
        Label::Inputs none = exampleLabel();
        none.hasRecord = false;
        QCOMPARE(noRecord.print(none, 0, 0), LabelJob::Outcome::Discarded);

        QCOMPARE(PrintCheck::newFiles(pdfFolder(), QStringLiteral("*.pdf"), before, 2000),
                 QStringList());
    }

    // A missing logo file is no failure: the label starts at the top. A real logo pushes
    // the text down by its height.
    void logo()
    {
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with the scheduler");
        QTemporaryDir dir;
        auto firstTextTop = [&](const QString &logoPath) -> std::optional<double> {
            Job j;
            j.settings.WriteSetting(SettingKeys::LogoPath, logoPath);
            const QStringList before =
                QDir(pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
            if (j.print(exampleLabel(), 0, 0) != LabelJob::Outcome::Printed)
                return std::nullopt;
            const QStringList pdfs =
                PrintCheck::newFiles(pdfFolder(), QStringLiteral("*.pdf"), before);
            if (pdfs.isEmpty())
                return std::nullopt;
            const QString bbox =
                PrintCheck::run(QStringLiteral("pdftotext"),
                                {QStringLiteral("-bbox"), pdfs[0], QStringLiteral("-")});
            const qsizetype at = bbox.indexOf(QStringLiteral("yMin=\""));
            if (at < 0)
                return std::nullopt;
            return bbox.mid(at + 6).section(QLatin1Char('"'), 0, 0).toDouble();
        };
        const std::optional<double> withoutLogo =
            firstTextTop(dir.filePath(QStringLiteral("yok.png")));
        QVERIFY(withoutLogo);
        QImage picture(192, 96, QImage::Format_RGB32); // 2 x 1 inch at 96 dpi
        picture.fill(Qt::black);
        picture.setDotsPerMeterX(qRound(96 / 0.0254));
        picture.setDotsPerMeterY(qRound(96 / 0.0254));
        const QString logoPath = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(picture.save(logoPath));
        const std::optional<double> withLogo = firstTextTop(logoPath);
        QVERIFY(withLogo);
        QVERIFY2(qAbs(*withLogo - *withoutLogo - 72) < 3,
                 qPrintable(QStringLiteral("%1 %2").arg(*withoutLogo).arg(*withLogo)));
    }

    // Jobs waiting in a disabled printer's queue are gone after the next press.
    // The label comes out on the paper the destination has, not on Qt's A4: the page is
    // that paper, the lines are centred on it, and the barcode scans.
    // clang-format off
    void labelOnTheDestinationsPaper_data()
    {
        QTest::addColumn<QString>("media");
        QTest::addColumn<QSizeF>("millimetres");
        QTest::newRow("80 x 40") << "Custom.80x40mm" << QSizeF(80, 40);
        QTest::newRow("100 x 50") << "Custom.100x50mm" << QSizeF(100, 50);
    }
    // clang-format on
    void labelOnTheDestinationsPaper()
    {
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with the scheduler");
        QFETCH(QString, media);
        QFETCH(QSizeF, millimetres);
        PrintCheck::LpoptionsRestorer restore;
        QString error;
        for (const QString &queue : {kRawQueue, kPdfQueue})
            QVERIFY2(CupsPaper::setDefaultPaper(queue, media, false, &error), qPrintable(error));
        QCOMPARE(CupsPaper::defaultPaper(kRawQueue)->millimetres, millimetres);

        // As sent to a label printer: the document itself.
        const QStringList rawBefore =
            QDir(rawFolder()).entryList({QStringLiteral("*.bin")}, QDir::Files);
        Job raw(kRawQueue);
        QCOMPARE(raw.print(exampleLabel(), 0, 0), LabelJob::Outcome::Printed);
        const QStringList sent =
            PrintCheck::newFiles(rawFolder(), QStringLiteral("*.bin"), rawBefore);
        QCOMPARE(sent.size(), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
        QVERIFY(QFile::copy(sent[0], pdf));
        const QSizeF page = pageSizePoints(pdf);
        QVERIFY2(qAbs(page.width() - millimetres.width() * kPointsPerMm) < 1 &&
                     qAbs(page.height() - millimetres.height() * kPointsPerMm) < 1,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(page.width()).arg(page.height())));
        const QRectF ss = lineBox(pdf, QStringLiteral("SS="));
        QVERIFY2(!ss.isNull(), "no SS= line on the label");
        QVERIFY2(qAbs(ss.center().x() - page.width() / 2) < kPointsPerMm,
                 qPrintable(QStringLiteral("SS= centred at %1 pt of %2")
                                .arg(ss.center().x())
                                .arg(page.width())));
        QCOMPARE(PrintCheck::decode(
                     PrintCheck::rasterise(pdf, 203, dir.filePath(QStringLiteral("label")))),
                 QStringList{QStringLiteral("869000100025000125002")});

        // Through cups-pdf: the printed page has the same size.
        const QStringList pdfBefore =
            QDir(pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        Job printed(kPdfQueue);
        QCOMPARE(printed.print(exampleLabel(), 0, 0), LabelJob::Outcome::Printed);
        const QStringList out =
            PrintCheck::newFiles(pdfFolder(), QStringLiteral("*.pdf"), pdfBefore);
        QCOMPARE(out.size(), 1);
        const QSizeF printedPage = pageSizePoints(out[0]);
        QVERIFY2(
            qAbs(printedPage.width() - millimetres.width() * kPointsPerMm) < 1.5 &&
                qAbs(printedPage.height() - millimetres.height() * kPointsPerMm) < 1.5,
            qPrintable(
                QStringLiteral("%1 x %2 pt").arg(printedPage.width()).arg(printedPage.height())));
    }

    void heldJobsPurged()
    {
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with the scheduler");
        PrintCheck::run(QStringLiteral("cupsdisable"), {kRawQueue});
        const int first = holdJob(kRawQueue);
        const int second = holdJob(kRawQueue);
        QVERIFY(jobExists(kRawQueue, first) && jobExists(kRawQueue, second));
        Job j{kRawQueue};
        j.print(exampleLabel(), 0, 0);
        QVERIFY(!jobExists(kRawQueue, first));
        QVERIFY(!jobExists(kRawQueue, second));
        PrintCheck::run(QStringLiteral("cancel"), {QStringLiteral("-a"), kRawQueue});
        PrintCheck::run(QStringLiteral("cupsenable"), {kRawQueue});
    }

    // A label printer on a raw queue gets the page's bytes, with the bars on whole dots of
    // the 203 dpi that a queue without a resolution is taken to have; the page is the
    // label's own size also where the scheduler names a paper for the queue that nobody
    // chose in an options file (a queue's media-default, as some set-up tools write it).
    void rawLabelPrinter_data()
    {
        QTest::addColumn<QString>("queueDefault");
        QTest::newRow("queue names no paper") << QString();
        QTest::newRow("queue's own default paper") << QStringLiteral("Custom.20x12mm");
    }
    void rawLabelPrinter()
    {
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with the scheduler");
        QFETCH(QString, queueDefault);
        const QStringList before =
            QDir(rawFolder()).entryList({QStringLiteral("*.bin")}, QDir::Files);
        if (!queueDefault.isEmpty())
            PrintCheck::run(QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), kRawQueue, QStringLiteral("-o"),
                             QStringLiteral("media-default=") + queueDefault});
        Job j{kRawQueue};
        const LabelJob::Outcome outcome = j.print(exampleLabel(), 0, 0);
        if (!queueDefault.isEmpty())
            PrintCheck::run(QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), kRawQueue, QStringLiteral("-R"),
                             QStringLiteral("media-default")});
        QCOMPARE(outcome, LabelJob::Outcome::Printed);
        const QStringList jobs = PrintCheck::newFiles(rawFolder(), QStringLiteral("*.bin"), before);
        QCOMPARE(jobs.size(), 1);
        QFile bytes(jobs[0]);
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        QVERIFY(bytes.read(4) == "%PDF");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("raw.pdf"));
        QVERIFY(QFile::copy(jobs[0], pdf));
        const QString png = PrintCheck::rasterise(pdf, 203, dir.filePath(QStringLiteral("raw")));
        QCOMPARE(PrintCheck::decode(png), QStringList{QStringLiteral("869000100025000125002")});
        // The queue names no paper: the page is the label's own size, not an office sheet.
        const QSizeF page = pageSizePoints(pdf);
        QVERIFY2(page.width() > 40 * kPointsPerMm && page.width() < 80 * kPointsPerMm &&
                     page.height() > 15 * kPointsPerMm && page.height() < 50 * kPointsPerMm,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(page.width()).arg(page.height())));

        // The document as the station sent it carries its text: the three lines, in order
        // from the top. (cups-pdf's Ghostscript pass turns the fonts into Type 3 glyphs
        // without usable text, so the text is read here.)
        const QString text = PrintCheck::text(pdf);
        const qsizetype ss = text.indexOf(QStringLiteral("SS=Çağrı Demir"));
        const qsizetype quantity = text.indexOf(QStringLiteral("2,5 Mt"));
        const qsizetype item = text.indexOf(QStringLiteral("ŞİFON EŞARP"));
        QVERIFY2(ss >= 0 && quantity > ss && item > quantity, qPrintable(text));
    }

    // The label printer's queue as it comes and goes during a day: while it is stopped,
    // rejecting or deleted nothing is sent (the operator is told); once it is back the
    // next label comes out, once. The scheduler restarted between two labels is no fault.
    // clang-format off
    void printerComesAndGoes_data()
    {
        QTest::addColumn<QStringList>("fault"); // a command, then the one that mends it
        QTest::addColumn<int>("outcome");
        QTest::newRow("disabled") << QStringList{"cupsdisable " + kRawQueue, "cupsenable " + kRawQueue} << int(LabelJob::Outcome::Stopped);
        QTest::newRow("rejecting") << QStringList{"cupsreject " + kRawQueue, "cupsaccept " + kRawQueue} << int(LabelJob::Outcome::Rejecting);
        QTest::newRow("deleted, re-added") << QStringList{"lpadmin -x " + kRawQueue, rawQueueAdded()} << int(LabelJob::Outcome::NoPrinter);
        QTest::newRow("device not answering") << QStringList{rawDevice("down"), rawDevice("up")} << int(LabelJob::Outcome::Unsent);
        QTest::newRow("scheduler restarted") << QStringList{schedulerRestarted(), "true"} << int(LabelJob::Outcome::Printed);
    }
    // clang-format on
    void printerComesAndGoes()
    {
        QFETCH(QStringList, fault);
        QFETCH(int, outcome);
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with the scheduler");
        const QStringList before =
            QDir(rawFolder()).entryList({QStringLiteral("*.bin")}, QDir::Files);
        Job j{kRawQueue};
        const int shell = QProcess::execute(QStringLiteral("/bin/sh"), {"-c", fault[0]});
        const LabelJob::Outcome during = j.print(exampleLabel(), 0, 0);
        const int mended = QProcess::execute(QStringLiteral("/bin/sh"), {"-c", fault[1]});
        QVERIFY(shell == 0 && mended == 0);
        QVERIFY(schedulerRunning());
        QCOMPARE(int(during), outcome);
        if (during != LabelJob::Outcome::Printed)
            QCOMPARE(PrintCheck::newFiles(rawFolder(), QStringLiteral("*.bin"), before, 3000),
                     QStringList());
        QCOMPARE(j.print(exampleLabel(), 0, 0), LabelJob::Outcome::Printed);
        QTest::qWait(6000); // a label kept back would come out now (the device is retried)
        const int expected = during == LabelJob::Outcome::Printed ? 2 : 1;
        QCOMPARE(PrintCheck::newFiles(rawFolder(), QStringLiteral("*.bin"), before).size(),
                 expected);
    }

    // An operator faster than the printer: labels asked for in a row all come out, once
    // each, in the order asked (the purge before each label finds none of them waiting).
    void labelsFasterThanThePrinter()
    {
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with the scheduler");
        const QStringList before =
            QDir(rawFolder()).entryList({QStringLiteral("*.bin")}, QDir::Files);
        Job j{kRawQueue};
        LabelPrinter printer(j.service);
        QSignalSpy printed(&printer, &LabelPrinter::printed);
        constexpr int kLabels = 6;
        for (int i = 1; i <= kLabels; ++i) {
            Label::Inputs inputs = exampleLabel();
            inputs.quantity = QString::number(i);
            printer.print(StationChoices(j.settings).labelRequest(inputs, 0, 0));
        }
        QTRY_COMPARE_WITH_TIMEOUT(printed.size(), kLabels, 30000);
        for (const QList<QVariant> &report : printed)
            QCOMPARE(report.at(1).value<LabelJob::Result>().outcome, LabelJob::Outcome::Printed);
        QTest::qWait(1000);
        QStringList jobs = PrintCheck::newFiles(rawFolder(), QStringLiteral("*.bin"), before);
        QCOMPARE(jobs.size(), kLabels);
        // The listener numbers the jobs as they arrive: job-<time>-<n>.bin.
        std::sort(jobs.begin(), jobs.end(), [](const QString &a, const QString &b) {
            return QFileInfo(a).completeBaseName().section(QLatin1Char('-'), -1).toInt() <
                   QFileInfo(b).completeBaseName().section(QLatin1Char('-'), -1).toInt();
        });
        QStringList quantities;
        for (const QString &job : jobs) {
            QTemporaryDir dir;
            const QString pdf = dir.filePath(QStringLiteral("raw.pdf"));
            QVERIFY(QFile::copy(job, pdf));
            quantities << PrintCheck::text(pdf)
                              .section(QStringLiteral(" Mt"), 0, 0)
                              .section(QLatin1Char('\n'), -1)
                              .trimmed();
        }
        QCOMPARE(quantities, (QStringList{"1", "2", "3", "4", "5", "6"}));
    }

    // A label printer of 300 dots per inch: the bars on its whole dots, read back from
    // what the queue received.
    void rawLabelPrinterAt300Dpi()
    {
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with the scheduler");
        PrintCheck::run(QStringLiteral("lpadmin"),
                        {QStringLiteral("-p"), kRawQueue, QStringLiteral("-o"),
                         QStringLiteral("printer-resolution-default=300dpi")});
        const QStringList before =
            QDir(rawFolder()).entryList({QStringLiteral("*.bin")}, QDir::Files);
        Job j{kRawQueue};
        const int dpi = CupsPrintService().open()->resolution(kRawQueue);
        const LabelJob::Outcome outcome = j.print(exampleLabel(), 0, 0);
        PrintCheck::run(QStringLiteral("lpadmin"),
                        {QStringLiteral("-p"), kRawQueue, QStringLiteral("-R"),
                         QStringLiteral("printer-resolution-default")});
        QCOMPARE(dpi, 300);
        QCOMPARE(outcome, LabelJob::Outcome::Printed);
        const QStringList jobs = PrintCheck::newFiles(rawFolder(), QStringLiteral("*.bin"), before);
        QCOMPARE(jobs.size(), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("raw.pdf"));
        QVERIFY(QFile::copy(jobs[0], pdf));
        QCOMPARE(PrintCheck::decode(
                     PrintCheck::rasterise(pdf, 300, dir.filePath(QStringLiteral("raw")))),
                 QStringList{QStringLiteral("869000100025000125002")});
    }

    // With no scheduler to talk to (run with CUPS_SERVER pointing nowhere): no printer
    // listed, the label said to be unprinted, and never a quiet print into a file.
    void schedulerDown()
    {
        if (!qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with CUPS_SERVER pointing nowhere");
        QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        Job j;
        QCOMPARE(CupsPrinters().deviceNames(), QStringList());
        QCOMPARE(j.print(exampleLabel(), 0, 0), LabelJob::Outcome::NoAnswer);
        QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }

    // A scheduler that takes connections and never answers (stopped): the label is
    // reported unprinted while it still sleeps, the labels asked for behind it too, and
    // none of them comes out when it wakes up. The next label prints.
    void hungScheduler()
    {
        if (qEnvironmentVariableIsSet("VELMORA_NO_CUPS"))
            QSKIP("runs with the scheduler");
        const QStringList before =
            QDir(pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        Job j;
        LabelPrinter printer(j.service);
        QSignalSpy printed(&printer, &LabelPrinter::printed);
        {
            PrintCheck::StoppedScheduler stopped;
            if (!stopped.ok())
                QSKIP("the scheduler of scripts/services/cups cannot be stopped by this user");
            for (int i = 0; i < 3; ++i)
                printer.print(StationChoices(j.settings).labelRequest(exampleLabel(), 0, 0));
            QTRY_COMPARE_WITH_TIMEOUT(printed.size(), 3, 30000);
        }
        for (const QList<QVariant> &report : printed)
            QCOMPARE(report.at(1).value<LabelJob::Result>().outcome, LabelJob::Outcome::NoAnswer);
        QCOMPARE(PrintCheck::newFiles(pdfFolder(), QStringLiteral("*.pdf"), before, 5000),
                 QStringList());

        printer.print(StationChoices(j.settings).labelRequest(exampleLabel(), 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(printed.size(), 4, 30000);
        QCOMPARE(printed.last().at(1).value<LabelJob::Result>().outcome,
                 LabelJob::Outcome::Printed);
        QCOMPARE(PrintCheck::newFiles(pdfFolder(), QStringLiteral("*.pdf"), before).size(), 1);
    }
};

QTEST_MAIN(TstLabelJob)
#include "tst_label_job.moc"
