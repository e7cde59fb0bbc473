#include "screen/player/bloc/player_subtitles.h"

#include <QChar>
#include <algorithm>
#include <cmath>

namespace PlayerSubtitles {

QColor subTextColor(int index)
{
    switch (index) {
        case 1:
            return QColor(0xFF, 0xEB, 0x3B);
        case 2:
            return QColor(0x21, 0x96, 0xF3);
        default:
            return QColor(Qt::white);
    }
}

QColor subBgColor(int index)
{
    switch (index) {
        case 1:
            return QColor(0, 0, 0, 128);
        case 2:
            return QColor(Qt::transparent);
        default:
            return QColor(Qt::black);
    }
}

QString subFontFamily(int index)
{
    switch (index) {
        case 1:
            return QStringLiteral("vazir");
        case 2:
            return QStringLiteral("dana");
        default:
            return QStringLiteral("iransans");
    }
}

bool isSubtitleFileName(const QString &path)
{
    static const QStringList extensions{QStringLiteral("srt"), QStringLiteral("vtt"), QStringLiteral("ass"),
                                        QStringLiteral("ssa"), QStringLiteral("sub")};
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && extensions.contains(path.mid(dot + 1).toLower());
}

QStringList subtitleFileFilters()
{
    // The dialog lays its filters out left to right; a leading mark keeps the Latin list
    // whole after the Persian word instead of letting the bidi rules reorder it.
    return {QStringLiteral("\u200Eزیرنویس (*.srt *.vtt *.ass *.ssa *.sub)")};
}

double subtitleScale(double width, double height)
{
    return std::sqrt(std::clamp(width * height / 2'073'600.0, 0.0, 1.0));
}

QString subtitleText(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        // The page reads right to left whatever letter a line starts with: a Latin name, a
        // digit or a dash first must not turn the line around.
        if (!trimmed.isEmpty())
            kept.append(QChar(0x200F) + trimmed);
    }
    return kept.join(QLatin1Char('\n'));
}

} // namespace PlayerSubtitles
