import QtQuick
import Velmora

// One form picker on the dark page, right to left; `picked` follows its activations.
Rectangle {
    width: 600; height: 460
    color: Theme.windowColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    FormPicker {
        objectName: "picker"
        property int picked: -1
        x: 100; y: 40; width: 400
        hint: "انتخاب نوع"
        chosen: picked
        onActivated: index => picked = index
    }
}
