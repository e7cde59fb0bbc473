#pragma once
#include <QColor>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// An SVG asset of the module drawn at the item's size, either in its own colours or, with
// a colour set, painted in that colour over its own shapes (the icon tint of the shell).
class SvgIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool mirror READ mirror WRITE setMirror NOTIFY mirrorChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY sourceChanged)

public:
    explicit SvgIcon(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool mirror() const { return m_mirror; }
    void setMirror(bool mirror);
    bool isValid() const { return m_valid; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void colorChanged();
    void mirrorChanged();

private:
    QUrl m_source;
    QColor m_color; // invalid: the asset's own colours
    bool m_mirror = false;
    bool m_valid = false;
    QString m_path; // the resource read, empty when none
};
