// The catalogue update from the FTP server scripts/services/ftp starts (pyftpdlib on
// 127.0.0.1), through the running station: a touch on "Bilgileri Güncelle".
#include "catalogue/database.h"
#include "support/ftp_fixture.h"
#include "support/small_disk.h"
#include "update/transfer_monitor.h"
#include "update/update_run.h"

#include <QAction>
#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{

using namespace FtpFixture;

const QString kFtpRoot =
    qEnvironmentVariable("VELMORA_FTP_ROOT", QStringLiteral("/tmp/velmora-ftp/root"));

// Every message the station logs during the test, to look for the password in.
QStringList g_messages;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QStringList column(const QString &file, const QString &sql)
{
    QString error;
    std::unique_ptr<Database> db = Database::open(file, &error);
    QStringList values;
    if (!db)
        return {error};
    Statement st(*db, sql);
    while (st.step())
        values << st.value(0, QStringLiteral("TEXT")).toString();
    return values;
}

// Every message the operator was shown during an update: unpacking failures and the
// run's problems.
QStringList g_shown;
// What was told while the log still showed the finished download (checked after every
// test).
QStringList g_toldEarly;

// A touch on "Bilgileri Güncelle" and the run to its end; an unpacking failure's message
// is closed as the operator would. The run's problems.
QStringList runUpdate(Station &s, const QString &package)
{
    s.state.setPackageName(package);
    QSignalSpy finished(&s.update, &UpdateRun::finished);
    QObject::connect(&s.update, &UpdateRun::failureMessage, &s.update,
                     [](const QString &text) { g_shown << text; });
    QObject::connect(&s.update, &UpdateRun::failureMessage, &s.update, &UpdateRun::acknowledge);
    QObject::connect(&s.update, &UpdateRun::finished, &s.update,
                     [](bool, const QStringList &problems) { g_shown << problems; });
    // Once the package is in, the log stays for its pause whatever is done behind it:
    // nothing is told before it has gone.
    bool logGone = false;
    auto tellsInTurn = [&](const QString &what) {
        if (s.update.timings().download >= 0 && !logGone)
            g_toldEarly << what;
    };
    const QList<QMetaObject::Connection> watching = {
        QObject::connect(&s.update, &UpdateRun::transferComplete, &s.update,
                         [&] { logGone = true; }),
        QObject::connect(&s.update, &UpdateRun::failureMessage, &s.update, tellsInTurn),
        QObject::connect(&s.update, &UpdateRun::finished, &s.update,
                         [&] { tellsInTurn(QStringLiteral("the end")); })};
    QTest::mouseClick(s.child<QPushButton>("Command3"), Qt::LeftButton);
    if (finished.isEmpty() && !finished.wait(120000))
        return {QStringLiteral("the run did not end")};
    for (const QMetaObject::Connection &c : watching)
        QObject::disconnect(c);
    return finished.first().at(1).toStringList();
}

} // namespace

class TstUpdate : public QObject
{
    Q_OBJECT
  private slots:
    void init()
    {
        if (!listening(kPort))
            QSKIP("no FTP server on 127.0.0.1: run scripts/services/ftp start");
        g_messages.clear();
        g_shown.clear();
        g_toldEarly.clear();
        qInstallMessageHandler(keepMessage);
    }
    void cleanup()
    {
        qInstallMessageHandler(nullptr);
        QVERIFY2(g_toldEarly.isEmpty(),
                 qPrintable(QStringLiteral("told while the log was still up: ") +
                            g_toldEarly.join(QStringLiteral(", "))));
    }

    void marchPackageRenewsTheCatalogue()
    {
        Station s;
        writeFtpSettings(s, QStringLiteral("127.0.0.1:%1").arg(kPort), kPassword);
        s.startAndActivate();
        auto *button = s.child<QPushButton>("Command3");
        auto *log = s.child<QPlainTextEdit>("txtResults");
        QSignalSpy started(&s.update, &UpdateRun::started);
        s.state.setPackageName(QStringLiteral("mart"));
        QSignalSpy finished(&s.update, &UpdateRun::finished);
        QSignalSpy progress(&s.update, &UpdateRun::progress);
        QSignalSpy shown(s.form.get(), &MainWindow::itemsShown);
        const QString stock = s.folder.filePath(QStringLiteral("Stok.db"));
        const QString layoutSql = QStringLiteral("SELECT type || ' ' || name || ': ' || sql FROM "
                                                 "sqlite_master ORDER BY type, name");
        const QString sourceSql = QStringLiteral("SELECT Size || ' ' || Modified || ' ' || Sha256 "
                                                 "FROM CatalogueSource");
        const QStringList layoutBefore = column(stock, layoutSql);
        const QStringList sourceBefore = column(stock, sourceSql);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(started.size(), 1);
        QVERIFY(!button->isEnabled());
        QVERIFY(log->isVisible());
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(finished.first().at(1).toStringList(), QStringList());
        QVERIFY(button->isEnabled());
        QVERIFY(!log->isVisible());
        // The bar moved with the package's bytes, then with the rows copied of each file.
        QList<QPair<qint64, qint64>> reported;
        for (const QList<QVariant> &p : progress)
            reported << qMakePair(p.at(0).toLongLong(), p.at(1).toLongLong());
        QVERIFY(reported.contains(qMakePair(qint64(25523), qint64(25523))));
        QVERIFY(reported.contains(qMakePair(qint64(42 + 7 + 6), qint64(42 + 7 + 6))));
        QCOMPARE(reported.last(), qMakePair(qint64(22), qint64(22)));

        QStringList lines = log->toPlainText().split(QLatin1Char('\n'));
        QVERIFY2(lines.last().startsWith(QStringLiteral("226")), qPrintable(lines.last()));
        lines.removeLast();
        const QStringList steps{"Working",       "Resolving Host",     "Host Resolved",
                                "Connecting",    "Connected",          "Requesting",
                                "Request Sent",  "Receiving Response", "Response Received",
                                "Disconnecting", "Disconnected"};
        QVERIFY2(lines == steps, qPrintable(lines.join(QStringLiteral(" | "))));

        // The new file has the old one's layout (its indexes, trigger, defaults) and what
        // it remembers of its source.
        QCOMPARE(column(stock, layoutSql), layoutBefore);
        QCOMPARE(column(stock, sourceSql), sourceBefore);
        QCOMPARE(sourceBefore.size(), 1);

        // The local tables hold the March rows by the copy map.
        const QStringList names =
            column(stock, QStringLiteral("SELECT StokAdi FROM StokKartlar ORDER BY rowid"));
        QCOMPARE(names.size(), 42);
        QVERIFY(names.contains(QStringLiteral("MONT ŞİŞME SİYAH")));
        QVERIFY(!names.contains(QStringLiteral("TÜL PERDE")));
        QCOMPARE(names, column(stock, QStringLiteral("SELECT StokAdi FROM StokKartlar ORDER BY "
                                                     "StokAdi COLLATE TURKISH, rowid")));
        QCOMPARE(column(stock, QStringLiteral("SELECT DISTINCT Miktar FROM StokKartlar")),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(column(stock, QStringLiteral("SELECT count(*) FROM StokKartlar WHERE Renk IS "
                                              "NOT NULL OR Aciklama IS NOT NULL")),
                 QStringList{QStringLiteral("0")}); // fields outside the map: defaults
        QCOMPARE(column(stock, QStringLiteral("SELECT count(*) FROM Gurup")).value(0),
                 QStringLiteral("7"));
        QCOMPARE(column(stock, QStringLiteral("SELECT count(*) FROM Birim")).value(0),
                 QStringLiteral("6"));
        QCOMPARE(column(s.folder.filePath(QStringLiteral("Cari.db")),
                        QStringLiteral("SELECT count(*) FROM CariKartlar"))
                     .value(0),
                 QStringLiteral("22"));

        // The lists as at start-up, with the March items and staff, once they have been
        // read beside the window; nothing current.
        QVERIFY(!shown.isEmpty() || shown.wait(10000));
        QAbstractItemModel *items = s.child<QListView>("List1")->model();
        QStringList listed;
        for (int i = 0; i < items->rowCount(); ++i)
            listed << items->index(i, 0).data().toString();
        QVERIFY(listed.contains(QStringLiteral("MONT ŞİŞME SİYAH")));
        QVERIFY(!listed.contains(QStringLiteral("TÜL PERDE")));
        QCOMPARE(s.setting(SettingKeys::ChosenSalesperson), QStringLiteral("0"));
        QCOMPARE(s.child<QComboBox>("Combo1")->currentIndex(), 0);
        QVERIFY(!s.form->saleLine().hasItem());
        QVERIFY(!s.child<QPushButton>("Command1")->isEnabled());

        // The password is nowhere: not in the log, no message, no file the station wrote.
        QVERIFY(!log->toPlainText().contains(kPassword));
        QVERIFY(!g_messages.join(QLatin1Char('\n')).contains(kPassword));
        QVERIFY(!contentOf(s.settings.filePath()).contains(kPassword.toUtf8()));
        for (const QString &f : QDir(s.work.path()).entryList(QDir::Files))
            QVERIFY(!contentOf(QDir(s.work.path()).filePath(f)).contains(kPassword.toUtf8()));
        // The package and the unpacked files went with the run.
        QCOMPARE(QDir(s.work.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Bad input: a clear line or message, the station alive, the catalogue as the Part
    // says (stock renewed only without Cari.Mdb).
    // clang-format off
    void badInput_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("host");      // "" : the test server
        QTest::addColumn<QString>("password");  // "" : the right one
        QTest::addColumn<bool>("stockRenewed");
        QTest::addColumn<QString>("said");      // in the log or the run's problems
        QTest::newRow("wrong password") << "mart" << "" << "yanlış" << false << "530";
        QTest::newRow("missing package") << "nisan" << "" << "" << false << "550";
        QTest::newRow("empty package name") << "" << "" << "" << false << "VeriAlVer/.zip";
        QTest::newRow("server not running") << "mart" << "127.0.0.1:1" << "" << false << "Error:     7";
        QTest::newRow("not a zip") << "bozuk" << "" << "" << false << "Stok.Mdb pakette yok";
        QTest::newRow("no Cari.Mdb") << "carisiz" << "" << "" << true << "Cari.Mdb pakette yok";
        QTest::newRow("entry with ../") << "kacak" << "" << "" << false << "Stok.Mdb pakette yok";
        QTest::newRow("truncated Stok.Mdb") << "yarim" << "" << "" << false << "Stok.Mdb";
        QTest::newRow("name leading out") << "../mart" << "" << "" << false << "Dosya Adı";
        QTest::newRow("name with a folder") << "VeriAlVer/mart" << "" << "" << false << "Dosya Adı";
        QTest::newRow("name with a backslash") << "..\\mart" << "" << "" << false << "Dosya Adı";
    }
    // clang-format on
    void badInput()
    {
        QFETCH(QString, package);
        QFETCH(QString, host);
        QFETCH(QString, password);
        QFETCH(bool, stockRenewed);
        QFETCH(QString, said);
        Station s;
        writeFtpSettings(s, host.isEmpty() ? QStringLiteral("ftp://127.0.0.1:%1").arg(kPort) : host,
                         password.isEmpty() ? kPassword : password);
        s.startAndActivate();
        const QByteArray stock = contentOf(s.folder.filePath(QStringLiteral("Stok.db")));
        const QByteArray accounts = contentOf(s.folder.filePath(QStringLiteral("Cari.db")));
        const QStringList problems = runUpdate(s, package);
        const QString shown =
            s.child<QPlainTextEdit>("txtResults")->toPlainText() + problems.join(QLatin1Char('\n'));
        QVERIFY2(shown.contains(said), qPrintable(shown));
        QVERIFY(!problems.isEmpty());
        QCOMPARE(contentOf(s.folder.filePath(QStringLiteral("Stok.db"))) != stock, stockRenewed);
        QCOMPARE(contentOf(s.folder.filePath(QStringLiteral("Cari.db"))), accounts);
        QVERIFY(s.child<QPushButton>("Command3")->isEnabled());
        QVERIFY(s.form->isEnabled());
        QVERIFY(!shown.contains(kPassword));
        QVERIFY(
            !QFile::exists(QFileInfo(s.work.path()).dir().filePath(QStringLiteral("mart.zip"))));

        // Said in Turkish; the libraries' own words are in the log only. (The server's
        // replies, "530 …", are the server's.)
        QStringList operatorTexts = g_shown;
        for (const QString &line :
             s.child<QPlainTextEdit>("txtResults")->toPlainText().split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("    ")) && !line.trimmed().front().isDigit())
                operatorTexts << line;
        for (const QString &text : operatorTexts)
            for (const char *word : {"archive", "database", "error", "file", "not a", "No such",
                                     "failed", "Couldn't", "connect"})
                QVERIFY2(!text.contains(QString::fromLatin1(word), Qt::CaseInsensitive),
                         qPrintable(text));

        // Once the message is answered the log goes: the print, slot and close buttons
        // under it can be touched again.
        auto *box = s.form->findChild<QMessageBox *>();
        QVERIFY(box && box->isVisible());
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!s.child<QPlainTextEdit>("txtResults")->isVisible());
    }

    // The work folder's disk fills while the package is downloaded, or while Stok.Mdb is
    // unpacked (at its last 4 KiB, written when the file is closed): the operator reads
    // that the disk is full, not that the server or the package failed; nothing is
    // renewed, no work file is left and the progress bar shows what it did before the run.
    void fullWorkFolder_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("said");
        // The package is 25,523 bytes (7 pages); Stok.Mdb 49 pages.
        QTest::newRow("download") << qint64(4 * 4096)
                                  << "Paket diske yazılamadı: disk dolu (paket 24,92 KiB yer "
                                     "istiyor, ";
        QTest::newRow("unpacking, at the close")
            << qint64((7 + 48) * 4096) << "Stok.Mdb paketten çıkarılamadı (yazılamadı: disk dolu";
    }
    void fullWorkFolder()
    {
        QFETCH(qint64, room);
        QFETCH(QString, said);
        Station s;
        const SmallDisk disk(s.work.path(), room);
        if (!disk.mounted())
            QSKIP(qPrintable(disk.whyNot()));
        writeFtpSettings(s, QStringLiteral("ftp://127.0.0.1:%1").arg(kPort), kPassword);
        s.startAndActivate();
        auto *bar = s.child<QProgressBar>("ProgressBar1");
        const QPair<int, int> barBefore{bar->maximum(), bar->value()};
        const QByteArray stock = contentOf(s.folder.filePath(QStringLiteral("Stok.db")));
        const QByteArray accounts = contentOf(s.folder.filePath(QStringLiteral("Cari.db")));
        const QString problems = runUpdate(s, QStringLiteral("mart")).join(QLatin1Char('\n'));
        QVERIFY2(problems.contains(said), qPrintable(problems));
        QVERIFY2(!problems.contains(QStringLiteral("pakette yok")), qPrintable(problems));
        QVERIFY2(g_shown.join(QLatin1Char('\n')).contains(QStringLiteral("disk dolu")),
                 qPrintable(g_shown.join(QLatin1Char('\n'))));
        QCOMPARE(contentOf(s.folder.filePath(QStringLiteral("Stok.db"))), stock);
        QCOMPARE(contentOf(s.folder.filePath(QStringLiteral("Cari.db"))), accounts);
        QCOMPARE(QDir(s.work.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE((QPair<int, int>{bar->maximum(), bar->value()}), barBefore);
    }

    // The server stops in the middle of the download: the run ends with the error and the
    // catalogue as it was, the bytes that arrived kept aside. The next run goes on from
    // them (REST) when the server's file is the same, fetches it anew when it changed,
    // and fetches it whole once more when the package put together does not unpack.
    // clang-format off
    void cutOffTransferResumes_data()
    {
        QTest::addColumn<QString>("betweenRuns");
        // The second run's transfers, in order ("REST n": from the bytes that arrived).
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("same file") << "nothing" << QStringList{"REST n", "RETR"};
        QTest::newRow("file changed on the server") << "touch" << QStringList{"RETR"};
        QTest::newRow("kept bytes damaged") << "damage" << QStringList{"REST n", "RETR", "RETR"};
    }
    // clang-format on
    void cutOffTransferResumes()
    {
        QFETCH(QString, betweenRuns);
        QFETCH(QStringList, commands);
        const int port = kPort + 7;
        QTemporaryDir root;
        const QString package = root.filePath(QStringLiteral("VeriAlVer/mart.zip"));
        QDir().mkpath(QFileInfo(package).path());
        QVERIFY(QFile::copy(kFtpRoot + QStringLiteral("/VeriAlVer/mart.zip"), package));
        QProcess slow;
        QVERIFY(startTestFtp(slow, port, root.path(),
                             {QStringLiteral("--rate"), QStringLiteral("4096")}));
        Station s;
        writeFtpSettings(s, QStringLiteral("127.0.0.1:%1").arg(port), kPassword);
        s.startAndActivate();
        const QByteArray stock = contentOf(s.folder.filePath(QStringLiteral("Stok.db")));
        s.state.setPackageName(QStringLiteral("mart"));
        QSignalSpy finished(&s.update, &UpdateRun::finished);
        QTest::mouseClick(s.child<QPushButton>("Command3"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return s.child<QPlainTextEdit>("txtResults")
                    ->toPlainText()
                    .contains(QStringLiteral("Receiving Response"));
            },
            20000));
        QTest::qWait(1500);
        slow.kill();
        slow.waitForFinished();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().at(0).toBool(), false);
        const QString log = s.child<QPlainTextEdit>("txtResults")->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("Error:")), qPrintable(log));
        QCOMPARE(contentOf(s.folder.filePath(QStringLiteral("Stok.db"))), stock);
        QVERIFY(!QFile::exists(s.work.filePath(QStringLiteral("mart.zip"))));
        const QString kept = s.work.filePath(QStringLiteral("mart.zip.partial"));
        const qint64 arrived = QFileInfo(kept).size();
        QVERIFY2(arrived > 0 && arrived < QFileInfo(package).size(), qPrintable(kept));
        QVERIFY(s.child<QPushButton>("Command3")->isEnabled());

        if (betweenRuns == QLatin1String("touch")) {
            QFile f(package);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60),
                                  QFileDevice::FileModificationTime));
        } else if (betweenRuns == QLatin1String("damage")) {
            QFile f(kept);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(200); // in the first entry's compressed bytes
            QVERIFY(f.write("XXXX") == 4);
        }
        QProcess full;
        const QString received = root.filePath(QStringLiteral("commands"));
        QVERIFY(startTestFtp(full, port, root.path(), {QStringLiteral("--commands"), received}));
        const QStringList problems = runUpdate(s, QStringLiteral("mart"));
        full.kill();
        full.waitForFinished();
        QCOMPARE(problems, QStringList());
        QStringList sent = QString::fromLatin1(contentOf(received)).split(QLatin1Char('\n'));
        // (A look at the server's file asks "REST 0" to learn whether it can go on.)
        sent.removeIf([](const QString &c) { return !c.startsWith("RE") || c == "REST 0"; });
        commands.replaceInStrings(QStringLiteral("REST n"), QStringLiteral("REST %1").arg(arrived));
        QCOMPARE(sent, commands);
        QCOMPARE(column(s.folder.filePath(QStringLiteral("Stok.db")),
                        QStringLiteral("SELECT COUNT(*) FROM StokKartlar")),
                 QStringList{QStringLiteral("42")});
        QCOMPARE(QDir(s.work.path()).entryList({QStringLiteral("*.partial")}, QDir::Files),
                 QStringList());
    }

    // An FTP file others may read is refused before anything is downloaded.
    void readableFtpSettingsRefused()
    {
        Station s;
        writeFtpSettings(s, QStringLiteral("127.0.0.1:%1").arg(kPort), kPassword,
                         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        s.startAndActivate();
        const QStringList problems = runUpdate(s, QStringLiteral("mart"));
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].contains(QStringLiteral("chmod 600")), qPrintable(problems[0]));
        QVERIFY(
            s.child<QPlainTextEdit>("txtResults")->toPlainText().contains(QStringLiteral("chmod")));
        QVERIFY(!QFile::exists(s.work.filePath(QStringLiteral("mart.zip"))));
    }

    // Closing the main window while the package downloads or is copied leaves each
    // catalogue file wholly old or wholly new.
    void closingDuringTheRun()
    {
        for (int afterMs : {0, 300, 2600}) {
            auto s = std::make_unique<Station>();
            writeFtpSettings(*s, QStringLiteral("127.0.0.1:%1").arg(kPort), kPassword);
            s->startAndActivate();
            s->state.setPackageName(QStringLiteral("mart"));
            QTest::mouseClick(s->child<QPushButton>("Command3"), Qt::LeftButton);
            QTest::qWait(afterMs);
            s->form->close();
            const QString stock = s->folder.filePath(QStringLiteral("Stok.db"));
            const QString accounts = s->folder.filePath(QStringLiteral("Cari.db"));
            s->form.reset();
            s->assembly.reset(); // as the program ends: waits for a copy in progress
            const QString rows =
                column(stock, QStringLiteral("SELECT count(*) FROM StokKartlar")).value(0);
            QVERIFY2(rows == QStringLiteral("41") || rows == QStringLiteral("42"),
                     qPrintable(rows));
            const QString staff =
                column(accounts, QStringLiteral("SELECT count(*) FROM CariKartlar")).value(0);
            QVERIFY2(staff == QStringLiteral("20") || staff == QStringLiteral("22"),
                     qPrintable(staff));
        }
    }

    // "Server İp" and "Dosya Adı" on the update button's menu.
    void updateSettings()
    {
        Station s;
        QStringList asked;
        std::optional<QString> answer;
        int keyboards = 0;
        s.dialogs.inputBox = [&](const QString &prompt, const QString &title,
                                 const QString &proposed, std::optional<QPoint>) {
            asked = {prompt, title, proposed};
            return answer;
        };
        s.dialogs.onScreenKeyboard = [&] { ++keyboards; };
        s.startAndActivate();
        answer = QStringLiteral("  192,168,1,5  ");
        s.child<QAction>("Server")->trigger();
        QCOMPARE(keyboards, 1);
        QCOMPARE(asked,
                 (QStringList{"Ip Numarası Giriniz..\n\n( \\\\127.0.0.1\\VedodedeVavu\\01 ) Gibi",
                              "Ana Makina İp Numarası", "\\\\127.0.0.1\\VedodedeVavu\\01"}));
        QCOMPARE(s.setting(SettingKeys::ServerAddress), QStringLiteral("192.168.1.5"));
        answer = std::nullopt; // cancelled: nothing stored; the next time proposes the default
        s.child<QAction>("Server")->trigger();
        QCOMPARE(s.setting(SettingKeys::ServerAddress), QStringLiteral("192.168.1.5"));
        s.child<QAction>("Server")->trigger();
        QCOMPARE(asked.value(2), QStringLiteral("\\\\127.0.0.1\\VedodedeVavu\\01"));
        QCOMPARE(s.setting(SettingKeys::ServerAddress),
                 QStringLiteral("192.168.1.5")); // proposed only

        answer = QStringLiteral("mart ");
        s.child<QAction>("DosyaAd")->trigger();
        QCOMPARE(asked.value(0), QStringLiteral("Lütfen Dasya Adı Yazın.\nDosya"));
        QCOMPARE(asked.value(1), QStringLiteral("Velmora Vovarid"));
        QCOMPARE(s.setting(SettingKeys::PackageName), QStringLiteral("mart "));
        QCOMPARE(s.state.PackageName(), QStringLiteral("mart "));
        answer = std::nullopt;
        s.child<QAction>("DosyaAd")->trigger();
        QCOMPARE(s.setting(SettingKeys::PackageName), QStringLiteral("mart "));
        QCOMPARE(s.state.PackageName(), QString());

        // No menu while an update runs.
        s.child<QPushButton>("Command3")->setEnabled(false);
        QTest::mousePress(s.child<QPushButton>("Command3"), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(!s.child<QMenu>("Veri")->isVisible());
    }

    // A password holding any character, read from ftp.ini as written, logs in.
    void passwordWithAnyCharacter()
    {
        const int port = kPort + 9;
        const QString password = QStringLiteral("a,b;c\"d\\e=f#gğüşİı ");
        const QString root =
            qEnvironmentVariable("VELMORA_FTP_ROOT", QStringLiteral("/tmp/velmora-ftp/root"));
        QProcess server;
        server.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                      QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                      QStringLiteral("-u"), kUser, QStringLiteral("-P"), password,
                      QStringLiteral("-d"), root});
        QVERIFY(server.waitForStarted());
        QVERIFY(QTest::qWaitFor([port] { return listening(port); }, 10000));
        Station s;
        writeFtpSettings(s, QStringLiteral("127.0.0.1:%1").arg(port), password);
        s.startAndActivate();
        const QStringList problems = runUpdate(s, QStringLiteral("mart"));
        server.kill();
        server.waitForFinished();
        QCOMPARE(problems, QStringList());
        QVERIFY(!s.child<QPlainTextEdit>("txtResults")->toPlainText().contains(password));
    }

    // FtpTls=true against real servers: a certificate from the shop's own authority or a
    // self-signed one named in FtpCaFile is trusted; one the system's authorities do not
    // vouch for, one made for another host, or a server without TLS is refused before
    // the account is sent, and nothing is downloaded.
    // clang-format off
    void tls_data()
    {
        QTest::addColumn<QString>("certificate"); // the server's ("" for no TLS at all)
        QTest::addColumn<QString>("caFile");      // FtpCaFile ("" for none)
        QTest::addColumn<QString>("refusal");     // the log's line; "" when it renews
        QTest::newRow("shop's own authority") << "server" << "ca.pem" << "";
        QTest::newRow("self-signed, named") << "self" << "self.pem" << "";
        QTest::newRow("authority not trusted") << "server" << "" << "Sunucunun sertifikası doğrulanamadı.";
        QTest::newRow("another host's certificate") << "other" << "ca.pem" << "Sunucunun sertifikası doğrulanamadı.";
        QTest::newRow("no TLS offered") << "" << "ca.pem" << "Sunucu şifreli bağlantı (TLS) sunmuyor.";
    }
    // clang-format on
    void tls()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, caFile);
        QFETCH(QString, refusal);
        QTemporaryDir certificates;
        QCOMPARE(QProcess::execute(QStringLiteral(VELMORA_TESTS_DIR "/scripts/make-certificates"),
                                   {certificates.path()}),
                 0);
        const int port = kPort + 11;
        const QString commands = certificates.filePath(QStringLiteral("commands"));
        QStringList options{QStringLiteral("--commands"), commands};
        if (!certificate.isEmpty())
            options << QStringLiteral("--tls")
                    << certificates.filePath(certificate + QStringLiteral(".pem"))
                    << certificates.filePath(certificate + QStringLiteral(".key"));
        QProcess ftp;
        QVERIFY(startTestFtp(ftp, port, kFtpRoot, options));

        Station s;
        QString lines = QStringLiteral("FtpTls=true\n");
        if (!caFile.isEmpty()) {
            QDir().mkpath(QFileInfo(s.ftpSettings).path());
            QFile::copy(certificates.filePath(caFile),
                        QFileInfo(s.ftpSettings).dir().filePath(caFile));
            lines += QStringLiteral("FtpCaFile=%1\n").arg(caFile); // beside ftp.ini
        }
        writeFtpSettings(s, QStringLiteral("127.0.0.1:%1").arg(port), kPassword,
                         QFile::ReadOwner | QFile::WriteOwner, lines);
        s.startAndActivate();
        const QStringList problems = runUpdate(s, QStringLiteral("mart"));
        ftp.kill();
        ftp.waitForFinished();
        const QStringList received =
            QString::fromLatin1(contentOf(commands)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString log = s.child<QPlainTextEdit>("txtResults")->toPlainText();
        if (refusal.isEmpty()) {
            QCOMPARE(problems, QStringList());
            QCOMPARE(received.mid(0, 3), (QStringList{"AUTH", "USER", "PASS"}));
            QVERIFY(received.contains(QStringLiteral("PROT")));
            QCOMPARE(column(s.folder.filePath(QStringLiteral("Stok.db")),
                            QStringLiteral("SELECT COUNT(*) FROM StokKartlar")),
                     QStringList{QStringLiteral("42")});
        } else {
            QVERIFY2(log.contains(refusal), qPrintable(log));
            QVERIFY2(!received.contains(QStringLiteral("USER")) &&
                         !received.contains(QStringLiteral("PASS")),
                     qPrintable(received.join(QLatin1Char(' '))));
            QVERIFY(!QFile::exists(s.work.filePath(QStringLiteral("mart.zip"))));
        }
        QVERIFY(!log.contains(kPassword));
    }

    // A catalogue file that cannot be opened: the operator reads Turkish, the installer
    // finds SQLite's words in the log.
    void libraryWordsInTheLogOnly()
    {
        Station s;
        writeFtpSettings(s, QStringLiteral("127.0.0.1:%1").arg(kPort), kPassword);
        s.startAndActivate();
        QFile stock(s.folder.filePath(QStringLiteral("Stok.db")));
        QVERIFY(stock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stock.write(QByteArray(8192, 'x'));
        stock.close();
        const QStringList problems = runUpdate(s, QStringLiteral("mart"));
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].contains(QStringLiteral("güncellenemedi")), qPrintable(problems[0]));
        QVERIFY2(!problems[0].contains(QStringLiteral("database")), qPrintable(problems[0]));
        QVERIFY(g_messages.join(QLatin1Char('\n')).contains(QStringLiteral("database")));
    }

    void monitorEntries()
    {
        QCOMPARE(TransferMonitor::entry(TransferState::None, 0, {}), QStringLiteral("None"));
        QCOMPARE(TransferMonitor::entry(TransferState(13), 0, {}), QStringLiteral("State = 13"));
        QCOMPARE(TransferMonitor::entry(TransferState::Error, 530,
                                        QStringLiteral("530 Login incorrect.")),
                 QStringLiteral("Error:     530\r\n    530 Login incorrect."));
        QCOMPARE(TransferMonitor::entry(TransferState::Complete, 0,
                                        QStringLiteral("226 Transfer complete.")),
                 QStringLiteral("226 Transfer complete."));
    }
};

QTEST_MAIN(TstUpdate)
#include "tst_update.moc"
