#pragma once
#include "data/remote/model/app/department.h"
#include "data/remote/model/app/ticket.h"
#include "screen/requests/bloc/requests_state.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace TicketsListTypes {
Q_NAMESPACE
QML_ELEMENT
// Which list the support page shows; its name is the first path segment of the ticket calls.
enum class TicketsListType { ticket, report };
Q_ENUM_NS(TicketsListType)
} // namespace TicketsListTypes

using TicketsListType = TicketsListTypes::TicketsListType;

// "ticket" or "report".
QString ticketsListTypeName(TicketsListType type);

// The kinds of the support page's state; QML reads them as TicketsKinds.Loaded.
namespace TicketsKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, Loaded, Error };
Q_ENUM_NS(Kind)
} // namespace TicketsKinds

// One state of the support page. States have no equality.
struct TicketsState
{
    Q_GADGET
    Q_PROPERTY(TicketsKinds::Kind kind MEMBER kind)
    Q_PROPERTY(QVariantList tickets READ ticketsForQml)
    Q_PROPERTY(QVariantList departments READ departmentsForQml)
    Q_PROPERTY(TicketsListTypes::TicketsListType listType MEMBER listType)
    Q_PROPERTY(bool isListLoading MEMBER isListLoading)
    // 0 when none is chosen.
    Q_PROPERTY(qint64 selectedDepartmentId READ selectedDepartment)
    Q_PROPERTY(bool isSubmitting MEMBER isSubmitting)
    Q_PROPERTY(bool hasFeedback READ hasFeedback)
    Q_PROPERTY(QString feedbackMessage READ feedbackText)
    Q_PROPERTY(bool feedbackIsError MEMBER feedbackIsError)
    // 0 when there is no ticket to open.
    Q_PROPERTY(qint64 navigateToTicketId READ navigateTo)
    Q_PROPERTY(QString message MEMBER message)

public:
    TicketsKinds::Kind kind = TicketsKinds::Initial;
    QList<Ticket> tickets;
    QList<Department> departments;
    TicketsListType listType = TicketsListType::ticket;
    bool isListLoading = false;
    std::optional<qint64> selectedDepartmentId;
    bool isSubmitting = false;
    std::optional<QString> feedbackMessage;
    bool feedbackIsError = false;
    std::optional<qint64> navigateToTicketId;
    QString message; // Error

    struct Changes
    {
        std::optional<QList<Ticket>> tickets;
        std::optional<TicketsListType> listType;
        std::optional<bool> isListLoading;
        std::optional<qint64> selectedDepartmentId;
        bool clearSelectedDepartment = false;
        std::optional<bool> isSubmitting;
        std::optional<QString> feedbackMessage;
        bool clearFeedback = false;
        std::optional<bool> feedbackIsError;
        std::optional<qint64> navigateToTicketId;
        bool clearNavigation = false;
    };
    // Every field carries over unless given or cleared.
    TicketsState copyWith(Changes changes) const;

    bool isLoaded() const { return kind == TicketsKinds::Loaded; }
    bool hasFeedback() const { return feedbackMessage.has_value(); }
    QString feedbackText() const { return feedbackMessage.value_or(QString()); }
    qint64 selectedDepartment() const { return selectedDepartmentId.value_or(0); }
    qint64 navigateTo() const { return navigateToTicketId.value_or(0); }
    QVariantList ticketsForQml() const;
    QVariantList departmentsForQml() const;

    static TicketsState initial() { return {}; }
    static TicketsState loading();
    static TicketsState loaded(QList<Ticket> tickets, QList<Department> departments);
    static TicketsState error(QString text);
};

// The pill of a ticket's status: answered (green), closed (grey), or the status itself.
StatusStyle ticketStatusStyle(const QString &statusName, QColor accent = QColor(0xFF38BDF8));
