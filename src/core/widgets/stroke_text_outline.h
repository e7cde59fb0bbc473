#pragma once
#include <QFont>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The outline copy of StrokeText: the text laid out as a centred, word-wrapped paragraph in
// its own direction, its glyphs stroked 3 px wide in black with round joins. StrokeText.qml
// draws the plain filled Text over it, so the fill is exactly that of a Text.
class StrokeTextOutline : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth CONSTANT)

public:
    explicit StrokeTextOutline(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    static constexpr qreal strokeWidth() { return 3.0; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void fontChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void relayout();

    QString m_text;
    QFont m_font;
    QPainterPath m_path;
};
