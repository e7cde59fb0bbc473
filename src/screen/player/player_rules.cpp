/*
 * Holds the calculations behind the player page: titles, picture placement, seek targets, slider
 * positions, bar layout and time labels. The functions keep no state of their own and take all
 * they need as arguments, so they can be called in any order. Most of the numeric ones clamp their
 * input or result, because positions and durations may be reported before a file is fully known.
 */
#include "screen/player/player_rules.h"

#include "data/remote/model/videos/download_box.h"
#include "screen/player/bloc/player_subtitles.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace PlayerView {

QString clearTitle(const QString &title)
{
    static const QRegularExpression persianLetters(QStringLiteral("[اآبپتثجچحخدذرزژسشصضطظعغفقکگلمنوهیئ]"));
    // The second trim removes the spaces left beside the deleted letters: "Dark تاریک" first
    // becomes "Dark " and then "Dark". Spaces inside the remaining text are kept.
    return title.trimmed().remove(persianLetters).trimmed();
}

QString seasonEpisodeLine(const QList<Season> &seasons, MovieType type, int seasonIndex, int episodeIndex)
{
    if (seasons.isEmpty())
        return {};
    // The empty check above must come first, as clamping needs an upper bound of at least 0. An
    // index of -1 gives the first season.
    const Season &season = seasons[std::clamp(seasonIndex, 0, int(seasons.size()) - 1)];
    return QStringLiteral("فصل ") + season.name + QStringLiteral(" - قسمت ") + season.items.getName(type, episodeIndex);
}

PlayerFit::Mode nextFitMode(PlayerFit::Mode mode)
{
    // Stepping by one relies on the modes being numbered without gaps and on FitWidth being the
    // last.
    return mode == PlayerFit::FitWidth ? PlayerFit::Contain : PlayerFit::Mode(int(mode) + 1);
}

QString fitModeName(PlayerFit::Mode mode)
{
    switch (mode) {
        case PlayerFit::Cover:
            return QStringLiteral("برش");
        case PlayerFit::Fill:
            return QStringLiteral("کشیده");
        case PlayerFit::FitHeight:
            return QStringLiteral("ارتفاع تمام\u200cصفحه");
        case PlayerFit::FitWidth:
            return QStringLiteral("عرض تمام\u200cصفحه");
        case PlayerFit::Contain:
            break;
    }
    // Contain leaves the switch to get here, and a value outside the enum gets the same name.
    return QStringLiteral("بهترین تناسب");
}

QRectF fitRect(PlayerFit::Mode mode, QSizeF video, QSizeF view)
{
    const QRectF whole(QPointF(0, 0), view);
    // Returning early also keeps the divisions below away from a zero video size.
    if (mode == PlayerFit::Fill || video.width() <= 0 || video.height() <= 0 || view.isEmpty())
        return whole;
    const double widthScale = view.width() / video.width();
    const double heightScale = view.height() / video.height();
    double scale = 1;
    switch (mode) {
        case PlayerFit::Contain:
            scale = std::min(widthScale, heightScale);
            break;
        case PlayerFit::Cover:
            scale = std::max(widthScale, heightScale);
            break;
        case PlayerFit::FitHeight:
            scale = heightScale;
            break;
        case PlayerFit::FitWidth:
            scale = widthScale;
            break;
        case PlayerFit::Fill:
            break;
    }
    const QSizeF size = video * scale;
    // A 1600×800 video in an 800×600 view has scales 0.5 and 0.75. Contain gives 800×400 at (0,
    // 100); Cover gives 1200×600 at (-200, 0), cut equally on both sides.
    return QRectF((view.width() - size.width()) / 2, (view.height() - size.height()) / 2, size.width(), size.height());
}

qint64 forwardTarget(qint64 positionMs, qint64 durationMs)
{
    return std::min(positionMs + 10'000, std::max<qint64>(durationMs, 0));
}

qint64 replayTarget(qint64 positionMs) { return std::max<qint64>(positionMs - 10'000, 0); }

qint64 seekBarTarget(double ratio, qint64 durationMs)
{
    // The cast drops the fraction: half of 125,500 ms is 62.75 s, which seeks to 62,000 ms.
    const qint64 seconds = qint64(std::clamp(ratio, 0.0, 1.0) * double(durationMs) / 1000.0);
    return std::clamp<qint64>(seconds * 1000, 0, std::max<qint64>(durationMs, 0));
}

double progressValue(qint64 positionMs, qint64 durationMs)
{
    if (durationMs <= 0)
        return 0;
    return std::clamp(double(positionMs) / double(durationMs), 0.0, 1.0);
}

double hoverRatio(double x, double width) { return width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0; }

QString hoverTimeLabel(qint64 durationMs, double ratio)
{
    if (durationMs < 1)
        return QStringLiteral("00:00");
    return formatPlayerDuration(std::llround(double(durationMs) * std::clamp(ratio, 0.0, 1.0)));
}

// The value runs from 0 to 1 here, not 0 to 100. 0.5 puts the knob at 60, and volumeAt(60) gives
// 0.5 back.
double volumeKnobX(double value) { return 8 + std::clamp(value, 0.0, 1.0) * 104; }

double volumeAt(double x) { return std::clamp((x - 8) / 104, 0.0, 1.0); }

double volumeToggled(double volume) { return volume > 0 ? 0 : 100; }

int controlsToDrop(double room, double fixedWidth, const QList<double> &optional, double gap, double overflowWidth)
{
    // The width of the group once the first `dropped` optional controls have gone.
    auto widthWith = [&](qsizetype dropped) {
        int shown = fixedWidth > 0 ? 1 : 0;
        double total = fixedWidth;
        bool anyGone = false;
        for (qsizetype i = 0; i < optional.size(); ++i) {
            // An absent control takes neither width nor gap, and dropping it does not bring in the
            // overflow control.
            if (optional[i] <= 0)
                continue;
            if (i < dropped) {
                anyGone = true;
                continue;
            }
            total += optional[i];
            ++shown;
        }
        if (anyGone && overflowWidth > 0) {
            total += overflowWidth;
            ++shown;
        }
        return total + gap * std::max(0, shown - 1);
    };
    qsizetype dropped = 0;
    // Take room 200, fixed 50, optional 40, 0, 60, 70, gap 10 and overflow 30. Dropping none needs
    // 250, one or two need 240, and three need 170, so the result is 3. The absent entry is
    // counted, because the result is a number of list positions. If nothing fits, all are dropped.
    while (dropped < optional.size() && widthWith(dropped) > room)
        ++dropped;
    return int(dropped);
}

bool nextEpisodeButtonShown(bool locked, bool playing, qint64 positionMs, qint64 durationMs, bool hasNext)
{
    const qint64 remaining = durationMs - positionMs;
    // For a 1,200,000 ms file this holds from 900,000 ms until just before the end; at the end
    // itself nothing remains and the button goes.
    return !locked && playing && durationMs > 0 && remaining > 0 && remaining <= 300'000 && hasNext;
}

QString formatPlayerDuration(qint64 ms)
{
    if (ms < 0)
        return QStringLiteral("00:00");
    const qint64 total = ms / 1000;
    const qint64 hours = total / 3600;
    const qint64 minutes = total / 60 % 60;
    const qint64 seconds = total % 60;
    const QString mmss =
        QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    // Part seconds are cut off: 3,725,900 ms is 3725 s, shown as "1:02:05".
    return hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(mmss) : mmss;
}

} // namespace PlayerView

// Defined here so that the header does not have to include the subtitle code.
double PlayerRules::subtitleScale(double width, double height) { return PlayerSubtitles::subtitleScale(width, height); }
