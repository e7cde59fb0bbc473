#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The argument of "/taxonomy-posts" and "/post-type-archive": one term of a taxonomy
// (taxonomy set, id and title) or an archive of post types with fixed filters (taxonomy ""
// and id 0, title and the archive fields set).
struct TaxonomyPostsArgs
{
    Q_GADGET
    QML_VALUE_TYPE(taxonomyPostsArgs)
    Q_PROPERTY(QString taxonomy MEMBER taxonomy)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString postTypes MEMBER postTypes)
    Q_PROPERTY(QString broadcastStatus MEMBER broadcastStatus)
    Q_PROPERTY(QString dlboxType MEMBER dlboxType)
    Q_PROPERTY(QString miniSerial MEMBER miniSerial)
    Q_PROPERTY(QString free MEMBER free)
    Q_PROPERTY(QString dubbed MEMBER dubbed)
    Q_PROPERTY(QString orderBy MEMBER orderBy)

public:
    QString taxonomy; // the taxonomy's key in the service's paths; "" selects the archive form
    qint64 id = 0; // the term's id; 0 in the archive form
    QString title;
    QString postTypes; // archive types joined by ","
    QString broadcastStatus; // broadcast states joined by ","
    QString dlboxType;
    QString miniSerial; // "on" or ""
    QString free; // "on" or ""
    QString dubbed; // "on" or ""
    QString orderBy; // "" = the service's default

    // Turns any route extra into arguments: the arguments themselves, a map, or the
    // default (genres, id 0, titled "آرشیو") for anything else.
    static TaxonomyPostsArgs fromExtra(const QVariant &extra);

    bool operator==(const TaxonomyPostsArgs &) const = default;

private:
    static QString flag(const QVariant &value);
};
