/*
 * Tests two platform adapters without a display: picking a printer by device name, and putting a
 * launcher entry in the user's desktop folder. The launcher's text is checked on its own first,
 * then the file on disk is compared with that same text. The last test points HOME and
 * XDG_CONFIG_HOME at a temporary directory, and they stay so for the rest of the process.
 */
#include "platform/desktop/desktop_launcher.h"
#include "platform/printer_system.h"
#include "support/fake_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstPlatformAdapters : public QObject
{
    Q_OBJECT
  private slots:
    void printerByExactDeviceName()
    {
        FakePrinters printers;
        // Differs from the real name only in case: it is refused, and the current printer stays as
        // it was.
        QVERIFY(!SelectPrinterByName(printers, QStringLiteral("etiket-1")));
        QCOMPARE(printers.current, QStringLiteral("Kasa"));
        QVERIFY(!SelectPrinterByName(printers, QString()));
        QVERIFY(SelectPrinterByName(printers, QStringLiteral("Etiket-1")));
        QCOMPARE(printers.current, QStringLiteral("Etiket-1"));
        // With no printers listed, even the name that was current at the start is refused.
        printers.names.clear();
        QVERIFY(!SelectPrinterByName(printers, QStringLiteral("Kasa")));
    }

    void launcherQuotesExecLine()
    {
        const QString text = DesktopLauncher::entryText(
            QStringLiteral("/opt/velmora/Velmora Vovarid"), QStringLiteral("Velmora Vovarid"), {});
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
        QVERIFY(text.contains(QStringLiteral("\nName=Velmora Vovarid\n")));
        QVERIFY(text.contains(QStringLiteral("\nExec=\"/opt/velmora/Velmora Vovarid\"\n")));
        QVERIFY(text.contains(QStringLiteral("\nIcon=")));
        // Characters the shell or the entry format would read: escaped twice over.
        const QString odd = DesktopLauncher::entryText(QStringLiteral("/home/a$b/100%/x\"y"),
                                                       QStringLiteral("x"), {});
        // In the file, $ reads \\$ and the quote \\": one backslash from quoting the argument,
        // doubled by the entry's string escaping. % becomes %%, as a single one starts a field
        // code.
        QVERIFY2(odd.contains(QStringLiteral("\nExec=\"/home/a\\\\$b/100%%/x\\\\\"y\"\n")),
                 qPrintable(odd));
    }

    void launcherWrittenOnlyWhereADesktopIs()
    {
        QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        QCOMPARE(DesktopLauncher::desktopFolder(), QString()); // none, and none is created
        QVERIFY(!QDir(home.filePath(QStringLiteral("Desktop"))).exists());

        // A localised Desktop named in user-dirs.dirs.
        QDir(home.path()).mkpath(QStringLiteral(".config"));
        QDir(home.path()).mkpath(QStringLiteral("Masaüstü"));
        QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // \xc3\xbc is ü in UTF-8 and \x73 is s, so the value is $HOME/Masaüstü.
        dirs.write("# written by "
                   "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Masa\xc3\xbc\x73t\xc3\xbc\"\n");
        // Flushes the buffered text, so the lookup below finds it on disk.
        dirs.close();
        const QString folder = DesktopLauncher::desktopFolder();
        QCOMPARE(folder, home.filePath(QStringLiteral("Masaüstü")));

        const QString target = QStringLiteral("/opt/v/Velmora Vovarid");
        // An empty string means success; a failure returns text.
        QCOMPARE(
            DesktopLauncher::Create_ShortCut(target, folder, QStringLiteral("Velmora Vovarid")),
            QString());
        QFile entry(folder + QStringLiteral("/Velmora Vovarid.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(entry.readAll()),
                 DesktopLauncher::entryText(target, QStringLiteral("Velmora Vovarid"), {}));
        QVERIFY(entry.permissions() & QFile::ExeOwner);
        QVERIFY(
            !DesktopLauncher::Create_ShortCut(target, QString(), QStringLiteral("x")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstPlatformAdapters)
#include "tst_platform_adapters.moc"
