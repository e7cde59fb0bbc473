#pragma once
#include "data/remote/model/app/ticket.h"
#include "screen/requests/bloc/requests_state.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The kinds of the ticket page's state; QML reads them as TicketDetailsKinds.Loaded.
namespace TicketDetailsKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, Loaded, Error };
Q_ENUM_NS(Kind)
} // namespace TicketDetailsKinds

// One message of the conversation as a bubble shows it.
struct ChatMessage
{
    Q_GADGET
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(bool fromSupport MEMBER fromSupport)
    Q_PROPERTY(QString author MEMBER author)
    Q_PROPERTY(QString time MEMBER time)

public:
    QString content;
    bool fromSupport = false;
    QString author;
    QString time;
};

// One state of the ticket page. States have no equality.
struct TicketDetailsState
{
    Q_GADGET
    Q_PROPERTY(TicketDetailsKinds::Kind kind MEMBER kind)
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(StatusStyle statusStyle READ statusStyle)
    Q_PROPERTY(QVariantList messages READ messagesForQml)
    Q_PROPERTY(bool isClosed READ isClosed)
    Q_PROPERTY(bool isSending MEMBER isSending)
    Q_PROPERTY(bool hasFeedback READ hasFeedback)
    Q_PROPERTY(QString feedbackMessage READ feedbackText)
    Q_PROPERTY(bool feedbackIsError MEMBER feedbackIsError)
    Q_PROPERTY(bool replySent MEMBER replySent)
    Q_PROPERTY(QString message MEMBER message)

public:
    TicketDetailsKinds::Kind kind = TicketDetailsKinds::Initial;
    TicketDetails details; // Loaded
    bool isSending = false;
    std::optional<QString> feedbackMessage;
    bool feedbackIsError = false;
    bool replySent = false; // follows a reply that was sent and the conversation read again
    QString message; // Error

    struct Changes
    {
        std::optional<bool> isSending;
        std::optional<QString> feedbackMessage;
        bool clearFeedback = false;
        std::optional<bool> feedbackIsError;
    };
    // replySent is false in every copy.
    TicketDetailsState copyWith(Changes changes) const;

    bool isLoaded() const { return kind == TicketDetailsKinds::Loaded; }
    // The status, trimmed and lower-cased, says closed.
    bool isClosed() const;
    bool hasFeedback() const { return feedbackMessage.has_value(); }
    QString feedbackText() const { return feedbackMessage.value_or(QString()); }
    QString title() const { return details.ticket.shownTitle(); }
    StatusStyle statusStyle() const;
    QList<ChatMessage> messages() const;
    QVariantList messagesForQml() const;

    static TicketDetailsState initial() { return {}; }
    static TicketDetailsState loading();
    static TicketDetailsState loaded(TicketDetails details, bool replySent = false);
    static TicketDetailsState error(QString text);
};
