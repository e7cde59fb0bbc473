/*
 * Computes what the title page shows from plain model values: picture addresses, titles, vote
 * text, poster file names, comment threads and messages. The functions about errors and saves
 * compare the previous and the current PostDetailsState, so state changes have to be passed in
 * order. WatchStatusChoice keeps a season and an episode within the boxes a title has, and
 * PostDetailsRules exposes it to QML by pulling the season list out of the details first.
 */
#include "screen/post_details/post_details_rules.h"

#include "screen/post_details/bloc/post_details_state.h"
#include "utils/file_names.h"

#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace PostDetailsView {

QString heroUrl(const Post &post, const PostDetails *details)
{
    if (details && !details->bgThumbnail.isEmpty())
        return details->bgThumbnail;
    if (!post.bgThumbnail.isEmpty())
        return post.bgThumbnail;
    return post.thumbnail;
}

QString posterUrl(const Post &post, const PostDetails *details)
{
    return post.thumbnail.isEmpty() ? heroUrl(post, details) : post.thumbnail;
}

QString mainTitle(const Post &post, const PostDetails *details)
{
    const QString &title = details ? details->title : post.title;
    return title.isEmpty() ? post.faTitle : title;
}

QString subTitle(const Post &post, const PostDetails *details)
{
    const QString &faTitle = details ? details->faTitle : post.faTitle;
    // Comparing with mainTitle keeps one text from appearing twice when the main title itself fell
    // back to faTitle.
    if (faTitle.isEmpty() || faTitle == mainTitle(post, details))
        return QString();
    return faTitle;
}

QList<std::pair<qint64, QString>> genres(const QList<qint64> &ids, const QList<Genre> &known)
{
    QList<std::pair<qint64, QString>> named;
    if (ids.isEmpty() || known.isEmpty())
        return named;
    QHash<qint64, QString> names;
    for (const Genre &genre : known)
        names.insert(genre.id, genre.name);
    // Order follows the ids, and unnamed ids are skipped before counting: with 9 unknown, the ids
    // 1, 9, 2, 3, 4, 5 give the names of 1, 2, 3 and 4.
    for (qint64 id : ids) {
        const QString name = names.value(id);
        if (name.isEmpty())
            continue;
        named.append({id, name});
        if (named.size() == 4)
            break;
    }
    return named;
}

// Three ranges: 999 stays "999", 1250 becomes 12.5 tenths, rounds to 13 and prints "1.3k", and
// 10500 becomes 10.5 and prints "11k".
QString formatVoteCount(qint64 count)
{
    if (count < 1000)
        return QString::number(count);
    const double thousands = double(count) / 1000.0;
    // std::round takes halves away from zero; printf-style rounding would take them to even.
    if (thousands >= 10.0)
        return QString::number(qint64(std::round(thousands))) + QLatin1Char('k');
    const double tenths = std::round(thousands * 10.0) / 10.0;
    return QString::number(tenths, 'f', 1) + QLatin1Char('k');
}

QString voteSuffix(std::optional<qint64> count)
{
    if (!count || *count <= 0)
        return QStringLiteral("/10");
    return QStringLiteral("/10  (") + formatVoteCount(*count) + QLatin1Char(')');
}

QString localizedType(const QString &type)
{
    const QString lower = type.toLower();
    if (lower == QLatin1String("actor"))
        return QStringLiteral("بازیگر");
    if (lower == QLatin1String("director"))
        return QStringLiteral("کارگردان");
    return type;
}

QString castTaxonomy(const Metadata &agent)
{
    if (agent.id <= 0)
        return QString();
    return agent.type.trimmed().toLower();
}

QString initialOf(const QString &text, const QString &fallback)
{
    if (text.isEmpty())
        return fallback;
    // A grapheme can span several QChars, such as a letter with a combining mark or a surrogate
    // pair, so taking one QChar could cut a character in half.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text.left(1);
}

QString posterFileExtension(const QString &address)
{
    const QUrl url(address);
    // Only the path is searched, so a query cannot hide the extension: "/p/1.JPEG?w=200" gives
    // "jpeg", then "jpg". An address QUrl rejects is searched whole.
    const QString path = url.isValid() ? url.path() : address;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? path.toLower() : path.mid(dot + 1).toLower();
    if (extension == QLatin1String("jpeg"))
        return QStringLiteral("jpg");
    static const QSet<QString> kept{QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("webp"),
                                    QStringLiteral("gif")};
    return kept.contains(extension) ? extension : QStringLiteral("jpg");
}

QString sanitizePosterFileName(const QString &title)
{
    QString name = title;
    // "a/b: c" becomes "a_b_ c". A title of such characters alone turns into underscores, so the
    // "poster" fallback below applies just to empty or blank titles.
    for (const QChar c : QStringLiteral("<>:\"/\\|?*"))
        name.replace(c, QLatin1Char('_'));
    // Line and paragraph separators hide in a name as FileNames::clean says, not white space
    // to fold into one blank.
    for (QChar &c : name) {
        if (c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char('_');
    }
    name = name.simplified();
    return name.isEmpty() ? QStringLiteral("poster") : name;
}

QString suggestedPosterFileName(const QString &title, const QString &address)
{
    const QString extension = QLatin1Char('.') + posterFileExtension(address);
    return FileNames::clean(sanitizePosterFileName(title.isEmpty() ? QStringLiteral("poster") : title) + extension,
                            QStringLiteral("poster") + extension);
}

// Works in two passes, so a reply listed before its parent still finds it.
QList<CommentThread> threads(const QList<Comment> &comments)
{
    QList<CommentThread> top;
    QHash<qint64, qsizetype> indexOf;
    for (const Comment &comment : comments) {
        if (comment.parentId != 0)
            continue;
        // The size before the append is the index the new thread will have. Indexes stay valid as
        // the list grows, where pointers into it might not.
        indexOf.insert(comment.id, top.size());
        top.append({comment, {}});
    }
    for (const Comment &comment : comments) {
        if (comment.parentId == 0)
            continue;
        const auto at = indexOf.constFind(comment.parentId);
        if (at != indexOf.constEnd())
            top[*at].replies.append(comment);
    }
    return top;
}

std::optional<QString> errorSnackbar(const PostDetailsState &previous, const PostDetailsState &current)
{
    if (!current.isView())
        return std::nullopt;
    const bool fresh = !previous.isView();
    // An error counts as new when the page has just become a view or the error's text changed; the
    // same text carried through an unrelated change is not shown again. If both errors are new at
    // once, the vote error is returned.
    const bool likeNew = current.likeError && (fresh || previous.likeError != current.likeError);
    if (likeNew)
        return current.likeError;
    const bool watchlistNew = current.watchlistError && (fresh || previous.watchlistError != current.watchlistError);
    if (watchlistNew)
        return current.watchlistError;
    return std::nullopt;
}

std::optional<QString> commentFailure(const PostDetailsState &previous, const PostDetailsState &current)
{
    if (!current.isView() || !current.commentError)
        return std::nullopt;
    if (previous.isView() && previous.commentError == current.commentError)
        return std::nullopt;
    return current.commentError;
}

std::optional<std::pair<bool, QString>> watchStatusOutcome(const PostDetailsState &previous,
                                                           const PostDetailsState &current)
{
    if (!current.isView())
        return std::nullopt;
    // A previous state that is not a view counts as tick 0, so a first view with tick 1 already
    // reports a save. The tick is compared before the error, so a save wins when both changed.
    const int before = previous.isView() ? previous.watchStatusSavedTick : 0;
    if (current.watchStatusSavedTick > before)
        return std::pair<bool, QString>(true, QString());
    if (current.watchStatusError && (!previous.isView() || previous.watchStatusError != current.watchStatusError))
        return std::pair<bool, QString>(false, *current.watchStatusError);
    return std::nullopt;
}

} // namespace PostDetailsView

namespace WatchStatusChoice {

QStringList statusValues()
{
    return {QStringLiteral("not_watched"), QStringLiteral("watching"), QStringLiteral("watched")};
}

QString statusLabel(const QString &status)
{
    if (status == QLatin1String("watching"))
        return QStringLiteral("دارم می‌بینم");
    if (status == QLatin1String("watched"))
        return QStringLiteral("دیدمش رفت");
    return QStringLiteral("می‌خوام ببینم");
}

QString normalizeStatus(const QString &status)
{
    return statusValues().contains(status) ? status : QStringLiteral("not_watched");
}

// Seasons are 1-based positions in the list: with 3 seasons, 0 gives 1 and 7 gives 3. An empty
// list also gives 1, so callers must check for emptiness before indexing.
int clampSeason(const QList<Season> &seasons, qint64 season)
{
    if (seasons.isEmpty() || season < 1)
        return 1;
    return int(std::min<qint64>(season, seasons.size()));
}

int episodeCountForSeason(const QList<Season> &seasons, qint64 season)
{
    if (seasons.isEmpty())
        return 1;
    // clampSeason returns at least 1, so the index is never negative. A season that reports 0
    // episodes counts as 1, which keeps clampEpisode from returning 0.
    return std::max(1, seasons.at(clampSeason(seasons, season) - 1).items.getEpisodesCount());
}

int clampEpisode(const QList<Season> &seasons, qint64 season, qint64 episode)
{
    if (episode < 1)
        return 1;
    return int(std::min<qint64>(episode, episodeCountForSeason(seasons, season)));
}

// An empty season list turns the choice off, since there would be nothing to pick from.
bool needsSeasonEpisode(bool isSeries, const QList<Season> &seasons, const QString &status)
{
    return isSeries && !seasons.isEmpty() && status == QLatin1String("watching");
}

} // namespace WatchStatusChoice

namespace {
// Details without seriesDlbox give an empty list, which the clamping rules above treat as one
// season of one episode, while seasonCount reports 0.
QList<Season> seasonsOf(const PostDetails &details) { return details.seriesDlbox.value_or(QList<Season>()); }
} // namespace

PostDetailsRules *PostDetailsRules::create(QQmlEngine *, QJSEngine *) { return new PostDetailsRules; }

int PostDetailsRules::seasonCount(const PostDetails &details) const { return int(seasonsOf(details).size()); }

int PostDetailsRules::clampSeason(const PostDetails &details, qint64 season) const
{
    return WatchStatusChoice::clampSeason(seasonsOf(details), season);
}

int PostDetailsRules::episodeCount(const PostDetails &details, qint64 season) const
{
    return WatchStatusChoice::episodeCountForSeason(seasonsOf(details), season);
}

int PostDetailsRules::clampEpisode(const PostDetails &details, qint64 season, qint64 episode) const
{
    return WatchStatusChoice::clampEpisode(seasonsOf(details), season, episode);
}

bool PostDetailsRules::needsSeasonEpisode(const PostDetails &details, bool isSeries, const QString &status) const
{
    return WatchStatusChoice::needsSeasonEpisode(isSeries, seasonsOf(details), status);
}
