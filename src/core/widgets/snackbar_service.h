#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The application's one snackbar messenger. The SnackbarHost of the application view
// registers itself when it is built (the messenger key); until then every message is dropped.
// The host shows `current`, lets it leave after the standard time or when `hiding` turns
// true, and then calls finished(); the next queued message follows.
class SnackbarService : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Snackbar)
    QML_SINGLETON
    Q_PROPERTY(QString currentText READ currentText NOTIFY currentChanged)
    Q_PROPERTY(bool currentPlain READ currentPlain NOTIFY currentChanged)
    Q_PROPERTY(int currentId READ currentId NOTIFY currentChanged)
    Q_PROPERTY(bool hiding READ hiding NOTIFY hidingChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingChanged)
    Q_PROPERTY(bool hasHost READ hasHost NOTIFY hostChanged)

public:
    // The standard display time of a snackbar.
    static constexpr int displayMs = 4000;

    static SnackbarService *instance();
    static SnackbarService *create(QQmlEngine *, QJSEngine *);

    QString currentText() const { return m_current.text; }
    bool currentPlain() const { return m_current.plain; }
    int currentId() const { return m_current.id; }
    bool hiding() const { return m_hiding; }
    int pendingCount() const { return int(m_queue.size()); }
    bool hasHost() const { return m_host != nullptr; }
    QStringList pendingTexts() const;

    // The queued form: shown after the snackbar on screen (and those queued before).
    void enqueue(const QString &message, bool plain = false);
    // The hide-then-show form: the snackbar on screen leaves at once, then this one shows.
    void showNow(const QString &message, bool plain = false);

    // The host of the application view; one at a time.
    Q_INVOKABLE void attachHost(QObject *host);
    Q_INVOKABLE void detachHost(QObject *host);
    // The host reports that the current snackbar has left the screen.
    Q_INVOKABLE void finished(int id);
    // The host's timer ran out.
    Q_INVOKABLE void hideCurrent();

    // showVelmoraSnackbar(context, message) and showVelmoraSnackbarMessage(message), and the
    // plain snackbar, for QML.
    Q_INVOKABLE void showVelmoraSnackbar(QObject *context, const QString &message);
    Q_INVOKABLE void showVelmoraSnackbarMessage(const QString &message);
    Q_INVOKABLE void showPlainSnackbar(QObject *context, const QString &message);

    // Everything dropped (a new application view, or a test).
    void reset();

Q_SIGNALS:
    void currentChanged();
    void hidingChanged();
    void pendingChanged();
    void hostChanged();

private:
    explicit SnackbarService(QObject *parent = nullptr) : QObject(parent) { }

    struct Message
    {
        QString text;
        bool plain = false;
        int id = 0;
    };
    void add(const QString &message, bool plain);
    void showNext();
    void setHiding(bool hiding);

    QPointer<QObject> m_host;
    Message m_current;
    QList<Message> m_queue;
    bool m_hiding = false;
    int m_nextId = 1;
};

// The application snackbar: queued behind the one shown (through the view's messenger).
void showVelmoraSnackbar(QObject *context, const QString &message);
// Hides the one shown and shows this; nothing before the application view exists.
void showVelmoraSnackbarMessage(const QString &message);
// The plain snackbar, queued as showVelmoraSnackbar.
void showPlainSnackbar(QObject *context, const QString &message);
