import QtQuick
import Velmora

// One featured title across the page: its image under dark gradients, and at the start side
// the title, up to four genres, the summary and the two buttons that open the title.
Item {
    id: block
    objectName: "homeSingleSection"

    // A "single" entry of HomeRules.sections: post, title, summary, background.
    property var section
    readonly property var genreNames: {
        TempDb.genres
        return section ? HomeRules.genreNames(section.post, 4) : []
    }

    implicitHeight: 12 + 371 + 12

    function _openDetails() {
        Router.push("/post-details", block.section.post)
    }

    Item {
        id: frame
        y: 12
        width: block.width
        height: 371
        clip: true

        Rectangle {
            anchors.fill: parent
            color: Theme.desktopBgColor
        }
        Image {
            objectName: "singleImage"
            anchors.fill: parent
            source: block.section ? block.section.background : ""
            visible: status === Image.Ready
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            sourceSize.width: Math.ceil(block.width)
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.desktopBgColor }
                GradientStop { position: 0.5; color: Qt.rgba(Theme.desktopBgColor.r, Theme.desktopBgColor.g, Theme.desktopBgColor.b, 0.5) }
                GradientStop { position: 1.0; color: Theme.desktopBgColor }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.8; color: "transparent" }
                GradientStop { position: 1.0; color: Qt.rgba(Theme.desktopBgColor.r, Theme.desktopBgColor.g, Theme.desktopBgColor.b, 0.85) }
            }
        }

        Column {
            id: content
            x: frame.width - 48 - width
            y: frame.height - 40 - height
            width: Math.min(frame.width - 96, 720)
            spacing: 0

            Text {
                objectName: "singleTitle"
                width: parent.width
                visible: text !== ""
                text: block.section ? block.section.title : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.desktopInkColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.display
                font.weight: Font.Bold
            }

            Item { width: 1; height: genres.visible ? 16 : 0 }

            GenrePills {
                id: genres
                objectName: "singleGenres"
                width: parent.width
                names: block.genreNames
            }

            Item { width: 1; height: summary.visible ? 16 : 0 }

            Item {
                width: parent.width
                height: summary.visible ? summary.height : 0

                Text {
                    id: summary
                    objectName: "singleSummary"
                    x: parent.width - width
                    width: Math.min(parent.width, 500)
                    visible: text !== ""
                    text: block.section ? block.section.summary : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignJustify
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: Theme.text75Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLarge
                    lineHeight: 1.5
                }
            }

            Item { width: 1; height: 20 }

            Row {
                spacing: 8
                width: parent.width

                PlayOnlineButton { onClicked: block._openDetails() }
                MoreInfoButton { onClicked: block._openDetails() }
            }
        }
    }
}
