#pragma once
#include "data/remote/model/user/request.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace RequestTypes {
Q_NAMESPACE
QML_ELEMENT
// The kinds of a request, in the picker's order.
enum class RequestType { film, series };
Q_ENUM_NS(RequestType)
} // namespace RequestTypes

using RequestType = RequestTypes::RequestType;

// The form value the service takes: "film" or "series".
QString requestTypeApiValue(RequestType type);
// The picker's label: "فیلم" or "سریال".
QString requestTypeLabel(RequestType type);

// The kinds of the requests page's state; QML reads them as RequestsKinds.Loaded.
namespace RequestsKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, Loaded, Error };
Q_ENUM_NS(Kind)
} // namespace RequestsKinds

// One state of the requests page. States have no equality.
struct RequestsState
{
    Q_GADGET
    Q_PROPERTY(RequestsKinds::Kind kind MEMBER kind)
    Q_PROPERTY(QVariantList requests READ requestsForQml)
    // -1 when no type is chosen, else the type's index.
    Q_PROPERTY(int selectedType READ selectedTypeIndex)
    Q_PROPERTY(bool isSubmitting MEMBER isSubmitting)
    Q_PROPERTY(bool hasFeedback READ hasFeedback)
    Q_PROPERTY(QString feedbackMessage READ feedbackText)
    Q_PROPERTY(bool feedbackIsError MEMBER feedbackIsError)
    Q_PROPERTY(QString message MEMBER message)

public:
    RequestsKinds::Kind kind = RequestsKinds::Initial;
    QList<Request> requests; // Loaded, in the service's order
    std::optional<RequestType> selectedType;
    bool isSubmitting = false;
    std::optional<QString> feedbackMessage;
    bool feedbackIsError = false;
    QString message; // Error

    struct Changes
    {
        std::optional<QList<Request>> requests;
        std::optional<RequestType> selectedType;
        bool clearSelectedType = false;
        std::optional<bool> isSubmitting;
        std::optional<QString> feedbackMessage;
        bool clearFeedback = false;
        std::optional<bool> feedbackIsError;
    };
    RequestsState copyWith(Changes changes) const;

    bool isLoaded() const { return kind == RequestsKinds::Loaded; }
    bool hasFeedback() const { return feedbackMessage.has_value(); }
    QString feedbackText() const { return feedbackMessage.value_or(QString()); }
    int selectedTypeIndex() const { return selectedType ? int(*selectedType) : -1; }
    QVariantList requestsForQml() const;

    static RequestsState initial() { return {}; }
    static RequestsState loading();
    static RequestsState loaded(QList<Request> requests);
    static RequestsState error(QString text);
};

// A status pill: its text and colours.
struct StatusStyle
{
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor border MEMBER border)

public:
    QString text;
    QColor color;
    QColor fill;
    QColor border;

    // The fallback: the status itself, or "در انتظار بررسی", in sky blue.
    static StatusStyle pending(const QString &trimmedStatus, QColor accent);
    static StatusStyle green(const QString &text);
};

// The pill of a request's status: "رد" anywhere gives a red "رد شده" (also for a word that
// merely holds those letters, as the service's statuses are matched), "تایید" a green
// "تایید شده", anything else the status itself.
StatusStyle requestStatusStyle(const QString &status);
