#include "app/keypad_window.h"
#include "journal/journal_record.h"
#include "journal/label_journal.h"
#include "platform/keys/us_key_codes.h"
#include "printing/label.h"
#include "sale/scanned_code.h"
#include "support/station_fixture.h"
#include "widgets/barcode_view.h"
#include "widgets/scanner_keys.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QWindow>

namespace
{

// One key as the window system hands it to a window: spontaneous, with the X server's key
// code (0: none known) and the text the desktop's layout made of it.
void windowKey(QWindow *window, QEvent::Type type, int key, const QString &text,
               quint32 keyCode = 0, Qt::KeyboardModifiers modifiers = {}, bool repeated = false)
{
    QKeyEvent event(type, key, modifiers, keyCode, 0, 0, text, repeated);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(window, &event);
}

// A scanner's or a hand's keys, `gapMs` apart on the scanner's clock `now`.
void typeKeys(QWindow *window, qint64 &now, const QString &text, int gapMs, bool enter)
{
    for (QChar c : text) {
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        windowKey(window, QEvent::KeyPress, key, QString(c));
        windowKey(window, QEvent::KeyRelease, key, QString(c));
        now += gapMs;
    }
    if (enter) {
        windowKey(window, QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
        windowKey(window, QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"));
    }
}

// Runs `seen` when `watched` gets an event of `type`.
class EventWatch : public QObject
{
  public:
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> seen)
        : m_type(type), m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

  private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

// A window with one text box and the scanner's keys watching it.
struct Counter {
    QWidget window;
    QLineEdit *box = new QLineEdit(&window);
    qint64 now = 0;
    ScannerKeys scanner{nullptr, [this] { return now; }};
    QStringList scans;

    Counter()
    {
        QObject::connect(&scanner, &ScannerKeys::scanned,
                         [this](const QString &code) { scans << code; });
        window.show();
        window.activateWindow();
        box->setFocus();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
    }
    QWindow *handle() { return window.windowHandle(); }
};

QString comboText(Station &s)
{
    return s.child<QComboBox>("Combo1")->currentText();
}

} // namespace

class TstScanner : public QObject
{
    Q_OBJECT
  private slots:
    // clang-format off
    void labelReadings_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("readings"); // barkod|quantity|price|salesperson
        QTest::newRow("two-digit salesperson")
            << "869000100025000125002" << QStringList{"8690001|2,5|12,5|2"};
        QTest::newRow("one way only: the salesperson in two digits")
            << "8690001000200001250123" << QStringList{"86900010|20|125,01|23"};
        QTest::newRow("nobody") << "8690001000150000050-01" << QStringList{"8690001|1,5|0,5|-1"};
        QTest::newRow("largest numbers") << "1999999999999" "00" << QStringList{"1|9999,99|9999,99|0"};
        QTest::newRow("too short for a label") << "12345678901234" << QStringList{};
        QTest::newRow("letters in the numbers") << "8690001000A50000125002" << QStringList{};
        QTest::newRow("an item's own barcode") << "8690001000035" << QStringList{};
    }
    // clang-format on
    void labelReadings()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, readings);
        QStringList got;
        for (const ScannedCode::LabelReading &r : ScannedCode::labelReadings(code))
            got << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.barkod, r.quantity, r.price)
                       .arg(r.salesperson);
        QCOMPARE(got, readings);
    }

    // The keys a US keyboard has the code's characters on, whatever the desktop's layout
    // made of them: on Turkish F the key of "a" types "u", on Turkish Q the key of "-" "*".
    void usKeys()
    {
        QCOMPARE(usKeyCharacter(38, false), QChar(u'a'));
        QCOMPARE(usKeyCharacter(38, true), QChar(u'A'));
        QCOMPARE(usKeyCharacter(19, false), QChar(u'0'));
        QCOMPARE(usKeyCharacter(10, false), QChar(u'1'));
        QCOMPARE(usKeyCharacter(20, false), QChar(u'-'));
        QCOMPARE(usKeyCharacter(61, false), QChar(u'/'));
        QCOMPARE(usKeyCharacter(90, false), QChar(u'0'));  // the number pad
        QCOMPARE(usKeyCharacter(9, false), std::nullopt);  // Escape
        QCOMPARE(usKeyCharacter(36, false), std::nullopt); // Return
    }

    // A scanner's fast keys ending in Enter are one code and reach no control; a hand's
    // keys reach the box, each in its order, Enter included.
    void scanOrTyping()
    {
        Counter c;
        typeKeys(c.handle(), c.now, QStringLiteral("8690001000035"), 3, true);
        QCOMPARE(c.scans, QStringList{QStringLiteral("8690001000035")});
        QCOMPARE(c.box->text(), QString());

        QSignalSpy entered(c.box, &QLineEdit::returnPressed);
        typeKeys(c.handle(), c.now, QStringLiteral("ÇOC"), 150, true);
        QTRY_COMPARE(c.box->text(), QStringLiteral("ÇOC"));
        QCOMPARE(entered.size(), 1);

        // Two keys rolled over by a fast hand, then nothing: typed, in their order.
        c.box->clear();
        typeKeys(c.handle(), c.now, QStringLiteral("şğ"), 5, false);
        QCOMPARE(c.box->text(), QString()); // held for a moment
        QTRY_COMPARE(c.box->text(), QStringLiteral("şğ"));

        // A hand's last key waits for a following one, but never past a touch: at the
        // touch the box has every key typed before it.
        c.box->clear();
        QString atTheTouch;
        EventWatch watch(c.box, QEvent::MouseButtonPress, [&] { atTheTouch = c.box->text(); });
        typeKeys(c.handle(), c.now, QStringLiteral("ÇOC"), 150, false);
        QTest::mouseClick(c.box, Qt::LeftButton);
        QCOMPARE(atTheTouch, QStringLiteral("ÇOC"));

        // Fast but too short for a code: typed, and Enter after them.
        c.box->clear();
        typeKeys(c.handle(), c.now, QStringLiteral("12"), 3, true);
        QCOMPARE(c.box->text(), QStringLiteral("12"));
        QCOMPARE(entered.size(), 2);
        QCOMPARE(c.scans.size(), 1);
    }

    // A busy desktop hands a scan's keys over late, or stamps them apart (seen on a
    // loaded machine: 0.1 s and more): once a code's length has come at a scanner's pace,
    // the scan waits for the rest and its Enter; a hand's last key still comes out at once.
    void scanWhoseKeysComeLate()
    {
        Counter c;
        typeKeys(c.handle(), c.now, QStringLiteral("869000"), 3, false);
        c.now += 120; // the window system's time between two keys
        typeKeys(c.handle(), c.now, QStringLiteral("1000080"), 3, true);
        QCOMPARE(c.scans, QStringList{QStringLiteral("8690001000080")});
        QCOMPARE(c.box->text(), QString());

        // A digit pressed again in the millisecond its release came, marked as repeated by
        // the toolkit, is the code's.
        c.scans.clear();
        typeKeys(c.handle(), c.now, QStringLiteral("869"), 3, false);
        windowKey(c.handle(), QEvent::KeyPress, Qt::Key_0, QStringLiteral("0"));
        windowKey(c.handle(), QEvent::KeyRelease, Qt::Key_0, QStringLiteral("0"), 0, {}, true);
        windowKey(c.handle(), QEvent::KeyPress, Qt::Key_0, QStringLiteral("0"), 0, {}, true);
        windowKey(c.handle(), QEvent::KeyRelease, Qt::Key_0, QStringLiteral("0"));
        typeKeys(c.handle(), c.now, QStringLiteral("01000080"), 3, true);
        QCOMPARE(c.scans, QStringList{QStringLiteral("8690001000080")});
        QCOMPARE(c.box->text(), QString());

        typeKeys(c.handle(), c.now, QStringLiteral("8690001000035"), 3, false);
        QTest::qWait(3 * ScannerKeys::kHandOnMs);
        QCOMPARE(c.box->text(), QString());
        windowKey(c.handle(), QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
        windowKey(c.handle(), QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"));
        QCOMPARE(c.scans,
                 (QStringList{QStringLiteral("8690001000080"), QStringLiteral("8690001000035")}));
        QCOMPARE(c.box->text(), QString());

        // Three fast keys are no code: typed after a hand's pause.
        typeKeys(c.handle(), c.now, QStringLiteral("123"), 3, false);
        QTRY_COMPARE_WITH_TIMEOUT(c.box->text(), QStringLiteral("123"),
                                  ScannerKeys::kScanEndMs / 2);
    }

    // The scanner sends a US keyboard's keys: on Turkish F the letters come out as other
    // characters, the code reads the same; the shift of capitals goes with the run.
    void turkishFLayout()
    {
        Counter c;
        const struct {
            quint32 keyCode;
            const char16_t *fText; // what Turkish F types on that key
            bool shift;
        } keys[] = {{38, u"U", true},
                    {56, u"Ç", true},
                    {10, u"1", false},
                    {20, u"-", false},
                    {11, u"2", false}};
        for (const auto &k : keys) {
            if (k.shift)
                windowKey(c.handle(), QEvent::KeyPress, Qt::Key_Shift, QString(), 50,
                          Qt::ShiftModifier);
            const QString text = QString::fromUtf16(k.fText);
            const Qt::KeyboardModifiers mods = k.shift ? Qt::ShiftModifier : Qt::NoModifier;
            windowKey(c.handle(), QEvent::KeyPress, Qt::Key_unknown, text, k.keyCode, mods);
            windowKey(c.handle(), QEvent::KeyRelease, Qt::Key_unknown, text, k.keyCode, mods);
            if (k.shift)
                windowKey(c.handle(), QEvent::KeyRelease, Qt::Key_Shift, QString(), 50);
            c.now += 2;
        }
        windowKey(c.handle(), QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), 36);
        QCOMPARE(c.scans, QStringList{QStringLiteral("AB1-2")});
        QCOMPARE(c.box->text(), QString());
    }

    // A dialog open: a scan is a scan there too, never typed into its box nor answering
    // it with its Enter; keys typed by hand reach the box.
    void scanWhileADialogIsOpen()
    {
        Counter c;
        QDialog dialog(&c.window);
        auto *box = new QLineEdit(&dialog);
        bool answered = false;
        connect(box, &QLineEdit::returnPressed, &dialog, [&answered] { answered = true; });
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        box->setFocus();
        typeKeys(dialog.windowHandle(), c.now, QStringLiteral("8690001000035"), 3, true);
        QCOMPARE(c.scans, QStringList{QStringLiteral("8690001000035")});
        QCOMPARE(box->text(), QString());
        QVERIFY(!answered);
        typeKeys(dialog.windowHandle(), c.now, QStringLiteral("12"), 200, false);
        QTRY_COMPARE(box->text(), QStringLiteral("12"));
    }

    // At the station: an item's barcode selects it, whatever holds the focus; a label's
    // code brings its sale back; a code of neither is said and changes nothing.
    void scansAtTheStation()
    {
        Station s;
        s.startAndActivate();
        auto *note = s.child<QLabel>("ScanNote");
        auto *list = s.child<QListView>("List1");
        list->setFocus();
        qint64 unused = 0;
        typeKeys(s.form->windowHandle(), unused, QStringLiteral("8690001000035"), 0, true);
        QCOMPARE(s.child<QLineEdit>("Text2")->text(), QStringLiteral("ÇOCUK KAZAK"));
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("ÇOCUK KAZAK"));
        QCOMPARE(s.child<QLineEdit>("Text1(1)")->text(), QStringLiteral("189,5"));
        QCOMPARE(s.child<QLineEdit>("Text1(0)")->text(), QStringLiteral("0"));
        QVERIFY(note->isVisible());

        // With the keypad open, its entry holding what was keyed: the scan selects the
        // item and types nothing into the entry.
        QTest::mouseClick(s.child<QLineEdit>("Text1(0)"), Qt::LeftButton);
        KeypadWindow *keypad = s.form->keypad();
        QVERIFY(keypad);
        QVERIFY(QTest::qWaitForWindowExposed(keypad));
        typeKeys(s.form->windowHandle(), unused, QStringLiteral("8690001000165"), 0, true);
        typeKeys(keypad->windowHandle(), unused, QStringLiteral("8690001000035"), 0, true);
        QCOMPARE(s.child<QLineEdit>("Text2")->text(), QStringLiteral("ÇOCUK KAZAK"));
        QVERIFY2(!keypad->entryText().contains(QStringLiteral("869")),
                 qPrintable(keypad->entryText()));
        keypad->close();

        // A label of LEVI'S KOT PANTOLON: 2 × 12,5 by salesperson 3.
        auto *combo = s.child<QComboBox>("Combo1");
        emit s.form->scanner()->scanned(QStringLiteral("869000100008000020000125003"));
        QCOMPARE(s.child<QLineEdit>("Text2")->text(), QStringLiteral("LEVI'S KOT PANTOLON"));
        QCOMPARE(s.child<QLineEdit>("Text1(0)")->text(), QStringLiteral("2"));
        QCOMPARE(s.child<QLineEdit>("Text1(1)")->text(), QStringLiteral("12,5"));
        QCOMPARE(s.child<QLabel>("Label1(3)")->text(), QStringLiteral("25,00"));
        QCOMPARE(combo->currentIndex(), 3);
        QCOMPARE(s.setting(SettingKeys::ChosenSalesperson), QStringLiteral("3"));
        QVERIFY(s.child<QPushButton>("Command1")->isEnabled());
        QVERIFY(note->text().contains(QStringLiteral("Etiketten okundu")));
        // What prints is the label that was scanned.
        QCOMPARE(Label::data(s.session->sale().labelInputs()).value_or(QString()),
                 QStringLiteral("869000100008000020000125003"));

        // Neither an item nor a label: said, nothing changes.
        const QString before = comboText(s);
        emit s.form->scanner()->scanned(QStringLiteral("4000000000000"));
        QVERIFY(note->text().contains(QStringLiteral("4000000000000")));
        QVERIFY(note->text().contains(QStringLiteral("katalogda yok")));
        QCOMPARE(s.child<QLineEdit>("Text2")->text(), QStringLiteral("LEVI'S KOT PANTOLON"));
        QCOMPARE(s.child<QLineEdit>("Text1(0)")->text(), QStringLiteral("2"));
        QCOMPARE(comboText(s), before);
        // A label whose salesperson the list does not have is no label of this station.
        emit s.form->scanner()->scanned(QStringLiteral("869000100003500010000100099"));
        QVERIFY(note->text().contains(QStringLiteral("katalogda yok")));
        QCOMPARE(s.child<QLineEdit>("Text2")->text(), QStringLiteral("LEVI'S KOT PANTOLON"));

        // A label this station printed for someone the list now has at another place: the
        // sale comes back, the salesperson is not given to whoever stands there now.
        {
            JournalRecord record(s.folder.path(), QStringLiteral("Kasa 1"), 90);
            LabelJob::Request printed;
            printed.inputs = {
                QStringLiteral("Eski Satıcı"), 3,         QStringLiteral("3"),
                QStringLiteral("12,5"),        QString(), QStringLiteral("8690001000080")};
            QVERIFY(record.begin(printed) > 0);
        }
        combo->setCurrentIndex(1);
        emit s.form->scanner()->scanned(QStringLiteral("869000100008000030000125003"));
        QCOMPARE(s.child<QLineEdit>("Text1(0)")->text(), QStringLiteral("3"));
        QCOMPARE(combo->currentIndex(), 1);
        QVERIFY2(
            note->text().contains(QStringLiteral("(Eski Satıcı) listede artık o sırada değil")),
            qPrintable(note->text()));

        // A question open: the scan answers nothing and changes nothing; it is said.
        QMessageBox question(QMessageBox::Question, QStringLiteral("Soru"), QStringLiteral("?"),
                             QMessageBox::NoButton, s.form.get());
        question.open();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        emit s.form->scanner()->scanned(QStringLiteral("8690001000035"));
        QVERIFY(note->text().contains(QStringLiteral("bir soru açıkken geldi")));
        QCOMPARE(s.child<QLineEdit>("Text2")->text(), QStringLiteral("LEVI'S KOT PANTOLON"));
    }

    // A label of the record printed again. One that never came out is a sale still to be
    // made: it passes the press's checks as they stand now (the minimum, the code's limits)
    // and prints with the name and code of the item the catalogue has for it; one that
    // came out is copied as it was. It printed at a price under the minimum raised since.
    void reprintGoesThroughThePress_data()
    {
        QTest::addColumn<LabelEnd>("end");
        QTest::addColumn<QString>("itemCode");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("refusal"); // "" where a label goes
        QTest::addColumn<bool>("copy");
        const QString kazak = QStringLiteral("8690001000035"); // gFiyat 150: 165 at 10 %
        QTest::newRow("not come out, under the minimum now")
            << LabelEnd::NotTaken << kazak << "1"
            << "160" << 10.0 << "en düşük satış fiyatının" << false;
        QTest::newRow("not come out, above it") << LabelEnd::NotTaken << kazak << "1"
                                                << "170" << 10.0 << "" << false;
        QTest::newRow("not come out, past the code's limit")
            << LabelEnd::Discarded << kazak << "12000"
            << "170" << 0.0 << "en çok 9.999,99" << false;
        QTest::newRow("not come out, its item gone")
            << LabelEnd::NotTaken << "4000000000000"
            << "1"
            << "170" << 0.0 << "katalogda artık yok" << false;
        QTest::newRow("came out: a copy as it was") << LabelEnd::Printed << kazak << "1"
                                                    << "160" << 10.0 << "" << true;
    }
    void reprintGoesThroughThePress()
    {
        QFETCH(LabelEnd, end);
        QFETCH(QString, itemCode);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(double, percent);
        QFETCH(QString, refusal);
        QFETCH(bool, copy);
        Station s;
        s.startAndActivate();
        QString error;
        qint64 recorded = 0;
        {
            auto journal =
                LabelJournal::open(s.folder.path(), LabelJournal::Mode::WriteAgain, &error);
            JournalEntry e;
            e.salesperson = s.child<QComboBox>("Combo1")->itemText(0);
            e.salespersonIndex = 0;
            e.itemCode = itemCode;
            e.itemName = QStringLiteral("ESKİ ADI");
            e.quantity = quantity;
            e.price = price;
            e.end = end;
            recorded = journal->add(e, &error);
            QVERIFY2(recorded, qPrintable(error));
        }
        s.shared.setMinSalePercent(percent); // as the MinYüzde menu leaves it
        QSignalSpy printed(s.session, &StationSession::labelPrinted);
        QSignalSpy notes(s.session, &StationSession::screenNote);
        s.session->reprint(recorded);
        if (!refusal.isEmpty()) {
            QVERIFY(!printed.wait(500));
            QVERIFY(!notes.isEmpty());
            QVERIFY2(notes.last().at(0).toString().contains(refusal),
                     qPrintable(notes.last().at(0).toString()));
            return;
        }
        QVERIFY(printed.wait(20000));
        const auto request = printed.first().at(0).value<LabelJob::Request>();
        QCOMPARE(request.copyOf, copy ? recorded : 0);
        QCOMPARE(request.inputs.item,
                 copy ? QStringLiteral("ESKİ ADI") : QStringLiteral("ÇOCUK KAZAK"));
        QCOMPARE(request.inputs.barkod.toString(), itemCode);
        QCOMPARE(request.inputs.price, price);
    }
};

QTEST_MAIN(TstScanner)
#include "tst_scanner.moc"
