#pragma once
#include "core/widgets/dialogs.h"
#include "data/local/database/model/watch_data.h"
#include "data/local/database/model/watched_episode.h"
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/post_details.h"
#include "screen/player/player_args.h"
#include "screen/post_details/chooser/title_chooser.h"
#include "utils/data_state.h"

#include <QCoroQmlTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AppRepository;
class DownloadManagerBloc;
class PostDetailsBloc;
class Router;
class VideoRepository;
class QQmlEngine;
class QJSEngine;

// How the title page opens the player from a watch record or a choice.
namespace PlayFlows {
// The file of a film version that a record names: its quality code, else its quality, else 0.
int movieQualityIndex(const MovieDownloadBox &box, MovieType type, const QString &code);
// Resuming the record, when it still fits the title's files (a season, an episode and a
// version that exist); none otherwise.
std::optional<PlayerArgs> playerArgsForContinueWatch(const PostDetails &details, const WatchData &record,
                                                     bool isSeries);
// Whether the page offers "ادامه تماشا".
bool canContinueWatch(const PostDetails *details, const std::optional<WatchData> &record);
// The record the page holds while the player is open for a choice (never stored): time 1 ms,
// so continue-watching is offered at once.
std::optional<WatchData> optimisticWatchDataFromPlayerArgs(const PlayerArgs &args, bool isSeries);
} // namespace PlayFlows

// What the play flows call: the gate's question and way out, the player page and the picker.
struct PlayFlowCalls
{
    Dialogs::Confirm confirm;
    std::function<void(const QString &location)> go;
    // Opens "/player" and completes when it closed.
    std::function<QCoro::Task<>(PlayerArgs args)> pushPlayer;
    // The online-play picker: the choice, or none when it was closed without one.
    std::function<QCoro::Task<std::optional<PlayerArgs>>()> pickOnline;
};

namespace PlayFlows {
// Resumes the page's record behind the gate and re-reads it when the player closed; a
// record that no longer fits the title's files goes through the picker instead.
QCoro::Task<> openContinueWatch(PlayFlowCalls calls, QPointer<PostDetailsBloc> bloc);
// The picker, then (for a choice) the optimistic record, the player and the re-read.
QCoro::Task<> openOnlinePlay(PlayFlowCalls calls, QPointer<PostDetailsBloc> bloc);
} // namespace PlayFlows

// What the play flows for QML reach beyond the window: the navigation, the picker's two
// reads, and the choosers' own calls.
struct TitlePlayFlowsCalls
{
    std::function<void(const QString &location)> go;
    // Opens "/player" and completes when it closed.
    std::function<QCoro::Task<>(PlayerArgs args)> pushPlayer;
    // The picker's default quality (0: 720, 1: 1080, 2: 480).
    std::function<QCoro::Task<int>()> defaultPlaybackQuality;
    std::function<QCoro::Task<DataState<QList<WatchedEpisode>>>(qint64 postId)> watchedEpisodes;
    TitleChooserCalls chooser;

    static TitlePlayFlowsCalls over(Router *router, AppRepository *app, VideoRepository *video,
                                    DownloadManagerBloc *downloads);
};

// The play flows for QML; its calls are BoundCalls<TitlePlayFlowsCalls>, bound in app/.
class TitlePlayFlows : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TitlePlayFlows(QObject *parent = nullptr) : QObject(parent) { }
    static TitlePlayFlows *create(QQmlEngine *, QJSEngine *);

    // The hero's play action: continue watching when the page offers it, else the picker.
    Q_INVOKABLE QCoro::QmlTask openContinueWatch(QObject *context, PostDetailsBloc *bloc);
    Q_INVOKABLE QCoro::QmlTask openOnlinePlay(QObject *context, PostDetailsBloc *bloc);
    // The download box over the page.
    Q_INVOKABLE QCoro::QmlTask showPostDownloadOverlay(QObject *context, PostDetailsBloc *bloc);
};
