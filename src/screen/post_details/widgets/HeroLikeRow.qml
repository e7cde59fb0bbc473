import QtQuick
import QtQuick.Controls
import Velmora

// "رای شما:", the like and dislike chips and the approval; placeholders while it loads.
Row {
    id: votes
    objectName: "heroLikeRow"
    property Item hero: null
    readonly property var view: hero ? hero.view : null
    readonly property bool placeholders: view ? view.isDetailsLoading && !view.hasLikeInfo : true
    readonly property string sending: view ? view.likeActionLoading : ""
    readonly property string userRate: view ? view.userRate : ""

    spacing: 8

    component VoteChip: AbstractButton {
        FocusMark {}
        id: chip
        property string kind
        property string iconSource
        property int count: 0
        // Inline components do not see the file's ids: the row hands these in.
        property string sending
        property string userRate
        signal voted(string kind)
        readonly property bool selected: userRate === kind
        readonly property bool busy: sending === kind
        objectName: kind + "Chip"
        enabled: sending === ""
        implicitHeight: 40
        implicitWidth: chipRow.implicitWidth + 24
        onClicked: chip.voted(chip.kind)
        HoverHandler { cursorShape: chip.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
        background: Rectangle {
            radius: 12
            color: chip.selected ? Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.16)
                                 : Qt.rgba(1, 1, 1, chip.hovered ? 0.1 : 0.06)
            border.color: chip.selected ? Theme.blueColor : "transparent"
        }
        contentItem: Item {
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 6
                Item {
                    width: 20; height: 20
                    anchors.verticalCenter: parent.verticalCenter
                    SvgIcon {
                        anchors.fill: parent
                        visible: !chip.busy
                        source: chip.iconSource
                        color: chip.selected ? Theme.blueColor : Theme.text75Color
                    }
                    Spinner {
                        anchors.centerIn: parent
                        visible: chip.busy
                        running: chip.busy
                        size: Math.min(parent.width, parent.height)
                        stroke: 2
                        color: "white"
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.count
                    color: chip.selected ? Theme.blueColor : Theme.text75Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                }
            }
        }
    }

    Repeater {
        model: votes.placeholders ? [72, 72, 80] : []
        Shimmer {
            required property int modelData
            required property int index
            width: modelData
            height: index < 2 ? 40 : 28
            radius: 12
        }
    }

    Text {
        visible: !votes.placeholders
        anchors.verticalCenter: parent.verticalCenter
        text: "رای شما:"
        color: Theme.text75Color
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium
    }
    VoteChip {
        visible: !votes.placeholders
        kind: "like"
        sending: votes.sending
        userRate: votes.userRate
        onVoted: function (kind) { votes.hero._onVote(kind) }
        iconSource: "qrc:/qt/qml/Velmora/assets/img/hero_like.svg"
        count: votes.view ? votes.view.likes : 0
    }
    VoteChip {
        visible: !votes.placeholders
        kind: "dislike"
        sending: votes.sending
        userRate: votes.userRate
        onVoted: function (kind) { votes.hero._onVote(kind) }
        iconSource: "qrc:/qt/qml/Velmora/assets/img/hero_dislike.svg"
        count: votes.view ? votes.view.dislikes : 0
    }
    Text {
        objectName: "likePercent"
        visible: !votes.placeholders
        anchors.verticalCenter: parent.verticalCenter
        text: votes.view ? votes.view.likePercentText : ""
        color: Theme.text75Color
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium
    }
}
