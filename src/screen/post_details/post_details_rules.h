#pragma once
#include "data/remote/model/comment/comment.h"
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/genre.h"
#include "data/remote/model/videos/post.h"
#include "data/remote/model/videos/post_details.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

struct PostDetailsState;

// The title page's derived values and small text rules, apart from any view.
namespace PostDetailsView {

// Details' background, else the post's background, else the post's poster.
QString heroUrl(const Post &post, const PostDetails *details);
// The post's poster, else the hero image (the details carry no poster).
QString posterUrl(const Post &post, const PostDetails *details);
QString mainTitle(const Post &post, const PostDetails *details);
// The Persian title when it is non-empty and differs from the main title, else "".
QString subTitle(const Post &post, const PostDetails *details);

// Up to 4 (id, name) pairs named through the genres list; a later genre of the same id wins.
QList<std::pair<qint64, QString>> genres(const QList<qint64> &ids, const QList<Genre> &known);

// "999", "1.2k", "10k": one decimal below ten thousand, halves away from zero.
QString formatVoteCount(qint64 count);
// "/10", or "/10  (" + the formatted count + ")" when there are votes.
QString voteSuffix(std::optional<qint64> count);

// "actor" and "director" in Persian (compared lower-cased, untrimmed); any other type unchanged.
QString localizedType(const QString &type);
// The taxonomy a cast click opens: the trimmed, lower-cased type; "" when the click does nothing.
QString castTaxonomy(const Metadata &agent);
// The first grapheme of the text, else the fallback.
QString initialOf(const QString &text, const QString &fallback);

// The poster save's suggested extension and file name.
QString posterFileExtension(const QString &address);
QString sanitizePosterFileName(const QString &title);
QString suggestedPosterFileName(const QString &title, const QString &address);

// One top-level comment and the replies shown under it, in list order.
struct CommentThread
{
    Comment comment;
    QList<Comment> replies;
};
// Top-level comments are those with parentId 0; replies show one level deep under a held
// top-level parent, any other reply is not shown.
QList<CommentThread> threads(const QList<Comment> &comments);

// The error the page shows as a snackbar when the state changes from previous to current:
// a vote or watchlist error that is newly set or differs from the previous one.
std::optional<QString> errorSnackbar(const PostDetailsState &previous, const PostDetailsState &current);
// A newly failed comment submission: its message.
std::optional<QString> commentFailure(const PostDetailsState &previous, const PostDetailsState &current);

// A watch-status save that ended: true when saved (the tick rose), false with the new error.
std::optional<std::pair<bool, QString>> watchStatusOutcome(const PostDetailsState &previous,
                                                           const PostDetailsState &current);

} // namespace PostDetailsView

class QQmlEngine;
class QJSEngine;

// The watch-status dialog's choices: the three statuses and, for a series being watched,
// a season and an episode (1-based) kept inside the title's boxes.
namespace WatchStatusChoice {
QStringList statusValues();
QString statusLabel(const QString &status);
// One of the three values, else "not_watched".
QString normalizeStatus(const QString &status);
int clampSeason(const QList<Season> &seasons, qint64 season);
int episodeCountForSeason(const QList<Season> &seasons, qint64 season);
int clampEpisode(const QList<Season> &seasons, qint64 season, qint64 episode);
bool needsSeasonEpisode(bool isSeries, const QList<Season> &seasons, const QString &status);
} // namespace WatchStatusChoice

// The title page's rules for QML: the watch-status dialog's, over the page's details.
class PostDetailsRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PostDetailsRules(QObject *parent = nullptr) : QObject(parent) { }
    static PostDetailsRules *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QStringList statusValues() const { return WatchStatusChoice::statusValues(); }
    Q_INVOKABLE QString statusLabel(const QString &status) const { return WatchStatusChoice::statusLabel(status); }
    Q_INVOKABLE QString normalizeStatus(const QString &status) const
    {
        return WatchStatusChoice::normalizeStatus(status);
    }
    Q_INVOKABLE int seasonCount(const PostDetails &details) const;
    Q_INVOKABLE int clampSeason(const PostDetails &details, qint64 season) const;
    Q_INVOKABLE int episodeCount(const PostDetails &details, qint64 season) const;
    Q_INVOKABLE int clampEpisode(const PostDetails &details, qint64 season, qint64 episode) const;
    Q_INVOKABLE bool needsSeasonEpisode(const PostDetails &details, bool isSeries, const QString &status) const;
};
