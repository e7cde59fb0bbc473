#pragma once
#include "screen/tickets/bloc/tickets_state.h"

#include <QString>
#include <optional>

// The departments, then the ticket list.
struct TicketsLoadEvent
{ };
// A tab.
struct TicketsSelectListTypeEvent
{
    TicketsListType listType = TicketsListType::ticket;
};
// The department picker; none clears the choice.
struct TicketsSelectDepartmentEvent
{
    std::optional<qint64> departmentId;
};
// Sends a new ticket with the two inputs as typed; the controller trims them.
struct TicketsCreateEvent
{
    QString title;
    QString content;
};
// The page has shown the message.
struct TicketsClearFeedbackEvent
{ };
// The page is about to open the new ticket.
struct TicketsClearNavigationEvent
{ };
