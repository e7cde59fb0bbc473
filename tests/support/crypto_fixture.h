#pragma once
#include <QByteArray>
#include <QString>

// Encrypts a server list the way the storage host serves it: AES-256-CBC with PKCS#7
// padding, then standard base64 (with padding). key32 must be 32 bytes, iv16 16 bytes;
// returns "" when OpenSSL refuses.
QString encryptServerList(const QString &plain, const QByteArray &key32, const QByteArray &iv16);

// Random printable key material of the given length (letters and digits), as the real
// list's key and IV are.
QByteArray randomAlnum(int length);
