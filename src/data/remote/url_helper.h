#pragma once
#include <QString>

// The three values of the decrypted server list, shared by the whole process.
class UrlHelper
{
public:
    static QString baseUrl();
    static QString certificatePin();
    static QString socketUrl();

    // Takes "baseUrl;pin;socketUrl". With fewer than three parts nothing changes;
    // a fourth part and later ones are ignored. Returns whether the values were taken.
    static bool setData(const QString &plainText);

    // Decrypts a server list as stored or downloaded and takes it as setData does.
    // Returns whether the values were taken (false for anything that does not decrypt
    // to three or more parts).
    static bool setEncryptedData(const QString &encryptedText);

    // For tests and start-up: sets the values directly.
    static void set(const QString &baseUrl, const QString &certificatePin, const QString &socketUrl);

private:
    static QString s_baseUrl;
    static QString s_certificatePin;
    static QString s_socketUrl;
};
