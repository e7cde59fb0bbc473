/*
 * Reads and writes the stored player settings and saves the progress row of an episode, each in
 * its own coroutine over m_calls. Reading and saving end in a new state when they succeed; writing
 * the settings emits none, so a page that wants the new values has to ask for them again.
 */
#include "screen/player/bloc/player_bloc.h"

PlayerBloc::PlayerBloc(PlayerCalls calls, QObject *parent)
    : Bloc(PlayerState::initial(), parent), m_calls(std::move(calls))
{
    on(&PlayerBloc::onPlayerGetSubDefaults);
    on(&PlayerBloc::onPlayerSetSubDefaults);
    on(&PlayerBloc::onPlayerSaveWatchingEpisode);
}

void PlayerBloc::setSubDefaults(int subTextColor, int subBgColor, int subFont, int subSize, int subMargin,
                                int videoSpeed)
{
    // A negative number stands for "not given", while 0 is a real value and is written. The speed
    // has no such marker and is passed on as it is.
    auto given = [](int value) { return value >= 0 ? std::optional<int>(value) : std::nullopt; };
    add(PlayerSetSubDefaultsEvent{given(subTextColor), given(subBgColor), given(subFont), given(subSize),
                                  given(subMargin), videoSpeed});
}

QCoro::Task<> PlayerBloc::onPlayerGetSubDefaults(PlayerGetSubDefaultsEvent)
{
    // The bloc can be destroyed during any await, so the guard is checked after each one before
    // m_calls or emitState is touched. The values are collected locally and emitted once, so no
    // state shows half of them.
    const BlocGuard alive = guard();
    PlayerSubDefaults values;
    values.subTextColor = co_await m_calls.getSubTextColor();
    if (!alive)
        co_return;
    values.subBgColor = co_await m_calls.getSubBgColor();
    if (!alive)
        co_return;
    values.subFont = co_await m_calls.getSubFont();
    if (!alive)
        co_return;
    values.subSize = co_await m_calls.getSubSize();
    if (!alive)
        co_return;
    values.subMargin = co_await m_calls.getSubMargin();
    if (!alive)
        co_return;
    values.videoSpeed = co_await m_calls.getVideoSpeed();
    if (!alive)
        co_return;
    emitState(PlayerState::subDefaultsSuccess(values));
}

QCoro::Task<> PlayerBloc::onPlayerSetSubDefaults(PlayerSetSubDefaultsEvent event)
{
    // The calls are copied: a write already started finishes even when the page goes.
    const PlayerCalls calls = m_calls;
    // The pointers refer to the local copy, which lives in the coroutine's frame and so stays
    // valid across the awaits below. The writes run one after another.
    const std::pair<std::optional<int>, const PlayerCalls::Call<QCoro::Task<>(int)> *> steps[] = {
        {event.subTextColor, &calls.setSubTextColor}, {event.subBgColor, &calls.setSubBgColor},
        {event.subFont, &calls.setSubFont},           {event.subSize, &calls.setSubSize},
        {event.subMargin, &calls.setSubMargin},
    };
    for (const auto &[value, setter] : steps)
        if (value)
            co_await (*setter)(*value);
    co_await calls.setVideoSpeed(event.videoSpeed);
}

QCoro::Task<> PlayerBloc::onPlayerSaveWatchingEpisode(PlayerSaveWatchingEpisodeEvent event)
{
    const BlocGuard alive = guard();
    // Only a starting value, as both branches below replace it.
    DataState<NoData> saved = DataError<NoData>(QString());
    if (event.isNew)
        saved = co_await m_calls.saveWatchingEpisode(event.episode);
    else
        saved = co_await m_calls.updateWatchingEpisode(event.episode);
    if (!alive || saved.isError())
        co_return;
    // The row is read back so that the state shows what the store holds, not what was sent.
    const DataState<WatchingEpisode> stored =
        co_await m_calls.getWatchingEpisode(event.episode.id, event.episode.season, event.episode.episode);
    if (!alive || stored.isError())
        co_return;
    // A successful read that found no row falls back to the episode that was just sent.
    emitState(PlayerState::watchingEpisodeSuccess(stored.data().value_or(event.episode)));
}
