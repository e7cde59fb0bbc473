#pragma once
#include "core/widgets/dialogs.h"

#include <QCoroTask>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// Resolves once the popup has closed (at once when it is already gone), from the event loop
// rather than inside the popup's destruction.
QCoro::Task<> awaitDialogClosed(QObject *popup);

// Opens a dialog whose `choice` property receives a DialogChoice and resolves with the index
// it reported once it has closed: none when it closed without a choice or could not open.
QCoro::Task<std::optional<int>> awaitDialogChoice(DialogHost host, QUrl component, QVariantMap properties = {});
