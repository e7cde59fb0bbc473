#pragma once
// Models shown as flat "field -> text" maps, so that table rows can name the fields they check.
#include "utils/json/json_rules.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

using Fields = QMap<QString, QString>;

inline QString shown(const QString &v) { return v; }
inline QString shown(const char *v) { return QString::fromUtf8(v); }
inline QString shown(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString shown(qint64 v) { return QString::number(v); }
inline QString shown(int v) { return QString::number(v); }
inline QString shown(double v) { return QString::number(v, 'g', 17); }
inline QString shown(const QStringList &v) { return QLatin1Char('[') + v.join(QLatin1Char(',')) + QLatin1Char(']'); }
inline QString shown(const QList<qint64> &v)
{
    QStringList parts;
    for (qint64 x : v)
        parts.append(QString::number(x));
    return shown(parts);
}
template<class T> QString shown(const std::optional<T> &v) { return v ? shown(*v) : QStringLiteral("<none>"); }

// Adds the fields of a nested record under a prefix ("0.id", "likeInfo.likes").
inline void nest(Fields &into, const QString &prefix, const Fields &fields)
{
    for (auto it = fields.begin(); it != fields.end(); ++it)
        into.insert(prefix + QLatin1Char('.') + it.key(), it.value());
}

template<class T, class Describe>
void nestList(Fields &into, const QString &prefix, const QList<T> &items, Describe describe)
{
    into.insert(prefix.isEmpty() ? QStringLiteral("count") : prefix + QStringLiteral(".count"),
                QString::number(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        nest(into, prefix.isEmpty() ? QString::number(i) : prefix + QLatin1Char('.') + QString::number(i),
             describe(items[i]));
}

inline Json loadFixture(const QString &name)
{
    QFile file(QStringLiteral(VELMORA_FIXTURE_DIR) + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    const QByteArray bytes = file.readAll();
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

// "@file.json" loads a fixture, "@file.json {patch}" then sets the patch's keys on it (the text
// "<remove>" removes a key); anything else is JSON text.
inline Json inputJson(const QString &input)
{
    if (!input.startsWith(u'@'))
        return Json::parse(input.toStdString());
    const qsizetype space = input.indexOf(u' ');
    Json json = loadFixture(input.mid(1, space < 0 ? -1 : space - 1));
    if (space >= 0) {
        const Json patch = Json::parse(input.mid(space + 1).toStdString());
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            if (it.value() == "<remove>")
                json.erase(it.key());
            else
                json[it.key()] = it.value();
        }
    }
    return json;
}
