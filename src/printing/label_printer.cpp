#include "label_printer.h"

#include "platform/print_service.h"

#include <QThread>

LabelPrinter::LabelPrinter(PrintService &service, QObject *parent)
    : QObject(parent), m_job(std::make_unique<LabelJob>(service)), m_thread(new QThread(this)),
      m_worker(new QObject), m_service(service)
{
    m_thread->setObjectName(QStringLiteral("labels"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

LabelPrinter::~LabelPrinter()
{
    m_thread->quit();
    m_thread->wait();
}

void LabelPrinter::print(const LabelJob::Request &request)
{
    const int serial = ++m_lastAsked;
    QMetaObject::invokeMethod(
        m_worker,
        [this, request, serial] {
            const LabelJob::Result result = run(request, serial);
            QMetaObject::invokeMethod(
                this,
                [this, request, result] {
                    ++m_told;
                    emit printed(request, result);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void LabelPrinter::stop()
{
    m_stopping = true;
    m_service.stopWaiting();
}

LabelJob::Result LabelPrinter::run(const LabelJob::Request &request, int serial)
{
    if (m_stopping)
        return {LabelJob::Outcome::Discarded, request.device, std::nullopt};
    const bool givenUp =
        serial <= m_giveUpThrough &&
        (m_givenUpFor == LabelJob::Outcome::NoAnswer || request.device == m_givenUpDevice);
    if (givenUp)
        return {m_givenUpFor, request.device, std::nullopt};
    LabelJob::Result result = m_job->print(request);
    if (result.outcome == LabelJob::Outcome::NoAnswer ||
        result.outcome == LabelJob::Outcome::Unsent) {
        m_giveUpThrough = m_lastAsked;
        m_givenUpFor = result.outcome;
        m_givenUpDevice = request.device;
    }
    return result;
}
