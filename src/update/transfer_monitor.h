#pragma once

#include <QString>

// The transfer log's entry for one report of the FTP transfer: the state's name, the
// error's code and text on two lines, the server's response text on completion.
namespace TransferMonitor
{
inline constexpr int kError = 11;
inline constexpr int kComplete = 12;

QString entry(int state, int responseCode, const QString &responseText);
} // namespace TransferMonitor
