#pragma once

#include <QString>
#include <optional>

// The FTP account of the catalogue update. It has no built-in values: an installer
// writes them into a file of their own, readable by its owner only,
//   <configuration folder>/<executable name>/ftp.ini
//   [Ftp]
//   FtpHost=ftp.example.com      (a bare host gets "ftp://" in front)
//   FtpUser=…
//   FtpPassword=…                (UTF-8; never shown, logged or written elsewhere)
//   FtpTls=false                 (true: explicit TLS for the whole session)
//   FtpCaFile=magaza-ca.pem      (with FtpTls: the PEM certificate(s) to trust in place of
//                                 the system's; a path relative to this file's folder)
// Each line is read as it stands: the key before the first "=", the value all after it
// (UTF-8, no quoting, no escapes), so a password may hold any character, "," ";" "#" "="
// and quotes included. Lines beginning with "#" or ";" are comments; keys of other
// sections are not read.
struct FtpSettings {
    QString host;
    QString user;
    QString password;
    bool tls = false;
    QString caFile; // absolute; "" for the system's certificate authorities

    // The file for an executable name, under XDG_CONFIG_HOME (or ~/.config).
    static QString defaultPath(const QString &applicationName);

    // The settings in `path`; nothing, with the operator's message, when the file is
    // missing, names no host, names a certificate file that is not there, or others than
    // its owner may read or write it.
    static std::optional<FtpSettings> read(const QString &path, QString *problem);

    // The host as a URL: "ftp://" put in front unless its first six characters, in small
    // letters, already are "ftp://".
    QString hostUrl() const;
};
