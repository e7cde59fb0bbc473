import QtQuick
import QtQuick.Controls
import Velmora

// The hero's actions: play (or continue), the episode list of a series, download, watch
// status, the watchlist and share; six placeholders while the details load.
Flow {
    id: actions
    objectName: "heroActionRow"
    property Item hero: null
    readonly property var view: hero ? hero.view : null
    readonly property bool loading: view ? view.isDetailsLoading : true
    readonly property bool canContinueWatch: view ? view.canContinueWatch : false

    spacing: 8

    component HeroButton: AbstractButton {
        FocusMark {}
        id: button
        property string label
        property string iconSource
        property bool primary: false
        property bool busy: false
        implicitHeight: 48
        implicitWidth: label === "" ? 48 : buttonRow.implicitWidth + 36
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 14
            color: button.primary ? (button.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor)
                                  : Qt.rgba(1, 1, 1, button.hovered ? 0.14 : 0.08)
            border.color: button.primary ? "transparent" : Theme.line12Color
        }
        contentItem: Item {
            Row {
                id: buttonRow
                anchors.centerIn: parent
                spacing: 8
                Item {
                    width: 22; height: 22
                    anchors.verticalCenter: parent.verticalCenter
                    SvgIcon {
                        anchors.fill: parent
                        visible: !button.busy
                        source: button.iconSource
                        color: "white"
                    }
                    Spinner {
                        anchors.centerIn: parent
                        visible: button.busy
                        running: button.busy
                        size: Math.min(parent.width, parent.height)
                        stroke: 2
                        color: "white"
                    }
                }
                Text {
                    visible: button.label !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.label
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLarge
                    font.weight: button.primary ? Font.Bold : Font.DemiBold
                }
            }
        }
    }

    Repeater {
        model: actions.loading ? [168, 148, 112, 136, 196, 48] : []
        Shimmer { required property int modelData; width: modelData; height: 48; radius: 14 }
    }

    HeroButton {
        objectName: "playButton"
        visible: !actions.loading
        primary: true
        label: actions.canContinueWatch ? "ادامه تماشا" : "تماشای آنلاین"
        iconSource: "qrc:/qt/qml/Velmora/assets/img/hero_play_circle.svg"
        onClicked: actions.hero.playRequested(actions.canContinueWatch)
    }
    HeroButton {
        objectName: "episodesButton"
        visible: !actions.loading && actions.view && actions.view.isSeries
        label: "لیست قسمت ها"
        iconSource: "qrc:/qt/qml/Velmora/assets/img/hero_video_library.svg"
        onClicked: actions.hero.episodesRequested()
    }
    HeroButton {
        objectName: "downloadButton"
        visible: !actions.loading
        label: "دانلود"
        iconSource: "qrc:/qt/qml/Velmora/assets/img/hero_download.svg"
        onClicked: actions.hero.downloadRequested()
    }
    HeroButton {
        objectName: "watchStatusButton"
        visible: !actions.loading
        label: "وضعیت تماشا"
        iconSource: "qrc:/qt/qml/Velmora/assets/img/hero_eye.svg"
        onClicked: actions.hero._openWatchStatus()
    }
    HeroButton {
        objectName: "watchlistButton"
        visible: !actions.loading
        label: "افزودن به علاقه مندی ها"
        busy: actions.view ? actions.view.isWatchlistLoading : false
        iconSource: actions.view && actions.view.isInWatchlist ? "qrc:/qt/qml/Velmora/assets/img/hero_heart_filled.svg"
                                                           : "qrc:/qt/qml/Velmora/assets/img/hero_heart.svg"
        onClicked: actions.hero._toggleWatchlist()
    }
    HeroButton {
        objectName: "shareButton"
        visible: !actions.loading
        iconSource: "qrc:/qt/qml/Velmora/assets/img/hero_share.svg"
        onClicked: actions.hero._share()
    }
}
