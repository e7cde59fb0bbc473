/*
 * Loads one ranked list, movies or series by the type given at construction, and puts it in two
 * places: the rows of a model that lives as long as the bloc, and the published state.
 */
#include "screen/top_250/bloc/top_250_bloc.h"

#include "repository/video_repository.h"

Top250Calls Top250Calls::over(VideoRepository *repository)
{
    Top250Calls calls;
    calls.getTop250Movies = [repository] { return repository->getTop250Movies(); };
    calls.getTop250Series = [repository] { return repository->getTop250Series(); };
    return calls;
}

Top250Bloc::Top250Bloc(Top250Calls calls, Top250Type type, QObject *parent)
    : Bloc(Top250State::initial(), parent), m_calls(std::move(calls)), m_type(type), m_model(new PagedListModel(this))
{
    on(&Top250Bloc::onTop250Load);
}

QCoro::Task<> Top250Bloc::onTop250Load(Top250LoadEvent)
{
    const quint64 generation = ++m_generation;
    emitState(Top250State::loading());
    const BlocGuard alive = guard();
    QCoro::Task<DataState<QList<Post>>> pending =
        m_type == Top250Type::series ? m_calls.getTop250Series() : m_calls.getTop250Movies();
    const DataState<QList<Post>> answer = co_await std::move(pending);
    // The guard comes first, since m_generation belongs to the bloc.
    if (!alive || generation != m_generation)
        co_return;
    if (answer.isError()) {
        // An error also empties the rows of an earlier load.
        m_model->replace({});
        emitState(Top250State::error(answer.message()));
        co_return;
    }
    QList<Post> posts = answer.data().value_or(QList<Post>());
    // The rows are made before the move takes posts away, and stand ready when the state changes.
    m_model->replace(PagedListModel::rowsOf(posts));
    emitState(Top250State::success(std::move(posts)));
}
