#pragma once
#include "data/remote/model/app/plan.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <QtQml/qqmlregistration.h>

// The kinds of the subscription page's state; QML reads them as SubscriptionKinds.Loaded.
namespace SubscriptionKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, Loaded, Error };
Q_ENUM_NS(Kind)
} // namespace SubscriptionKinds

// One state of the subscription page. States have no equality: every emission reaches the
// page. The loaded fields are meaningful only in Loaded.
struct SubscriptionState
{
    Q_GADGET
    Q_PROPERTY(SubscriptionKinds::Kind kind MEMBER kind)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isLoaded READ isLoaded)
    Q_PROPERTY(bool isError READ isError)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QVariantList plans READ planRows)
    Q_PROPERTY(int planCount READ planCount)
    Q_PROPERTY(int selectedIndex MEMBER selectedIndex)
    Q_PROPERTY(bool hasSelectedPlan READ hasSelectedPlan)
    Q_PROPERTY(bool hasDiscount READ hasDiscount)
    Q_PROPERTY(bool isVerifyingDiscount MEMBER isVerifyingDiscount)
    Q_PROPERTY(bool hasFeedback READ hasFeedback)
    Q_PROPERTY(QString feedbackMessage READ feedbackText)
    Q_PROPERTY(bool feedbackIsError MEMBER feedbackIsError)
    Q_PROPERTY(QVariantList gateways READ gatewayRows)
    Q_PROPERTY(int gatewayCount READ gatewayCount)
    Q_PROPERTY(bool isLoadingGateways MEMBER isLoadingGateways)
    Q_PROPERTY(bool isBuyLoading MEMBER isBuyLoading)
    Q_PROPERTY(QString paymentUrl READ paymentUrlText)

public:
    using Kind = SubscriptionKinds::Kind;

    Kind kind = SubscriptionKinds::Initial;
    QString message; // Error

    QList<Plan> plans;
    int selectedIndex = -1;
    QString discountCode;
    QMap<qint64, qint64> discountedPrices; // plan id -> price
    bool isVerifyingDiscount = false;
    std::optional<QString> feedbackMessage;
    bool feedbackIsError = false;
    QList<Gateway> gateways;
    bool isLoadingGateways = false;
    bool isBuyLoading = false;
    std::optional<QString> paymentUrl;

    static SubscriptionState loading();
    static SubscriptionState error(QString message);
    static SubscriptionState loaded(QList<Plan> plans, int selectedIndex);

    struct Changes
    {
        std::optional<int> selectedIndex;
        std::optional<QString> discountCode;
        std::optional<QMap<qint64, qint64>> discountedPrices;
        std::optional<bool> isVerifyingDiscount;
        std::optional<QString> feedbackMessage;
        std::optional<bool> feedbackIsError;
        std::optional<QList<Gateway>> gateways;
        std::optional<bool> isLoadingGateways;
        std::optional<bool> isBuyLoading;
        std::optional<QString> paymentUrl;
        bool clearDiscountedPrices = false;
        bool clearFeedback = false;
        bool clearPaymentUrl = false;
    };
    // The plans stay; a given value replaces its field, a clear flag empties it (and wins).
    SubscriptionState copyWith(Changes changes) const;

    bool isLoading() const { return kind == SubscriptionKinds::Initial || kind == SubscriptionKinds::Loading; }
    bool isLoaded() const { return kind == SubscriptionKinds::Loaded; }
    bool isError() const { return kind == SubscriptionKinds::Error; }
    const Plan *selectedPlan() const;
    bool hasSelectedPlan() const { return selectedPlan() != nullptr; }
    bool hasDiscount() const { return !discountedPrices.isEmpty(); }
    bool hasFeedback() const { return feedbackMessage.has_value(); }
    QString feedbackText() const { return feedbackMessage.value_or(QString()); }
    QString paymentUrlText() const { return paymentUrl.value_or(QString()); }
    int planCount() const { return int(plans.size()); }
    int gatewayCount() const { return int(gateways.size()); }

    // The plan cards as QML draws them (see SubscriptionView).
    QVariantList planRows() const;
    QVariantList gatewayRows() const;
};

// The page's rules for a plan card, in C++ so they are tested without QML.
namespace SubscriptionView {
// The discounted price when the plan has one, else discountPrice when 0 < it < price,
// else price.
qint64 displayPrice(const Plan &plan, std::optional<qint64> discounted);
// days / 30 rounded (halves away from zero), at least 1.
int months(qint64 days);
// "qrc:/.../ic_plan_<bike|moto|car|jet|rocket>.svg" by months.
QString fallbackIcon(int months);
// "1,250,000 تومان"; a minus sign stays in front of the digits.
QString formatToman(qint64 amount);
} // namespace SubscriptionView
