/*
 * Counts the resend wait down on a one-second timer, with every change of the count going through
 * setLeft, which signals real changes only.
 */
#include "screen/auth/bloc/otp_resend_cooldown.h"

OtpResendCooldown::OtpResendCooldown(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &OtpResendCooldown::tick);
}

void OtpResendCooldown::start()
{
    // Starting a running QTimer restarts its interval, so the first second is a full one.
    m_timer.start();
    setLeft(seconds);
}

void OtpResendCooldown::tick()
{
    if (m_left > 1) {
        setLeft(m_left - 1);
        return;
    }
    m_timer.stop();
    setLeft(0);
}

// The count stays as it was: stopped at 40, allowsResend() remains false.
void OtpResendCooldown::stop() { m_timer.stop(); }

void OtpResendCooldown::setLeft(int left)
{
    if (left == m_left)
        return;
    m_left = left;
    Q_EMIT secondsLeftChanged();
}
