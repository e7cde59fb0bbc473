import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The user's downloads: counts over every task, the status filter, multi-selection with bulk
// deletion, and one tile per task of the filter. Everything comes from the one controller.
Rectangle {
    id: page
    objectName: "downloadManagerScreen"
    property var routeEntry
    property DownloadManagerBloc controller

    readonly property bool hasTasks: controller ? controller.tasks.count > 0 : false
    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    component StatCard: Rectangle {
        property int count
        property string label
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 92
        radius: 16
        color: Theme.fill04Color
        border.color: Theme.line07Color
        Column {
            anchors.centerIn: parent
            spacing: 4
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: String(parent.parent.count)
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.headlineLarge
                font.weight: Font.Bold
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: parent.parent.label
                color: Theme.text60Color
                font.family: Theme.fontFamily
                font.pixelSize: Theme.label
            }
        }
    }

    component FilterPill: AbstractButton {
        id: pill
        property int filter
        property string label
        readonly property bool selected: page.controller && page.controller.filter === filter
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 40
        onClicked: page.controller.changeFilter(filter)
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 20
            color: pill.selected ? Theme.blueColor : "transparent"
            border.color: pill.selected ? Theme.blueColor : Theme.line18Color
        }
        contentItem: Text {
            text: pill.label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: pill.selected ? "#0f1015" : Theme.text75Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: pill.selected ? Font.Bold : Font.Normal
        }
    }

    component ActionTag: AbstractButton {
        id: tag
        property string label
        property color tint: Theme.fill75Color
        property bool active: true
        implicitHeight: 32
        implicitWidth: tagText.implicitWidth + 24
        onClicked: if (tag.active) tag.activated()
        signal activated()
        HoverHandler { cursorShape: tag.active ? Qt.PointingHandCursor : Qt.ArrowCursor }
        background: Rectangle {
            radius: 10
            color: "transparent"
            border.color: Qt.rgba(tag.tint.r, tag.tint.g, tag.tint.b, tag.active ? 0.5 : 0.18)
        }
        contentItem: Text {
            id: tagText
            text: tag.label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Qt.rgba(tag.tint.r, tag.tint.g, tag.tint.b, tag.active ? tag.tint.a : 0.35)
            font.family: Theme.fontFamily
            font.pixelSize: Theme.label
        }
    }

    ColumnLayout {
        id: column
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 32
        width: Math.min(1001, parent.width - 48)
        spacing: 20

        Text {
            Layout.fillWidth: true
            text: "دانلود های من"
            horizontalAlignment: Text.AlignLeft
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleMedium
            font.weight: Font.Bold
        }

        RowLayout {
            objectName: "downloadStatsRow"
            Layout.fillWidth: true
            spacing: 12
            StatCard { objectName: "statActive"; label: "فعال"; count: page.controller ? page.controller.activeCount : 0 }
            StatCard { objectName: "statCompleted"; label: "تکمیل"; count: page.controller ? page.controller.completedCount : 0 }
            StatCard { objectName: "statPaused"; label: "متوقف"; count: page.controller ? page.controller.pausedCount : 0 }
            StatCard { objectName: "statError"; label: "خطا"; count: page.controller ? page.controller.errorCount : 0 }
            StatCard { objectName: "statAll"; label: "همه"; count: page.controller ? page.controller.allCount : 0 }
        }

        RowLayout {
            objectName: "downloadFilterBar"
            Layout.fillWidth: true
            spacing: 10
            FilterPill { objectName: "filterAll"; filter: 0; label: "همه" }
            FilterPill { objectName: "filterActive"; filter: 1; label: "فعال" }
            FilterPill { objectName: "filterCompleted"; filter: 2; label: "تکمیل" }
            FilterPill { objectName: "filterPaused"; filter: 3; label: "متوقف" }
            FilterPill { objectName: "filterError"; filter: 4; label: "خطا" }
        }

        Flow {
            objectName: "downloadBulkActions"
            Layout.fillWidth: true
            visible: page.hasTasks
            spacing: 10
            ActionTag {
                objectName: "bulkSelectMode"
                label: "انتخاب چندین دانلود"
                tint: page.controller && page.controller.selectionMode ? Theme.blueColor : Theme.fill75Color
                onActivated: page.controller.toggleSelectionMode()
            }
            ActionTag {
                objectName: "bulkClear"
                visible: page.controller && page.controller.selectionMode
                label: "پاک کردن انتخاب شده ها"
                onActivated: page.controller.clearSelection()
            }
            ActionTag {
                objectName: "bulkDeleteSelected"
                visible: page.controller && page.controller.selectionMode
                label: "حذف دانلود های انتخاب شده"
                tint: Theme.dangerLightColor
                active: page.controller && page.controller.selectedCount > 0
                onActivated: page.controller.deleteSelected()
            }
            Text {
                height: 32
                verticalAlignment: Text.AlignVCenter
                text: "."
                color: Theme.text50Color
                font.pixelSize: Theme.titleSmall
            }
            ActionTag {
                objectName: "bulkDeleteAll"
                label: "انتخاب همه و حذف دانلود ها"
                tint: Theme.dangerLightColor
                onActivated: page.controller.selectAllAndDelete()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "downloadEmptyState"
                anchors.centerIn: parent
                visible: !page.hasTasks
                spacing: 16
                SvgIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 110; height: 110
                    source: "qrc:/qt/qml/Velmora/assets/img/download_empty_smiley.svg"
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "نتیجه ای برای دانلود های شما پیدا نشد."
                    color: Theme.text60Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.heading
                }
            }

            ListView {
                id: list
                objectName: "downloadList"
                anchors.fill: parent
                visible: page.hasTasks
                clip: true
                spacing: 12
                boundsBehavior: Flickable.StopAtBounds
                model: page.controller ? page.controller.tasks : null
                footer: Item { width: 1; height: 48 }
                ScrollBar.vertical: ScrollBar {}
                delegate: DownloadItemTile {
                    width: ListView.view.width
                    controller: page.controller
                }
            }
        }
    }
}
