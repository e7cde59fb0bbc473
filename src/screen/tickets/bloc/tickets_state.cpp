/*
 * Derives and builds the states of the support page, converts its lists for QML and turns a status
 * text into a pill. copyWith starts from the present state, while loading, loaded and error start
 * from defaults and so drop the tab, the chosen department and any feedback.
 */
#include "screen/tickets/bloc/tickets_state.h"

#include "utils/copy_with.h"

QString ticketsListTypeName(TicketsListType type)
{
    // A value other than report falls back to "ticket".
    return type == TicketsListType::report ? QStringLiteral("report") : QStringLiteral("ticket");
}

TicketsState TicketsState::copyWith(Changes changes) const
{
    // kind, departments and message have no entry in Changes, so they pass through unchanged;
    // replacing them takes a factory.
    TicketsState next = *this;
    CopyWith::keepOr(next.tickets, std::move(changes.tickets));
    CopyWith::keepOr(next.listType, std::move(changes.listType));
    CopyWith::keepOr(next.isListLoading, std::move(changes.isListLoading));
    CopyWith::keepOrClear(next.selectedDepartmentId, std::move(changes.selectedDepartmentId),
                          changes.clearSelectedDepartment);
    CopyWith::keepOr(next.isSubmitting, std::move(changes.isSubmitting));
    CopyWith::keepOrClear(next.feedbackMessage, std::move(changes.feedbackMessage), changes.clearFeedback);
    CopyWith::keepOr(next.feedbackIsError, std::move(changes.feedbackIsError));
    CopyWith::keepOrClear(next.navigateToTicketId, std::move(changes.navigateToTicketId), changes.clearNavigation);
    return next;
}

QVariantList TicketsState::ticketsForQml() const
{
    // The rows are rebuilt on every read, each a copy held in a QVariant.
    QVariantList rows;
    for (const Ticket &ticket : tickets)
        rows.append(QVariant::fromValue(ticket));
    return rows;
}

QVariantList TicketsState::departmentsForQml() const
{
    QVariantList rows;
    for (const Department &department : departments)
        rows.append(QVariant::fromValue(department));
    return rows;
}

TicketsState TicketsState::loading()
{
    TicketsState s;
    s.kind = TicketsKinds::Loading;
    return s;
}

TicketsState TicketsState::loaded(QList<Ticket> tickets, QList<Department> departments)
{
    TicketsState s;
    s.kind = TicketsKinds::Loaded;
    s.tickets = std::move(tickets);
    s.departments = std::move(departments);
    return s;
}

TicketsState TicketsState::error(QString text)
{
    TicketsState s;
    s.kind = TicketsKinds::Error;
    s.message = std::move(text);
    return s;
}

StatusStyle ticketStatusStyle(const QString &statusName, QColor accent)
{
    const QString s = statusName.trimmed();
    const QString l = s.toLower();
    // The words are lower-case ASCII and tested against the lower-cased text, so "Resolved"
    // matches "resolved".
    auto holdsAny = [&l](std::initializer_list<const char *> words) {
        for (const char *word : words) {
            if (l.contains(QLatin1String(word)))
                return true;
        }
        return false;
    };
    // The order decides when a status holds words of both groups: "Answered, closed" contains
    // "answer" and turns green before the closed test is reached.
    if (s.contains(QStringLiteral("پاسخ")) || holdsAny({"answer", "replied", "resolved"}))
        return StatusStyle::green(QStringLiteral("پاسخ داده شده"));
    if (s.contains(QStringLiteral("بسته")) || holdsAny({"close", "done"}))
        return StatusStyle{QStringLiteral("بسته شده"), QColor::fromRgbF(1, 1, 1, 0.6f),
                           QColor::fromRgbF(1, 1, 1, 0.06f), QColor::fromRgbF(1, 1, 1, 0.12f)};
    // The trimmed text keeps its own case here, and accent matters only on this path.
    return StatusStyle::pending(s, accent);
}
