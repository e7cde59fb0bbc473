#pragma once
#include <QObject>
#include <QTimer>

// The wait before another one-time code may be asked for: 120 seconds from the last code
// sent, counted down once a second.
class OtpResendCooldown : public QObject
{
    Q_OBJECT

public:
    static constexpr int seconds = 120;

    explicit OtpResendCooldown(QObject *parent = nullptr);

    int secondsLeft() const { return m_left; }
    bool allowsResend() const { return m_left <= 0; }

    // A code went out: the wait starts again from the full length.
    void start();
    // One second passed: down by one, and over after the last.
    void tick();
    void stop();

Q_SIGNALS:
    void secondsLeftChanged();

private:
    void setLeft(int left);

    QTimer m_timer;
    int m_left = 0;
};
