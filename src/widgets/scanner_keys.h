#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>

class QKeyEvent;
class QWindow;

// Tells a barcode scanner's keys from the operator's. A scanner is a keyboard that types
// a code's characters a few milliseconds apart and ends with Enter; no hand types that
// fast. The window system's keys to any of the station's windows are held back for a
// moment: when Enter ends a fast run of them, the run is a scan (and reaches no control);
// otherwise they are handed on, in their order, to where they were going, before any
// touch or click that follows them. So too in a dialog or a menu: a scan never types into
// one, nor answers it with its Enter.
class ScannerKeys : public QObject
{
    Q_OBJECT
  public:
    // The longest pause between a scanner's keys (by the window system's own time of each
    // key, so a busy station does not stretch it), and the shortest code it sends.
    static constexpr int kMaxGapMs = 50;
    static constexpr int kMinLength = 4;
    // How long the last key of a run waits for the next one when no other input comes
    // (a touch hands the keys on at once).
    static constexpr int kHandOnMs = 100;
    // ... once the run is a code's length at a scanner's pace: the rest of the code and
    // its Enter are still to come, and a busy desktop may hand them over late.
    static constexpr int kScanEndMs = 1000;

    // `now`: a steady clock in milliseconds (a test's own; the default a real one).
    explicit ScannerKeys(QObject *parent = nullptr, std::function<qint64()> now = {});
    ~ScannerKeys() override;

  signals:
    void scanned(const QString &code);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct HeldKey {
        QPointer<QWindow> window;
        std::unique_ptr<QKeyEvent> event;
    };
    bool take(QWindow *window, QKeyEvent *key);
    // `why` and `ms` for the log.
    void handOn(const char *why, qint64 ms);

    std::function<qint64()> m_now;
    QElapsedTimer m_clock;
    QTimer m_handOn;
    std::vector<HeldKey> m_held;
    QString m_code;      // the held presses' characters, as a US keyboard has them
    qint64 m_last = 0;   // the last character's time (the window system's where it gives one)
    qint64 m_heldAt = 0; // when the last character was held, on the station's clock
    bool m_replaying = false;
};
