import QtQuick
import Velmora

// The full-width send button of a form: a spinner instead of its text while busy, deaf to
// clicks then.
FilledButton {
    height: 50
}
