import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The frame both choosers share: the header over the season picker, whose list holds a
// film's version cards here. The online-play picker and the download box fill in the file
// rows and episode cells.
Popup {
    id: sheet
    property TitleChooser chooser
    property string heading
    property string emptyText
    // Film file row: { label, meta, index } of a section { type, ... }.
    property Component fileAction
    property Component episodeCell
    property Component seasonFooter
    property int cellHeight: 56

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    parent: Overlay.overlay
    width: Math.min(720, (parent ? parent.width : 720) - 48)
    // The sheet never shrinks while open: a filter that leaves fewer cards keeps the rows
    // (and the next toggle) where the pointer found them.
    readonly property real _contentHeight: header.implicitHeight + picker.filtersHeight + picker.cardsHeight + 84
    property real _tallest: 0
    on_ContentHeightChanged: _tallest = Math.max(_tallest, _contentHeight)
    height: Math.min(Math.max(_contentHeight, _tallest), (parent ? parent.height : 800) * 0.88)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    padding: 0
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.55) }

    // The entry slides the drawn sheet, not its place: a card opened while it slides in still
    // grows the sheet from the bottom edge.
    property real _slide: 0
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 280; easing.type: Easing.OutCubic }
        NumberAnimation {
            property: "_slide"
            from: sheet.height * 0.08
            to: 0
            duration: 280
            easing.type: Easing.OutCubic
        }
    }

    background: Rectangle {
        transform: Translate { y: sheet._slide }
        radius: 24
        gradient: Gradient {
            GradientStop { position: 0; color: "#1d1e26" }
            GradientStop { position: 1; color: "#121319" }
        }
        border.color: Qt.rgba(1, 1, 1, 0.07)
    }

    contentItem: ColumnLayout {
        transform: Translate { y: sheet._slide }
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 0

        // Header.
        RowLayout {
            id: header
            Layout.fillWidth: true
            Layout.margins: 20
            Layout.bottomMargin: 8
            Text {
                objectName: "chooserHeading"
                Layout.fillWidth: true
                text: sheet.heading
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            AbstractButton {
                objectName: "chooserClose"
                implicitWidth: 34
                implicitHeight: 34
                onClicked: sheet.close()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle { radius: 17; color: Qt.rgba(1, 1, 1, 0.07) }
                contentItem: SvgIcon { source: "qrc:/qt/qml/Velmora/assets/img/close.svg"; color: "white" }
            }
        }

        SeasonPicker {
            id: picker
            Layout.fillWidth: true
            Layout.fillHeight: true
            dense: true
            showsSeasonRow: sheet.chooser && sheet.chooser.isSeries
            seasonLabel: sheet.chooser ? sheet.chooser.seasonPill : ""
            qualityLabel: sheet.chooser ? sheet.chooser.qualityPill : ""
            subtitleOnly: sheet.chooser ? sheet.chooser.subtitleOnly : false
            dubbedOnly: sheet.chooser ? sheet.chooser.dubbedOnly : false
            seasons: sheet.chooser && sheet.chooser.isSeries ? sheet.chooser.seasonSections : []
            episodeCell: sheet.episodeCell
            versionFooter: sheet.seasonFooter
            cellHeight: sheet.cellHeight
            onSeasonStepped: step => sheet.chooser.cycleSeason(step)
            onSeasonPillClicked: sheet.chooser.pickSeason()
            onQualityPillClicked: sheet.chooser.pickQuality()
            onSubtitleClicked: sheet.chooser.subtitleOnly = !sheet.chooser.subtitleOnly
            onDubbedClicked: sheet.chooser.dubbedOnly = !sheet.chooser.dubbedOnly
            onSeasonClicked: season => sheet.chooser.toggleSeasonCard(season.position)
            onVersionClicked: (season, version) => sheet.chooser.toggleTypeCard("s" + season.position, version.position)

            Text {
                objectName: "chooserEmpty"
                width: parent.width
                topPadding: 30
                bottomPadding: 30
                visible: sheet.chooser ? sheet.chooser.isEmpty : true
                text: sheet.emptyText
                horizontalAlignment: Text.AlignHCenter
                color: "grey"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            // Film: one card per version.
            Repeater {
                model: sheet.chooser && !sheet.chooser.isSeries ? sheet.chooser.movieSections : []
                delegate: Rectangle {
                    id: movieCard
                    required property var modelData
                    objectName: "versionCard"
                    width: picker.cardsWidth
                    height: movieColumn.implicitHeight
                    radius: 16
                    color: Qt.rgba(1, 1, 1, 0.04)
                    border.color: Qt.rgba(1, 1, 1, 0.06)
                    Column {
                        id: movieColumn
                        width: parent.width
                        SeasonPicker.CardHeader {
                            x: 16
                            width: parent.width - 32
                            dense: true
                            title: movieCard.modelData.title
                            iconName: movieCard.modelData.icon
                            accent: movieCard.modelData.accent
                            open: movieCard.modelData.open
                            onClicked: sheet.chooser.toggleTypeCard("movie", movieCard.modelData.position)
                        }
                        Repeater {
                            model: movieCard.modelData.open ? movieCard.modelData.files : []
                            delegate: Item {
                                id: fileRow
                                required property var modelData
                                objectName: "fileRow"
                                width: movieColumn.width
                                // The meta lines, and under them the full-width action.
                                height: meta.implicitHeight + action.height + 34
                                Rectangle {
                                    anchors.top: parent.top
                                    x: 16; width: parent.width - 32; height: 1
                                    color: Qt.rgba(1, 1, 1, 0.06)
                                }
                                Column {
                                    id: meta
                                    y: 14
                                    x: 16
                                    width: parent.width - 32
                                    spacing: 3
                                    Repeater {
                                        model: fileRow.modelData.meta
                                        // The label in blue, then the value in white; the value
                                        // is its own paragraph, so "2.4 GB" keeps its order.
                                        delegate: Row {
                                            id: metaLine
                                            required property var modelData
                                            width: meta.width
                                            spacing: 0
                                            Text {
                                                id: metaLabel
                                                objectName: "metaLabel"
                                                text: metaLine.modelData.label + ": "
                                                color: Theme.blueColor
                                                font.family: Theme.fontFamily
                                                font.pixelSize: 13
                                                font.weight: Font.Bold
                                            }
                                            Text {
                                                objectName: "metaValue"
                                                width: Math.min(implicitWidth, metaLine.width - metaLabel.width)
                                                text: metaLine.modelData.value
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                color: "white"
                                                font.family: Theme.fontFamily
                                                font.pixelSize: 13
                                            }
                                        }
                                    }
                                }
                                Loader {
                                    id: action
                                    anchors.top: meta.bottom
                                    anchors.topMargin: 10
                                    x: 16
                                    width: parent.width - 32
                                    height: item ? item.implicitHeight : 0
                                    sourceComponent: sheet.fileAction
                                    property var file: fileRow.modelData
                                    property var section: movieCard.modelData
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
