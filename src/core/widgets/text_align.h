#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The one rule for right-to-left text in QML: a mirrored item flips an explicit alignment, so
// the right edge is asked for as AlignLeft there. Every text input and text block that reads
// from the right binds `horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)`.
class TextAlign : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TextAlign(QObject *parent = nullptr) : QObject(parent) { }
    Q_INVOKABLE int right(bool mirrored) const { return mirrored ? Qt::AlignLeft : Qt::AlignRight; }
};
