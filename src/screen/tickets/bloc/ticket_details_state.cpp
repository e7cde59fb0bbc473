/*
 * Builds the states of the ticket page and the values QML reads from them. The factories start a
 * fresh state, copyWith derives the next one from the present one, and the getters compute the
 * closed flag, the status pill and the chat rows from details on each read, so nothing derived is
 * stored.
 */
#include "screen/tickets/bloc/ticket_details_state.h"

#include "config/color.h"
#include "data/local/temp_db.h"
#include "screen/tickets/bloc/tickets_state.h"
#include "utils/copy_with.h"

TicketDetailsState TicketDetailsState::copyWith(Changes changes) const
{
    TicketDetailsState next = *this;
    CopyWith::keepOr(next.isSending, std::move(changes.isSending));
    CopyWith::keepOrClear(next.feedbackMessage, std::move(changes.feedbackMessage), changes.clearFeedback);
    CopyWith::keepOr(next.feedbackIsError, std::move(changes.feedbackIsError));
    // loaded() can raise this flag; dropping it in every copy makes it last for one state, so a
    // later change of feedback does not report the same reply again.
    next.replySent = false;
    return next;
}

bool TicketDetailsState::isClosed() const
{
    // " Closed " becomes "closed" and matches "close"; an empty status matches no word and counts
    // as open.
    const QString status = details.ticket.statusName.trimmed().toLower();
    for (const QString &word : {QStringLiteral("بسته"), QStringLiteral("close"), QStringLiteral("done")}) {
        if (status.contains(word))
            return true;
    }
    return false;
}

StatusStyle TicketDetailsState::statusStyle() const
{
    return ticketStatusStyle(details.ticket.statusName, QColor(VelmoraColors::blueColor));
}

QList<ChatMessage> TicketDetailsState::messages() const
{
    const QString user = TempDb::username().trimmed();
    QList<ChatMessage> out;
    out.reserve(details.replies.size());
    for (const TicketReply &reply : details.replies) {
        ChatMessage m;
        m.content = reply.content;
        m.fromSupport = reply.isFromSupport();
        // A support reply gets a fixed label whatever its name. For the others the first that is
        // not blank wins: the reply's own name, the stored username, then a fixed word.
        const QString name = reply.name.value_or(QString());
        if (m.fromSupport)
            m.author = QStringLiteral("پشتیبانی");
        else if (!name.trimmed().isEmpty())
            m.author = name;
        else if (!user.isEmpty())
            m.author = user;
        else
            m.author = QStringLiteral("شما");
        const QString at = reply.createdAt.value_or(QString());
        // A reply without a time borrows the ticket's creation time.
        m.time = at.trimmed().isEmpty() ? details.ticket.createdAt : at;
        out.append(m);
    }
    return out;
}

QVariantList TicketDetailsState::messagesForQml() const
{
    QVariantList rows;
    for (const ChatMessage &m : messages())
        rows.append(QVariant::fromValue(m));
    return rows;
}

TicketDetailsState TicketDetailsState::loading()
{
    TicketDetailsState s;
    s.kind = TicketDetailsKinds::Loading;
    return s;
}

TicketDetailsState TicketDetailsState::loaded(TicketDetails details, bool replySent)
{
    TicketDetailsState s;
    s.kind = TicketDetailsKinds::Loaded;
    s.details = std::move(details);
    s.replySent = replySent;
    return s;
}

TicketDetailsState TicketDetailsState::error(QString text)
{
    TicketDetailsState s;
    s.kind = TicketDetailsKinds::Error;
    s.message = std::move(text);
    return s;
}
