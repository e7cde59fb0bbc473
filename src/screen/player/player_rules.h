#pragma once
#include "data/remote/model/videos/movie_type.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct Season;

// How the picture fills the page, in the order the fit button cycles through them.
namespace PlayerFit {
Q_NAMESPACE
QML_ELEMENT
enum Mode { Contain, Cover, Fill, FitHeight, FitWidth };
Q_ENUM_NS(Mode)
} // namespace PlayerFit

// The player page's pure layout and time rules.
namespace PlayerView {

// The title without its Persian letters (the fixed class of the header), trimmed: the Latin
// title stays.
QString clearTitle(const QString &title);
// "فصل <season> - قسمت <episode>" of the season at seasonIndex (clamped into the list);
// "" without seasons.
QString seasonEpisodeLine(const QList<Season> &seasons, MovieType type, int seasonIndex, int episodeIndex);

PlayerFit::Mode nextFitMode(PlayerFit::Mode mode);
QString fitModeName(PlayerFit::Mode mode);
// Where the picture of videoSize goes inside a view of viewSize; it may reach outside the
// view (cover and the one-side fits), where the view clips it. An unknown video size fills.
QRectF fitRect(PlayerFit::Mode mode, QSizeF videoSize, QSizeF viewSize);

// Seek targets in milliseconds: ±10 s, kept inside 0 … duration.
qint64 forwardTarget(qint64 positionMs, qint64 durationMs);
qint64 replayTarget(qint64 positionMs);
// A seek-bar ratio: whole seconds of the duration, then milliseconds clamped into it.
qint64 seekBarTarget(double ratio, qint64 durationMs);
// position ÷ duration clamped into 0 … 1; 0 without a duration.
double progressValue(qint64 positionMs, qint64 durationMs);
// The hover ratio of x in a bar of width; 0 without a width.
double hoverRatio(double x, double width);
// The time under the pointer; "00:00" below a millisecond of duration.
QString hoverTimeLabel(qint64 durationMs, double ratio);

// The volume slider (120 px, a 104 px run from x 8): value → knob centre and x → value.
double volumeKnobX(double value);
double volumeAt(double x);
// The volume icon: mute when there is sound, else full volume.
double volumeToggled(double volume);

// Whether the next-episode button shows: playing, unlocked, in the last 300 s of a known
// duration, with somewhere to go.
bool nextEpisodeButtonShown(bool locked, bool playing, qint64 positionMs, qint64 durationMs, bool hasNext);

// "MM:SS" below an hour, else "H:MM:SS"; a negative time is "00:00".
QString formatPlayerDuration(qint64 ms);

// A group of the bottom bar in room pixels: the kept control of fixedWidth and the optional
// ones, least needed first (0 for one that is not there), gap apart. How many of the
// optional ones, from the front, go so that the rest fits. With an overflowWidth, the gone
// ones are folded into a control of that width, which takes its place once any has gone.
int controlsToDrop(double room, double fixedWidth, const QList<double> &optional, double gap, double overflowWidth = 0);

} // namespace PlayerView

// The same rules for the page's QML.
class PlayerRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QString formatPlayerDuration(qint64 ms) { return PlayerView::formatPlayerDuration(ms); }
    Q_INVOKABLE static double progressValue(qint64 positionMs, qint64 durationMs)
    {
        return PlayerView::progressValue(positionMs, durationMs);
    }
    Q_INVOKABLE static double hoverRatio(double x, double width) { return PlayerView::hoverRatio(x, width); }
    Q_INVOKABLE static QString hoverTimeLabel(qint64 durationMs, double ratio)
    {
        return PlayerView::hoverTimeLabel(durationMs, ratio);
    }
    Q_INVOKABLE static double volumeKnobX(double value) { return PlayerView::volumeKnobX(value); }
    Q_INVOKABLE static int controlsToDrop(double room, double fixedWidth, const QVariantList &optional, double gap,
                                          double overflowWidth = 0)
    {
        QList<double> widths;
        for (const QVariant &width : optional)
            widths.append(width.toDouble());
        return PlayerView::controlsToDrop(room, fixedWidth, widths, gap, overflowWidth);
    }
    Q_INVOKABLE static double volumeAt(double x) { return PlayerView::volumeAt(x); }
    Q_INVOKABLE static double subtitleScale(double width, double height);
    Q_INVOKABLE static QRectF fitRect(int mode, QSizeF videoSize, QSizeF viewSize)
    {
        return PlayerView::fitRect(PlayerFit::Mode(mode), videoSize, viewSize);
    }
};
