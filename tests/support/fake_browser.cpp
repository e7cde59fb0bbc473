/*
 * Plays one sign-in as a chain of network callbacks: open() fetches the address, takes the
 * redirect target from the Location header without visiting it, and passes it to consented(),
 * which reads state and redirect_uri from its query. The value of before decides which other
 * connections reach the listener ahead of the real callback, or right after it. open() returns
 * before any answer is in, so the result fields fill in later, from the event loop.
 */
#include "support/fake_browser.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

void FakeBrowser::open(const QUrl &url)
{
    opened.append(url);
    get(url, [this, url](QNetworkReply *reply) {
        const QUrl consent = QUrl::fromEncoded(reply->rawHeader("Location"));
        consents.append(consent);
        if (!fetchStartTwice) {
            consented(consent);
            return;
        }
        get(url, [this, consent](QNetworkReply *again) {
            secondStartStatus = again->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            secondStartLocation = again->rawHeader("Location");
            consented(consent);
        });
    });
}

void FakeBrowser::consented(const QUrl &consent)
{
    const QUrlQuery query(consent);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    states.append(state);
    QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    const auto callReal = [this, redirect, state] {
        QUrl real = redirect;
        // Replacing works on a copy, so the template keeps its placeholder for another open().
        // With state "s1" the default query ends up as code=4%2Fabc&state=s1&scope=openid.
        real.setQuery(QString(redirectQuery).replace(QLatin1String("{state}"), state), QUrl::StrictMode);
        get(real, [this](QNetworkReply *reply) {
            callbackStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            callbackBody = reply->readAll();
        });
    };
    const quint16 port = quint16(redirect.port());
    switch (before) {
        case Before::Nothing:
            callReal();
            break;
        case Before::Forged: {
            QUrl forged = redirect;
            forged.setQuery(forgedQuery, QUrl::StrictMode);
            get(forged, [this, callReal](QNetworkReply *reply) {
                forgedBody = reply->readAll();
                callReal();
            });
            break;
        }
        case Before::Oversized: {
            auto *raw = new QTcpSocket(this);
            // 1 MiB of request line with no line end: the listener can't parse a complete request
            // from it. The real callback goes out only once this socket is disconnected.
            connect(raw, &QTcpSocket::connected, raw,
                    [raw] { raw->write(QByteArray("GET /?") + QByteArray(1 << 20, 'a')); });
            connect(raw, &QTcpSocket::disconnected, this, [this, raw, callReal] {
                oversizedDropped = true;
                raw->deleteLater();
                callReal();
            });
            raw->connectToHost(QHostAddress::LocalHost, port);
            break;
        }
        case Before::Idle:
        case Before::SlowHeads: {
            // All of them are open before the browser's own connection is.
            auto connected = std::make_shared<int>(0);
            for (int i = 0; i < others; ++i) {
                QTcpSocket *raw = openOther(port, before == Before::SlowHeads);
                connect(raw, &QTcpSocket::connected, this, [this, connected, callReal] {
                    // The counter is shared by all the sockets' handlers: with others at 3, the
                    // third connection starts the 50 ms wait and then the callback. At least one
                    // is needed, or the callback is never sent.
                    if (++*connected == others)
                        QTimer::singleShot(50, this, callReal);
                });
            }
            break;
        }
        case Before::IdleAfter:
            callReal();
            for (int i = 0; i < others; ++i)
                openOther(port, false);
            break;
    }
}

QTcpSocket *FakeBrowser::openOther(quint16 port, bool slowHead)
{
    auto *raw = new QTcpSocket(this);
    if (slowHead) {
        auto *drip = new QTimer(raw);
        // No piece contains a line break, so the head stays unfinished however many arrive. The
        // timer is the socket's child and ends with it.
        connect(drip, &QTimer::timeout, raw, [raw] { raw->write("GET /?state=x"); });
        connect(raw, &QTcpSocket::connected, drip, [drip] { drip->start(50); });
    }
    raw->connectToHost(QHostAddress::LocalHost, port);
    return raw;
}

void FakeBrowser::get(const QUrl &url, std::function<void(QNetworkReply *)> done)
{
    QNetworkRequest request(url);
    // Following redirects would replace the first answer with the target page, and its Location
    // header would be lost.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_nam.get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        // The reply is valid only during done; a handler must copy what it needs before returning.
        done(reply);
        reply->deleteLater();
    });
}
