/*
 * Turns a watch record or a picked file into player arguments, runs the player, and keeps the
 * page's record in step with it. The PlayFlows functions hold the logic and reach the outside only
 * through PlayFlowCalls. The functions built on a DialogHost supply those calls from the bound
 * TitlePlayFlowsCalls and own the choosers they show. The page's bloc is held by QPointer and
 * tested again after each wait, because it can close or vanish while a dialog, picker or player is
 * open.
 */
#include "screen/post_details/play_flows.h"

#include "core/bound_calls.h"
#include "core/router.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/post_details/media_access.h"
#include "repository/app_repository.h"
#include "repository/video_repository.h"

#include <QPointer>

namespace PlayFlows {

// Makes two full passes, so a code match anywhere beats an earlier quality match. With files (code
// "b", quality "a") and (code "a", quality "c"), looking for "a" gives 1, not 0. An empty list
// gives 0 as well, so the caller must rule that out first.
int movieQualityIndex(const MovieDownloadBox &box, MovieType type, const QString &code)
{
    const QList<MovieInfo> &files = box.list(type);
    for (qsizetype at = 0; at < files.size(); ++at)
        if (files.at(at).qualityCode == code)
            return int(at);
    for (qsizetype at = 0; at < files.size(); ++at)
        if (files.at(at).quality == code)
            return int(at);
    return 0;
}

std::optional<PlayerArgs> playerArgsForContinueWatch(const PostDetails &details, const WatchData &record, bool isSeries)
{
    const MovieType type = record.type;
    if (isSeries) {
        if (!details.seriesDlbox || details.seriesDlbox->isEmpty())
            return std::nullopt;
        const QList<Season> &seasons = *details.seriesDlbox;
        // Season and episode are zero-based positions, so with two seasons a record naming season
        // 2 no longer fits and gives none.
        if (record.season < 0 || record.season >= seasons.size())
            return std::nullopt;
        const SeriesDownloadBox &box = seasons.at(record.season).items;
        if (record.episode < 0 || record.episode >= box.getEpisodesCount())
            return std::nullopt;
        // An episode within the count may still have no file in the recorded version.
        if (box.getAllQualityCodes(type, record.episode).isEmpty())
            return std::nullopt;
        return PlayerArgs(details, type, record.season, record.episode, std::nullopt, true);
    }
    if (!details.moviesDlbox || details.moviesDlbox->list(type).isEmpty())
        return std::nullopt;
    // For a film the season slot carries the file's index and the episode is -1.
    // optimisticWatchDataFromPlayerArgs reads the index back through seasonIndex().
    return PlayerArgs(details, type, movieQualityIndex(*details.moviesDlbox, type, record.qualityCode), -1,
                      std::nullopt, true);
}

bool canContinueWatch(const PostDetails *details, const std::optional<WatchData> &record)
{
    // The order matters: both pointers are tested before they are dereferenced. A record at time 0
    // is not offered, even when its file exists.
    return details && record && record->time > 0
           && playerArgsForContinueWatch(*details, *record, details->isSeries()).has_value();
}

std::optional<WatchData> optimisticWatchDataFromPlayerArgs(const PlayerArgs &args, bool isSeries)
{
    const PostDetails &post = args.post();
    WatchData record;
    record.id = post.id;
    record.type = args.type();
    if (isSeries) {
        if (!post.seriesDlbox || args.seasonIndex() < 0 || args.seasonIndex() >= post.seriesDlbox->size())
            return std::nullopt;
        const SeriesDownloadBox &box = post.seriesDlbox->at(args.seasonIndex()).items;
        // Guards the lookup of item 0 below. The record takes the quality of that first item.
        if (box.getAllEpisodeItems(args.type(), args.episodeIndex()).isEmpty())
            return std::nullopt;
        const EpisodeInfo info = box.getEpisodeInfo(args.type(), args.episodeIndex(), 0);
        record.quality = info.quality;
        record.qualityCode = info.qualityCode;
        record.season = args.seasonIndex();
        record.episode = args.episodeIndex();
    } else {
        // Here seasonIndex() is the position in the film's file list, so it is checked against
        // that list's size.
        if (!post.moviesDlbox || args.seasonIndex() < 0
            || args.seasonIndex() >= post.moviesDlbox->list(args.type()).size())
            return std::nullopt;
        const ItemInfo info = post.moviesDlbox->getItemInfo(args.type(), args.seasonIndex());
        record.quality = info.quality;
        record.qualityCode = info.qualityCode;
        record.season = -1;
        record.episode = -1;
    }
    // Just enough to pass the time > 0 test in canContinueWatch.
    record.time = 1;
    record.duration = 0;
    record.audioTrack = -1;
    record.subtitleTrack = -1;
    record.updatedAt = 0;
    record.isSavedRemotely = false;
    return record;
}

} // namespace PlayFlows

namespace {
QCoro::Task<> pushPlayerOver(QPointer<Router> router, PlayerArgs args)
{
    // If the router is gone this completes at once, and the flow goes on as though the player had
    // closed.
    if (!router)
        co_return;
    QCoro::Task<QVariant> page = router->pushAndWait(QStringLiteral("/player"), QVariant::fromValue(args));
    co_await std::move(page);
}
} // namespace

TitlePlayFlowsCalls TitlePlayFlowsCalls::over(Router *router, AppRepository *app, VideoRepository *video,
                                              DownloadManagerBloc *downloads)
{
    TitlePlayFlowsCalls calls;
    const QPointer<Router> guarded(router);
    calls.go = routerGo(router);
    calls.pushPlayer = [guarded](PlayerArgs args) { return pushPlayerOver(guarded, std::move(args)); };
    // A missing repository leaves its callback empty, and pickOnlineOver then skips that read. The
    // lambdas capture the plain pointers, so both repositories must outlive these calls.
    if (app)
        calls.defaultPlaybackQuality = [app] { return app->getDefaultPlaybackQuality(); };
    if (video)
        calls.watchedEpisodes = [video](qint64 postId) { return video->getWatchedEpisodes(postId); };
    calls.chooser = TitleChooserCalls::over(router, downloads);
    return calls;
}

TitlePlayFlows *TitlePlayFlows::create(QQmlEngine *, QJSEngine *) { return new TitlePlayFlows; }

namespace PlayFlows {

QCoro::Task<> openContinueWatch(PlayFlowCalls calls, QPointer<PostDetailsBloc> bloc)
{
    if (!bloc || bloc->isClosed() || !bloc->state().details)
        co_return;
    // Copied before the first wait. The bloc's state can change while the dialog or player is
    // open, but the arguments and the id for the later re-read stay those of this moment.
    const PostDetails details = *bloc->state().details;
    const std::optional<WatchData> record = bloc->state().continueWatchData;
    const std::optional<PlayerArgs> args =
        record ? playerArgsForContinueWatch(details, *record, details.isSeries()) : std::nullopt;
    // Covers both a missing record and one that no longer fits. This branch returns before the
    // gate below is asked.
    if (!args) {
        QCoro::Task<> online = openOnlinePlay(std::move(calls), bloc);
        co_await std::move(online);
        co_return;
    }
    MediaAccessRoute route;
    route.confirm = calls.confirm;
    route.go = calls.go;
    QCoro::Task<bool> gate = ensureMediaAccess(std::move(route), QStringLiteral("ادامه تماشا"));
    const bool allowed = co_await std::move(gate);
    // The bloc was checked before the dialog, but the page may have closed while it was up, so the
    // player must not open on that earlier check.
    if (!allowed || !bloc || bloc->isClosed())
        co_return;
    QCoro::Task<> player = calls.pushPlayer(*args);
    co_await std::move(player);
    if (bloc && !bloc->isClosed())
        bloc->refreshContinueWatch(details.id);
}

// Without details (their load failed) the picker still opens, on its empty message.
QCoro::Task<> openOnlinePlay(PlayFlowCalls calls, QPointer<PostDetailsBloc> bloc)
{
    if (!bloc || bloc->isClosed())
        co_return;
    // The id comes from the post rather than the details, which may be absent. It is read now
    // because the bloc is needed again only after long waits.
    const qint64 postId = bloc->state().post.id;
    const bool isSeries = bloc->state().details && bloc->state().details->isSeries();
    QCoro::Task<std::optional<PlayerArgs>> pick = calls.pickOnline();
    const std::optional<PlayerArgs> args = co_await std::move(pick);
    if (!args || !bloc || bloc->isClosed())
        co_return;
    // Set before the player opens, so the page already holds the new choice behind it. If the
    // arguments name no file, the page's record stays as it is and the player still opens.
    if (const std::optional<WatchData> record = optimisticWatchDataFromPlayerArgs(*args, isSeries))
        bloc->setContinueWatch(*record);
    QCoro::Task<> player = calls.pushPlayer(*args);
    co_await std::move(player);
    if (bloc && !bloc->isClosed())
        bloc->refreshContinueWatch(postId);
}

} // namespace PlayFlows

namespace {

QCoro::Task<std::optional<PlayerArgs>> pickOnlineOver(DialogHost host, PostDetails details, TitlePlayFlowsCalls flows)
{
    const bool isSeries = details.isSeries();
    auto *chooser = new TitleChooser(TitleChooser::Mode::play, details, isSeries, flows.chooser);
    // The chooser has no parent, so this function deletes it. The guarded pointer shows whether
    // something else destroyed it first.
    QPointer<TitleChooser> alive(chooser);
    // Neither read is awaited before the picker shows; each lands only while it is open.
    if (flows.defaultPlaybackQuality) {
        // The lambda captures nothing and takes its data as parameters, which are copied into the
        // coroutine frame. Captures would die with the temporary lambda while the read is still
        // pending. The task is dropped on purpose, and the coroutine carries on by itself.
        [](QPointer<TitleChooser> picker, std::function<QCoro::Task<int>()> readQuality) -> QCoro::Task<> {
            QCoro::Task<int> read = readQuality();
            const int preference = co_await std::move(read);
            if (picker && picker->isOpen())
                picker->applyDefaultQuality(preference);
        }(alive, flows.defaultPlaybackQuality);
    }
    if (isSeries && flows.watchedEpisodes) {
        [](QPointer<TitleChooser> picker, qint64 postId,
           std::function<QCoro::Task<DataState<QList<WatchedEpisode>>>(qint64)> readWatched) -> QCoro::Task<> {
            auto read = readWatched(postId);
            const auto records = co_await std::move(read);
            // A failed read or one without data leaves the picker's watched marks untouched.
            if (!picker || !picker->isOpen() || !records.isSuccess() || !records.data())
                co_return;
            QSet<QString> keys;
            // Builds the key form setWatchedEpisodes expects: season 1, episode 3 becomes "1:3".
            for (const WatchedEpisode &record : *records.data())
                keys.insert(QString::number(record.season) + QLatin1Char(':') + QString::number(record.episode));
            picker->setWatchedEpisodes(keys);
        }(alive, details.id, flows.watchedEpisodes);
    }
    QCoro::Task<> shown = showChooser(host, chooser);
    co_await std::move(shown);
    // The result is copied out before the deletion is scheduled. A chooser already destroyed
    // counts as no choice.
    std::optional<PlayerArgs> result;
    if (alive) {
        result = alive->result();
        alive->deleteLater();
    }
    co_return result;
}

QCoro::Task<> continueWatchOver(DialogHost host, QPointer<PostDetailsBloc> bloc, bool online)
{
    const TitlePlayFlowsCalls flows = BoundCalls<TitlePlayFlowsCalls>::now();
    PlayFlowCalls calls;
    calls.confirm = Dialogs::confirmOver(host);
    calls.go = flows.go;
    calls.pushPlayer = flows.pushPlayer;
    const PostDetails details = bloc && bloc->state().details ? *bloc->state().details : PostDetails();
    // Captures copies, since the picker may open only after the continue-watching flow has given
    // up on its record.
    calls.pickOnline = [host, details, flows]() { return pickOnlineOver(host, details, flows); };
    QCoro::Task<> flow = online ? PlayFlows::openOnlinePlay(std::move(calls), bloc)
                                : PlayFlows::openContinueWatch(std::move(calls), bloc);
    co_await std::move(flow);
}

// Without details (their load failed) the box opens on its empty message.
QCoro::Task<> downloadBoxOver(DialogHost host, QPointer<PostDetailsBloc> bloc)
{
    if (!bloc)
        co_return;
    // This reference is read only before the wait below, so a state change while the box is open
    // does not matter.
    const PostDetailsState &state = bloc->state();
    // The series flag comes from the state, not from the details, which may be replaced by an
    // empty PostDetails here.
    auto *chooser = new TitleChooser(TitleChooser::Mode::download, state.details.value_or(PostDetails()),
                                     state.isSeries(), BoundCalls<TitlePlayFlowsCalls>::now().chooser);
    chooser->setBoxTitle({state.mainTitle(), state.post.id, state.posterUrl()});
    QPointer<TitleChooser> alive(chooser);
    QCoro::Task<> shown = showChooser(host, chooser);
    co_await std::move(shown);
    if (alive)
        alive->deleteLater();
}

} // namespace

QCoro::QmlTask TitlePlayFlows::openContinueWatch(QObject *context, PostDetailsBloc *bloc)
{
    // The flag only selects the starting flow. With false the picker can still appear, when the
    // record is missing or does not fit.
    return continueWatchOver(DialogHost::of(context), QPointer<PostDetailsBloc>(bloc), false);
}

QCoro::QmlTask TitlePlayFlows::openOnlinePlay(QObject *context, PostDetailsBloc *bloc)
{
    return continueWatchOver(DialogHost::of(context), QPointer<PostDetailsBloc>(bloc), true);
}

QCoro::QmlTask TitlePlayFlows::showPostDownloadOverlay(QObject *context, PostDetailsBloc *bloc)
{
    return downloadBoxOver(DialogHost::of(context), QPointer<PostDetailsBloc>(bloc));
}
