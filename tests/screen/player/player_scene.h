/*
 * Returns a function that puts two factories into a registry: one for the bloc and one for the
 * player with its timings. Both draw their calls from the same FakeCalls, so everything the page
 * asks lands in one log.
 */
#pragma once
// The registry's player factories over the fake calls and a player the test makes, for the
// tests that open the page through the route.
#include "app/locator.h"
#include "player_fakes.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_screen_state.h"

#include <QPointer>
#include <functional>
#include <memory>

template<class Player>
std::function<void(Locator &)> playerRegistry(const FakeCalls &fake, QPointer<Player> &made,
                                              std::function<std::unique_ptr<Player>()> makePlayer,
                                              PlayerControls::Timing timing = {}, int *blocsMade = nullptr,
                                              std::chrono::milliseconds progressInterval = std::chrono::seconds(10))
{
    // fake and made are held by reference and used whenever a factory runs, so both must outlive
    // the registry.
    return [&fake, &made, makePlayer, timing, blocsMade, progressInterval](Locator &registry) {
        registry.makePlayerBloc = [&fake, blocsMade] {
            if (blocsMade)
                ++*blocsMade;
            return std::make_unique<PlayerBloc>(fake.calls());
        };
        registry.makePlayerParts = [&fake, &made, makePlayer, timing, progressInterval] {
            PlayerScreenParts parts;
            parts.calls = fake.calls();
            std::unique_ptr<Player> player = makePlayer();
            // Taken before ownership moves to the parts. Being a QPointer, it turns null when the
            // page destroys the player, which a test can check.
            made = player.get();
            parts.player = std::move(player);
            parts.controlsTiming = timing;
            parts.progressInterval = progressInterval;
            return parts;
        };
    };
}
