/*
 * Runs the support page: the methods QML calls send events to the handlers registered in the
 * constructor, which call out through m_calls and publish each step as a new TicketsState. Load
 * comes first, since the other handlers do nothing until the state is Loaded. Handlers that wait
 * hold a guard and test it before touching the bloc again. Load, tab switches and creation share
 * m_listGeneration, by which a tab switch learns that its answer is out of date.
 */
#include "screen/tickets/bloc/tickets_bloc.h"

#include "config/app_settings.h"
#include "repository/ticket_repository.h"

#include <QDesktopServices>
#include <QProcess>
#include <QSet>

// The lambdas keep the bare pointer, so the repository must outlive these calls and every copy of
// them.
TicketsCalls TicketsCalls::over(TicketRepository *repository)
{
    TicketsCalls calls;
    calls.getDepartments = [repository] { return repository->getDepartments(); };
    calls.getTickets = [repository](QString type) { return repository->getTickets(std::move(type)); };
    calls.createTicket = [repository](QString title, qint64 departmentId, QString content) {
        return repository->createTicket(std::move(title), departmentId, std::move(content));
    };
    calls.openExternally = [](const QUrl &url) {
        // The desktop's own opener goes first; the fallback's result tells only that xdg-open
        // started, not that it opened the link.
        if (QDesktopServices::openUrl(url))
            return true;
        // An argument list, no shell.
        return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    };
    return calls;
}

TicketsBloc::TicketsBloc(TicketsCalls calls, QObject *parent)
    : Bloc(TicketsState::initial(), parent), m_calls(std::move(calls))
{
    on(&TicketsBloc::onTicketsLoad);
    on(&TicketsBloc::onTicketsSelectListType);
    on(&TicketsBloc::onTicketsSelectDepartment);
    on(&TicketsBloc::onTicketsCreate);
    on(&TicketsBloc::onTicketsClearFeedback);
    on(&TicketsBloc::onTicketsClearNavigation);
}

void TicketsBloc::selectDepartment(qint64 departmentId)
{
    TicketsSelectDepartmentEvent event;
    if (departmentId != 0)
        event.departmentId = departmentId;
    add(event);
}

void TicketsBloc::openUrl(const QString &link) const
{
    const QUrl url = supportLinkUrl(link);
    // Calling an empty std::function would throw, so a missing opener is treated like a bad link.
    if (!url.isValid() || !m_calls.openExternally)
        return;
    m_calls.openExternally(url);
}

QString TicketsBloc::supportHandle() const { return AppSettings::supportHandle(); }
QString TicketsBloc::telegramUrl() const { return AppSettings::supportTelegramUrl(); }
QString TicketsBloc::baleUrl() const { return AppSettings::supportBaleUrl(); }

QCoro::Task<> TicketsBloc::onTicketsLoad(TicketsLoadEvent)
{
    // A tab switch still waiting compares this number with its own and drops its answer, so it
    // cannot land on the freshly loaded state.
    ++m_listGeneration;
    emitState(TicketsState::loading());
    const BlocGuard alive = guard();
    QCoro::Task<DataState<QList<Department>>> askDepartments = m_calls.getDepartments();
    const DataState<QList<Department>> departments = co_await std::move(askDepartments);
    if (!alive)
        co_return;
    if (departments.isError()) {
        emitState(TicketsState::error(departments.message()));
        co_return;
    }
    // loaded() starts on the ticket tab, so the type asked here must match that default.
    QCoro::Task<DataState<QList<Ticket>>> askTickets = m_calls.getTickets(QStringLiteral("ticket"));
    const DataState<QList<Ticket>> tickets = co_await std::move(askTickets);
    if (!alive)
        co_return;
    if (tickets.isError()) {
        emitState(TicketsState::error(tickets.message()));
        co_return;
    }
    // A success without data shows empty lists, not an error.
    emitState(TicketsState::loaded(tickets.data().value_or(QList<Ticket>()),
                                   departments.data().value_or(QList<Department>())));
}

QCoro::Task<> TicketsBloc::onTicketsSelectListType(TicketsSelectListTypeEvent event)
{
    // The tab already shown is ignored, but choosing it again while its list is loading asks anew
    // and supersedes the earlier request.
    if (!state().isLoaded() || (event.listType == state().listType && !state().isListLoading))
        co_return;
    const quint64 generation = ++m_listGeneration;
    TicketsState::Changes switching;
    switching.listType = event.listType;
    switching.isListLoading = true;
    switching.clearFeedback = true;
    emitState(state().copyWith(switching));

    const BlocGuard alive = guard();
    QCoro::Task<DataState<QList<Ticket>>> pending = m_calls.getTickets(ticketsListTypeName(event.listType));
    const DataState<QList<Ticket>> answer = co_await std::move(pending);
    // The guard is tested first because state() and the counter belong to the bloc. Two quick
    // switches may hold the numbers 1 and 2; when answer 1 arrives the counter is at 2, so it is
    // dropped whichever order the answers come in.
    if (!alive || !state().isLoaded() || generation != m_listGeneration)
        co_return;
    TicketsState::Changes arrived;
    arrived.isListLoading = false;
    if (answer.isError()) {
        arrived.feedbackMessage = answer.message();
        arrived.feedbackIsError = true;
    } else {
        arrived.tickets = answer.data().value_or(QList<Ticket>());
    }
    emitState(state().copyWith(arrived));
}

void TicketsBloc::onTicketsSelectDepartment(TicketsSelectDepartmentEvent event)
{
    if (!state().isLoaded())
        return;
    TicketsState::Changes changes;
    changes.selectedDepartmentId = event.departmentId;
    // An empty optional in Changes means keep, so clearing needs its own flag.
    changes.clearSelectedDepartment = !event.departmentId;
    changes.clearFeedback = true;
    emitState(state().copyWith(changes));
}

QCoro::Task<> TicketsBloc::onTicketsCreate(TicketsCreateEvent event)
{
    const TicketsState start = state();
    if (!start.isLoaded())
        co_return;
    const QString title = event.title.trimmed();
    const QString content = event.content.trimmed();
    QString problem;
    // The first failing check decides the message, and nothing is sent. The department check also
    // makes the dereference of selectedDepartmentId below valid.
    if (!start.selectedDepartmentId)
        problem = QStringLiteral("موضوع تیکت را انتخاب کنید");
    else if (title.isEmpty())
        problem = QStringLiteral("عنوان تیکت را وارد کنید");
    else if (content.isEmpty())
        problem = QStringLiteral("توضیحات تیکت را وارد کنید");
    if (!problem.isEmpty()) {
        TicketsState::Changes refused;
        refused.feedbackMessage = problem;
        refused.feedbackIsError = true;
        emitState(start.copyWith(refused));
        co_return;
    }
    TicketsState::Changes sending;
    sending.isSubmitting = true;
    sending.clearFeedback = true;
    // Drops a target left from an earlier creation, so that ticket is not offered for opening
    // while this one is being sent.
    sending.clearNavigation = true;
    emitState(start.copyWith(sending));

    const BlocGuard alive = guard();
    // Held here: a created ticket's list is asked again even when the page has gone meanwhile
    // (nothing of the controller is touched then).
    const auto getTickets = m_calls.getTickets;
    QCoro::Task<DataState<qint64>> send = m_calls.createTicket(title, *start.selectedDepartmentId, content);
    const DataState<qint64> created = co_await std::move(send);
    // A failure with the page gone has nobody to tell. A success goes on to the reload through the
    // local copy, and the guard is tested again before any member is used.
    if (!alive && created.isError())
        co_return;
    if (created.isError()) {
        TicketsState::Changes failed;
        failed.isSubmitting = false;
        failed.feedbackMessage = created.message();
        failed.feedbackIsError = true;
        emitState(start.copyWith(failed));
        co_return;
    }
    QCoro::Task<DataState<QList<Ticket>>> reload = getTickets(QStringLiteral("ticket"));
    const DataState<QList<Ticket>> list = co_await std::move(reload);
    if (!alive)
        co_return;
    // The list of the ticket tab replaces whatever a tab switch meanwhile was waiting for.
    ++m_listGeneration;
    const QList<Ticket> tickets = list.isSuccess() && list.data() ? *list.data() : start.tickets;
    std::optional<qint64> opened = created.data();
    // The answer may lack an id, and then the ticket is looked up by title. The earlier list
    // counts as known only if the ticket tab was open; otherwise nothing is known and the newest
    // match wins.
    if (!opened)
        opened = findCreatedTicketId(tickets, title,
                                     start.listType == TicketsListType::ticket ? start.tickets : QList<Ticket>());
    TicketsState::Changes done;
    done.tickets = tickets;
    done.listType = TicketsListType::ticket;
    done.isListLoading = false;
    done.isSubmitting = false;
    done.clearSelectedDepartment = true;
    done.feedbackMessage = QStringLiteral("تیکت با موفقیت ارسال شد");
    done.feedbackIsError = false;
    done.navigateToTicketId = opened;
    done.clearNavigation = !opened;
    emitState(start.copyWith(done));
}

void TicketsBloc::onTicketsClearFeedback(TicketsClearFeedbackEvent)
{
    if (!state().isLoaded())
        return;
    TicketsState::Changes clear;
    clear.clearFeedback = true;
    emitState(state().copyWith(clear));
}

void TicketsBloc::onTicketsClearNavigation(TicketsClearNavigationEvent)
{
    if (!state().isLoaded())
        return;
    TicketsState::Changes clear;
    clear.clearNavigation = true;
    emitState(state().copyWith(clear));
}

std::optional<qint64> findCreatedTicketId(const QList<Ticket> &tickets, const QString &title,
                                          const QList<Ticket> &before)
{
    const QString wanted = title.trimmed();
    QSet<qint64> known;
    for (const Ticket &ticket : before)
        known.insert(ticket.id);
    // Both are tracked in one pass by largest id, so the order of the list does not matter. If 9
    // was known and the list holds 7 and 9 under the wanted title, newest is 9, newestUnknown is
    // 7, and 7 is returned.
    std::optional<qint64> newest;
    std::optional<qint64> newestUnknown;
    for (const Ticket &ticket : tickets) {
        if (!ticket.title || ticket.title->trimmed() != wanted)
            continue;
        if (!newest || ticket.id > *newest)
            newest = ticket.id;
        if (!known.contains(ticket.id) && (!newestUnknown || ticket.id > *newestUnknown))
            newestUnknown = ticket.id;
    }
    return newestUnknown ? newestUnknown : newest;
}

QUrl supportLinkUrl(const QString &link)
{
    QString text = link.trimmed();
    if (text.isEmpty())
        return {};
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("https://"));
    // Strict mode makes malformed text invalid where the default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}
