// A day at the counter without the window: the station's own start and session, sales
// made as the operator makes them (the item touched in the list or found by typing the
// start of its name, quantity and price keyed through the keypad's rules, the
// salesperson changed now and then, Yazdır), the labels printed on a real queue.
//
//   velmora-day-driver <catalogue folder> <sales> <seed> <queue> <sample every>
//
// Prints one line per event: "SALE <n>\t<barcode data>\t<salesperson>\t<quantity>\t<item>"
// in the order sold; "SAMPLE <sales> <rss KiB> <fds> <threads> <temporary files>" at the
// start and after every <sample every> sales (and the last), taken when no label waits;
// "OUTCOME <name> <count>" for the labels' outcomes; "LAG <longest pause of the window
// thread during the day, ms>"; "FINISHED <seconds>". (The start's own pauses are
// bench_startup's to measure.)
#include "keypad/keypad_entry.h"
#include "pause_meter.h"
#include "printing/label.h"
#include "settings/setting_keys.h"
#include "station/station_session.h"
#include "windowless_station.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace
{

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

qint64 statusKib(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

qsizetype entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

qsizetype filesBelow(const QString &folder)
{
    qsizetype count = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

const char *outcomeName(LabelJob::Outcome outcome)
{
    switch (outcome) {
    case LabelJob::Outcome::NoPrinter:
        return "NoPrinter";
    case LabelJob::Outcome::Printed:
        return "Printed";
    case LabelJob::Outcome::Discarded:
        return "Discarded";
    case LabelJob::Outcome::NoAnswer:
        return "NoAnswer";
    case LabelJob::Outcome::Stopped:
        return "Stopped";
    case LabelJob::Outcome::Rejecting:
        return "Rejecting";
    case LabelJob::Outcome::Unsent:
        return "Unsent";
    case LabelJob::Outcome::Ended:
        return "Ended";
    case LabelJob::Outcome::DoesNotFit:
        return "DoesNotFit";
    case LabelJob::Outcome::Unreadable:
        return "Unreadable";
    case LabelJob::Outcome::PrinterFault:
        return "PrinterFault";
    case LabelJob::Outcome::LanguageUnknown:
        return "LanguageUnknown";
    }
    return "?";
}

// The window's part of the first activation, for a session without a window.
class NoWindow : public ActivationView
{
  public:
    void enableClose() override {}
    void placeWindowTopLeft() override {}
    QString slotCaption(int slot) const override { return m_captions[slot]; }
    void setSlotCaption(int slot, const QString &caption) override { m_captions[slot] = caption; }
    bool loadLogo(const QString &) override { return false; }

  private:
    QString m_captions[SettingKeys::kSlotCount];
};

// The operator of the day: one sale at a time on the session, never more than a few
// labels waiting for the printer.
class Operator : public QObject
{
  public:
    static constexpr int kMostWaiting = 3;

    Operator(StationSession &session, int sales, int sampleEvery, quint32 seed)
        : m_session(session), m_sales(sales), m_sampleEvery(std::max(1, sampleEvery)),
          m_random(seed)
    {
        connect(&session, &StationSession::labelPrinted, this,
                [this](const LabelJob::Request &, const LabelJob::Result &result) {
                    ++m_outcomes[QString::fromLatin1(outcomeName(result.outcome))];
                    --m_waiting;
                    QTimer::singleShot(0, this, &Operator::next);
                });
        m_clock.start();
    }

    void begin()
    {
        sample();
        next();
    }

  private:
    void next()
    {
        if (m_sold == m_sales) {
            if (m_waiting == 0)
                finish();
            return;
        }
        if (m_sold > 0 && m_sold % m_sampleEvery == 0 && !m_sampled.contains(m_sold)) {
            if (m_waiting > 0)
                return; // sampled once the labels asked for so far are out
            sample();
        }
        if (m_waiting >= kMostWaiting)
            return;
        sell();
        QTimer::singleShot(0, this, &Operator::next);
    }

    void sell()
    {
        const SaleLine &sale = m_session.sale();
        if (m_sold % 37 == 0 && !m_session.staff().isEmpty())
            m_session.chooseSalesperson(int(m_random.bounded(m_session.staff().size())));
        const int items = int(sale.itemNames().size());
        const int row = int(m_random.bounded(items));
        if (m_sold % 2 == 0) {
            // Typed on the keyboard: the start of the name, then a second touch searches.
            m_session.searchFieldTouched(QString());
            const QString name = sale.itemNames().at(row);
            m_session.searchFieldTouched(name.left(std::max<qsizetype>(3, name.size() / 2)));
        } else {
            m_session.selectItem(row); // the touch puts the name in the search field
        }
        if (!sale.hasItem())
            return;
        key(SaleLine::Quantity, keyedNumber(1 + m_random.bounded(99), m_random.bounded(4)));
        // Now and then a price too close to cost first: the keypad refuses it.
        const double minimum = m_session.sale().MinSalePrice();
        if (m_sold % 20 == 0 && minimum >= 2)
            key(SaleLine::Price, keyedNumber(int(minimum) - 1, 0));
        const int whole = std::min(9998, int(minimum) + 1 + int(m_random.bounded(500)));
        key(SaleLine::Price, keyedNumber(whole, m_random.bounded(10)));
        if (!sale.canPrint())
            return;
        const Label::Inputs inputs = sale.labelInputs();
        ++m_sold;
        ++m_waiting;
        m_session.printLabel();
        say(QStringLiteral("SALE %1\t%2\t%3\t%4\t%5")
                .arg(m_sold)
                .arg(Label::data(inputs).value_or(QString()), inputs.salesperson, inputs.quantity,
                     inputs.item));
    }

    // A number as the keypad builds it from its keys: whole part digit by digit, then
    // the comma and one decimal when there is one.
    static QString keyedNumber(int whole, int tenths)
    {
        QString text = QStringLiteral("0");
        for (const QChar digit : QString::number(whole))
            text = KeypadEntry::tidy(KeypadEntry::pressDigit(text, QString(digit)));
        if (tenths > 0) {
            text = KeypadEntry::pressComma(text);
            text = KeypadEntry::tidy(KeypadEntry::pressDigit(text, QString::number(tenths)));
        }
        return text;
    }

    // The field touched, the number keyed, "Tamam".
    void key(SaleLine::Field field, const QString &text)
    {
        m_session.fieldFocused(field);
        const KeypadEntry::Confirmation done = KeypadEntry::confirm(text, field, m_session.sale());
        if (done.writeBack)
            m_session.fieldEdited(field, *done.writeBack);
    }

    void sample()
    {
        m_sampled.insert(m_sold);
        const QString temporary = QDir::tempPath();
        say(QStringLiteral("SAMPLE %1 %2 %3 %4 %5")
                .arg(m_sold)
                .arg(statusKib("VmRSS:"))
                .arg(entries(QStringLiteral("/proc/self/fd")))
                .arg(entries(QStringLiteral("/proc/self/task")))
                .arg(filesBelow(temporary)));
    }

    void finish()
    {
        if (!m_sampled.contains(m_sold))
            sample();
        for (auto it = m_outcomes.cbegin(); it != m_outcomes.cend(); ++it)
            say(QStringLiteral("OUTCOME %1 %2").arg(it.key()).arg(it.value()));
        say(QStringLiteral("PEAK %1").arg(statusKib("VmHWM:")));
        say(QStringLiteral("FINISHED %1").arg(m_clock.elapsed() / 1000.0, 0, 'f', 1));
        QGuiApplication::quit();
    }

    StationSession &m_session;
    const int m_sales;
    const int m_sampleEvery;
    QRandomGenerator m_random;
    QElapsedTimer m_clock;
    int m_sold = 0;
    int m_waiting = 0;
    QSet<int> m_sampled;
    QMap<QString, int> m_outcomes;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: velmora-day-driver <catalogue folder> <sales> <seed> "
                             "<queue> <sample every>\n");
        return 64;
    }
    const QString catalogue = args[0];
    QTemporaryDir work;
    WindowlessStation station(catalogue, work.path());
    SettingsStore &settings = station.settings;
    settings.WriteSetting(QString::fromLatin1(SettingKeys::kMainSection), QStringLiteral("Prnn0"),
                          args[3]);
    // The test's raw queue keeps PDF pages, which the day reads back.
    settings.WriteSetting(QString::fromLatin1(SettingKeys::kMainSection), QStringLiteral("Dil0"),
                          QStringLiteral("PDF"));
    // A shop that refuses prices within 10 % of cost.
    settings.WriteSetting(QString::fromLatin1(SettingKeys::kMainSection),
                          QString::fromUtf8(SettingKeys::MinimumSalePercent.name),
                          QStringLiteral("10"));
    StationStart &start = station.start;
    std::unique_ptr<PauseMeter> pauses; // the day's, from the first sale on
    NoWindow window;
    std::unique_ptr<Operator> counter;
    QObject::connect(&start, &StationStart::ready, &app, [&](const QStringList &problems) {
        for (const QString &problem : problems)
            say(QStringLiteral("PROBLEM ") + problem);
        StationSession &session = start.openSession();
        auto beginDay = [&] {
            pauses = std::make_unique<PauseMeter>();
            counter = std::make_unique<Operator>(session, args[1].toInt(), args[4].toInt(),
                                                 quint32(args[2].toUInt()));
            counter->begin();
        };
        // As at the counter: the list comes beside the window (its first rows first); the
        // day begins once the first item is selected and the whole list is in.
        auto beginWhenReady = [&session, beginDay, begun = false]() mutable {
            if (!begun && session.sale().hasItem() && session.sale().wholeListed() &&
                !session.listsPending()) {
                begun = true;
                QTimer::singleShot(0, beginDay);
            }
        };
        QObject::connect(&session, &StationSession::firstItemSelected, &app, beginWhenReady);
        QObject::connect(&session, &StationSession::itemsGrew, &app, beginWhenReady);
        for (const QString &step : session.activateFirstTime(window))
            say(QStringLiteral("STEP-SKIPPED ") + step); // as the window: the step did nothing
    });
    QObject::connect(&app, &QGuiApplication::aboutToQuit, &app, [&pauses] {
        say(QStringLiteral("LAG %1").arg(pauses ? pauses->longest() : -1));
    });
    start.run();
    return app.exec();
}
