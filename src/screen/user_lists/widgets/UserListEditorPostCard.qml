import QtQuick
import QtQuick.Controls
import Velmora

// A title in the editor's search results or selection: the framed poster with its score and
// badges (and the remove button in the selection), then the name and the genres.
Item {
    id: card
    objectName: "userListEditorPostCard"

    property var post
    property var tapAction: null
    property bool highlighted: false
    property bool showRemove: false
    property var removeAction: null

    readonly property string posterUrl: post ? (post.thumbnail !== "" ? post.thumbnail : post.bgThumbnail) : ""
    readonly property string genreText: post ? _genreLabel() : ""

    width: 150
    height: 250

    function _genreLabel() {
        // Re-read when the genres change.
        TempDb.genres
        return Widgets.genreLabel(card.post)
    }

    Item {
        id: poster
        objectName: "userListEditorPoster"
        width: card.width
        height: 190

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.posterBaseColor
        }
        RoundedImage {
            id: image
            anchors.fill: parent
            radius: 12
            source: card.posterUrl
            sourceSize: Qt.size(300, 380)
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.05) }
                GradientStop { position: 0.55; color: Qt.rgba(0, 0, 0, 0.15) }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.8) }
            }
        }
        Text {
            objectName: "userListEditorPosterTitle"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.bottomMargin: 28
            visible: text !== ""
            text: card.post ? card.post.title : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
            font.weight: Font.DemiBold
        }
        // The score, left to right at the bottom left.
        Row {
            objectName: "userListEditorScore"
            LayoutMirroring.enabled: false
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.leftMargin: 8
            anchors.bottomMargin: 6
            visible: card.post && card.post.imdbRate !== ""
            spacing: 1
            Text {
                text: card.post ? card.post.imdbRate : ""
                textFormat: Text.PlainText
                color: Theme.yellowColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.label
                font.weight: Font.Bold
            }
            Text {
                anchors.baseline: parent.children[0].baseline
                text: "/10"
                color: Theme.text60Color
                font.family: Theme.fontFamily
                font.pixelSize: 10
            }
        }
        // Badges at the top right: subtitles always, dubbed when it has it.
        Row {
            LayoutMirroring.enabled: false
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            spacing: 4
            layoutDirection: Qt.RightToLeft
            Repeater {
                model: card.post && card.post.hasDubbed ? ["post_subtitle", "post_dubbed"] : ["post_subtitle"]
                Rectangle {
                    required property string modelData
                    width: 24
                    height: 24
                    radius: 6
                    color: Theme.shade55Color
                    SvgIcon {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        source: "qrc:/qt/qml/Velmora/assets/img/" + parent.modelData + ".svg"
                    }
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: card.highlighted ? 1.5 : 1
            border.color: card.highlighted ? Theme.blueColor : Theme.line08Color
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        TapHandler {
            onTapped: {
                if (card.tapAction)
                    card.tapAction()
            }
        }
        AbstractButton {
            id: remove
            objectName: "userListEditorRemove"
            LayoutMirroring.enabled: false
            visible: card.showRemove
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 8
            width: 28
            height: 28
            focusPolicy: Qt.NoFocus
            onClicked: {
                if (card.removeAction)
                    card.removeAction()
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 14
                color: Theme.redColor
                opacity: remove.hovered ? 1 : 0.9
            }
            contentItem: Item {
                SvgIcon {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    source: "qrc:/qt/qml/Velmora/assets/img/ic_close_circle.svg"
                }
            }
        }
    }

    Text {
        objectName: "userListEditorName"
        anchors.top: poster.bottom
        anchors.topMargin: 8
        width: card.width
        text: card.post ? card.post.displayTitle : ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.label
    }
    Text {
        id: genres
        objectName: "userListEditorGenres"
        y: poster.height + 8 + 20 + 4
        width: card.width
        visible: card.genreText !== ""
        text: card.genreText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.desktopMutedColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.caption
    }
}
