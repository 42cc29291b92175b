#include "platform/transfer/zip_package.h"
#include "support/catalogue_fixture.h"
#include "support/small_disk.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The update package unpacked onto a disk that fills: the file the disk could not hold is
// never taken as unpacked, and the operator reads that the disk is full.
class TstUnpackFullDisk : public QObject
{
    Q_OBJECT
  private slots:
    // Stok.Mdb of the March package is 200,704 bytes: 49 pages of 4 KiB, unpacked in
    // chunks of 64 KiB, the last 4 KiB of it written only when the file is closed.
    // clang-format off
    void fullDiskIsTold_data()
    {
        QTest::addColumn<qint64>("diskBytes");
        QTest::newRow("full at the first write") << qint64(8192);
        QTest::newRow("full at the file's close") << qint64(48 * 4096);
    }
    // clang-format on
    void fullDiskIsTold()
    {
        QFETCH(qint64, diskBytes);
        QTemporaryDir dir;
        const SmallDisk disk(dir.path(), diskBytes);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.whyNot()));
        const ZipPackage::Result result =
            ZipPackage::extract(Fixture::data(QStringLiteral("paket-mart/mart.zip")), dir.path(),
                                {QStringLiteral("Stok.Mdb")}, qint64(1) << 31);
        QVERIFY(result.status != 0);
        QVERIFY2(result.unpacked.isEmpty(), qPrintable(result.unpacked.join(QLatin1Char(' '))));
        QVERIFY2(result.notUnpacked.value(QStringLiteral("Stok.Mdb"))
                     .contains(QStringLiteral("disk dolu")),
                 qPrintable(result.failureText));
        QVERIFY2(result.failureText.contains(QStringLiteral("Stok.Mdb: yazılamadı: disk dolu")),
                 qPrintable(result.failureText));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstUnpackFullDisk)
#include "tst_unpack_full_disk.moc"
