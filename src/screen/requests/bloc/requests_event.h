#pragma once
#include "screen/requests/bloc/requests_state.h"

#include <QString>
#include <optional>

// Loads the whole list.
struct RequestsLoadEvent
{ };
// The type picker's choice; none clears it.
struct RequestsTypeChangedEvent
{
    std::optional<RequestType> type;
};
// Sends a request with the two inputs as typed; the controller trims them.
struct RequestsSubmitEvent
{
    QString title;
    QString year;
};
// The page has shown the message.
struct RequestsClearFeedbackEvent
{ };
