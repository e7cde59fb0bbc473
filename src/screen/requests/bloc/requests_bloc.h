#pragma once
#include "core/bloc.h"
#include "screen/requests/bloc/requests_event.h"
#include "screen/requests/bloc/requests_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <functional>

class UserRepository;
struct Post;

// The requests calls, bound to UserRepository by the registry and to fakes by tests.
struct RequestsCalls
{
    std::function<QCoro::Task<DataState<QList<Request>>>()> getRequests;
    std::function<QCoro::Task<DataState<NoData>>(QString title, QString release, QString type)> sendRequest;

    static RequestsCalls over(UserRepository *repository);
};

// The user's content requests (the whole list at once) and the form that sends a new one.
class RequestsBloc : public Bloc<RequestsState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(RequestsState state READ state NOTIFY stateChanged)

public:
    explicit RequestsBloc(RequestsCalls calls, QObject *parent = nullptr);

    Q_INVOKABLE void load() { add(RequestsLoadEvent{}); }
    // -1 clears the choice.
    Q_INVOKABLE void selectType(int index);
    Q_INVOKABLE void submit(const QString &title, const QString &year) { add(RequestsSubmitEvent{title, year}); }
    Q_INVOKABLE void clearFeedback() { add(RequestsClearFeedbackEvent{}); }

    // The picker's labels, in the types' order.
    Q_INVOKABLE QStringList typeLabels() const;
    Q_INVOKABLE StatusStyle statusStyle(const QString &status) const { return requestStatusStyle(status); }
    // The title page's argument for a linked request: the id and the title as it came.
    Q_INVOKABLE QVariant linkedPost(const Request &request) const;

private:
    QCoro::Task<> onRequestsLoad(RequestsLoadEvent);
    void onRequestsTypeChanged(RequestsTypeChangedEvent event);
    QCoro::Task<> onRequestsSubmit(RequestsSubmitEvent event);
    void onRequestsClearFeedback(RequestsClearFeedbackEvent);

    RequestsCalls m_calls;
};

// The minimal post a linked request opens; the title page loads the rest by its id.
Post linkedPostOf(const Request &request);
