#pragma once
#include "platform/player_backend.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The player's pure rules for audio and subtitle tracks and for speeds.
namespace PlayerTracks {

// "fa"/"per" → "فارسی" and the rest of the table; exact and case-sensitive; "" otherwise.
QString languageCodeToPersianName(const QString &code);
// The menu label of a track from its title, language and id.
QString trackDisplayName(const QString &title, const QString &language, const QString &id);
// The tracks without the pseudo tracks "auto" and "no", in order.
QList<PlayerTrack> usable(const QList<PlayerTrack> &tracks);
// The track to select when a file's tracks first arrive: the first default-flagged one, else
// the first Persian one ("fa" or "per"); none leaves the engine's choice.
std::optional<QString> defaultTrackId(const QList<PlayerTrack> &tracks);
// The position among the usable tracks: "auto" is the first default one, "no" or an unknown
// id is -1.
int usableTrackIndex(const QList<PlayerTrack> &tracks, const QString &currentId);

// The seven speeds of the menu and their labels.
const QList<double> &menuSpeeds();
QStringList menuSpeedLabels();
// The stored speed index (clamped into 0 … 4) as a rate.
double storedSpeed(int index);
// The stored index of a rate, when it is one of the five stored speeds.
std::optional<int> storedIndexOf(double rate);
// The menu entry to highlight for a rate: the first within 0.01, else "1.0x".
int speedMenuIndex(double rate);

} // namespace PlayerTracks
