import QtQuick
import Velmora

// The one-shot message of a page's state: take() is true when the state carries a message
// that the previous state did not (or that differs from it), so two equal messages in a row
// still show when a clear came between them.
QtObject {
    property bool _applied: false
    property bool _had: false
    property string _last: ""

    function take(applies, hasMessage, message) {
        const fresh = applies && hasMessage && (!_applied || !_had || message !== _last)
        _applied = applies
        _had = applies && hasMessage
        _last = applies && hasMessage ? message : ""
        return fresh && message !== ""
    }
}
