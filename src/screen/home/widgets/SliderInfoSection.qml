import QtQuick
import QtQuick.Controls
import Velmora

// The texts of a slide, bottom-aligned at the start side: genre pills, the main title, the
// Persian title, the meta line, the summary and "اطلاعات بیشتر".
Item {
    id: info
    objectName: "sliderInfo"

    property var slide
    property var genreNames: []
    property real textScale: 1
    property int summaryLines: 3
    readonly property string englishTitle: slide ? slide.englishTitle : ""
    readonly property string persianTitle: slide ? slide.persianTitle : ""
    readonly property string summary: slide ? slide.summary : ""
    readonly property var meta: slide ? slide.meta : []

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: info.width
        spacing: 0

        GenrePills {
            objectName: "sliderGenres"
            width: parent.width
            names: info.genreNames
            textScale: info.textScale
        }

        Item { width: 1; height: info.genreNames.length > 0 ? 14 : 0 }

        Text {
            objectName: "sliderTitle"
            width: parent.width
            visible: text !== ""
            text: info.englishTitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.desktopInkColor
            font.family: Theme.fontFamily
            font.pixelSize: Math.round(38 * info.textScale)
            font.weight: Font.Black
        }

        Text {
            objectName: "sliderPersianTitle"
            width: parent.width
            visible: text !== ""
            text: info.persianTitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            maximumLineCount: 1
            elide: Text.ElideRight
            color: Qt.rgba(1, 1, 1, 0.78)
            font.family: Theme.fontFamily
            font.pixelSize: Math.round(20 * info.textScale)
            font.weight: Font.Medium
        }

        Item { width: 1; height: metaRow.visible ? 14 : 0 }

        // The meta line, left to right whatever the direction, at the right edge.
        Item {
            width: parent.width
            height: metaRow.visible ? metaRow.height : 0

            Row {
                id: metaRow
                objectName: "sliderMeta"
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                visible: info.meta.length > 0
                x: parent.width - width
                spacing: 8

                Repeater {
                    model: info.meta

                    Loader {
                        required property var modelData
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        sourceComponent: modelData.kind === "rate" ? rateSegment
                                       : modelData.kind === "tag" ? tagSegment
                                       : modelData.kind === "separator" ? separatorSegment
                                       : textSegment
                        property string segmentText: modelData.text
                    }
                }
            }
        }

        Item { width: 1; height: summaryText.visible ? 16 : 0 }

        Text {
            id: summaryText
            objectName: "sliderSummary"
            width: parent.width
            visible: info.summary !== "" && info.summaryLines > 0
            text: info.summary
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignJustify
            wrapMode: Text.WordWrap
            maximumLineCount: info.summaryLines
            elide: Text.ElideRight
            color: Theme.text72Color
            font.family: Theme.fontFamily
            font.pixelSize: Math.round(15 * info.textScale)
            lineHeight: 1.5
        }

        Item { width: 1; height: 20 }

        Item {
            width: parent.width
            height: moreInfo.height

            AbstractButton {
                id: moreInfo
                objectName: "sliderMoreInfo"
                x: parent.width - width
                focusPolicy: Qt.NoFocus
                padding: 0
                implicitWidth: moreLabel.implicitWidth + 40
                implicitHeight: Math.round(44 * info.textScale)
                onClicked: Router.push("/post-details", info.slide.post)

                HoverHandler { id: moreHover; cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 12
                    color: moreHover.hovered ? Theme.fill08Color : "transparent"
                    border.width: 1.5
                    border.color: Qt.rgba(1, 1, 1, 0.7)
                }
                contentItem: Text {
                    id: moreLabel
                    text: "اطلاعات بیشتر"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.desktopInkColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.round(15 * info.textScale)
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Component {
        id: rateSegment
        Row {
            objectName: "metaRate"
            spacing: 4
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                source: "qrc:/qt/qml/Velmora/assets/img/imdb_star.svg"
                color: Theme.yellowColor
            }
            Text {
                id: rateValue
                anchors.verticalCenter: parent.verticalCenter
                text: parent.parent.segmentText
                textFormat: Text.PlainText
                color: Theme.desktopInkColor
                font.family: Theme.fontFamily
                font.pixelSize: Math.round(15 * info.textScale)
                font.weight: Font.Bold
            }
            Text {
                anchors.baseline: rateValue.baseline
                // Marked left to right: alone, the weak characters would read "10/".
                text: "\u200E /10"
                color: Theme.text50Color
                font.family: Theme.fontFamily
                font.pixelSize: Math.round(12 * info.textScale)
            }
        }
    }
    Component {
        id: textSegment
        Text {
            objectName: "metaText"
            text: parent.segmentText
            textFormat: Text.PlainText
            color: Theme.text80Color
            font.family: Theme.fontFamily
            font.pixelSize: Math.round(14 * info.textScale)
            font.weight: Font.Medium
        }
    }
    Component {
        id: separatorSegment
        Text {
            objectName: "metaSeparator"
            text: parent.segmentText
            color: Theme.text45Color
            font.family: Theme.fontFamily
            font.pixelSize: Math.round(14 * info.textScale)
            font.weight: Font.Bold
        }
    }
    Component {
        id: tagSegment
        Rectangle {
            objectName: "metaTag"
            width: tagLabel.implicitWidth + 16
            height: Math.round(26 * info.textScale)
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: Theme.line30Color
            Text {
                id: tagLabel
                anchors.centerIn: parent
                text: parent.parent.segmentText
                color: Theme.text85Color
                font.family: Theme.fontFamily
                font.pixelSize: Math.round(12 * info.textScale)
                font.weight: Font.Medium
            }
        }
    }
}
