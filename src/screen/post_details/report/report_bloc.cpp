/*
 * Runs one report form: it loads the departments, holds the choice, checks the text and sends the
 * report. Each step copies the current state with a few changes and passes it through emitReport,
 * which also raises the feedback signal. The two requests run as coroutines that take a guard
 * before waiting and stop when it no longer holds, so a form closed meanwhile is left alone.
 * Loaded departments go to TempDb, where the next form finds them.
 */
#include "screen/post_details/report/report_bloc.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "utils/copy_with.h"

// The repository is used without a null check, so the caller must pass a live one;
// PostDetailsActionsCalls::over offers a report controller just when it has one.
ReportCalls ReportCalls::over(AppRepository *repository)
{
    ReportCalls calls;
    calls.getDepartments = [repository] { return repository->getDepartments(); };
    calls.saveReport = [repository](qint64 departmentId, QString content, qint64 postId) {
        return repository->saveReport(departmentId, std::move(content), postId);
    };
    return calls;
}

ReportState ReportState::copyWith(Changes changes) const
{
    using namespace CopyWith;
    // Starts from a full copy, so fields not named in the changes keep their value. Optional
    // fields need a separate clear flag because an empty value in the changes already means no
    // change.
    ReportState next = *this;
    keepOr(next.departments, std::move(changes.departments));
    keepOrClear(next.selectedDepartmentId, std::move(changes.selectedDepartmentId), changes.clearSelectedDepartment);
    keepOr(next.isLoadingDepartments, std::move(changes.isLoadingDepartments));
    keepOrClear(next.departmentsError, std::move(changes.departmentsError), changes.clearDepartmentsError);
    keepOr(next.isSubmitting, std::move(changes.isSubmitting));
    keepOrClear(next.feedbackMessage, std::move(changes.feedbackMessage), changes.clearFeedback);
    keepOr(next.feedbackIsError, std::move(changes.feedbackIsError));
    keepOr(next.submitted, std::move(changes.submitted));
    return next;
}

QVariantList ReportState::departmentRows() const
{
    QVariantList rows;
    for (const Department &department : departments)
        rows.append(QVariant::fromValue(department));
    return rows;
}

ReportBloc::ReportBloc(ReportCalls calls, qint64 postId, QObject *parent)
    : Bloc(ReportState{}, parent), m_calls(std::move(calls)), m_postId(postId)
{
    loadDepartments();
}

void ReportBloc::emitReport(ReportState next)
{
    if (isClosed())
        return;
    // Copied, not referenced, because emitState replaces the state it comes from.
    const std::optional<QString> before = state().feedbackMessage;
    emitState(std::move(next));
    const std::optional<QString> &now = state().feedbackMessage;
    // Slots run after the new state is in place. A repeat of the message already held raises no
    // signal.
    if (now && !now->isEmpty() && now != before)
        Q_EMIT feedback(*now, state().submitted);
}

void ReportBloc::loadDepartments()
{
    if (isClosed())
        return;
    const QList<Department> known = TempDb::departments();
    // An empty stored list counts as not loaded, so a request is made again.
    if (!known.isEmpty()) {
        emitReport(
            state().copyWith({.departments = known, .isLoadingDepartments = false, .clearDepartmentsError = true}));
        return;
    }
    spawn(load());
}

QCoro::Task<> ReportBloc::load()
{
    const BlocGuard alive = guard();
    emitReport(state().copyWith({.isLoadingDepartments = true, .clearDepartmentsError = true}));
    DataState<QList<Department>> answer = co_await m_calls.getDepartments();
    if (!alive)
        co_return;
    if (answer.isError()) {
        emitReport(state().copyWith({.isLoadingDepartments = false, .departmentsError = answer.message()}));
        co_return;
    }
    const QList<Department> departments = answer.data().value_or(QList<Department>());
    TempDb::setDepartments(departments);
    emitReport(
        state().copyWith({.departments = departments, .isLoadingDepartments = false, .clearDepartmentsError = true}));
}

void ReportBloc::selectDepartment(qint64 id)
{
    if (id == 0)
        emitReport(state().copyWith({.clearSelectedDepartment = true, .clearFeedback = true}));
    else
        emitReport(state().copyWith({.selectedDepartmentId = id, .clearFeedback = true}));
}

void ReportBloc::submit(const QString &text)
{
    if (isClosed() || state().isSubmitting)
        return;
    const QString trimmed = text.trimmed();
    if (!state().selectedDepartmentId) {
        emitReport(state().copyWith(
            {.feedbackMessage = QStringLiteral("موضوع گزارش را انتخاب کنید"), .feedbackIsError = true}));
        return;
    }
    if (trimmed.isEmpty()) {
        emitReport(state().copyWith(
            {.feedbackMessage = QStringLiteral("توضیحات گزارش را وارد کنید"), .feedbackIsError = true}));
        return;
    }
    // The task runs up to its first wait at once, so isSubmitting is set before submit returns and
    // a second press is ignored.
    spawn(send(*state().selectedDepartmentId, trimmed));
}

QCoro::Task<> ReportBloc::send(qint64 departmentId, QString text)
{
    const BlocGuard alive = guard();
    // Clearing the old feedback lets the same error text raise the signal again on a retry: "x",
    // none, "x" differs at each step.
    emitReport(state().copyWith({.isSubmitting = true, .clearFeedback = true}));
    DataState<NoData> answer = co_await m_calls.saveReport(departmentId, text, m_postId);
    if (!alive)
        co_return;
    if (answer.isError()) {
        emitReport(
            state().copyWith({.isSubmitting = false, .feedbackMessage = answer.message(), .feedbackIsError = true}));
        co_return;
    }
    emitReport(state().copyWith({.isSubmitting = false,
                                 .feedbackMessage = QStringLiteral("گزارش با موفقیت ارسال شد"),
                                 .feedbackIsError = false,
                                 .submitted = true}));
}

void ReportBloc::clearFeedback() { emitReport(state().copyWith({.clearFeedback = true})); }
