import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The frame both choosers share: the header, the filter rows and the scrolling body of
// version cards (by season for a series). The online-play picker and the download box fill
// in the file rows and episode cells.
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
    height: Math.min(header.implicitHeight + filters.implicitHeight + cards.implicitHeight + 84,
                     (parent ? parent.height : 800) * 0.88)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    padding: 0
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.55) }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 280; easing.type: Easing.OutCubic }
        NumberAnimation {
            property: "y"
            from: (sheet.parent ? sheet.parent.height : 0) - sheet.height * 0.92 - 24
            to: (sheet.parent ? sheet.parent.height : 0) - sheet.height - 24
            duration: 280
            easing.type: Easing.OutCubic
        }
    }

    background: Rectangle {
        radius: 24
        gradient: Gradient {
            GradientStop { position: 0; color: "#1d1e26" }
            GradientStop { position: 1; color: "#121319" }
        }
        border.color: Qt.rgba(1, 1, 1, 0.07)
    }

    component CircleNavButton: AbstractButton {
        id: nav
        property string glyph
        implicitWidth: 34
        implicitHeight: 34
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle { radius: 17; color: nav.hovered ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(1, 1, 1, 0.07) }
        contentItem: Text {
            text: nav.glyph
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "white"
            font.pixelSize: 16
        }
    }

    component FilterPill: AbstractButton {
        id: pill
        property string label
        implicitHeight: 36
        implicitWidth: pillText.implicitWidth + 44
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 18
            color: pill.hovered ? Qt.rgba(1, 1, 1, 0.12) : Theme.filterFieldColor
            border.color: Qt.rgba(1, 1, 1, 0.08)
        }
        contentItem: Item {
            Text {
                id: pillText
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 6
                text: pill.label
                textFormat: Text.PlainText
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                width: 14; height: 14
                source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
                color: Qt.rgba(1, 1, 1, 0.6)
            }
        }
    }

    component LabeledToggle: AbstractButton {
        id: toggle
        property string label
        checkable: true
        implicitHeight: 36
        implicitWidth: row.implicitWidth + 8
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: null
        contentItem: Row {
            id: row
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: toggle.label
                color: toggle.checked ? "white" : Qt.rgba(1, 1, 1, 0.6)
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            // The mini switch runs left to right whatever the text direction.
            Rectangle {
                LayoutMirroring.enabled: false
                anchors.verticalCenter: parent.verticalCenter
                width: 34; height: 18; radius: 9
                color: toggle.checked ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.16)
                Rectangle {
                    width: 14; height: 14; radius: 7
                    y: 2
                    x: toggle.checked ? parent.width - width - 2 : 2
                    color: "white"
                    Behavior on x { NumberAnimation { duration: 120 } }
                }
            }
        }
    }

    component AccordionHeader: AbstractButton {
        id: head
        property string title
        property string iconName
        property bool accent
        property bool open
        implicitHeight: 52
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: null
        contentItem: RowLayout {
            spacing: 10
            SvgIcon {
                visible: head.iconName !== ""
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                source: head.iconName !== "" ? "qrc:/qt/qml/Velmora/assets/img/" + head.iconName : ""
                color: head.accent ? Theme.blueColor : "white"
            }
            Text {
                Layout.fillWidth: true
                text: head.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: head.accent ? Theme.blueColor : "white"
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            SvgIcon {
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
                color: Qt.rgba(1, 1, 1, 0.7)
                rotation: head.open ? 180 : 0
            }
        }
    }

    contentItem: ColumnLayout {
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

        // Filters.
        Flow {
            id: filters
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 10
            Row {
                visible: sheet.chooser && sheet.chooser.isSeries
                spacing: 6
                CircleNavButton { glyph: "‹"; onClicked: sheet.chooser.cycleSeason(-1) }
                FilterPill {
                    objectName: "seasonPill"
                    label: sheet.chooser ? sheet.chooser.seasonPill : ""
                    onClicked: sheet.chooser.pickSeason()
                }
                CircleNavButton { glyph: "›"; onClicked: sheet.chooser.cycleSeason(1) }
            }
            FilterPill {
                objectName: "qualityPill"
                label: sheet.chooser ? sheet.chooser.qualityPill : ""
                onClicked: sheet.chooser.pickQuality()
            }
            LabeledToggle {
                objectName: "subtitleToggle"
                label: "زیرنویس فارسی"
                checked: sheet.chooser ? sheet.chooser.subtitleOnly : false
                onToggled: sheet.chooser.subtitleOnly = checked
            }
            LabeledToggle {
                objectName: "dubbedToggle"
                label: "دوبله فارسی"
                checked: sheet.chooser ? sheet.chooser.dubbedOnly : false
                onToggled: sheet.chooser.dubbedOnly = checked
            }
        }

        Flickable {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 12
            contentWidth: width
            contentHeight: cards.implicitHeight + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: cards
                x: 20
                width: body.width - 40
                spacing: 10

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
                        width: cards.width
                        height: movieColumn.implicitHeight
                        radius: 16
                        color: Qt.rgba(1, 1, 1, 0.04)
                        border.color: Qt.rgba(1, 1, 1, 0.06)
                        Column {
                            id: movieColumn
                            width: parent.width
                            AccordionHeader {
                                x: 16
                                width: parent.width - 32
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
                                    height: Math.max(meta.implicitHeight, 44) + 20
                                    Rectangle {
                                        anchors.top: parent.top
                                        x: 16; width: parent.width - 32; height: 1
                                        color: Qt.rgba(1, 1, 1, 0.06)
                                    }
                                    Column {
                                        id: meta
                                        anchors.verticalCenter: parent.verticalCenter
                                        x: 16
                                        width: parent.width - 180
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
                                        anchors.verticalCenter: parent.verticalCenter
                                        anchors.right: parent.right
                                        anchors.rightMargin: 16
                                        sourceComponent: sheet.fileAction
                                        property var file: fileRow.modelData
                                        property var section: movieCard.modelData
                                    }
                                }
                            }
                        }
                    }
                }

                // Series: season cards, each with its version cards.
                Repeater {
                    model: sheet.chooser && sheet.chooser.isSeries ? sheet.chooser.seasonSections : []
                    delegate: Rectangle {
                        id: seasonCard
                        required property var modelData
                        objectName: "seasonCard"
                        width: cards.width
                        height: seasonColumn.implicitHeight
                        radius: 16
                        color: Qt.rgba(1, 1, 1, 0.04)
                        border.color: Qt.rgba(1, 1, 1, 0.06)
                        Column {
                            id: seasonColumn
                            width: parent.width
                            bottomPadding: seasonCard.modelData.open ? 12 : 0
                            spacing: 8
                            AccordionHeader {
                                x: 16
                                width: parent.width - 32
                                title: seasonCard.modelData.title
                                open: seasonCard.modelData.open
                                onClicked: sheet.chooser.toggleSeasonCard(seasonCard.modelData.position)
                            }
                            Repeater {
                                model: seasonCard.modelData.open ? seasonCard.modelData.sections : []
                                delegate: Rectangle {
                                    id: typeCard
                                    required property var modelData
                                    objectName: "versionCard"
                                    x: 12
                                    width: seasonColumn.width - 24
                                    height: typeColumn.implicitHeight
                                    radius: 14
                                    color: Qt.rgba(1, 1, 1, 0.04)
                                    Column {
                                        id: typeColumn
                                        width: parent.width
                                        bottomPadding: typeCard.modelData.open ? 14 : 0
                                        spacing: 10
                                        AccordionHeader {
                                            x: 14
                                            width: parent.width - 28
                                            title: typeCard.modelData.title
                                            iconName: typeCard.modelData.icon
                                            accent: typeCard.modelData.accent
                                            open: typeCard.modelData.open
                                            onClicked: sheet.chooser.toggleTypeCard("s" + seasonCard.modelData.position,
                                                                                    typeCard.modelData.position)
                                        }
                                        Grid {
                                            visible: typeCard.modelData.open
                                            x: 14
                                            width: parent.width - 28
                                            columns: 3
                                            rowSpacing: 10
                                            columnSpacing: 8
                                            Repeater {
                                                model: typeCard.modelData.open ? typeCard.modelData.episodes : []
                                                delegate: Loader {
                                                    required property var modelData
                                                    width: (typeColumn.width - 28 - 16) / 3
                                                    height: sheet.cellHeight
                                                    sourceComponent: sheet.episodeCell
                                                    property var episode: modelData
                                                    property int season: seasonCard.modelData.position
                                                    property int type: typeCard.modelData.type
                                                }
                                            }
                                        }
                                        Loader {
                                            active: typeCard.modelData.open && sheet.seasonFooter !== null
                                            x: 14
                                            width: parent.width - 28
                                            sourceComponent: sheet.seasonFooter
                                            property int season: seasonCard.modelData.position
                                            property int type: typeCard.modelData.type
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
