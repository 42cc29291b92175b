#include "label_job.h"

#include "common/logging.h"
#include "common/twips.h"
#include "label_painter.h"
#include "platform/code128.h"
#include "platform/print_service.h"
#include "settings/settings_store.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace
{
constexpr int kLabelPrinterDpi = 203; // what a queue without a resolution most likely is

// The operator sees nothing of a label thrown away; the installer finds why in the log.
template <typename... Args> LabelJob::Outcome discard(const char *why, const Args &...args)
{
    QString text = QString::fromUtf8(why);
    for (const QString &arg : {QString(args)...})
        text = text.arg(arg);
    qCWarning(lcPrinting, "Label discarded: %s", qPrintable(text));
    return LabelJob::Outcome::Discarded;
}

// The job sets no paper of its own: the label comes out on the paper and orientation the
// destination has (the user's default over the queue's).
void useDestinationPaper(QPdfWriter &page, const QString &device,
                         const std::optional<PaperSize> &paper)
{
    if (!paper) {
        qCInfo(lcPrinting, "The queue %s names no paper; A4 is used", qPrintable(device));
    } else {
        page.setPageSize(
            QPageSize(paper->millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        page.setPageOrientation(paper->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    // A label is printable to its edges, as the station's own named sizes are.
    page.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

LabelJob::Request LabelJob::requestAtPress(const SettingsStore &settings,
                                           const Label::Inputs &inputs, int currentSlot,
                                           int barcodeSizeIndex)
{
    Request request;
    request.inputs = inputs;
    request.slot = currentSlot;
    request.device = settings.slotPrinter(currentSlot);
    request.logoPath = settings.ReadSetting(SettingKeys::Logo);
    request.barcodeSizeIndex = barcodeSizeIndex;
    return request;
}

bool LabelJob::pageComposed(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Printed:
    case Outcome::Discarded:
    case Outcome::Unsent:
    case Outcome::Ended:
        return true;
    case Outcome::NoPrinter:
    case Outcome::NoAnswer:
    case Outcome::Stopped:
    case Outcome::Rejecting:
        return false;
    }
    return false;
}

LabelJob::LabelJob(PrintService &service) : m_service(service), m_size(*Label::barcodeSize(0)) {}

LabelJob::Result LabelJob::print(const Request &request)
{
    Result result;
    result.device = request.device;
    std::unique_ptr<PrintSession> session = m_service.open();
    const bool installed =
        !request.device.isEmpty() && session->queueNames().contains(request.device);
    if (session->noAnswer()) {
        result.outcome = Outcome::NoAnswer;
    } else if (!installed) {
        qCInfo(lcPrinting, "No label: slot %d has no installed printer (\"%s\")", request.slot,
               qPrintable(request.device));
        result.outcome = Outcome::NoPrinter;
    } else {
        session->PurgePrintQueue(request.device);
        // A label sent to a queue that keeps or refuses it would not come out now, or
        // would come out later behind the operator's back.
        switch (session->queueState(request.device)) {
        case PrintSession::QueueState::Stopped:
            result.outcome = Outcome::Stopped;
            break;
        case PrintSession::QueueState::Rejecting:
            result.outcome = Outcome::Rejecting;
            break;
        case PrintSession::QueueState::Ready:
            result.outcome = compose(*session, request);
            result.logo = m_logo;
        }
    }
    if (session->noAnswer()) {
        qCWarning(lcPrinting, "No label: the print scheduler did not answer in time");
        result.outcome = Outcome::NoAnswer;
    }
    return result;
}

LabelJob::Outcome LabelJob::compose(PrintSession &session, const Request &request)
{
    const QString &device = request.device;
    LabelPage page;
    page.inputs = request.inputs;
    m_printerFont = Label::fontName(m_printerFont);
    page.fontFamily = m_printerFont;

    if (!request.logoPath.isEmpty() && QFileInfo(request.logoPath).isFile()) {
        QImage logo;
        if (!logo.load(request.logoPath))
            return discard("the logo %1 is not a picture", request.logoPath);
        m_logo = logo;
        page.logo = logo;
    }

    const std::optional<QString> data = Label::data(request.inputs);
    if (!data)
        return discard("no current record, or a number beyond six digits (quantity %1, price %2)",
                       request.inputs.quantity, request.inputs.price);
    if (const std::optional<Label::BarcodeSize> size = Label::barcodeSize(request.barcodeSizeIndex))
        m_size = *size;
    page.size = m_size;
    const std::optional<Code128Symbol> symbol = encodeCode128(*data);
    if (!symbol)
        return discard("Code 128 cannot hold %1", *data);
    page.symbol = *symbol;

    // The page is made as a PDF document and handed to the scheduler with the
    // destination's own options, as the print command would.
    QTemporaryDir spool;
    if (!spool.isValid())
        return discard("no temporary folder for the page of %1", device);
    const QString path = spool.filePath(QStringLiteral("etiket.pdf"));
    {
        QPdfWriter writer(path);
        const int queueDpi = session.resolution(device);
        writer.setResolution(queueDpi > 0 ? queueDpi : kLabelPrinterDpi);
        useDestinationPaper(writer, device, session.defaultPaper(device));
        writer.setTitle(QStringLiteral("Etiket"));
        if (session.noAnswer())
            return Outcome::NoAnswer;

        QPainter painter;
        if (!painter.begin(&writer))
            return discard("the page for %1 could not be started", device);
        const int dpi = writer.resolution();
        const QPageLayout layout = writer.pageLayout();
        drawLabel(painter, page, Twips::fromDots(layout.paintRectPixels(dpi).width(), dpi),
                  Twips::fromDots(layout.fullRectPixels(dpi).width(), dpi));
        if (!painter.end())
            return discard("the page for %1 could not be finished", device);
    }
    QString error;
    const int job = session.submit(device, path, QStringLiteral("Etiket"), &error);
    if (job == 0)
        return discard("the queue %1 did not take the label: %2", device, error);
    return waitUntilPrinted(session, device, job);
}

LabelJob::Outcome LabelJob::waitUntilPrinted(PrintSession &session, const QString &device, int job)
{
    switch (session.awaitJob(job)) {
    case PrintSession::JobEnd::Sent:
        return Outcome::Printed;
    case PrintSession::JobEnd::Ended:
        qCWarning(lcPrinting, "Label job %d on %s ended in the queue unprinted", job,
                  qPrintable(device));
        return Outcome::Ended;
    case PrintSession::JobEnd::Left:
        // Left behind by a station that closed, it would come out some time later.
        session.cancelJob(job);
        qCWarning(lcPrinting, "Label job %d on %s cancelled: the station is closing", job,
                  qPrintable(device));
        return Outcome::Discarded;
    case PrintSession::JobEnd::Waiting:
        break;
    }
    // Left in the queue it would come out whenever the device is back, long after the
    // operator was told it did not.
    session.cancelJob(job);
    qCWarning(lcPrinting, "Label job %d on %s not taken by the device in time; cancelled", job,
              qPrintable(device));
    return Outcome::Unsent;
}
