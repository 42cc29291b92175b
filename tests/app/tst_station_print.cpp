// One sale from the touch to a label that scans, through the real widgets and the CUPS
// scheduler that scripts/test starts (a raw label-printer queue whose bytes are kept).
#include "keypad/miktar_frm.h"
#include "platform/cups_printers.h"
#include "support/print_check.h"
#include "support/station_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPrinterInfo>
#include <QPushButton>

class TstStationPrint : public QObject
{
    Q_OBJECT
  private slots:
    void saleToScannedLabel()
    {
        if (QPrinterInfo::printerInfo(QStringLiteral("VelmoraRaw")).isNull())
            QSKIP("no CUPS scheduler with the test queues: run scripts/services/cups start");
        const QString rawDir =
            qEnvironmentVariable("VELMORA_RAW_DIR", QStringLiteral("/tmp/velmora-cups/raw"));
        Station s;
        CupsPrinters cups;
        s.printerSystem = &cups;
        s.settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Prnn1"),
                                QStringLiteral("VelmoraRaw"));
        s.startAndActivate();
        QTest::mouseClick(s.child<QPushButton>("Option1(1)"), Qt::LeftButton); // slot 1
        auto *combo = s.child<QComboBox>("Combo1");
        combo->setCurrentIndex(3);
        emit combo->activated(3);

        auto *list = s.child<QListView>("List1");
        QModelIndex item;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            if (list->model()->index(i, 0).data().toString() == QStringLiteral("KRAVAT İPEK"))
                item = list->model()->index(i, 0);
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        QTest::mouseClick(s.child<QLineEdit>("Text1(0)"), Qt::LeftButton);
        MiktarFrm *keypad = s.form->keypad();
        QVERIFY(keypad);
        for (const char *key : {"cmd(3)", "Tamam", "Tamam"}) // quantity 3, price as it is
            QTest::mouseClick(keypad->findChild<QPushButton *>(QString::fromUtf8(key)),
                              Qt::LeftButton);
        QCOMPARE(s.child<QLineEdit>("Text1(1)")->text(), QStringLiteral("189"));

        const QStringList before = QDir(rawDir).entryList({QStringLiteral("*.bin")}, QDir::Files);
        QTest::mouseClick(s.child<QPushButton>("Command1"), Qt::LeftButton);
        const QStringList jobs = PrintCheck::newFiles(rawDir, QStringLiteral("*.bin"), before);
        QCOMPARE(jobs.size(), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
        QVERIFY(QFile::copy(jobs[0], pdf));
        const QString png = PrintCheck::rasterise(pdf, 203, dir.filePath(QStringLiteral("label")));
        // KRAVAT İPEK's Barkod, 3 of it at 189, by the fourth salesperson.
        QCOMPARE(PrintCheck::decode(png), QStringList{QStringLiteral("8690002700030001890003")});
    }
};

QTEST_MAIN(TstStationPrint)
#include "tst_station_print.moc"
