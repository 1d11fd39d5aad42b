#pragma once

#include <QList>
#include <QSslError>
#include <QString>

// The one chat line that says why a server's certificate was refused (the first reason that matters
// to a player: expired, made out for another name, or issued by an authority this computer does not
// trust), that nothing was sent, and how to trust this very certificate if the player knows it is the
// server's own.
QString certificateRefusalLine(const QString &host, quint16 port, const QList<QSslError> &errors, const QSslCertificate &certificate);

// The SHA-256 digest of `certificate`, as a server entry's sha256= option holds it.
QByteArray certificateSha256(const QSslCertificate &certificate);
