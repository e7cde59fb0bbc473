#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <functional>

// Starts every service while the loading page shows, then hands over to the application
// view, or shows the error page for the rest of the run. It moves once and never back.
class Bootstrap : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application entry")
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString errorPageText READ errorPageText NOTIFY stateChanged)

public:
    enum State { Loading, Ready, Failed };
    Q_ENUM(State)

    struct Steps
    {
        std::function<void()> initMediaEngine;
        std::function<QCoro::Task<>()> setupLocator;
        std::function<QCoro::Task<>()> initNotifier;
        std::function<QCoro::Task<>()> initDeepLinks;
    };
    static Steps defaultSteps();
    static QString errorPagePrefix();

    explicit Bootstrap(Steps steps = defaultSteps(), QObject *parent = nullptr);

    State state() const { return m_state; }
    QString errorText() const { return m_errorText; }
    QString errorPageText() const;

    // The start sequence; runs once. Safe to drop: it finishes on its own.
    QCoro::Task<> start();

Q_SIGNALS:
    void stateChanged();

private:
    Steps m_steps;
    State m_state = Loading;
    QString m_errorText;
    bool m_started = false;
};
