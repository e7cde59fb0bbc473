/*
 * Computes the sign-in page's texts and widths without keeping state, and passes two requests on
 * to the clipboard and the deep-link handler.
 */
#include "screen/auth/auth_forms.h"

#include "utils/deep_link_handler.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

AuthForms *AuthForms::create(QQmlEngine *, QJSEngine *) { return new AuthForms(); }

QString AuthForms::otpBoxText(const QString &previous, const QString &edited)
{
    QString digits;
    for (QChar c : edited) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    if (digits.size() <= 1)
        return digits;
    // Typing 7 beside a held 3 leaves 3; pasting 482913 into an empty box leaves 4.
    return previous.isEmpty() ? digits.left(1) : previous;
}

QString AuthForms::resendLabel(int secondsLeft)
{
    const QString label = QStringLiteral("ارسال دوباره کد");
    if (secondsLeft < 1)
        return label;
    // 75 seconds gives (01:15).
    return label
           + QStringLiteral(" (%1:%2)")
                 .arg(secondsLeft / 60, 2, 10, QLatin1Char('0'))
                 .arg(secondsLeft % 60, 2, 10, QLatin1Char('0'));
}

int AuthForms::columnWidth(int windowWidth, bool loginTab)
{
    // A 1000 px window leaves 880, capped to 720 or 420; a 100 px window gives 0.
    return std::max(0, std::min(windowWidth - 120, loginTab ? 720 : 420));
}

void AuthForms::markDeepLinksReady() { DeepLinkHandler::instance().markReady(); }

bool AuthForms::copyText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard || text.isEmpty())
        return false;
    clipboard->setText(text);
    // Read back because setText reports no result.
    return clipboard->text() == text;
}
