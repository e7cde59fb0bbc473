#pragma once
#include <QString>

// Names of files this program writes where the user sees them (downloads, saved posters,
// the update): one cleaning for all.
namespace FileNames {

constexpr qsizetype nameMaxBytes = 255;

// Whether the character is one of Unicode's Bidi_Control set, which can make a name show
// reversed ("exe.mkv" as "vkm.exe").
bool isBidiControl(char32_t c);

// Whether the character hides or disguises part of a name: a control, bidirectional control or
// other format character (but the zero-width non-joiner and joiner, which Persian needs), or a
// line or paragraph separator.
bool isHidden(char32_t c);

// The name with every hidden character (each code point once), and any "/", made "_";
// a leading "." (which hides the file) or ":" (which Qt reads as a resource path) made "_";
// cut to 255 bytes of UTF-8 with its extension kept. `fallback` when the name is empty.
QString clean(QString name, const QString &fallback);

struct Parts
{
    QString base;
    QString extension; // with its dot, or empty
};

// The name split before its last "." (an extension of at most 32 bytes).
Parts split(const QString &name);
// base + suffix + extension within the name limit; the base gives way first, never
// splitting a character.
QString fit(const Parts &parts, const QString &suffix = {});

} // namespace FileNames
