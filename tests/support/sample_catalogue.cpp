/*
 * Computes posts, archive pages and JPEG pictures from an id, a filter key or a path, so the same
 * input gives the same result throughout a run. One hash function drives both halves: different
 * bits of a post's hash choose its fields, and a picture's hash chooses its colours and discs. An
 * archive page is a window of consecutive posts, shifted by an offset taken from the filter key.
 * Posters are the one thing remembered between calls.
 */
#include "sample_catalogue.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace {

// The two lists run in parallel: one index picks the same word in both, so title and fa_title
// agree. Both need exactly wordCount entries.
const char *const persianWords[] = {"باغ", "خاموش", "شب",    "آخر",   "سایه", "دریا",  "کوه",    "راز",
                                    "سفر", "آتش",   "باران", "ستاره", "شهر",  "گمشده", "زمستان", "پرواز"};
const char *const englishWords[] = {"Garden",  "Silent", "Night", "Last", "Shadow", "Sea",  "Mountain", "Secret",
                                    "Journey", "Fire",   "Rain",  "Star", "City",   "Lost", "Winter",   "Flight"};
constexpr int wordCount = 16;

// Scatters neighbouring ids over all 32 bits. Each step can be undone, so two different inputs
// never collide; 0 stays 0.
quint32 mix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

nlohmann::json samplePost(int id)
{
    const quint32 h = mix(quint32(id));
    const int a = int(h % wordCount);
    const int b = int((h >> 8) % wordCount);
    const int year = 1990 + int((h >> 16) % 35);
    nlohmann::json genres = nlohmann::json::array({1 + int(h % 6)});
    // About half the posts get a second genre, which may equal the first.
    if ((h >> 4) % 2)
        genres.push_back(1 + int((h >> 12) % 6));
    // The remainder runs from 0 to 44, so ratings run from 5.0 to 9.4.
    const QString rate = QString::number(5.0 + double((h >> 20) % 45) / 10.0, 'f', 1);
    const std::string id_ = std::to_string(id);
    return {
        {"id", id},
        {"title", std::string(englishWords[a]) + " " + englishWords[b]},
        {"fa_title", std::string(persianWords[a]) + " " + persianWords[b]},
        {"thumbnail", "http://127.0.0.1/img/poster-" + id_ + ".jpg"},
        {"bg_thumbnail", "http://127.0.0.1/img/bg-" + id_ + ".jpg"},
        {"imdb_rate", rate.toStdString()},
        {"has_dubbed", (h >> 3) % 3 == 0},
        {"genres_id", genres},
        {"years", nlohmann::json::array({year})},
        {"summary", "داستانی ساختگی برای فهرست نمونه؛ شماره " + id_ + "."},
    };
}

QColor hueColor(quint32 seed, int saturation, int value) { return QColor::fromHsv(int(seed % 360), saturation, value); }

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 82);
    return bytes;
}

QImage paint(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, size.width(), size.height());
    base.setColorAt(0, hueColor(seed, 150, 150));
    base.setColorAt(1, hueColor(seed + 140, 170, 40));
    // A new QImage has uninitialised pixels; this opaque fill covers them all before the discs are
    // blended over it.
    painter.fillRect(image.rect(), base);
    // A few soft discs, so pictures differ by more than their colour.
    for (int i = 0; i < 4; ++i) {
        const quint32 h = mix(seed + quint32(i) * 7919U);
        const QPointF centre(double(h % 1000) / 1000.0 * size.width(),
                             double((h >> 10) % 1000) / 1000.0 * size.height());
        const double radius = (0.15 + double((h >> 20) % 100) / 300.0) * std::max(size.width(), size.height());
        QRadialGradient glow(centre, radius);
        QColor c = hueColor(h, 120, 230);
        c.setAlpha(110);
        glow.setColorAt(0, c);
        // Beyond its radius a gradient keeps its last colour, so alpha 0 there leaves the rest of
        // the picture untouched.
        c.setAlpha(0);
        glow.setColorAt(1, c);
        painter.fillRect(image.rect(), glow);
    }
    return image;
}

} // namespace

nlohmann::json samplePostJson(int id) { return samplePost(id); }

QByteArray sampleArchivePage(const QString &filterKey, int page)
{
    nlohmann::json posts = nlohmann::json::array();
    const int first = (page - 1) * samplePageSize;
    if (page >= 1 && first < samplePostCount) {
        const QByteArray digest = QCryptographicHash::hash(filterKey.toUtf8(), QCryptographicHash::Sha1);
        // Digest bytes 0x12 0x34 make 4660, so the offset is 660 and page 1 holds ids 1660 to
        // 1679. The wrap below lets each id appear once per filter; page 100 is the last with
        // posts.
        const int offset = int((quint8(digest[0]) << 8 | quint8(digest[1])) % samplePostCount);
        for (int i = first; i < std::min(first + samplePageSize, samplePostCount); ++i)
            posts.push_back(samplePost(1000 + (i + offset) % samplePostCount));
    }
    return QByteArray::fromStdString(posts.dump());
}

QByteArray sampleImage(const QString &path)
{
    // The kind is matched lazily, leaving the dash and number outside it: "/img/genre-bg-3.jpg"
    // gives "genre-bg". The number may be absent.
    static const QRegularExpression name(QStringLiteral("^/img/([a-z-]+?)-?([0-9]*|me)\\.jpg$"));
    const QRegularExpressionMatch m = name.match(path);
    if (!m.hasMatch())
        return {};
    const QString kind = m.captured(1);
    const quint32 seed = mix(qHash(path));
    if (kind == QLatin1String("poster")) {
        // A scrolled archive asks for each poster again after the client's cache drops it.
        static QHash<QString, QByteArray> posters;
        auto found = posters.constFind(path);
        if (found != posters.constEnd())
            return *found;
        const QByteArray bytes = jpeg(paint(QSize(300, 450), seed));
        // Nothing is evicted: once 8000 posters are held, new ones are painted on every request.
        if (posters.size() < 4 * samplePostCount)
            posters.insert(path, bytes);
        return bytes;
    }
    if (kind == QLatin1String("bg") || kind == QLatin1String("banner") || kind == QLatin1String("genre-bg"))
        return jpeg(paint(QSize(1280, 720), seed));
    return jpeg(paint(QSize(256, 256), seed));
}
