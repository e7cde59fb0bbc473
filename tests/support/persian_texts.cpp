/*
 * Looks a text up in a tab-separated table, read once on the first call and kept for the process,
 * and hands back the text itself when there is no entry.
 */
#include "support/persian_texts.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace {
QString unescaped(QString text) { return text.replace(QStringLiteral("\\n"), QStringLiteral("\n")); }

const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> map;
        QFile file(QStringLiteral(VELMORA_FIXTURE_DIR "/../persian-texts.tsv"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("persian-texts.tsv is missing");
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            // Skips a line with no tab (-1) or an empty key (0); a key listed twice keeps its
            // later line.
            if (tab > 0)
                map.insert(unescaped(line.left(tab)), unescaped(line.mid(tab + 1)));
        }
        return map;
    }();
    return texts;
}
} // namespace

QString shownText(const QString &writtenText) { return table().value(writtenText, writtenText); }
