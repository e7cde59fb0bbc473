#pragma once
#include "core/router.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Locator;

// The argument of "/ticket-details": which ticket, and whether it is a ticket or a report.
struct TicketRef
{
    Q_GADGET
    QML_VALUE_TYPE(ticketRef)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString type MEMBER type)

public:
    qint64 id = 0;
    QString type = QStringLiteral("ticket"); // "ticket" or "report"

    bool operator==(const TicketRef &) const = default;
};

// The ticket rule: an integer is the id; a map gives the id under "id" (an integer or a
// decimal text) and the type under "type" ("report" when it says so, else "ticket").
// None when there is no id.
std::optional<TicketRef> ticketRule(const QVariant &extra);

namespace Routes {
// A page of the QML module by its path inside the module, e.g. "screen/main/MainScreen.qml".
QUrl modulePage(const char *path);
// MainPlaceholderPage with a title, for a missing argument or a page still to come.
RoutePage placeholder(const QString &title, QVariant args = QVariant());

// The placeholder titles of the argument fallbacks.
QString listTitle(); // "لیست"
QString detailsTitle(); // "جزئیات"
QString ticketDetailsTitle(); // "جزئیات تیکت"
QString playerTitle(); // "پخش‌کننده"
} // namespace Routes

// The program's route table, over the registry's controllers: "/splash" at the top level,
// the shell with its inner routes, "/auth" and "/player" at the top level.
RouteTable velmoraRoutes(Locator &registry);
