#pragma once
#include <QString>
#include <QStringList>

// Reading the program's own links (velmora:), apart from the handler that acts on them.
namespace DeepLink {

// Whether the link asks to verify a payment: velmora://payment.verify, velmora://payment/verify
// and the path forms the payment pages return with.
bool isPaymentVerify(const QString &link);

// The first argument after the program's own that parses as a link with a scheme.
QString launchLink(const QStringList &arguments);

} // namespace DeepLink
