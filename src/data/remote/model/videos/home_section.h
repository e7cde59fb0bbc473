#pragma once
#include "data/remote/model/videos/post.h"
#include "utils/json/json_rules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

struct ListSection
{
    QString name;
    std::optional<QString> taxonomy;
    std::optional<QString> taxonomyId;
    bool miniSerial = false;
    QStringList broadcastStatus;
    QString dlboxType;
    QStringList postType;
    QString orderBy;
    bool free = false;
    bool shouldDubbed = false;
    QList<Post> posts;

    static ListSection fromJson(const Json &json);
};

struct GenresSection
{
    QString name;
};

struct SinglePost
{
    Post post;
    QString faPlotMovie;
    QString titleMovie;
};

struct SingleSection
{
    SinglePost post;

    static SingleSection fromJson(const Json &json);
};

struct SliderPost
{
    Post post;
    QString time;
    QString summary;
};

struct SliderSection
{
    QList<SliderPost> posts;

    static SliderSection fromJson(const Json &json);
};

struct NoticesSection
{ };

// A notice of the home answer: only checked, nothing is kept.
struct NoticeData
{
    static NoticeData fromJson(const Json &json);
};

// One section of the home page; its kind is the alternative it holds.
class HomeSection
{
public:
    using Value = std::variant<ListSection, GenresSection, SingleSection, SliderSection, NoticesSection>;

    HomeSection() = default;
    template<class Kind>
    requires std::is_constructible_v<Value, Kind &&> HomeSection(Kind &&kind) : m_value(std::forward<Kind>(kind)) { }

    const Value &value() const { return m_value; }
    template<class Kind> const Kind *as() const { return std::get_if<Kind>(&m_value); }
    template<class Kind> bool is() const { return std::holds_alternative<Kind>(m_value); }

    // The converter of the home answer (a JSON list): sections of unknown types are skipped,
    // then sorted by sortSections.
    static QList<HomeSection> createFromJson(const Json &list);
    // The last slider, the last notices and the last genres section first (each when seen),
    // then every other section in server order.
    static QList<HomeSection> sortSections(const QList<HomeSection> &sections);

private:
    Value m_value;
};
