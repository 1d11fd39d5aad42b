/*
 * Turns the errors of a refused TLS certificate into one sentence for the player. Each error is
 * mapped to a Reason, the reason that ranks first is worded with details from the certificate, and
 * the SHA-256 fingerprint is added with the way to trust it.
 */
#include "certificate_refusal.h"

#include "irc/server_entry.h"

#include <QCryptographicHash>
#include <QSslCertificate>
#include <QStringList>
#include <algorithm>

namespace {

// The order is a ranking: certificateRefusalLine() compares these values as integers and tells the
// lowest, so moving an enumerator changes which reason the player sees.
enum class Reason { Expired, NotYetValid, OtherName, UnknownIssuer, Revoked, Other };

Reason reasonOf(QSslError::SslError error)
{
    switch (error) {
    case QSslError::CertificateExpired:
        return Reason::Expired;
    case QSslError::CertificateNotYetValid:
        return Reason::NotYetValid;
    case QSslError::HostNameMismatch:
        return Reason::OtherName;
    // These errors all leave the certificate without an issuer this computer accepts, so they
    // share one wording.
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return Reason::UnknownIssuer;
    case QSslError::CertificateRevoked:
        return Reason::Revoked;
    default:
        return Reason::Other;
    }
}

QString namesOf(const QSslCertificate &certificate)
{
    QStringList names = certificate.subjectAlternativeNames().values(QSsl::DnsEntry);
    names += certificate.subjectAlternativeNames().values(QSsl::IpAddressEntry);
    // The common name is used only when the certificate lists no DNS or IP alternative names.
    if (names.isEmpty())
        names = certificate.subjectInfo(QSslCertificate::CommonName);
    names.removeDuplicates();
    return names.isEmpty() ? QStringLiteral("no name") : names.join(QStringLiteral(", "));
}

QString issuerOf(const QSslCertificate &certificate)
{
    QStringList issuer = certificate.issuerInfo(QSslCertificate::Organization);
    // The organization is preferred; the issuer's common name stands in when there is none.
    if (issuer.isEmpty())
        issuer = certificate.issuerInfo(QSslCertificate::CommonName);
    return issuer.isEmpty() ? QStringLiteral("an unnamed issuer") : issuer.join(QStringLiteral(", "));
}

QString reasonText(Reason reason, const QSslError &error, const QSslCertificate &certificate)
{
    switch (reason) {
    case Reason::Expired:
        // UTC keeps the date the same whatever the computer's time zone.
        return QStringLiteral("its certificate expired on ") + certificate.expiryDate().toUTC().toString(QStringLiteral("yyyy-MM-dd"));
    case Reason::NotYetValid:
        return QStringLiteral("its certificate is valid only from ") + certificate.effectiveDate().toUTC().toString(QStringLiteral("yyyy-MM-dd"));
    case Reason::OtherName:
        return QStringLiteral("its certificate is made out for another name (") + namesOf(certificate) + QLatin1Char(')');
    case Reason::UnknownIssuer:
        return QStringLiteral("its certificate was issued by an authority this computer does not trust (") + issuerOf(certificate) + QLatin1Char(')');
    case Reason::Revoked:
        return QStringLiteral("its certificate was revoked");
    case Reason::Other:
        break;
    }
    // Other leaves the switch and ends here, with Qt's own description of the error.
    return QStringLiteral("its certificate could not be checked (") + error.errorString() + QLatin1Char(')');
}

} // namespace

QByteArray certificateSha256(const QSslCertificate &certificate)
{
    // A null certificate gives an empty digest, which makes the caller leave out the advice on
    // trusting it.
    return certificate.isNull() ? QByteArray() : certificate.digest(QCryptographicHash::Sha256);
}

QString certificateRefusalLine(const QString &host, quint16 port, const QList<QSslError> &errors, const QSslCertificate &certificate)
{
    // Without this return, min_element would give end() for an empty list and the code below would
    // dereference it.
    if (errors.isEmpty())
        return {};
    // The reason a player can act on comes first: an expired certificate of an unknown issuer is
    // still told as expired, which the server's owner must fix either way.
    const auto first = std::min_element(errors.begin(), errors.end(), [](const QSslError &a, const QSslError &b) {
        // For a self-signed certificate that has also expired, the ranks are 3 and 0, so expiry is
        // told. Among equal ranks the earliest error in the list wins.
        return int(reasonOf(a.error())) < int(reasonOf(b.error()));
    });
    QString line = QStringLiteral("The server ") + host + QStringLiteral(" (port ") + QString::number(port) + QStringLiteral(") was not used: ")
                   + reasonText(reasonOf(first->error()), *first, certificate) + QStringLiteral(". Nothing was sent to it.");
    const QByteArray digest = certificateSha256(certificate);
    if (!digest.isEmpty())
        line += QStringLiteral(" If you know this is the server's own certificate, trust it by adding sha256=") + fingerprintText(digest)
                + QStringLiteral(" after the server's address in servers.ini.");
    return line;
}
