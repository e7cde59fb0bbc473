#pragma once
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QNetworkReply;
class QTcpSocket;

// Stands in for the browser of the Google sign-in: fetches the one-time address it is
// given, follows its redirect to the consent address, then calls the redirect the way
// Google would after the user's choice. Before that it may play other pages or programs
// that reach the loopback listener first. Installed as the opener of http addresses:
//   QDesktopServices::setUrlHandler("http", &browser, "open");
class FakeBrowser : public QObject
{
    Q_OBJECT
public:
    enum class Before { Nothing, Forged, Oversized, Idle, SlowHeads, IdleAfter };

    QList<QUrl> opened; // what the opener was given
    QList<QUrl> consents; // where that address led
    QStringList states;
    QString redirectQuery = QStringLiteral("code=4%2Fabc&state={state}&scope=openid");
    int callbackStatus = 0;
    QByteArray callbackBody;
    Before before = Before::Nothing;
    int others = 1; // Idle, SlowHeads, IdleAfter: how many connections
    QString forgedQuery; // Forged: the query of the request that comes first
    QByteArray forgedBody; // its answer page
    bool oversizedDropped = false;
    bool fetchStartTwice = false;
    int secondStartStatus = 0;
    QByteArray secondStartLocation;

public Q_SLOTS:
    void open(const QUrl &url);

private:
    void consented(const QUrl &consent);
    // Another program's connection that stays open: silent, or sending a head that never
    // ends, one byte every 50 ms.
    QTcpSocket *openOther(quint16 port, bool slowHead);
    void get(const QUrl &url, std::function<void(QNetworkReply *)> done);

    QNetworkAccessManager m_nam;
};
