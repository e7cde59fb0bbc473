#pragma once
#include "utils/json/json_rules.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// A support ticket or a title report.
struct Ticket
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    // The trimmed title, "بدون عنوان" when there is none.
    Q_PROPERTY(QString shownTitle READ shownTitle)
    Q_PROPERTY(QString statusName MEMBER statusName)
    Q_PROPERTY(QString createdAt MEMBER createdAt)

public:
    qint64 id = 0;
    std::optional<QString> title;
    qint64 department = 0;
    QString statusName;
    QString createdAt;
    QString updatedAt;

    // "ID" and "department" must be texts (0 when they hold no integer).
    static Ticket fromJson(const Json &json);
    Json toJson() const;
    QString shownTitle() const;
};

// One message of a ticket's conversation.
struct TicketReply
{
    Q_GADGET
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(bool isFromSupport READ isFromSupport)

public:
    QString content;
    QString type;
    std::optional<QString> createdAt; // "created_at", else "date", else "time"
    std::optional<QString> name; // "name", else "author", "username", "user_name"

    static TicketReply fromJson(const Json &json);
    // Writes "created_at" and "name" only when present.
    Json toJson() const;
    // The type names a support role ("admin", "support", "staff", "agent", "پشتیبان") or is "1".
    bool isFromSupport() const;
};

// A ticket with its replies; an answer without "ticket" fails (its "ID" is missing).
struct TicketDetails
{
    Ticket ticket;
    QList<TicketReply> replies;

    static TicketDetails fromJson(const Json &json);
};
