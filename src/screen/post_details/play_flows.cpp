#include "screen/post_details/play_flows.h"

#include "core/router.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/post_details/media_access.h"
#include "app/service_locator.h"

#include <QPointer>

namespace PlayFlows {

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

std::optional<PlayerArgs> playerArgsForContinueWatch(const PostDetails &details, const WatchData &record,
                                                     bool isSeries)
{
    const MovieType type = record.type;
    if (isSeries) {
        if (!details.seriesDlbox || details.seriesDlbox->isEmpty())
            return std::nullopt;
        const QList<Season> &seasons = *details.seriesDlbox;
        if (record.season < 0 || record.season >= seasons.size())
            return std::nullopt;
        const SeriesDownloadBox &box = seasons.at(record.season).items;
        if (record.episode < 0 || record.episode >= box.getEpisodesCount())
            return std::nullopt;
        if (box.getAllQualityCodes(type, record.episode).isEmpty())
            return std::nullopt;
        return PlayerArgs(details, type, record.season, record.episode, std::nullopt, true);
    }
    if (!details.moviesDlbox || details.moviesDlbox->list(type).isEmpty())
        return std::nullopt;
    return PlayerArgs(details, type, movieQualityIndex(*details.moviesDlbox, type, record.qualityCode), -1,
                      std::nullopt, true);
}

bool canContinueWatch(const PostDetails *details, const std::optional<WatchData> &record)
{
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
        if (box.getAllEpisodeItems(args.type(), args.episodeIndex()).isEmpty())
            return std::nullopt;
        const EpisodeInfo info = box.getEpisodeInfo(args.type(), args.episodeIndex(), 0);
        record.quality = info.quality;
        record.qualityCode = info.qualityCode;
        record.season = args.seasonIndex();
        record.episode = args.episodeIndex();
    } else {
        if (!post.moviesDlbox || args.seasonIndex() < 0 || args.seasonIndex() >= post.moviesDlbox->list(args.type()).size())
            return std::nullopt;
        const ItemInfo info = post.moviesDlbox->getItemInfo(args.type(), args.seasonIndex());
        record.quality = info.quality;
        record.qualityCode = info.qualityCode;
        record.season = -1;
        record.episode = -1;
    }
    record.time = 1;
    record.duration = 0;
    record.audioTrack = -1;
    record.subtitleTrack = -1;
    record.updatedAt = 0;
    record.isSavedRemotely = false;
    return record;
}

} // namespace PlayFlows

TitlePlayFlows *TitlePlayFlows::create(QQmlEngine *, QJSEngine *)
{
    return new TitlePlayFlows;
}

namespace {
QCoro::Task<bool> continueWatch(DialogHost host, QPointer<PostDetailsBloc> bloc)
{
    if (!bloc || !bloc->state().details || !bloc->state().continueWatchData)
        co_return false;
    const PostDetails details = *bloc->state().details;
    const std::optional<PlayerArgs> args =
        PlayFlows::playerArgsForContinueWatch(details, *bloc->state().continueWatchData, details.isSeries());
    if (!args)
        co_return false;
    PopupDialogPresenter dialogs(host);
    MediaAccessRoute route;
    route.dialogs = &dialogs;
    route.go = [](const QString &location) { locator().router().go(location); };
    const bool allowed = co_await ensureMediaAccess(std::move(route), QStringLiteral("ادامه تماشا"));
    if (!allowed || !bloc || bloc->isClosed())
        co_return true;
    co_await locator().router().pushAndWait(QStringLiteral("/player"), QVariant::fromValue(*args));
    if (bloc && !bloc->isClosed())
        bloc->refreshContinueWatch(details.id);
    co_return true;
}
} // namespace

QCoro::QmlTask TitlePlayFlows::openContinueWatch(QObject *context, PostDetailsBloc *bloc)
{
    return continueWatch(DialogHost::of(context), QPointer<PostDetailsBloc>(bloc));
}
