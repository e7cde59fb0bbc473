#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Text that joins service text, numbers or units with Persian. Qt takes a paragraph's direction
// from its first strong letter, so a line that starts with a Latin title, a size or a version
// is laid out left to right and its parts trade places. Such a line is shown as a right-to-left
// paragraph (it starts with U+200F) in which each Latin or numeric run (a title, a size with
// its unit, a version, a path) stands in a left-to-right isolate (U+2066 ... U+2069).
namespace MixedText {
// One run kept left to right wherever it stands.
QString isolate(const QString &run);
// The whole line as a right-to-left paragraph with its Latin and numeric runs isolated. Runs
// already isolated are kept as they are; "" stays "".
QString line(const QString &text);
} // namespace MixedText

// The same for QML: a text of this kind is a MixedText item (core/widgets/MixedText.qml) or
// binds `text: Bidi.line(...)` with the alignment at the start.
class Bidi : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Bidi(QObject *parent = nullptr) : QObject(parent) { }
    Q_INVOKABLE QString line(const QString &text) const { return MixedText::line(text); }
    Q_INVOKABLE QString ltr(const QString &run) const { return MixedText::isolate(run); }
};
