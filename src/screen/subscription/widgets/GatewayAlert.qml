import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The gateway choice: the rial and dollar tabs, one icon box per gateway. A tap outside
// closes it, also while a payment is being made (the request goes on).
Popup {
    id: dialog
    objectName: "gatewayAlert"
    property var blocState // SubscriptionState
    property string selectedType: "irr"
    signal gatewayChosen(string slug)

    readonly property bool busy: !!blocState && (blocState.isBuyLoading || blocState.isLoadingGateways)
    readonly property var gateways: blocState ? blocState.gateways : []
    readonly property var shownGateways: gateways.filter(function(g) { return g.type === dialog.selectedType })

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    // 360 px wide whatever it holds, so it does not jump when the list follows the indicator.
    width: 360
    padding: 24
    onAboutToShow: selectedType = "irr"

    Overlay.modal: Rectangle { color: Theme.shade54Color }
    background: Rectangle { color: Theme.dialogColor; radius: 8 }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        width: 312
        spacing: 16

        Spinner {
            objectName: "gatewayBusy"
            visible: dialog.busy
            running: visible
            Layout.alignment: Qt.AlignHCenter
            size: 48
            stroke: 4
            color: Theme.yellowColor
        }
        Text {
            objectName: "gatewaysNone"
            visible: !dialog.busy && dialog.gateways.length === 0
            Layout.preferredWidth: 312
            horizontalAlignment: Text.AlignHCenter
            text: "درگاهی یافت نشد"
            color: Theme.text70Color
            font.family: "vazir"
            font.pixelSize: Theme.labelLarge
        }
        ColumnLayout {
            visible: !dialog.busy && dialog.gateways.length > 0
            Layout.preferredWidth: 312
            spacing: 12

            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "درگاه پرداخت را انتخاب کنید"
                color: Theme.yellowColor
                font.family: "vazir"
                font.pixelSize: Theme.titleSmall
                font.bold: true
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    model: [{ label: "درگاه ریالی", type: "irr" }, { label: "درگاه دلاری", type: "usd" }]
                    delegate: Rectangle {
                        required property var modelData
                        required property int index
                        readonly property bool selected: dialog.selectedType === modelData.type
                        objectName: "gatewayType_" + modelData.type
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 40
                        radius: 8
                        color: selected ? Theme.yellowColor : "transparent"
                        border.width: selected ? 0 : 1
                        border.color: Theme.line30Color
                        Text {
                            anchors.centerIn: parent
                            text: modelData.label
                            color: parent.selected ? "black" : "white"
                            font.family: "vazir"
                            font.pixelSize: Theme.bodyMedium
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: dialog.selectedType = parent.modelData.type
                        }
                    }
                }
            }
            Text {
                objectName: "gatewaysNoneOfType"
                visible: dialog.shownGateways.length === 0
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "درگاهی در این دسته نیست"
                color: Theme.text60Color
                font.family: "vazir"
                font.pixelSize: Theme.bodyMedium
            }
            ColumnLayout {
                objectName: "gatewayEntries"
                Layout.fillWidth: true
                spacing: 8
                visible: dialog.shownGateways.length > 0
                Repeater {
                    model: dialog.shownGateways
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "gateway_" + modelData.slug
                        Layout.fillWidth: true
                        Layout.preferredHeight: 52
                        radius: 8
                        color: hover.hovered ? Theme.fill06Color : "transparent"
                        border.width: 1
                        border.color: Theme.line30Color
                        Image {
                            anchors.centerIn: parent
                            width: 32
                            height: 32
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            sourceSize: Qt.size(64, 64)
                            source: modelData.icon
                        }
                        MouseArea {
                            id: hover
                            readonly property bool hovered: containsMouse
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: dialog.gatewayChosen(parent.modelData.slug)
                        }
                    }
                }
            }
        }
    }
}
