#pragma once

#include "platform/print_service.h"

#include <QFile>
#include <QStringList>

// A print system of the test's making, beside the fake printers: one queue with the
// state, resolution, paper and printer the test gives it, and a job that ends as the test
// says. It keeps what the station did to it (the calls, in order) and the file it was
// handed, so every outcome of a label's delivery is reached without a scheduler.
class FakePrintService : public PrintService
{
  public:
    QString queue = QStringLiteral("Etiket");
    PrintSession::QueueState state = PrintSession::QueueState::Ready;
    int dpi = 203;
    std::optional<PaperSize> paper =
        PaperSize{QStringLiteral("Custom.50x30mm"), {50, 30}, false, {}};
    PrintSession::QueuePrinter printer; // a driver, by default
    // The scheduler stops answering at this call ("queueNames", "queueState",
    // "queuePrinter", "defaultPaper"); "" never.
    QString silentFrom;
    int nextJob = 41; // 0: the queue refuses the job
    QString refusal = QStringLiteral("client-error-not-possible");
    PrintSession::JobEnd end = PrintSession::JobEnd::Sent;
    QString endState = QStringLiteral("completed");

    QStringList calls;    // "purge Etiket", "submit Etiket PDF Custom.50x30mm", "cancel 41", …
    QByteArray submitted; // the file as it was handed over
    bool submittedRaw = false;

    std::unique_ptr<PrintSession> open() override { return std::make_unique<Session>(*this); }

  private:
    class Session : public PrintSession
    {
      public:
        explicit Session(FakePrintService &s) : m_s(s) {}
        QStringList queueNames() override
        {
            return answers(QStringLiteral("queueNames")) ? QStringList{m_s.queue} : QStringList{};
        }
        void PurgePrintQueue(const QString &device) override
        {
            m_s.calls << QStringLiteral("purge ") + device;
        }
        QueueState queueState(const QString &) override
        {
            return answers(QStringLiteral("queueState")) ? m_s.state : QueueState::Stopped;
        }
        int resolution(const QString &) override { return m_s.dpi; }
        std::optional<PaperSize> defaultPaper(const QString &) override
        {
            return answers(QStringLiteral("defaultPaper")) ? m_s.paper : std::nullopt;
        }
        QueuePrinter queuePrinter(const QString &) override
        {
            return answers(QStringLiteral("queuePrinter")) ? m_s.printer : QueuePrinter{};
        }
        int submit(const QString &device, const QString &pdfPath, const QString &,
                   const QString &media, QString *error) override
        {
            m_s.calls << QStringLiteral("submit %1 PDF %2").arg(device, media);
            return take(pdfPath, false, error);
        }
        int submitRaw(const QString &device, const QString &path, const QString &,
                      QString *error) override
        {
            m_s.calls << QStringLiteral("submit %1 raw").arg(device);
            return take(path, true, error);
        }
        JobEnd awaitJob(int) override
        {
            m_state = m_s.endState;
            return m_s.end;
        }
        QString lastJobState() const override { return m_state; }
        void cancelJob(int job) override { m_s.calls << QStringLiteral("cancel %1").arg(job); }
        bool noAnswer() const override { return m_silent; }

      private:
        bool answers(const QString &call)
        {
            m_silent = m_silent || call == m_s.silentFrom;
            return !m_silent;
        }
        int take(const QString &path, bool raw, QString *error)
        {
            QFile file(path);
            m_s.submitted = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            m_s.submittedRaw = raw;
            if (m_s.nextJob == 0 && error)
                *error = m_s.refusal;
            return m_s.nextJob;
        }

        FakePrintService &m_s;
        bool m_silent = false;
        QString m_state;
    };
};
