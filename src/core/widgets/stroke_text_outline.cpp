/*
 * Builds one painter path from the glyph shapes of the laid-out text and strokes it in black. A
 * change of text, font or width rebuilds the path in relayout(), which also asks for a repaint;
 * paint() only strokes the stored path. Height plays no part in the layout, so a change of height
 * alone keeps the path.
 */
#include "core/widgets/stroke_text_outline.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

StrokeTextOutline::StrokeTextOutline(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The stroke reaches 1.5 px past the glyphs, which may sit at the item's edges.
    setClip(false);
}

void StrokeTextOutline::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    relayout();
    Q_EMIT textChanged();
}

void StrokeTextOutline::setFont(const QFont &font)
{
    if (m_font == font)
        return;
    m_font = font;
    relayout();
    Q_EMIT fontChanged();
}

void StrokeTextOutline::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

void StrokeTextOutline::relayout()
{
    // Starts empty, so an empty text or a width of 0 leaves nothing for paint() to stroke.
    m_path = QPainterPath();
    const qreal lineWidth = width();
    if (!m_text.isEmpty() && lineWidth > 0) {
        // The same paragraph rules as the filled Text above it: centred, word wrap, the
        // direction of the text itself (right to left for Persian).
        QString paragraph = m_text;
        // QTextLayout breaks a line at the Unicode line separator, not at a newline character.
        paragraph.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(paragraph, m_font);
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WordWrap);
        option.setTextDirection(paragraph.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                QPainterPath glyph = raw.pathForGlyph(glyphs[i]);
                // A glyph's path starts at its own origin; the position, paired by index, already
                // includes the line's offset and centring.
                glyph.translate(positions[i]);
                m_path.addPath(glyph);
            }
        }
    }
    update();
}

void StrokeTextOutline::paint(QPainter *painter)
{
    if (m_path.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so half of its width falls inside the glyph, where the
    // filled Text covers it.
    QPen pen(Qt::black, strokeWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->strokePath(m_path, pen);
}
