#pragma once
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/post.h"
#include "utils/json/json_rules.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A person (or another named term) attached to a title.
struct Metadata
{
    qint64 id = 0;
    QString name;
    QString avatar;
    QString type;

    static Metadata fromJson(const Json &json);
};

// The like counts of a title or of a comment.
struct LikeInfo
{
    qint64 likes = 0;
    qint64 dislikes = 0;
    double likePercent = 0.0;

    static LikeInfo fromJson(const Json &json);
};

// The full record of one title.
struct PostDetails
{
    Q_GADGET
    QML_VALUE_TYPE(postDetails)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString faTitle MEMBER faTitle)
    // The Persian title, else the title.
    Q_PROPERTY(QString displayTitle READ displayTitle)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(QString bgThumbnail MEMBER bgThumbnail)
    Q_PROPERTY(QString imdbRate MEMBER imdbRate)
    Q_PROPERTY(qint64 imdbVotes MEMBER imdbVotes)
    Q_PROPERTY(bool hasDubbed MEMBER hasDubbed)
    Q_PROPERTY(bool hasSubtitle MEMBER hasSubtitle)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QString postType MEMBER postType)
    Q_PROPERTY(bool isInWatchlist MEMBER isInWatchlist)
    Q_PROPERTY(QString watchStatus MEMBER watchStatus)
    Q_PROPERTY(qint64 watchSeasonId MEMBER watchSeasonId)
    Q_PROPERTY(qint64 watchEpisodeId MEMBER watchEpisodeId)
    Q_PROPERTY(qint64 time MEMBER time)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(bool isSeries READ isSeries)

public:
    qint64 id = 0;
    QString title;
    QString faTitle;
    QString displayTitle() const { return faTitle.isEmpty() ? title : faTitle; }
    QString link;
    QString bgThumbnail;
    QString imdbRate; // must be a string here
    qint64 imdbVotes = 0;
    bool hasDubbed = false;
    bool hasSubtitle = false;
    QString summary;
    QString postType;
    std::optional<MovieDownloadBox> moviesDlbox;
    std::optional<QList<Season>> seriesDlbox;
    std::optional<LikeInfo> likeInfo;
    bool isInWatchlist = false;
    QList<Metadata> agents;
    QList<Post> relatedPosts;
    QString watchStatus;
    qint64 watchSeasonId = 0;
    qint64 watchEpisodeId = 0;
    std::optional<QString> userRate;
    qint64 time = 0; // running time in seconds
    QList<qint64> genresId;
    QString type; // "series" marks a series

    static PostDetails fromJson(const Json &json);

    bool isSeries() const;
    // Whole minutes of the running time followed by " دقیقه".
    QString getTime() const;
};
