/*
 * Carries a tap in the download box through to a queued download or a clipboard copy, reaching the
 * window only through the callbacks in DownloadBoxCalls. An episode or season action first settles
 * which quality is meant, asking by menu when the user has chosen none, then passes the access
 * gate, then enqueues or copies. The plain functions order and narrow the qualities and build the
 * labels and queue events that the coroutines use. The public coroutines take their arguments by
 * value because they can stay suspended after the caller has returned, and a closed box ends an
 * action once its question or menu is answered.
 */
#include "screen/post_details/chooser/download_box_actions.h"

#include "screen/post_details/chooser/chooser_filter_state.h"

#include <algorithm>

namespace DownloadBoxActions {

namespace {

// Filtering, sorting and menu labels share this one text, so a quality without a main quality is
// still matched by its plain one.
QString labelOf(const QualityInfo &quality)
{
    return ChooserFilterState::qualityLabel(quality.mainQuality, quality.quality);
}

// Tests for empty, not blank: a value of spaces counts as filled and hides the fallback.
QString firstFilled(const QString &value, const QString &fallback) { return value.isEmpty() ? fallback : value; }

// Empty parts are dropped before the join so that no separator is left hanging: "کیفیت 1080p", ""
// and "1.2GB" give "کیفیت 1080p · 1.2GB".
QString joinFilled(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts)
        if (!part.isEmpty())
            kept.append(part);
    return kept.join(QStringLiteral(" · "));
}

// A caller that sets no isOpen callback counts as open.
bool boxIsOpen(const DownloadBoxCalls &calls) { return !calls.isOpen || calls.isOpen(); }

// GCC 12 destroys a task that is a temporary of the awaiting expression twice, and the
// second time frees the frame it is still suspended in: every task awaited here is a named
// local first.
QCoro::Task<bool> passGate(const DownloadBoxCalls &calls)
{
    // calls is a reference here, so the awaiting coroutine must keep its own copy alive until the
    // gate answers; the callers in this namespace hold it by value in their frames.
    MediaAccessRoute route;
    route.confirm = calls.gateConfirm;
    route.closeCaller = calls.closeBox;
    route.go = calls.go;
    QCoro::Task<bool> gate = ensureMediaAccess(std::move(route), QStringLiteral("دانلود"));
    co_return co_await std::move(gate);
}

// One choice is taken at once, several open the menu.
QCoro::Task<std::optional<int>> chooseAmong(const DownloadBoxCalls &calls, QStringList labels)
{
    // Nothing to choose gives the same result as a dismissed menu, so callers need a single check.
    if (labels.isEmpty())
        co_return std::nullopt;
    if (labels.size() == 1)
        co_return 0;
    QCoro::Task<std::optional<int>> menu = calls.menu(labels);
    const std::optional<int> chosen = co_await std::move(menu);
    // Callers use the index with at() unchecked, so one out of range is turned into a dismissal:
    // of three labels only 0 to 2 pass.
    if (!chosen || *chosen < 0 || *chosen >= labels.size())
        co_return std::nullopt;
    co_return chosen;
}

} // namespace

// The file's own name wins over its number: title "X", season "2", no name and number 5 give "X -
// فصل 2 - قسمت 5", while a file named "7" ends in "قسمت 7" whatever its number.
DownloadManagerEnqueuedEvent enqueuedFor(const DownloadBoxTitle &title, const MovieInfo &file,
                                         std::optional<int> number, const std::optional<QString> &seasonName)
{
    QStringList parts{title.title};
    if (seasonName && !seasonName->isEmpty())
        parts.append(QStringLiteral("فصل ") + *seasonName);
    const QString name = file.name.trimmed();
    if (!name.isEmpty())
        parts.append(QStringLiteral("قسمت ") + name);
    else if (number)
        parts.append(QStringLiteral("قسمت ") + QString::number(*number));

    DownloadManagerEnqueuedEvent event;
    event.url = file.link;
    event.title = parts.join(QStringLiteral(" - "));
    event.postId = title.postId;
    event.posterUrl = title.posterUrl;
    // "1080p" with encoder "PSA" becomes "1080p - PSA"; without an encoder the dash is left out
    // too.
    event.quality = file.encoder.isEmpty() ? file.quality : file.quality + QStringLiteral(" - ") + file.encoder;
    event.sizeLabel = file.size;
    return event;
}

// Starts from a blank MovieInfo, so only the fields set here carry over. The link is never filled
// from the quality: an episode without one stays without one, and callers can still test for that
// afterwards.
MovieInfo enrichEpisode(const MovieInfo &file, const QualityInfo &quality)
{
    MovieInfo enriched;
    enriched.name = file.name;
    enriched.link = file.link;
    enriched.quality = firstFilled(file.quality, quality.quality);
    enriched.mainQuality = firstFilled(file.mainQuality, quality.mainQuality);
    enriched.qualityCode = firstFilled(file.qualityCode, quality.qualityCode);
    enriched.subtitleTypes = firstFilled(file.subtitleTypes, quality.subtitleTypes);
    enriched.encoder = firstFilled(file.encoder, quality.encoders);
    enriched.size = firstFilled(file.size, quality.size);
    return enriched;
}

QList<QualityInfo> allQualitiesForType(const SeriesDownloadBox &box, MovieType type,
                                       const std::optional<QString> &effectiveQuality)
{
    QList<QualityInfo> kept;
    for (const QualityInfo &quality : box.list(type))
        if (!effectiveQuality || labelOf(quality) == *effectiveQuality)
            kept.append(quality);
    // Highest key first. The sort is stable, so qualities with equal keys keep the box's order,
    // and the menus built from this list show the same order.
    std::stable_sort(kept.begin(), kept.end(), [](const QualityInfo &a, const QualityInfo &b) {
        return SeriesDownloadBox::episodeNameSortKey(labelOf(a)) > SeriesDownloadBox::episodeNameSortKey(labelOf(b));
    });
    return kept;
}

// The file's own encoder and size come before the quality's, since files of one quality can
// differ.
QString qualityPickLabel(const QualityInfo &quality, const MovieInfo &file)
{
    return joinFilled({QStringLiteral("کیفیت ") + labelOf(quality), firstFilled(file.encoder, quality.encoders),
                       firstFilled(file.size, quality.size)});
}

QString bulkQualityPickLabel(const QualityInfo &quality)
{
    return joinFilled({QStringLiteral("کیفیت ") + labelOf(quality), quality.encoders, quality.size});
}

// A named episode is looked up by name, because a candidate that lacks an episode has its later
// ones at other positions: when "2" is missing, "3" sits second. Only a nameless episode is looked
// up by position.
QList<EpisodeChoice> episodeChoices(const MovieInfo &episode, int number, const QList<QualityInfo> &candidates)
{
    const QString name = episode.name.trimmed();
    QList<EpisodeChoice> choices;
    for (const QualityInfo &candidate : candidates) {
        // Points into the candidate's own list, which is why the loop takes candidates by
        // reference and the match is used up before the next turn.
        const MovieInfo *match = nullptr;
        if (!name.isEmpty()) {
            const auto found = std::find_if(candidate.episodes.begin(), candidate.episodes.end(),
                                            [&name](const MovieInfo &e) { return e.name.trimmed() == name; });
            if (found != candidate.episodes.end())
                match = &*found;
        } else if (number >= 1 && number <= candidate.episodes.size()) {
            // number counts from 1, so 4 reads index 3; a candidate with fewer episodes gives no
            // match.
            match = &candidate.episodes.at(number - 1);
        }
        // Leaves out candidates that could not deliver the episode, so each label offered leads to
        // a file with a link.
        if (!match || match->link.isEmpty())
            continue;
        choices.append({qualityPickLabel(candidate, *match), enrichEpisode(*match, candidate)});
    }
    return choices;
}

// One linked episode is enough to keep a quality; its unlinked ones are passed over when the
// season is queued or copied.
QList<QualityInfo> bulkChoices(const QList<QualityInfo> &candidates)
{
    QList<QualityInfo> kept;
    for (const QualityInfo &candidate : candidates)
        if (std::any_of(candidate.episodes.begin(), candidate.episodes.end(),
                        [](const MovieInfo &e) { return !e.link.isEmpty(); }))
            kept.append(candidate);
    return kept;
}

QCoro::Task<> onDownloadOptionSelected(DownloadBoxCalls calls, DownloadBoxTitle title, MovieInfo file)
{
    QCoro::Task<std::optional<DownloadOrCopyAction>> question = calls.downloadOrCopy();
    const std::optional<DownloadOrCopyAction> action = co_await std::move(question);
    if (!action || !boxIsOpen(calls))
        co_return;
    // Either branch runs the gate itself, so it is asked once and only after the user has picked
    // an action. A film's file has no episode number or season to pass on.
    QCoro::Task<> next = *action == DownloadOrCopyAction::copy
                             ? copyLink(calls, file.link)
                             : enqueueDownload(calls, title, file, std::nullopt, std::nullopt, true);
    co_await std::move(next);
}

QCoro::Task<> copyLink(DownloadBoxCalls calls, QString link)
{
    QCoro::Task<bool> gate = passGate(calls);
    if (!co_await std::move(gate))
        co_return;
    // Only a copy that happened is reported.
    if (link.isEmpty())
        co_return;
    // A box closed during the gate loses only the message, not the copy.
    calls.copy(link);
    if (boxIsOpen(calls))
        calls.snackbar(QStringLiteral("لینک کپی شد"));
}

QCoro::Task<> enqueueDownload(DownloadBoxCalls calls, DownloadBoxTitle title, MovieInfo file, std::optional<int> number,
                              std::optional<QString> seasonName, bool checkAccess)
{
    // With checkAccess false the caller must have passed the gate already.
    if (checkAccess) {
        QCoro::Task<bool> gate = passGate(calls);
        if (!co_await std::move(gate))
            co_return;
    }
    if (file.link.isEmpty())
        co_return;
    calls.enqueue(enqueuedFor(title, file, number, seasonName));
}

QCoro::Task<std::optional<MovieInfo>> pickEpisodeQuality(DownloadBoxCalls calls, QualityInfo shown, int number,
                                                         MovieInfo episode, QList<QualityInfo> candidates,
                                                         bool effectiveQuality)
{
    // With a chosen quality the section shows just that one, so there is nothing to ask and the
    // candidates are ignored.
    if (effectiveQuality)
        co_return enrichEpisode(episode, shown);
    const QList<EpisodeChoice> choices = episodeChoices(episode, number, candidates);
    QStringList labels;
    // Labels keep the order of choices, so the menu's index leads straight back to the file.
    for (const EpisodeChoice &choice : choices)
        labels.append(choice.label);
    QCoro::Task<std::optional<int>> menu = chooseAmong(calls, labels);
    const std::optional<int> chosen = co_await std::move(menu);
    if (!chosen)
        co_return std::nullopt;
    co_return choices.at(*chosen).file;
}

QCoro::Task<> onEpisodeDownload(DownloadBoxCalls calls, DownloadBoxTitle title, QualityInfo shown, MovieInfo episode,
                                int number, QList<QualityInfo> candidates, bool effectiveQuality, QString seasonName)
{
    QCoro::Task<std::optional<MovieInfo>> pick = pickEpisodeQuality(calls, std::move(shown), number, std::move(episode),
                                                                    std::move(candidates), effectiveQuality);
    const std::optional<MovieInfo> file = co_await std::move(pick);
    if (!file || !boxIsOpen(calls))
        co_return;
    // The gate comes after the quality menu, inside enqueueDownload. The number reaches the queue
    // title only when the file has no name.
    QCoro::Task<> enqueue = enqueueDownload(calls, title, *file, number, seasonName, true);
    co_await std::move(enqueue);
}

QCoro::Task<> onEpisodeCopy(DownloadBoxCalls calls, QualityInfo shown, MovieInfo episode, int number,
                            QList<QualityInfo> candidates, bool effectiveQuality)
{
    QCoro::Task<std::optional<MovieInfo>> pick = pickEpisodeQuality(calls, std::move(shown), number, std::move(episode),
                                                                    std::move(candidates), effectiveQuality);
    const std::optional<MovieInfo> file = co_await std::move(pick);
    if (!file || !boxIsOpen(calls))
        co_return;
    QCoro::Task<> copy = copyLink(calls, file->link);
    co_await std::move(copy);
}

// Same rule as for one episode, but the answer is a whole quality and candidates without any link
// are not offered.
QCoro::Task<std::optional<QualityInfo>> pickBulkQuality(DownloadBoxCalls calls, QualityInfo shown,
                                                        QList<QualityInfo> candidates, bool effectiveQuality)
{
    if (effectiveQuality)
        co_return shown;
    const QList<QualityInfo> choices = bulkChoices(candidates);
    QStringList labels;
    for (const QualityInfo &choice : choices)
        labels.append(bulkQualityPickLabel(choice));
    QCoro::Task<std::optional<int>> menu = chooseAmong(calls, labels);
    const std::optional<int> chosen = co_await std::move(menu);
    if (!chosen)
        co_return std::nullopt;
    co_return choices.at(*chosen);
}

QCoro::Task<> onDownloadAllEpisodes(DownloadBoxCalls calls, DownloadBoxTitle title, QualityInfo shown,
                                    QList<QualityInfo> candidates, bool effectiveQuality, QString seasonName)
{
    QCoro::Task<std::optional<QualityInfo>> pick =
        pickBulkQuality(calls, std::move(shown), std::move(candidates), effectiveQuality);
    const std::optional<QualityInfo> quality = co_await std::move(pick);
    if (!quality || !boxIsOpen(calls))
        co_return;
    // The gate is passed once for the whole season, which is why the loop calls enqueue directly
    // instead of enqueueDownload.
    QCoro::Task<bool> gate = passGate(calls);
    if (!co_await std::move(gate) || !boxIsOpen(calls))
        co_return;
    int count = 0;
    for (qsizetype at = 0; at < quality->episodes.size(); ++at) {
        const MovieInfo file = enrichEpisode(quality->episodes.at(at), *quality);
        if (file.link.isEmpty())
            continue;
        // The number is the place in the full list, skipped episodes included: if the second of
        // three has no link, numbers 1 and 3 are queued and the count is 2.
        calls.enqueue(enqueuedFor(title, file, int(at) + 1, seasonName));
        ++count;
    }
    if (count > 0 && boxIsOpen(calls))
        calls.snackbar(QString::number(count) + QStringLiteral(" قسمت به دانلود اضافه شد"));
}

QCoro::Task<> onCopyAllEpisodes(DownloadBoxCalls calls, QualityInfo shown, QList<QualityInfo> candidates,
                                bool effectiveQuality)
{
    QCoro::Task<std::optional<QualityInfo>> pick =
        pickBulkQuality(calls, std::move(shown), std::move(candidates), effectiveQuality);
    const std::optional<QualityInfo> quality = co_await std::move(pick);
    if (!quality || !boxIsOpen(calls))
        co_return;
    QStringList links;
    // Empty links are collected too; copyAllLinks takes them out.
    for (const MovieInfo &episode : quality->episodes)
        links.append(episode.link);
    QCoro::Task<> copy = copyAllLinks(calls, links);
    co_await std::move(copy);
}

QCoro::Task<> copyAllLinks(DownloadBoxCalls calls, QStringList links)
{
    QCoro::Task<bool> gate = passGate(calls);
    if (!co_await std::move(gate))
        co_return;
    // Qt compares null and empty strings as equal, so this removes both kinds and the copied text
    // has no blank lines from them.
    links.removeAll(QString());
    if (links.isEmpty())
        co_return;
    calls.copy(links.join(QLatin1Char('\n')));
    if (boxIsOpen(calls))
        calls.snackbar(QStringLiteral("همه لینک\u200cها کپی شدند"));
}

} // namespace DownloadBoxActions
