#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

// The player's pure rules for subtitles: their look, the files that may be added, their
// scale and their text, which always reads right to left.
namespace PlayerSubtitles {

// The stored look's indexes as a text colour, a background colour and a font family.
QColor subTextColor(int index);
QColor subBgColor(int index);
QString subFontFamily(int index);

// A subtitle file by its extension: srt, vtt, ass, ssa or sub, in any case.
bool isSubtitleFileName(const QString &path);
// The file dialog's filter for those.
QStringList subtitleFileFilters();

// The subtitle block's scale for a view: the square root of its share of 1920 × 1080, at most 1.
double subtitleScale(double width, double height);
// The lines trimmed, blank ones dropped, each opened by a right-to-left mark, joined by "\n".
QString subtitleText(const QStringList &lines);

} // namespace PlayerSubtitles
