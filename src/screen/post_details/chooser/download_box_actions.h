#pragma once
#include "data/remote/model/videos/download_box.h"
#include "screen/download_manager/bloc/download_manager_event.h"
#include "screen/download_manager/download_center.h"
#include "screen/post_details/media_access.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Who the files of one download box belong to.
struct DownloadBoxTitle
{
    QString title;
    qint64 postId = 0;
    QString posterUrl;
};

// A file offered in a quality menu.
struct EpisodeChoice
{
    QString label;
    MovieInfo file;
};

// What the download box's actions call. The gate's dialogs, the menus and the clipboard are
// the window's in the program and fakes in tests.
struct DownloadBoxCalls
{
    Dialogs::Confirm gateConfirm;
    // The gate's way to "/auth" or "/subscription": it closes the box first.
    std::function<void()> closeBox;
    std::function<void(const QString &location)> go;
    // Whether the box is still open.
    std::function<bool()> isOpen;
    // A bottom menu of these labels: the index chosen, or none when dismissed.
    std::function<QCoro::Task<std::optional<int>>(QStringList labels)> menu;
    std::function<QCoro::Task<std::optional<DownloadOrCopyAction>>()> downloadOrCopy;
    // Puts the text on the clipboard.
    std::function<void(const QString &text)> copy;
    std::function<void(const DownloadManagerEnqueuedEvent &event)> enqueue;
    // A plain snackbar.
    std::function<void(const QString &message)> snackbar;
};

namespace DownloadBoxActions {
// The queue's fields for one file; number is the 1-based episode position, when an episode.
DownloadManagerEnqueuedEvent enqueuedFor(const DownloadBoxTitle &title, const MovieInfo &file,
                                         std::optional<int> number, const std::optional<QString> &seasonName);
// The episode with its empty fields taken from its quality.
MovieInfo enrichEpisode(const MovieInfo &file, const QualityInfo &quality);
// A season's qualities of one version, limited to the effective quality, best first.
QList<QualityInfo> allQualitiesForType(const SeriesDownloadBox &box, MovieType type,
                                       const std::optional<QString> &effectiveQuality);
// "کیفیت 1080p · x265 · 1.2GB".
QString qualityPickLabel(const QualityInfo &quality, const MovieInfo &file);
QString bulkQualityPickLabel(const QualityInfo &quality);
// Where the episode can be taken from: one entry per candidate holding it with a link.
QList<EpisodeChoice> episodeChoices(const MovieInfo &episode, int number, const QList<QualityInfo> &candidates);
// The candidates with at least one linked episode.
QList<QualityInfo> bulkChoices(const QList<QualityInfo> &candidates);

// The actions. `shown` is the section's one quality (merged when no quality is chosen) and
// `effectiveQuality` whether the user chose one.
QCoro::Task<> onDownloadOptionSelected(DownloadBoxCalls calls, DownloadBoxTitle title, MovieInfo file);
QCoro::Task<> copyLink(DownloadBoxCalls calls, QString link);
QCoro::Task<> enqueueDownload(DownloadBoxCalls calls, DownloadBoxTitle title, MovieInfo file, std::optional<int> number,
                              std::optional<QString> seasonName, bool checkAccess = true);
QCoro::Task<std::optional<MovieInfo>> pickEpisodeQuality(DownloadBoxCalls calls, QualityInfo shown, int number,
                                                         MovieInfo episode, QList<QualityInfo> candidates,
                                                         bool effectiveQuality);
QCoro::Task<> onEpisodeDownload(DownloadBoxCalls calls, DownloadBoxTitle title, QualityInfo shown, MovieInfo episode,
                                int number, QList<QualityInfo> candidates, bool effectiveQuality, QString seasonName);
QCoro::Task<> onEpisodeCopy(DownloadBoxCalls calls, QualityInfo shown, MovieInfo episode, int number,
                            QList<QualityInfo> candidates, bool effectiveQuality);
QCoro::Task<std::optional<QualityInfo>> pickBulkQuality(DownloadBoxCalls calls, QualityInfo shown,
                                                        QList<QualityInfo> candidates, bool effectiveQuality);
QCoro::Task<> onDownloadAllEpisodes(DownloadBoxCalls calls, DownloadBoxTitle title, QualityInfo shown,
                                    QList<QualityInfo> candidates, bool effectiveQuality, QString seasonName);
QCoro::Task<> onCopyAllEpisodes(DownloadBoxCalls calls, QualityInfo shown, QList<QualityInfo> candidates,
                                bool effectiveQuality);
QCoro::Task<> copyAllLinks(DownloadBoxCalls calls, QStringList links);
} // namespace DownloadBoxActions
