#include "common/turkish_text.h"
#include "support/catalogue_fixture.h"

#include <QCollator>
#include <QLocale>
#include <QTest>
#include <algorithm>

namespace
{
std::string u8(const QString &s)
{
    return s.toStdString();
}
} // namespace

class TstTurkishText : public QObject
{
    Q_OBJECT
  private slots:
    void foldsTurkishPairs()
    {
        QCOMPARE(QString::fromStdString(TurkishText::fold(u8(QStringLiteral("İPEK IŞIK ÇĞÖŞÜ Â")))),
                 QStringLiteral("ipek ışık çğöşü â"));
        QCOMPARE(TurkishText::fold("ELEMAN"), TurkishText::fold("eleman"));
        QVERIFY(TurkishText::fold("IPEK") != TurkishText::fold("ipek")); // I pairs with ı
        // Malformed bytes do not stop anything.
        QCOMPARE(TurkishText::fold(std::string("A\xC3", 2)).substr(0, 1), std::string("a"));
    }

    // clang-format off
    void patterns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("prefix") << "KAZAK YÜN V YAKA" << "kaz*" << true;
        QTest::newRow("empty prefix") << "KAZAK" << "*" << true;
        QTest::newRow("contains") << "ÇOCUK KAZAK" << "*KAZAK*" << true;
        QTest::newRow("dotted capital") << "ipek eşarp" << "İPEK*" << true;
        QTest::newRow("dotless capital") << "ılık battaniye" << "ILIK*" << true;
        QTest::newRow("I is not i") << "ipek eşarp" << "IPEK*" << false;
        QTest::newRow("apostrophe") << "LEVI'S KOT" << "levı's*" << true;
        QTest::newRow("question mark literal") << "AB" << "A?" << false;
        QTest::newRow("question mark itself") << "A?B" << "A?*" << true;
        QTest::newRow("hash literal") << "A1" << "A#" << false;
        QTest::newRow("bracket literal") << "[A]" << "[a]*" << true;
        QTest::newRow("bracket is no class") << "A" << "[A]*" << false;
        QTest::newRow("not a prefix") << "ÇOCUK KAZAK" << "KAZAK*" << false;
        QTest::newRow("longer than text") << "KAZ" << "KAZAK*" << false;
    }
    // clang-format on
    void patterns()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(TurkishText::matchesPattern(u8(text), u8(pattern)), matches);
    }

    void alphabeticalOrder()
    {
        const QStringList expected = {
            QStringLiteral("Ayşe"),   QStringLiteral("Ceren"),  QStringLiteral("Çağrı"),
            QStringLiteral("ılgın"),  QStringLiteral("Irmak"),  QStringLiteral("ipek"),
            QStringLiteral("İsmail"), QStringLiteral("Mehmet"), QStringLiteral("Ozan"),
            QStringLiteral("ÖRME"),   QStringLiteral("Şule"),   QStringLiteral("Uğur"),
            QStringLiteral("Üzüm"),   QStringLiteral("Zeynep")};
        QStringList shuffled = expected;
        std::reverse(shuffled.begin(), shuffled.end());
        std::sort(shuffled.begin(), shuffled.end(), [](const QString &a, const QString &b) {
            return TurkishText::compare(u8(a), u8(b)) < 0;
        });
        QCOMPARE(shuffled, expected);
        QVERIFY(TurkishText::compare("A B", "AB") < 0);       // blank before letters
        QVERIFY(TurkishText::compare("KAZAK", "kazak") != 0); // equal only when identical
        QVERIFY(TurkishText::compare("", "A") < 0);
    }

    // The names of the fixture catalogue sort as the Turkish collation of ICU sorts them.
    void agreesWithIcuOnCatalogueNames()
    {
        QStringList names;
        for (const QString &file :
             {QStringLiteral("small/StokKartlar.csv"), QStringLiteral("small/CariKartlar.csv"),
              QStringLiteral("paket-mart/StokKartlar.csv")}) {
            const Fixture::Csv csv = Fixture::readCsv(Fixture::data(file));
            QVERIFY(!csv.rows.isEmpty());
            for (const QStringList &row : csv.rows)
                names << row[1];
        }
        names.removeDuplicates();
        QCollator icu{QLocale(QLocale::Turkish)};
        QStringList byIcu = names, ours = names;
        std::stable_sort(byIcu.begin(), byIcu.end(),
                         [&](const QString &a, const QString &b) { return icu.compare(a, b) < 0; });
        std::stable_sort(ours.begin(), ours.end(), [](const QString &a, const QString &b) {
            return TurkishText::compare(u8(a), u8(b)) < 0;
        });
        QCOMPARE(ours, byIcu);
    }
};

QTEST_GUILESS_MAIN(TstTurkishText)
#include "tst_turkish_text.moc"
