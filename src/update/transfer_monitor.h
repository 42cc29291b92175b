#pragma once

#include "platform/transfer/file_transfer.h"

#include <QString>

// The transfer log's entry for one report of the FTP transfer: the state's name, the
// error's code and text on two lines, the server's response text on completion.
namespace TransferMonitor
{
QString entry(TransferState state, int responseCode, const QString &responseText);
} // namespace TransferMonitor
