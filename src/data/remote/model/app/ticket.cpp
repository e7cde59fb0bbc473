/*
 * Converts tickets and their conversations from and to JSON and derives what is shown of them.
 * TicketDetails::fromJson reads one ticket and passes each reply to TicketReply::fromJson. The
 * reply keeps its type as plain text, and isFromSupport works out the sender's side from it on
 * every call, so nothing has to be kept in step when the type changes.
 */
#include "data/remote/model/app/ticket.h"

using namespace JsonRules;

Ticket Ticket::fromJson(const Json &json)
{
    Ticket ticket;
    ticket.id = idText(json, "ID");
    ticket.title = optionalText(json, "title");
    ticket.department = idText(json, "department");
    ticket.statusName = text(json, "status_name");
    ticket.createdAt = text(json, "created_at");
    ticket.updatedAt = text(json, "updated_at");
    return ticket;
}

Json Ticket::toJson() const
{
    // A missing title is written as an explicit null, while TicketReply leaves its missing
    // optional fields out.
    return Json{{"ID", id},
                {"title", title ? Json(title->toStdString()) : Json()},
                {"department", department},
                {"status_name", statusName.toStdString()},
                {"created_at", createdAt.toStdString()},
                {"updated_at", updatedAt.toStdString()}};
}

TicketReply TicketReply::fromJson(const Json &json)
{
    TicketReply reply;
    reply.content = textForm(json, "content");
    reply.type = textForm(json, "type");
    // The keys are tried in the order given, so reordering them changes which value wins when an
    // answer carries several.
    reply.createdAt = firstTextForm(json, {"created_at", "date", "time"});
    reply.name = firstTextForm(json, {"name", "author", "username", "user_name"});
    return reply;
}

Json TicketReply::toJson() const
{
    Json json{{"content", content.toStdString()}, {"type", type.toStdString()}};
    if (createdAt)
        json["created_at"] = createdAt->toStdString();
    if (name)
        json["name"] = name->toStdString();
    return json;
}

bool TicketReply::isFromSupport() const
{
    // Lower-casing and trimming let " Admin " match. The words may sit inside a longer type, so
    // "support_agent" counts too, but the digit must stand alone: "10" is not support.
    const QString role = type.toLower().trimmed();
    if (role == QLatin1String("1"))
        return true;
    for (const QString &word : {QStringLiteral("admin"), QStringLiteral("support"), QStringLiteral("staff"),
                                QStringLiteral("agent"), QStringLiteral("پشتیبان")}) {
        if (role.contains(word))
            return true;
    }
    return false;
}

TicketDetails TicketDetails::fromJson(const Json &json)
{
    TicketDetails details;
    details.ticket = objectOrEmpty(json, "ticket", &Ticket::fromJson);
    details.replies = listOf(json, "replies", &TicketReply::fromJson);
    return details;
}

QString Ticket::shownTitle() const
{
    // Trimming comes before the test, so a title made only of spaces gets the same fallback as a
    // missing one.
    const QString text = title.value_or(QString()).trimmed();
    return text.isEmpty() ? QStringLiteral("بدون عنوان") : text;
}
