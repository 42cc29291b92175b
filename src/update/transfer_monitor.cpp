#include "transfer_monitor.h"

namespace TransferMonitor
{

QString entry(int state, int responseCode, const QString &responseText)
{
    static const char *const names[] = {"None",          "Resolving Host",     "Host Resolved",
                                        "Connecting",    "Connected",          "Requesting",
                                        "Request Sent",  "Receiving Response", "Response Received",
                                        "Disconnecting", "Disconnected"};
    if (state >= 0 && state <= 10)
        return QString::fromLatin1(names[state]);
    if (state == kError)
        return QStringLiteral("Error:     %1\r\n    %2").arg(responseCode).arg(responseText);
    if (state == kComplete)
        return responseText;
    return QStringLiteral("State = %1").arg(state);
}

} // namespace TransferMonitor
