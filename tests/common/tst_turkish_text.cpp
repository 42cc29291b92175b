#include "common/turkish_text.h"
#include "support/catalogue_fixture.h"

#include <QCollator>
#include <QLocale>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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
        // The same from UTF-16, letters beyond the first plane included.
        for (const QString &text :
             {QStringLiteral("İPEK IŞIK ÇĞÖŞÜ Â"), QStringLiteral("ЖАКЕТ Ωmega"),
              QStringLiteral("A😀B"), QStringLiteral("KAZAK'S 2'Lİ")}) {
            // appendFolded adds to the end of its target, so folded starts empty for each text.
            // The size passed counts UTF-16 units: "A😀B" has four, as the emoji takes two.
            std::string folded;
            TurkishText::appendFolded(folded, reinterpret_cast<const char16_t *>(text.utf16()),
                                      static_cast<size_t>(text.size()));
            QCOMPARE(folded, TurkishText::fold(u8(text)));
        }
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
        // As a wildcard, ? would stand for the B and match. The rows with "A#" and "[A]*" rule out
        // a digit wildcard and a letter class in the same way.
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
        // In plain byte order Ç, ı, İ, Ö, Ş and Ü would come after Z, since their UTF-8 bytes lie
        // above the ASCII range. Here each has its own place, such as Ç after C and ı before i.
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
        // QCollator uses ICU where Qt is built with it, and the comparison with ICU depends on
        // that.
        QCollator icu{QLocale(QLocale::Turkish)};
        QStringList byIcu = names, ours = names;
        // Both sorts are stable and start from the same list, so names that both comparisons call
        // equal end up in the same order on both sides.
        std::stable_sort(byIcu.begin(), byIcu.end(),
                         [&](const QString &a, const QString &b) { return icu.compare(a, b) < 0; });
        std::stable_sort(ours.begin(), ours.end(), [](const QString &a, const QString &b) {
            return TurkishText::compare(u8(a), u8(b)) < 0;
        });
        QCOMPARE(ours, byIcu);
    }

    // The stored sort key orders as the comparison does: every pair of a set of names
    // chosen to differ at each level (letters, accents, case, length, blanks, digits,
    // punctuation, other scripts, broken UTF-8), and random texts over the same letters.
    void sortKeyOrdersAsCompare()
    {
        // "\xff\xfe" is not valid UTF-8, and the entry after it is the proper encoding of U+FFFD,
        // the character commonly put in place of broken bytes. Keys and comparison have to agree
        // on these two as well.
        std::vector<std::string> texts = {"",
                                          "A",
                                          "a",
                                          "Á",
                                          "á",
                                          "AB",
                                          "A B",
                                          "A\tB",
                                          "A-B",
                                          "A.B",
                                          "A1",
                                          "A10",
                                          "A2",
                                          "ıl",
                                          "il",
                                          "Il",
                                          "İl",
                                          "ÇAY",
                                          "CAY",
                                          "cay",
                                          "ŞAL",
                                          "SAL",
                                          "ÖRME",
                                          "ORME",
                                          "örme",
                                          "Über",
                                          "uber",
                                          "ÉTOL",
                                          "ETOL",
                                          "étol",
                                          "Жакет",
                                          "жакет",
                                          "Ωmega",
                                          "😀ok",
                                          "0ok",
                                          "\xff\xfe",
                                          "\xef\xbf\xbd",
                                          "KAZAK'S",
                                          "KAZAK S",
                                          "kazaks"};
        const char *alphabet[] = {"a", "A", "ı", "I", "i", "İ", "ş",
                                  "Ş", "s", "é", " ", "-", "1", "ü"};
        std::srand(7);
        for (int n = 0; n < 400; ++n) {
            // A text gets zero to four letters, so empty and repeated texts occur. The letters are
            // strings because ı, İ, ş and others take two bytes in UTF-8, and picking single bytes
            // would cut them apart.
            std::string t;
            for (int k = std::rand() % 5; k > 0; --k)
                t += alphabet[std::rand() % (sizeof alphabet / sizeof *alphabet)];
            texts.push_back(t);
        }
        // The comparisons are held to a sign, not a size, so results are reduced to -1, 0 or 1
        // before they are set against each other.
        auto sign = [](int v) { return (v > 0) - (v < 0); };
        for (const std::string &a : texts)
            for (const std::string &b : texts) {
                // The loops take each pair in both orders and each text with itself, so swapped
                // sides and equal texts are covered too.
                const std::string ka = TurkishText::sortKey(a), kb = TurkishText::sortKey(b);
                // Two different texts may share a key; the bytes of the texts then decide. Code
                // that sorts by stored keys needs this second step as well to arrive at the order
                // of compare.
                const int byKey = sign(ka.compare(kb) != 0 ? ka.compare(kb) : a.compare(b));
                if (byKey != sign(TurkishText::compare(a, b)))
                    QFAIL(qPrintable(QStringLiteral("%1 / %2").arg(QString::fromStdString(a),
                                                                   QString::fromStdString(b))));
                // There is no second step here: where the primary keys are equal, comparePrimary
                // has to return 0 even if the texts differ.
                QCOMPARE(sign(TurkishText::comparePrimary(a, b)),
                         sign(TurkishText::primaryKey(a).compare(TurkishText::primaryKey(b))));
                // The base-letter key of a beginning begins the key of what it begins.
                if (b.size() >= a.size() && b.compare(0, a.size(), a) == 0)
                    QVERIFY(kb.compare(0, TurkishText::primaryKey(a).size(),
                                       TurkishText::primaryKey(a)) == 0);
            }
    }
};

QTEST_GUILESS_MAIN(TstTurkishText)
#include "tst_turkish_text.moc"
