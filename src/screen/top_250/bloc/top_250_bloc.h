#pragma once
#include "core/bloc.h"
#include "core/paging/paged_list_model.h"
#include "screen/top_250/bloc/top_250_event.h"
#include "screen/top_250/bloc/top_250_state.h"
#include "screen/top_250/top_250_type.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class VideoRepository;

// The two list requests, bound to VideoRepository by the registry and to fakes by tests.
struct Top250Calls
{
    std::function<QCoro::Task<DataState<QList<Post>>>()> getTop250Movies;
    std::function<QCoro::Task<DataState<QList<Post>>>()> getTop250Series;

    static Top250Calls over(VideoRepository *repository);
};

// One ranked list, asked whole in one request; the rank is the position in the answer.
class Top250Bloc : public Bloc<Top250State>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(Top250State state READ state NOTIFY stateChanged)
    Q_PROPERTY(PagedListModel *posts READ posts CONSTANT)
    Q_PROPERTY(bool series READ isSeries CONSTANT)

public:
    Top250Bloc(Top250Calls calls, Top250Type type, QObject *parent = nullptr);

    Top250Type type() const { return m_type; }
    bool isSeries() const { return m_type == Top250Type::series; }
    PagedListModel *posts() const { return m_model; }

    Q_INVOKABLE void load() { add(Top250LoadEvent{}); }

private:
    QCoro::Task<> onTop250Load(Top250LoadEvent);

    Top250Calls m_calls;
    Top250Type m_type;
    PagedListModel *m_model;
    // A retry while a request is out makes the older answer stale.
    quint64 m_generation = 0;
};
