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
    // The sheet never shrinks while open: a filter that leaves fewer cards keeps the rows
    // (and the next toggle) where the pointer found them.
    readonly property real _contentHeight: header.implicitHeight + filters.implicitHeight + cards.implicitHeight + 84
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

    // A round button with a chevron pointing left or right on screen (drawn, so the text
    // direction cannot mirror it).
    component CircleNavButton: AbstractButton {
        id: nav
        property bool pointsLeft
        implicitWidth: 44
        implicitHeight: 44
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle { radius: 22; color: nav.hovered ? Qt.rgba(1, 1, 1, 0.14) : Theme.filterFieldColor
                                border.color: Qt.rgba(1, 1, 1, 0.08) }
        contentItem: Item {
            SvgIcon {
                anchors.centerIn: parent
                width: 20; height: 20
                source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
                rotation: nav.pointsLeft ? -90 : 90
                color: "white"
            }
        }
    }

    // A compact pill hugs its label; the other fills its row.
    component FilterPill: AbstractButton {
        id: pill
        property string label
        implicitHeight: 48
        implicitWidth: pillText.implicitWidth + 44
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 24
            color: pill.hovered ? Qt.rgba(1, 1, 1, 0.12) : Theme.filterFieldColor
            border.color: Qt.rgba(1, 1, 1, 0.08)
        }
        contentItem: Item {
            Text {
                id: pillText
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 6
                width: Math.min(implicitWidth, parent.width - 26)
                text: pill.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 6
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
        implicitHeight: 48
        implicitWidth: row.implicitWidth + 8
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: null
        // The switch first (at the start side), then its label.
        contentItem: Row {
            id: row
            spacing: 8
            // The mini switch runs left to right whatever the text direction.
            Rectangle {
                objectName: "miniSwitch"
                LayoutMirroring.enabled: false
                anchors.verticalCenter: parent.verticalCenter
                width: 42; height: 24; radius: 12
                color: toggle.checked ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.16)
                Behavior on color { ColorAnimation { duration: 180 } }
                Rectangle {
                    width: 18; height: 18; radius: 9
                    y: 3
                    x: toggle.checked ? parent.width - width - 3 : 3
                    color: "white"
                    Behavior on x { NumberAnimation { duration: 180 } }
                }
            }
            Text {
                objectName: "toggleLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: toggle.label
                color: toggle.checked ? "white" : Qt.rgba(1, 1, 1, 0.6)
                font.family: Theme.fontFamily
                font.pixelSize: 13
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

        // Filters: for a series the season row (previous at the start side, the season pill
        // filling the row, next), then the quality pill and the toggles.
        ColumnLayout {
            id: filters
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 10
            RowLayout {
                objectName: "seasonRow"
                visible: sheet.chooser && sheet.chooser.isSeries
                Layout.fillWidth: true
                spacing: 8
                CircleNavButton {
                    objectName: "seasonPrevious"
                    pointsLeft: true
                    onClicked: sheet.chooser.cycleSeason(-1)
                }
                FilterPill {
                    objectName: "seasonPill"
                    Layout.fillWidth: true
                    label: sheet.chooser ? sheet.chooser.seasonPill : ""
                    onClicked: sheet.chooser.pickSeason()
                }
                CircleNavButton {
                    objectName: "seasonNext"
                    pointsLeft: false
                    onClicked: sheet.chooser.cycleSeason(1)
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 10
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
