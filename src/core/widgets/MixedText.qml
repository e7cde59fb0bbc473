import QtQuick
import Velmora

// A line that joins service text, numbers or units with Persian: set `value`, not `text`.
// It reads from the right whatever its first letter, each Latin or numeric run keeping its
// own order, and stands at the start (right) unless the caller aligns it otherwise.
Text {
    property string value
    text: Bidi.line(value)
    textFormat: Text.PlainText
    horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
}
