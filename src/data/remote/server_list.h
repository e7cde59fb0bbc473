#pragma once
#include "config/api_origin.h"

#include <QString>

class QUrl;

// The three values of the decrypted server list, shared by the whole process.
class ServerList
{
public:
    static QString baseUrl();
    static QString certificatePin();
    static QString socketUrl();
    // Whether the pin may rescue a certificate chain that fails validation.
    static bool pinTrusted();
    // The pin the API client applies: the list's pin when it is trusted, else "".
    static QString trustedPin();
    // The base address and the trusted pin, as the API clients take them.
    static ApiOrigin apiOrigin();

    // Whether a server list may come from this address: https (whose chain the plain
    // client validates) or a loopback host (the sample service and tests).
    static bool isTrustedListSource(const QUrl &listAddress);
    // The same for the configured server-list address: no list of another address is
    // fetched or taken, stored or downloaded.
    static bool listSourceTrusted();

    // Takes "baseUrl;pin;socketUrl". Nothing changes when there are fewer than three parts,
    // the base or the pin is empty, or the base is no http(s) address with a host, or plain
    // http on a host that is not loopback; a fourth part and later ones are ignored.
    // Returns whether the values were taken.
    static bool setData(const QString &plainText, bool pinTrusted);

    // Decrypts a server list as stored or downloaded and takes it as setData does, its pin
    // trusted; nothing is taken unless listSourceTrusted(). Returns whether the values were taken.
    static bool setEncryptedData(const QString &encryptedText);

    // For tests and start-up: sets the values directly.
    static void set(const QString &baseUrl, const QString &certificatePin, const QString &socketUrl,
                    bool pinTrusted = true);

private:
    static bool s_pinTrusted;
    static QString s_baseUrl;
    static QString s_certificatePin;
    static QString s_socketUrl;
};
