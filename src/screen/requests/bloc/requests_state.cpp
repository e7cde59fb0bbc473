/*
 * Builds the states and status pills of the requests page. loading, loaded and error each start
 * from defaults, so nothing carries over from the state before, while copyWith derives a changed
 * copy and leaves the original untouched. requestStatusStyle trims a free-text status and picks a
 * pill by the words found in it.
 */
#include "screen/requests/bloc/requests_state.h"

#include "utils/copy_with.h"

QString requestTypeApiValue(RequestType type)
{
    return type == RequestType::film ? QStringLiteral("film") : QStringLiteral("series");
}

QString requestTypeLabel(RequestType type)
{
    return type == RequestType::film ? QStringLiteral("فیلم") : QStringLiteral("سریال");
}

RequestsState RequestsState::copyWith(Changes changes) const
{
    RequestsState next = *this;
    CopyWith::keepOr(next.requests, std::move(changes.requests));
    CopyWith::keepOrClear(next.selectedType, std::move(changes.selectedType), changes.clearSelectedType);
    CopyWith::keepOr(next.isSubmitting, std::move(changes.isSubmitting));
    CopyWith::keepOr(next.feedbackIsError, std::move(changes.feedbackIsError));
    // Unlike the other fields, feedback is not carried over: a copy that sets none drops the old
    // message. Choosing a type after a refused submit therefore removes the refusal.
    next.feedbackMessage = changes.clearFeedback ? std::nullopt : std::move(changes.feedbackMessage);
    return next;
}

QVariantList RequestsState::requestsForQml() const
{
    QVariantList rows;
    rows.reserve(requests.size());
    for (const Request &request : requests)
        rows.append(QVariant::fromValue(request));
    return rows;
}

RequestsState RequestsState::loading()
{
    RequestsState s;
    s.kind = RequestsKinds::Loading;
    return s;
}

RequestsState RequestsState::loaded(QList<Request> requests)
{
    RequestsState s;
    s.kind = RequestsKinds::Loaded;
    s.requests = std::move(requests);
    return s;
}

RequestsState RequestsState::error(QString text)
{
    RequestsState s;
    s.kind = RequestsKinds::Error;
    s.message = std::move(text);
    return s;
}

StatusStyle StatusStyle::pending(const QString &trimmedStatus, QColor accent)
{
    StatusStyle style;
    style.text = trimmedStatus.isEmpty() ? QStringLiteral("در انتظار بررسی") : trimmedStatus;
    style.color = accent;
    style.fill = accent;
    // Fill and border reuse the accent at 12% and 25% opacity, while the text colour stays as
    // given.
    style.fill.setAlphaF(0.12f);
    style.border = accent;
    style.border.setAlphaF(0.25f);
    return style;
}

StatusStyle StatusStyle::green(const QString &text)
{
    // QColor's constructor from a number ignores the alpha byte, so the translucent colours go
    // through fromRgba: 0x1A is 26 of 255, about 10%, and 0x40 about 25%.
    return StatusStyle{text, QColor(0xFF4ADE80), QColor::fromRgba(0x1A22C55E), QColor::fromRgba(0x404ADE80)};
}

StatusStyle requestStatusStyle(const QString &status)
{
    const QString s = status.trimmed();
    // Tested before the approval word, so a status that holds both shows as rejected.
    if (s.contains(QStringLiteral("رد")))
        return StatusStyle{QStringLiteral("رد شده"), QColor(0xFFF87171), QColor::fromRgba(0x1AEF4444),
                           QColor::fromRgba(0x40F87171)};
    if (s.contains(QStringLiteral("تایید")))
        return StatusStyle::green(QStringLiteral("تایید شده"));
    // s is already trimmed, so a status of spaces only gets the default waiting text.
    return StatusStyle::pending(s, QColor(0xFF38BDF8));
}
