// Labels on real label-printer drivers (started by scripts/services/cups): each queue on a
// socket device that keeps the bytes. What reached the device is decoded back to the
// printer's dots, the barcode scanned and every part of the label found whole inside
// what the driver prints.
#include "platform/cups/cups_connection.h"
#include "platform/cups/cups_paper.h"
#include "platform/cups/cups_print_service.h"
#include "printing/label_job.h"
#include "settings/settings_store.h"
#include "station/station_choices.h"
#include "support/label_bytes.h"
#include "support/label_example.h"
#include "support/print_check.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>

namespace
{

using Decoder = std::function<QImage(const QByteArray &)>;

QString labelsFolder(const QString &queue)
{
    return qEnvironmentVariable("VELMORA_LABELS_DIR", QStringLiteral("/tmp/velmora-cups/labels")) +
           QLatin1Char('/') + queue;
}

// Where the test scheduler's raw queue (VelmoraRaw) keeps the jobs its device took.
QString rawFolder()
{
    return qEnvironmentVariable("VELMORA_RAW_DIR", QStringLiteral("/tmp/velmora-cups/raw"));
}

QStringList jobsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.bin")}, QDir::Files);
}

bool queueInstalled(const QString &queue)
{
    const CupsConnection connection;
    return cupsQueueNames(connection).contains(queue);
}

struct Station {
    QTemporaryDir config;
    SettingsStore settings{QStringLiteral("Velmora Vovarid"), config.path()};
    CupsPrintService service;
    LabelJob job{service};

    explicit Station(const QString &device, const QString &language = {})
    {
        settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Prnn0"), device);
        if (!language.isEmpty())
            settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Dil0"), language);
    }
    LabelJob::Outcome print()
    {
        return job.print(StationChoices(settings).labelRequest(exampleLabel(), 0, 0)).outcome;
    }
};

} // namespace

Q_DECLARE_METATYPE(Decoder)

class TstLabelPrinters : public QObject
{
    Q_OBJECT
  private slots:
    void init()
    {
        if (!PrintCheck::run(QStringLiteral("lpstat"), {QStringLiteral("-r")})
                 .contains(QStringLiteral("is running")))
            QSKIP("needs the scheduler of scripts/services/cups");
    }

    // clang-format off
    void wholeLabelOnEveryDriver_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<Decoder>("decode");
        QTest::addColumn<bool>("turned");
        const Decoder zpl = LabelBytes::zpl, epl2 = LabelBytes::epl2, dymo = LabelBytes::dymo,
                      ql = LabelBytes::brotherQl;
        QTest::newRow("Zebra ZPL 203 dpi, 4 x 2 in") << "VelmoraZpl203" << zpl << false;
        QTest::newRow("Zebra ZPL 300 dpi, 4 x 2 in") << "VelmoraZpl300" << zpl << false;
        QTest::newRow("Zebra EPL2, 4 x 2 in") << "VelmoraEpl2" << epl2 << false;
        QTest::newRow("DYMO LW 450, 30256 shipping") << "VelmoraDymo" << dymo << false;
        QTest::newRow("DYMO LW 450, 30252 address (narrow)") << "VelmoraDymoDar" << dymo << true;
        QTest::newRow("Brother QL-570, 62 x 29 mm") << "VelmoraQL570" << ql << false;
        QTest::newRow("Brother QL-570, 62 mm roll") << "VelmoraQL570Rulo" << ql << false;
        QTest::newRow("driverless, printer application, sensed label") << "VelmoraDriverless" << zpl << false;
    }
    // clang-format on
    void wholeLabelOnEveryDriver()
    {
        QFETCH(QString, queue);
        QFETCH(Decoder, decode);
        QFETCH(bool, turned);
        if (!queueInstalled(queue))
            QSKIP("the label queues of scripts/services/cups are not there");
        const QString folder = labelsFolder(queue);
        const QStringList before = jobsIn(folder);

        Station station(queue);
        QCOMPARE(station.print(), LabelJob::Outcome::Printed);
        const QStringList sent = PrintCheck::newFiles(folder, QStringLiteral("*.bin"), before);
        QCOMPARE(sent.size(), 1);
        QFile file(sent[0]);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage dots = decode(file.readAll());
        QVERIFY2(!dots.isNull(), "the bytes are not in the printer's language");

        // Kept beside the test for whoever wants to look at what the printer printed.
        QDir().mkpath(QStringLiteral("label-pictures"));
        const QString png = QStringLiteral("label-pictures/%1.png").arg(queue);
        QVERIFY(dots.save(png));
        QCOMPARE(PrintCheck::decode(png), QStringList{QStringLiteral("869000100025000125002")});

        // Nothing cut: no black at the edges of what the driver prints (its last blank
        // lines are not sent, so the bottom is the barcode's and the dot's to show), and
        // every part of the label there along its height: the salesperson, the quantity,
        // the item with the barcode over its foot, the dot.
        const QRect ink = LabelBytes::ink(dots);
        QVERIFY2(ink.left() > 0 && ink.top() > 0 && ink.right() < dots.width() - 1,
                 qPrintable(QStringLiteral("black at the edge: ink %1,%2 %3x%4 of %5x%6 (%7)")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(dots.width())
                                .arg(dots.height())
                                .arg(png)));
        QVERIFY2(LabelBytes::bands(dots, turned) >= 4,
                 qPrintable(QStringLiteral("%1 parts").arg(LabelBytes::bands(dots, turned))));
        // Turned labels run along the paper: taller than wide.
        QCOMPARE(ink.height() > ink.width(), turned);
    }

    // clang-format off
    void ownLanguageOnARawQueue_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Decoder>("decode");
        QTest::newRow("PDF, as the installer chose") << "PDF" << Decoder();
        QTest::newRow("TSPL") << "TSPL" << Decoder([](const QByteArray &b) { return LabelBytes::tspl(b); });
        QTest::newRow("ESC/POS") << "ESC/POS" << Decoder([](const QByteArray &b) { return LabelBytes::escPos(b); });
        QTest::newRow("ZPL") << "ZPL" << Decoder(LabelBytes::zpl);
        QTest::newRow("EPL2") << "EPL2" << Decoder(LabelBytes::epl2);
    }
    // clang-format on
    // A printer Debian has no driver for, on a raw queue: the slot's language reaches the
    // device as it is, and the label it prints scans.
    void ownLanguageOnARawQueue()
    {
        QFETCH(QString, language);
        QFETCH(Decoder, decode);
        const QString queue = QStringLiteral("VelmoraRaw");
        if (!queueInstalled(queue))
            QSKIP("the queues of scripts/services/cups are not there");
        const QString folder = rawFolder();
        const QStringList before = jobsIn(folder);
        Station station(queue, language);
        QCOMPARE(station.print(), LabelJob::Outcome::Printed);
        const QStringList sent = PrintCheck::newFiles(folder, QStringLiteral("*.bin"), before);
        QCOMPARE(sent.size(), 1);
        QFile file(sent[0]);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (!decode) {
            QVERIFY(bytes.startsWith("%PDF"));
            return;
        }
        const QImage dots = decode(bytes);
        QVERIFY2(!dots.isNull(), "the bytes are not in the slot's language");
        QDir().mkpath(QStringLiteral("label-pictures"));
        const QString png =
            QStringLiteral("label-pictures/raw-%1.png").arg(QString(language).remove(u'/'));
        QVERIFY(dots.save(png));
        QCOMPARE(PrintCheck::decode(png), QStringList{QStringLiteral("869000100025000125002")});
    }

    // clang-format off
    void printerAskedBeforeItsLabel_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("fault"); // what the device says of itself
        QTest::addColumn<int>("said");      // PrinterState::Fault, or -1: printed
        using F = PrinterState::Fault;
        QTest::newRow("TSPL ready") << "VelmoraTspl" << "TSPL" << "" << -1;
        QTest::newRow("TSPL paper out") << "VelmoraTspl" << "TSPL" << "paper" << int(F::PaperOut);
        QTest::newRow("TSPL head open") << "VelmoraTspl" << "TSPL" << "head" << int(F::HeadOpen);
        QTest::newRow("TSPL paused") << "VelmoraTspl" << "TSPL" << "paused" << int(F::Paused);
        QTest::newRow("TSPL quiet") << "VelmoraTspl" << "TSPL" << "silent" << -1;
        QTest::newRow("ESC/POS paper out") << "VelmoraFis" << "ESC/POS" << "paper" << int(F::PaperOut);
        QTest::newRow("ESC/POS cover open") << "VelmoraFis" << "ESC/POS" << "head" << int(F::HeadOpen);
        QTest::newRow("ESC/POS quiet") << "VelmoraFis" << "ESC/POS" << "silent" << -1;
    }
    // clang-format on
    // A network printer spoken to in its own language is asked first: a fault keeps the
    // label (nothing reaches the device), a ready or a quiet printer gets it.
    void printerAskedBeforeItsLabel()
    {
        QFETCH(QString, queue);
        QFETCH(QString, language);
        QFETCH(QString, fault);
        QFETCH(int, said);
        if (!queueInstalled(queue))
            QSKIP("the label queues of scripts/services/cups are not there");
        const QString folder = labelsFolder(queue);
        QFile faultFile(folder + QStringLiteral("/fault"));
        const auto mended = qScopeGuard([&faultFile] { faultFile.remove(); });
        if (!fault.isEmpty()) {
            QVERIFY(faultFile.open(QIODevice::WriteOnly));
            faultFile.write(fault.toUtf8());
            faultFile.close();
        }
        const QStringList before = jobsIn(folder);
        Station station(queue, language);
        const LabelJob::Result result =
            station.job.print(StationChoices(station.settings).labelRequest(exampleLabel(), 0, 0));
        if (said < 0) {
            QCOMPARE(result.outcome, LabelJob::Outcome::Printed);
            QCOMPARE(PrintCheck::newFiles(folder, QStringLiteral("*.bin"), before).size(), 1);
        } else {
            QCOMPARE(result.outcome, LabelJob::Outcome::PrinterFault);
            QCOMPARE(int(result.fault), said);
            QCOMPARE(PrintCheck::newFiles(folder, QStringLiteral("*.bin"), before, 1500),
                     QStringList());
        }
    }

    // "Otomatik" on a raw queue whose printer says nothing of its language: nothing is
    // sent (a PDF page would come out of a label printer as lines of code); the operator
    // is asked.
    void rawQueueOfUnknownLanguageSendsNothing()
    {
        const QString queue = QStringLiteral("VelmoraRaw");
        if (!queueInstalled(queue))
            QSKIP("the queues of scripts/services/cups are not there");
        const QString folder = rawFolder();
        const QStringList before = jobsIn(folder);
        Station station(queue);
        QCOMPARE(station.print(), LabelJob::Outcome::LanguageUnknown);
        QCOMPARE(PrintCheck::newFiles(folder, QStringLiteral("*.bin"), before, 2000),
                 QStringList());
    }

    // A printer busy with a long label takes the connection at once and reads the next
    // one 14 s later, beyond the limit for a printer that does not answer: the label is
    // not cancelled, it comes out, and the operator is not told otherwise.
    void slowPrinterThatAnswersPrints()
    {
        const QString queue = QStringLiteral("VelmoraYavas");
        if (!queueInstalled(queue))
            QSKIP("the label queues of scripts/services/cups are not there");
        const QString folder = labelsFolder(queue);
        const QStringList before = jobsIn(folder);
        Station station(queue);
        QElapsedTimer took;
        took.start();
        QCOMPARE(station.print(), LabelJob::Outcome::Printed);
        qInfo("the slow printer's label was done after %.1f s", took.elapsed() / 1000.0);
        const QStringList sent =
            PrintCheck::newFiles(folder, QStringLiteral("*.bin"), before, 30000);
        QCOMPARE(sent.size(), 1);
        QFile file(sent[0]);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString png = QDir::temp().filePath(QStringLiteral("velmora-slow-label.png"));
        QVERIFY(LabelBytes::zpl(file.readAll()).save(png));
        QCOMPARE(PrintCheck::decode(png), QStringList{QStringLiteral("869000100025000125002")});
        QFile::remove(png);
    }

    // Paper far too small for the label: nothing is sent, the station says why.
    void labelThatCannotFitIsNotPrinted()
    {
        const QString queue = QStringLiteral("VelmoraRaw");
        if (!queueInstalled(queue))
            QSKIP("the queues of scripts/services/cups are not there");
        PrintCheck::LpoptionsRestorer restore;
        QString error;
        QVERIFY2(CupsPaper::setDefaultPaper(queue, QStringLiteral("Custom.20x12mm"), false, &error),
                 qPrintable(error));
        const QString folder = rawFolder();
        const QStringList before = jobsIn(folder);
        Station station(queue, QStringLiteral("PDF"));
        QCOMPARE(station.print(), LabelJob::Outcome::DoesNotFit);
        QCOMPARE(PrintCheck::newFiles(folder, QStringLiteral("*.bin"), before, 3000),
                 QStringList());
    }
};

QTEST_MAIN(TstLabelPrinters)
#include "tst_label_printers.moc"
