#pragma once
#include "core/bloc.h"
#include "data/remote/model/app/plan.h"
#include "screen/subscription/bloc/subscription_event.h"
#include "screen/subscription/bloc/subscription_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class AppRepository;

// The subscription calls, in the repository's own shapes, and the desktop's opener of the
// payment page. The registry binds them to AppRepository; tests bind fakes.
struct SubscriptionCalls
{
    std::function<QCoro::Task<DataState<QList<Plan>>>()> getPlans;
    std::function<QCoro::Task<DataState<QList<PlanDiscountPrice>>>(QString code)> verifyDiscountForAllPlans;
    std::function<QCoro::Task<DataState<QList<Gateway>>>()> getGateways;
    std::function<QCoro::Task<DataState<QString>>(qint64 planId, QString gateway, QString discountCode)> buy;
    // Hands a checked payment address to the browser.
    std::function<void(const QUrl &)> openPaymentPage;

    static SubscriptionCalls over(AppRepository *repository);
};

// The subscription page's controller: plans, the discount check, the gateways and the
// payment page. A fresh one serves each opening of the page; it follows TempDb.vipInfo
// until it is closed.
class SubscriptionBloc : public Bloc<SubscriptionState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(SubscriptionState state READ state NOTIFY stateChanged)

public:
    explicit SubscriptionBloc(SubscriptionCalls calls, QObject *parent = nullptr);

    Q_INVOKABLE void load() { add(SubscriptionLoadEvent{}); }
    Q_INVOKABLE void selectPlan(int index) { add(SubscriptionSelectPlanEvent{index}); }
    Q_INVOKABLE void applyDiscount(const QString &code) { add(SubscriptionApplyDiscountEvent{code}); }
    Q_INVOKABLE void clearFeedback() { add(SubscriptionClearFeedbackEvent{}); }
    Q_INVOKABLE void loadGateways() { add(SubscriptionLoadGatewaysEvent{}); }
    Q_INVOKABLE void buy(const QString &gatewaySlug) { add(SubscriptionBuyEvent{gatewaySlug}); }
    Q_INVOKABLE void clearPaymentUrl() { add(SubscriptionClearPaymentUrlEvent{}); }
    // The page's answer to a new payment address: opened in the browser when it is an
    // http(s) address with a host (only such ones reach the state).
    Q_INVOKABLE void openPaymentUrl(const QString &address);

    static QString noPaymentLinkText() { return QStringLiteral("لینک پرداخت دریافت نشد"); }
    static QString choosePlanText() { return QStringLiteral("ابتدا یک پلن را انتخاب کنید"); }

protected:
    void onClose() override;

private:
    QCoro::Task<> onSubscriptionLoad(SubscriptionLoadEvent);
    void onSubscriptionSelectPlan(SubscriptionSelectPlanEvent event);
    QCoro::Task<> onSubscriptionApplyDiscount(SubscriptionApplyDiscountEvent event);
    void onSubscriptionClearFeedback(SubscriptionClearFeedbackEvent);
    QCoro::Task<> onSubscriptionLoadGateways(SubscriptionLoadGatewaysEvent);
    QCoro::Task<> onSubscriptionBuy(SubscriptionBuyEvent event);
    void onSubscriptionClearPaymentUrl(SubscriptionClearPaymentUrlEvent);
    void onSubscriptionVipUpdated(SubscriptionVipUpdatedEvent);

    // Emits the current loaded state with the changes; nothing unless loaded.
    void emitCopy(SubscriptionState::Changes changes);
    void emitError(const QString &message, SubscriptionState::Changes changes = {});

    SubscriptionCalls m_calls;
    QMetaObject::Connection m_vipListener;
};
