import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The episode picker of the player's dialog and of the title page's choosers: the season row
// (previous, the season pill, next), the quality pill and the two language toggles, then a
// scrolling list of season cards, each with its version cards and a grid of episode cells.
// It keeps no state of its own: the owner gives the labels and the seasons, answers the
// signals and draws the cells. `dense` is the title page's sheet, smaller than the dialog.
ColumnLayout {
    id: picker
    property bool dense: false
    property bool showsSeasonRow: true
    property string seasonLabel
    property string qualityLabel
    property bool subtitleOnly: false
    property bool dubbedOnly: false
    // [{position, title, open, sections: [{position, type, title, icon, accent, open, episodes}]}]
    property var seasons: []
    // One episode, given its entry as modelData and its size; its parent tells its season's
    // position and its version's type (parent.season, parent.type).
    property Component episodeCell
    property real cellHeight: 56
    property int columns: 3
    // Under an open version's episodes, with the same parent.season and parent.type.
    property Component versionFooter: null
    // The scrolling list, for what is drawn over it.
    readonly property alias list: seasonList
    readonly property alias filtersHeight: filters.implicitHeight
    readonly property alias cardsHeight: cards.implicitHeight
    readonly property alias cardsWidth: cards.width
    // Cards of the owner's own (a film's versions), in the list with the seasons'.
    default property alias extraCards: cards.data

    signal seasonStepped(int step)
    signal seasonPillClicked()
    signal qualityPillClicked()
    signal subtitleClicked()
    signal dubbedClicked()
    signal seasonClicked(var season)
    signal versionClicked(var season, var version)

    spacing: dense ? 12 : 16

    // A round button with an icon; the chevron by default, turned to point along the row.
    component CircleButton: AbstractButton {
        id: circle
        property bool dense
        property string iconName: "chevron_down.svg"
        property real turn: 0
        focusPolicy: dense ? Qt.StrongFocus : Qt.NoFocus
        implicitWidth: 44
        implicitHeight: 44
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: width / 2
            color: circle.hovered ? Theme.fill14Color : circle.dense ? Theme.filterFieldColor : Theme.fill07Color
            border.width: circle.dense ? 1 : 0
            border.color: Theme.line08Color
        }
        contentItem: Item {
            SvgIcon {
                anchors.centerIn: parent
                width: 20
                height: 20
                rotation: circle.turn
                source: "qrc:/qt/qml/Velmora/assets/img/" + circle.iconName
                color: "white"
            }
        }
    }

    // A drop-down pill: the dialog keeps its label and chevron together in the middle (on
    // whole pixels, as a row of them would sit), the sheet spreads them to the two ends and
    // elides the label.
    component FilterPill: AbstractButton {
        id: pill
        property bool dense
        property string label
        readonly property real _group: Math.ceil(pillText.implicitWidth) + 24
        readonly property real _groupStart: Math.round((width - _group) / 2)
        focusPolicy: dense ? Qt.StrongFocus : Qt.NoFocus
        implicitHeight: 48
        implicitWidth: dense ? pillText.implicitWidth + 44 : _group + 32
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 24
            color: !pill.dense ? Theme.fill07Color : pill.hovered ? Theme.fill12Color : Theme.filterFieldColor
            border.width: 1
            border.color: pill.dense ? Theme.line08Color : Theme.line12Color
        }
        contentItem: Item {
            Text {
                id: pillText
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: pill.dense ? 6 : parent.width - pill._groupStart - pill._group
                width: Math.min(implicitWidth, parent.width - 26)
                text: pill.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: pill.dense ? Theme.label : Theme.labelLarge
            }
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: pill.dense ? 6 : pill._groupStart
                width: pill.dense ? 14 : 16
                height: width
                source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
                color: pill.dense ? Theme.text60Color : "white"
            }
        }
    }

    // An on/off choice: the mini switch first (at the start side), then its label.
    component LabeledToggle: AbstractButton {
        id: toggle
        property bool dense
        property string label
        focusPolicy: dense ? Qt.StrongFocus : Qt.NoFocus
        implicitHeight: 48
        // The dialog's on whole pixels, as a row of them would be.
        implicitWidth: dense ? row.implicitWidth + 8 : 50 + Math.ceil(toggleLabel.implicitWidth)
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: null
        contentItem: Row {
            id: row
            spacing: 8
            // 42 × 24, blue when on, the knob at the right when on, whatever the text direction.
            Rectangle {
                objectName: "miniSwitch"
                LayoutMirroring.enabled: false
                anchors.verticalCenter: parent.verticalCenter
                width: 42
                height: 24
                radius: 12
                color: toggle.checked ? Theme.blueColor : toggle.dense ? Theme.fill16Color : Theme.fill18Color
                Behavior on color { enabled: toggle.dense; ColorAnimation { duration: 180 } }
                Rectangle {
                    width: 18
                    height: 18
                    radius: 9
                    y: 3
                    x: toggle.checked ? parent.width - width - 3 : 3
                    color: "white"
                    Behavior on x { NumberAnimation { duration: 180 } }
                }
            }
            Text {
                id: toggleLabel
                objectName: "toggleLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: toggle.label
                color: toggle.checked || !toggle.dense ? "white" : Theme.text60Color
                font.family: Theme.fontFamily
                font.pixelSize: toggle.dense ? Theme.label : Theme.labelLarge
            }
        }
    }

    // The tappable head of a season or version card: its icon and title at the start side,
    // at the end a bare chevron (the sheet) or a round one (the dialog).
    component CardHeader: AbstractButton {
        id: head
        property bool dense
        property string title
        property string iconName
        property bool accent
        property bool open
        // The dialog's season title stands out from its versions'.
        property bool large: false
        focusPolicy: dense ? Qt.StrongFocus : Qt.NoFocus
        implicitHeight: dense ? 52 : 45
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: null
        contentItem: Item {
            // The sheet's row spans the head; the dialog's hugs its icon and title.
            RowLayout {
                anchors.fill: head.dense ? parent : undefined
                anchors.left: head.dense ? undefined : parent.left
                anchors.verticalCenter: head.dense ? undefined : parent.verticalCenter
                spacing: head.dense ? 10 : 8
                SvgIcon {
                    visible: head.iconName !== ""
                    Layout.preferredWidth: head.dense ? 20 : 22
                    Layout.preferredHeight: head.dense ? 20 : 22
                    source: head.iconName !== "" ? "qrc:/qt/qml/Velmora/assets/img/" + head.iconName : ""
                    color: head.accent ? Theme.blueColor : head.dense ? "white" : Theme.text85Color
                }
                Text {
                    Layout.fillWidth: head.dense
                    text: head.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: head.dense && head.accent ? Theme.blueColor : "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: head.large ? Theme.subtitle : Theme.labelLarge
                    font.weight: head.dense ? Font.Bold : head.large ? Font.DemiBold : Font.Normal
                }
                SvgIcon {
                    visible: head.dense
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                    source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
                    color: Theme.text70Color
                    rotation: head.open ? 180 : 0
                }
            }
            Rectangle {
                visible: !head.dense
                anchors.right: parent.right
                width: 45
                height: 45
                radius: width / 2
                color: roundHover.hovered ? Theme.fill14Color : Theme.fill07Color
                HoverHandler { id: roundHover }
                SvgIcon {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    rotation: head.open ? 180 : 90
                    source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
                    color: "white"
                }
            }
        }
    }

    // The filters: the season row above the quality pill and the toggles.
    ColumnLayout {
        id: filters
        Layout.fillWidth: true
        Layout.leftMargin: picker.dense ? 20 : 0
        Layout.rightMargin: picker.dense ? 20 : 0
        spacing: picker.dense ? 10 : 16
        RowLayout {
            objectName: "seasonRow"
            visible: picker.showsSeasonRow
            Layout.fillWidth: true
            spacing: 8
            CircleButton {
                objectName: "seasonPrevious"
                dense: picker.dense
                turn: picker.dense ? -90 : 90
                onClicked: picker.seasonStepped(-1)
            }
            FilterPill {
                objectName: "seasonPill"
                Layout.fillWidth: true
                dense: picker.dense
                label: picker.seasonLabel
                onClicked: picker.seasonPillClicked()
            }
            CircleButton {
                objectName: "seasonNext"
                dense: picker.dense
                turn: picker.dense ? 90 : -90
                onClicked: picker.seasonStepped(1)
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: picker.dense ? 10 : 12
            FilterPill {
                objectName: "qualityPill"
                dense: picker.dense
                label: picker.qualityLabel
                onClicked: picker.qualityPillClicked()
            }
            LabeledToggle {
                objectName: "subtitleToggle"
                dense: picker.dense
                label: "زیرنویس فارسی"
                checked: picker.subtitleOnly
                onClicked: picker.subtitleClicked()
            }
            LabeledToggle {
                objectName: "dubbedToggle"
                dense: picker.dense
                label: "دوبله فارسی"
                checked: picker.dubbedOnly
                onClicked: picker.dubbedClicked()
            }
        }
    }

    Flickable {
        id: seasonList
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: width
        contentHeight: cards.implicitHeight + (picker.dense ? 24 : 0)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: cards
            x: picker.dense ? 20 : 0
            width: seasonList.width - 2 * x
            spacing: picker.dense ? 10 : 24

            Repeater {
                model: picker.seasons
                delegate: Rectangle {
                    id: seasonCard
                    required property var modelData
                    objectName: "seasonCard"
                    width: cards.width
                    height: seasonColumn.implicitHeight + 2 * seasonColumn.y
                    radius: picker.dense ? 16 : 20
                    color: Theme.fill04Color
                    border.width: picker.dense ? 1 : 0
                    border.color: Theme.line06Color
                    Column {
                        id: seasonColumn
                        x: picker.dense ? 0 : 12
                        y: x
                        width: parent.width - 2 * x
                        bottomPadding: picker.dense && seasonCard.modelData.open ? 12 : 0
                        spacing: 8
                        CardHeader {
                            x: picker.dense ? 16 : 0
                            width: parent.width - 2 * x
                            dense: picker.dense
                            large: !picker.dense
                            title: seasonCard.modelData.title
                            open: seasonCard.modelData.open
                            onClicked: picker.seasonClicked(seasonCard.modelData)
                        }
                        Repeater {
                            model: seasonCard.modelData.open ? seasonCard.modelData.sections : []
                            delegate: Rectangle {
                                id: versionCard
                                required property var modelData
                                objectName: "versionCard"
                                x: picker.dense ? 12 : 0
                                width: seasonColumn.width - 2 * x
                                height: versionColumn.implicitHeight + 2 * versionColumn.y
                                radius: picker.dense ? 14 : 16
                                color: picker.dense ? Theme.fill04Color : Theme.fill05Color
                                Column {
                                    id: versionColumn
                                    x: picker.dense ? 0 : 8
                                    y: x
                                    width: parent.width - 2 * x
                                    bottomPadding: picker.dense && versionCard.modelData.open ? 14 : 0
                                    spacing: 10
                                    CardHeader {
                                        x: picker.dense ? 14 : 0
                                        width: parent.width - 2 * x
                                        dense: picker.dense
                                        title: versionCard.modelData.title
                                        iconName: versionCard.modelData.icon
                                        accent: versionCard.modelData.accent
                                        open: versionCard.modelData.open
                                        onClicked: picker.versionClicked(seasonCard.modelData, versionCard.modelData)
                                    }
                                    // Every cell a column wide, however few the version has.
                                    Grid {
                                        id: episodeGrid
                                        readonly property int season: seasonCard.modelData.position
                                        readonly property int type: versionCard.modelData.type
                                        visible: versionCard.modelData.open
                                        x: picker.dense ? 14 : 0
                                        width: parent.width - 2 * x
                                        columns: picker.columns
                                        rowSpacing: 10
                                        columnSpacing: 8
                                        Repeater {
                                            model: versionCard.modelData.open ? versionCard.modelData.episodes : []
                                            delegate: picker.episodeCell
                                            onItemAdded: (index, item) => {
                                                item.width = Qt.binding(() => (episodeGrid.width - (episodeGrid.columns - 1)
                                                                               * episodeGrid.columnSpacing) / episodeGrid.columns)
                                                item.height = Qt.binding(() => picker.cellHeight)
                                            }
                                        }
                                    }
                                    Loader {
                                        readonly property int season: seasonCard.modelData.position
                                        readonly property int type: versionCard.modelData.type
                                        visible: picker.versionFooter !== null
                                        active: versionCard.modelData.open && picker.versionFooter !== null
                                        x: picker.dense ? 14 : 0
                                        width: parent.width - 2 * x
                                        sourceComponent: picker.versionFooter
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
