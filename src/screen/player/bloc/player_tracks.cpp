/*
 * Turns the engine's track list and a playback rate into labels, choices and list positions, with
 * no state beyond constant tables. Selection and indexing filter through usable() first, so a
 * position counts real tracks alone. Speeds live in two lists with different positions: 1.0 is
 * entry 2 of the menu but entry 1 of the stored speeds, so an index from one must not be used in
 * the other.
 */
#include "screen/player/bloc/player_tracks.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>

namespace PlayerTracks {

QString languageCodeToPersianName(const QString &code)
{
    struct Row
    {
        const char *code;
        const char *otherCode;
        const char *name;
    };
    static const Row rows[] = {
        {"fa", "per", "فارسی"},     {"und", nullptr, "زبان اصلی"}, {"en", "mul", "انگلیسی"},
        {"ar", "ara", "عربی"},      {"ko", "kor", "کره\u200cای"},  {"ja", "jpn", "ژاپنی"},
        {"es", "spa", "اسپانیایی"}, {"fr", "fre", "فرانسوی"},      {"de", "ger", "آلمانی"},
        {"nl", "dut", "هلندی"},     {"tr", "tur", "ترکی"},         {"ta", "tam", "تمیل"},
        {"ru", "rus", "روسی"},
    };
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        for (const Row &row : rows) {
            table.insert(QString::fromLatin1(row.code), QString::fromUtf8(row.name));
            // "und" has no second code. A null pointer would become an empty key, and a track
            // without a language would then get the name of "und".
            if (row.otherCode)
                table.insert(QString::fromLatin1(row.otherCode), QString::fromUtf8(row.name));
        }
        return table;
    }();
    return names.value(code);
}

// The title goes before the language, and the language before the id. An empty title with "per"
// gives "فارسی"; with an unlisted language and id "3" it gives "3".
QString trackDisplayName(const QString &title, const QString &language, const QString &id)
{
    const QString t = title.trimmed();
    if (!t.isEmpty()) {
        if (t.contains(QStringLiteral("زیرنویس افزوده")))
            return t;
        static const QStringList keywords{
            QStringLiteral("gapfilm"), QStringLiteral("alphamedia"), QStringLiteral("alpha media"),
            QStringLiteral("soren"),   QStringLiteral("qualima"),    QStringLiteral("namava"),
            QStringLiteral("filimo"),  QStringLiteral("fimnet"),     QStringLiteral("avaje"),
            QStringLiteral("glory"),   QStringLiteral("moasese"),    QStringLiteral("filmnet"),
            QStringLiteral("irib"),    QStringLiteral("dubbed")};
        const QString lower = t.toLower();
        // A listed word anywhere in the title, in any case, marks the track as Persian whatever
        // its language says.
        for (const QString &keyword : keywords)
            if (lower.contains(keyword))
                return t + QStringLiteral(" - فارسی");
    }
    const QString name = languageCodeToPersianName(language.toLower());
    if (!t.isEmpty())
        return t + QStringLiteral(" - ") + name;
    return name.isEmpty() ? id : name;
}

QList<PlayerTrack> usable(const QList<PlayerTrack> &tracks)
{
    QList<PlayerTrack> out;
    for (const PlayerTrack &track : tracks)
        if (!track.isPseudo())
            out.append(track);
    return out;
}

std::optional<QString> defaultTrackId(const QList<PlayerTrack> &tracks)
{
    const QList<PlayerTrack> real = usable(tracks);
    // Two passes, so a default flag on a later track still wins over an earlier Persian one.
    for (const PlayerTrack &track : real)
        if (track.isDefault)
            return track.id;
    for (const PlayerTrack &track : real)
        if (track.language == QLatin1String("fa") || track.language == QLatin1String("per"))
            return track.id;
    return std::nullopt;
}

int usableTrackIndex(const QList<PlayerTrack> &tracks, const QString &currentId)
{
    const QList<PlayerTrack> real = usable(tracks);
    for (int i = 0; i < real.size(); ++i) {
        // With "auto" and no default-flagged track nothing matches, and the result is -1.
        if (currentId == QLatin1String("auto") ? real[i].isDefault : real[i].id == currentId)
            return i;
    }
    return -1;
}

const QList<double> &menuSpeeds()
{
    static const QList<double> speeds{0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
    return speeds;
}

QStringList menuSpeedLabels()
{
    // Same order and length as menuSpeeds(): a label belongs to the speed at its position.
    return {QStringLiteral("0.5x"), QStringLiteral("0.75x"), QStringLiteral("1.0x"), QStringLiteral("1.25x"),
            QStringLiteral("1.5x"), QStringLiteral("2.0x"),  QStringLiteral("3.0x")};
}

namespace {
constexpr std::array<double, 5> storedSpeeds{0.75, 1.0, 1.25, 1.5, 2.0};
}

// Clamping keeps a bad stored index inside the array: -1 gives 0.75 and 9 gives 2.0.
double storedSpeed(int index) { return storedSpeeds[std::clamp(index, 0, int(storedSpeeds.size()) - 1)]; }

std::optional<int> storedIndexOf(double rate)
{
    // The tolerance absorbs floating-point error. The menu's 0.5 and 3.0 have no entry here.
    for (int i = 0; i < int(storedSpeeds.size()); ++i)
        if (std::abs(storedSpeeds[i] - rate) < 0.01)
            return i;
    return std::nullopt;
}

int speedMenuIndex(double rate)
{
    const QList<double> &speeds = menuSpeeds();
    for (int i = 0; i < speeds.size(); ++i)
        if (std::abs(speeds[i] - rate) < 0.01)
            return i;
    // The position of 1.0 in menuSpeeds(); it must follow when that list changes.
    return 2;
}

} // namespace PlayerTracks
