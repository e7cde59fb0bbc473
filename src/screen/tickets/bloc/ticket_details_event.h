#pragma once
#include <QString>

// Which ticket the page shows; the route sends it once. The type is "ticket" or "report".
struct TicketDetailsLoadEvent
{
    qint64 id = 0;
    QString type;
};
// A reply as typed; the controller trims it.
struct TicketDetailsReplyEvent
{
    QString content;
};
// The page has shown the message.
struct TicketDetailsClearFeedbackEvent
{ };
