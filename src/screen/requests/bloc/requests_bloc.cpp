/*
 * Loads the user's requests and sends new ones, publishing each step as a new state. The form's
 * handlers act only on a loaded state, so a load must succeed before a type can be chosen or a
 * request sent. Submitting checks the input, sends it, fetches the list again and merges the
 * result into the state it began with. The chosen type lives in the state, while title and year
 * arrive with the event.
 */
#include "screen/requests/bloc/requests_bloc.h"

#include "data/remote/model/videos/post.h"
#include "repository/user_repository.h"

RequestsCalls RequestsCalls::over(UserRepository *repository)
{
    RequestsCalls calls;
    calls.getRequests = [repository] { return repository->getRequests(); };
    calls.sendRequest = [repository](QString title, QString release, QString type) {
        return repository->sendRequest(std::move(title), std::move(release), std::move(type));
    };
    return calls;
}

RequestsBloc::RequestsBloc(RequestsCalls calls, QObject *parent)
    : Bloc(RequestsState::initial(), parent), m_calls(std::move(calls))
{
    on(&RequestsBloc::onRequestsLoad);
    on(&RequestsBloc::onRequestsTypeChanged);
    on(&RequestsBloc::onRequestsSubmit);
    on(&RequestsBloc::onRequestsClearFeedback);
}

void RequestsBloc::selectType(int index)
{
    // The type starts empty, so an index other than 0 or 1 clears the choice, and the cast below
    // only sees the enum's two values.
    RequestsTypeChangedEvent event;
    if (index == 0 || index == 1)
        event.type = RequestType(index);
    add(event);
}

QStringList RequestsBloc::typeLabels() const
{
    return {requestTypeLabel(RequestType::film), requestTypeLabel(RequestType::series)};
}

QVariant RequestsBloc::linkedPost(const Request &request) const
{
    // QML gets an invalid QVariant, undefined there, when the request opens no post.
    if (!request.opensPost())
        return {};
    return QVariant::fromValue(linkedPostOf(request));
}

QCoro::Task<> RequestsBloc::onRequestsLoad(RequestsLoadEvent)
{
    // This is a fresh state, so a reload also drops the chosen type and any feedback.
    emitState(RequestsState::loading());
    // The bloc can be destroyed while the call is awaited, so this guard is checked before
    // anything is emitted.
    const BlocGuard alive = guard();
    QCoro::Task<DataState<QList<Request>>> pending = m_calls.getRequests();
    const DataState<QList<Request>> answer = co_await std::move(pending);
    if (!alive)
        co_return;
    if (answer.isError()) {
        emitState(RequestsState::error(answer.message()));
        co_return;
    }
    // A success that carries no data is shown as an empty list.
    emitState(RequestsState::loaded(answer.data().value_or(QList<Request>())));
}

void RequestsBloc::onRequestsTypeChanged(RequestsTypeChangedEvent event)
{
    if (!state().isLoaded())
        return;
    // An empty optional in Changes means "keep the old value", so removing the choice needs the
    // separate flag.
    RequestsState::Changes changes;
    changes.selectedType = event.type;
    changes.clearSelectedType = !event.type;
    emitState(state().copyWith(changes));
}

QCoro::Task<> RequestsBloc::onRequestsSubmit(RequestsSubmitEvent event)
{
    const RequestsState start = state();
    if (!start.isLoaded())
        co_return;
    const QString title = event.title.trimmed();
    const QString year = event.year.trimmed();
    // Only the first problem is reported, in the order type, title, year. Refusing a missing type
    // here is also what makes the dereference of selectedType in the send call valid.
    QString problem;
    if (!start.selectedType)
        problem = QStringLiteral("نوع درخواست را انتخاب کنید");
    else if (title.isEmpty())
        problem = QStringLiteral("عنوان را وارد کنید");
    else if (year.isEmpty())
        problem = QStringLiteral("سال انتشار را وارد کنید");
    if (!problem.isEmpty()) {
        RequestsState::Changes refused;
        refused.feedbackMessage = problem;
        refused.feedbackIsError = true;
        emitState(start.copyWith(refused));
        co_return;
    }
    RequestsState::Changes sending;
    sending.isSubmitting = true;
    emitState(start.copyWith(sending));

    const BlocGuard alive = guard();
    QCoro::Task<DataState<NoData>> send = m_calls.sendRequest(title, year, requestTypeApiValue(*start.selectedType));
    const DataState<NoData> sent = co_await std::move(send);
    if (!alive)
        co_return;
    // The typed inputs are not part of the state; the chosen type is kept, so the user can send
    // again without picking it anew.
    if (sent.isError()) {
        RequestsState::Changes failed;
        failed.isSubmitting = false;
        failed.feedbackMessage = sent.message();
        failed.feedbackIsError = true;
        emitState(start.copyWith(failed));
        co_return;
    }
    QCoro::Task<DataState<QList<Request>>> reload = m_calls.getRequests();
    const DataState<QList<Request>> list = co_await std::move(reload);
    if (!alive)
        co_return;
    // The request has been accepted by now, so a failed reload still reports success: requests
    // stays unset and copyWith keeps the old list.
    RequestsState::Changes done;
    if (list.isSuccess() && list.data())
        done.requests = *list.data();
    done.isSubmitting = false;
    done.clearSelectedType = true;
    done.feedbackMessage = QStringLiteral("درخواست با موفقیت ثبت شد");
    done.feedbackIsError = false;
    emitState(start.copyWith(done));
}

void RequestsBloc::onRequestsClearFeedback(RequestsClearFeedbackEvent)
{
    if (!state().isLoaded())
        return;
    RequestsState::Changes clear;
    // Only the text is removed. feedbackIsError keeps its value, which does not matter to
    // hasFeedback, as that looks at the text alone.
    clear.clearFeedback = true;
    emitState(state().copyWith(clear));
}

Post linkedPostOf(const Request &request)
{
    Post post;
    // A request without a linked id would give id 0; linkedPost asks opensPost before it comes
    // here.
    post.id = request.linkedPostId().value_or(0);
    post.title = request.title;
    return post;
}
