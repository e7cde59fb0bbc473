#pragma once
#include "core/bloc.h"
#include "screen/player/bloc/player_calls.h"
#include "screen/player/bloc/player_event.h"
#include "screen/player/bloc/player_state.h"

#include <QtQml/qqmlregistration.h>

// The player page's controller: the stored player settings and the in-progress row of a
// series episode. A fresh one serves each opening of the page.
class PlayerBloc : public Bloc<PlayerState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(PlayerState state READ state NOTIFY stateChanged)

public:
    explicit PlayerBloc(PlayerCalls calls, QObject *parent = nullptr);

    Q_INVOKABLE void getSubDefaults() { add(PlayerGetSubDefaultsEvent{}); }
    // A negative subtitle value leaves that setting as stored.
    Q_INVOKABLE void setSubDefaults(int subTextColor, int subBgColor, int subFont, int subSize, int subMargin,
                                    int videoSpeed);

private:
    QCoro::Task<> onPlayerGetSubDefaults(PlayerGetSubDefaultsEvent);
    QCoro::Task<> onPlayerSetSubDefaults(PlayerSetSubDefaultsEvent event);
    QCoro::Task<> onPlayerSaveWatchingEpisode(PlayerSaveWatchingEpisodeEvent event);

    PlayerCalls m_calls;
};
