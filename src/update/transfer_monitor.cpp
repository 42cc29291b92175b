/*
 * Turns one transfer report into log text: a fixed name for a progress state, the code or the
 * server's text for an error or completion.
 */
#include "transfer_monitor.h"

namespace TransferMonitor
{

QString entry(TransferState state, int responseCode, const QString &responseText)
{
    // Indexed by the state's number, so the order must follow TransferState from None to
    // Disconnected.
    static const char *const names[] = {"None",          "Resolving Host",     "Host Resolved",
                                        "Connecting",    "Connected",          "Requesting",
                                        "Request Sent",  "Receiving Response", "Response Received",
                                        "Disconnecting", "Disconnected"};
    const int number = int(state);
    if (number >= 0 && number <= int(TransferState::Disconnected))
        return QString::fromLatin1(names[number]);
    if (state == TransferState::Error)
        return QStringLiteral("Error:     %1\r\n    %2").arg(responseCode).arg(responseText);
    if (state == TransferState::Complete)
        return responseText;
    // A state with no wording of its own still leaves its number in the log.
    return QStringLiteral("State = %1").arg(number);
}

} // namespace TransferMonitor
