import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The easy-login panel beside the login form: closed, a tile that opens it; open, the QR
// code of the server's text with its login code, or a loader while there is none.
Rectangle {
    id: panel
    objectName: "qrPanel"
    property bool expanded: true
    property string qrData: ""
    property string loginCode: ""
    signal expandRequested()
    signal collapseRequested()
    signal refreshRequested()
    signal copyRequested()

    implicitWidth: expanded ? 280 : 150
    Behavior on implicitWidth { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    implicitHeight: expanded ? openContent.implicitHeight + 32 : 220
    radius: 18
    color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.06)
    border.width: 1
    border.color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.25)
    clip: true

    // Closed: the whole tile opens the panel.
    AbstractButton {
        objectName: "qrCollapsed"
        anchors.fill: parent
        visible: !panel.expanded
        focusPolicy: Qt.NoFocus
        onClicked: panel.expandRequested()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Column {
            spacing: 12
            topPadding: 40
            Rectangle {
                width: 52
                height: 52
                radius: 14
                anchors.horizontalCenter: parent.horizontalCenter
                color: Theme.blue15Color
                SvgIcon {
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    source: "qrc:/qt/qml/Velmora/assets/img/qr_code.svg"
                    color: Theme.blueColor
                }
            }
            Text {
                width: parent.width
                text: "ورود آسان"
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyLarge
                font.weight: Font.Bold
            }
            Text {
                width: parent.width - 16
                anchors.horizontalCenter: parent.horizontalCenter
                text: "با اسکن کد QR وارد شوید"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.desktopMutedColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySmall
            }
        }
    }

    ColumnLayout {
        id: openContent
        objectName: "qrExpanded"
        visible: panel.expanded
        x: 16
        y: 16
        width: 280 - 32
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "ورود آسان"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyLarge
                font.weight: Font.Bold
            }
            AbstractButton {
                objectName: "qrCollapseButton"
                implicitWidth: 26
                implicitHeight: 26
                focusPolicy: Qt.NoFocus
                onClicked: panel.collapseRequested()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                contentItem: SvgIcon {
                    source: "qrc:/qt/qml/Velmora/assets/img/icon_close.svg"
                    color: Theme.text60Color
                }
            }
        }

        Item {
            objectName: "qrLoader"
            visible: panel.qrData.length === 0
            Layout.fillWidth: true
            Layout.preferredHeight: 220
            LoadingWidget {
                anchors.centerIn: parent
                showText: false
            }
        }

        Rectangle {
            visible: panel.qrData.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 180
            Layout.preferredHeight: 180
            radius: 12
            color: "white"
            QrCode {
                objectName: "qrCode"
                anchors.fill: parent
                anchors.margins: 10
                text: panel.qrData
            }
        }

        Text {
            visible: panel.qrData.length > 0
            Layout.fillWidth: true
            text: "با دوربین گوشی هوشمند خود این کد را اسکن کنید، یا کد ورود زیر را در سایت یا اپلیکیشن موبایل ولمورا وارد کنید."
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.desktopMutedColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
            lineHeight: 1.4
        }

        Text {
            visible: panel.qrData.length > 0 && panel.loginCode.length > 0
            Layout.fillWidth: true
            text: "کد ورود"
            horizontalAlignment: Text.AlignHCenter
            color: Theme.desktopMutedColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
        }

        Row {
            visible: panel.qrData.length > 0 && panel.loginCode.length > 0
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            LayoutMirroring.enabled: false
            TextEdit {
                objectName: "qrLoginCode"
                anchors.verticalCenter: parent.verticalCenter
                text: panel.loginCode
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                color: "white"
                selectionColor: Theme.blueColor
                font.family: "vazir"
                font.pixelSize: Theme.headingLarge
                font.weight: Font.Bold
                font.letterSpacing: 1.5
            }
            AbstractButton {
                objectName: "qrCopyButton"
                width: 34
                height: 34
                // An 18 px icon on its tile, as the page's other icon buttons.
                padding: 8
                focusPolicy: Qt.NoFocus
                onClicked: panel.copyRequested()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle { radius: 10; color: Theme.fill08Color }
                contentItem: SvgIcon {
                    source: "qrc:/qt/qml/Velmora/assets/img/copy.svg"
                    color: "white"
                }
            }
        }

        AbstractButton {
            objectName: "qrRefreshButton"
            visible: panel.qrData.length > 0
            Layout.fillWidth: true
            implicitHeight: 40
            focusPolicy: Qt.NoFocus
            text: "دریافت کد جدید"
            onClicked: panel.refreshRequested()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: Theme.blueColor
            }
            contentItem: Text {
                text: parent.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.blueColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
            }
        }
    }
}
