import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import QtQuick.Layouts
import Velmora

// The overview tab: the counts, the subscription card with its ring and countdown, and
// what is being watched.
ColumnLayout {
    objectName: "profileOverviewTab"
    property Item page: null

    // A value over its label.
    component CountdownBox: Rectangle {
        id: box
        objectName: "countdownBox"
        property string value
        property string label
        anchors.verticalCenter: parent.verticalCenter
        // A long day count widens its box rather than spill out of it.
        width: Math.max(62, boxValue.implicitWidth + 16)
        height: 66
        radius: 12
        color: Theme.fill06Color
        Column {
            anchors.centerIn: parent
            spacing: 2
            Text { id: boxValue; anchors.horizontalCenter: parent.horizontalCenter; text: box.value; color: "white"; font.family: Theme.fontFamily; font.pixelSize: Theme.headingLarge; font.weight: Font.Bold }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: box.label; color: Theme.text60Color; font.family: Theme.fontFamily; font.pixelSize: Theme.bodySmall }
        }
    }
    component CountdownColon: Text {
        anchors.verticalCenter: parent.verticalCenter
        text: ":"
        color: Theme.text50Color
        font.pixelSize: Theme.headingLarge
        font.weight: Font.Bold
    }

    spacing: 20
    // A Grid, not a GridLayout: its cells come and go with the dashboard's state, and a
    // positioner lets go of a removed cell at once, where Qt 6.4's layouts can still measure
    // it while it is deleted.
    Grid {
        id: stats
        objectName: "profileStats"
        Layout.fillWidth: true
        columns: width >= 1100 ? 6 : (width >= 800 ? 3 : 2)
        columnSpacing: 12
        rowSpacing: 12
        readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns
        Repeater {
            model: page.dashLoading ? 6 : 0
            ProfileShimmerBox { width: stats.cellWidth; height: 96; radius: 16 }
        }
        Repeater {
            model: page.dashLoading ? [] : [
                { label: "دیدمش رفت", count: page.dash.watchedCount, route: "/watch-status-posts", extra: WatchStatusFilters.WatchStatusFilter.watched },
                { label: "دارم می\u200cبینم", count: page.dash.watchingCount, route: "/watch-status-posts", extra: WatchStatusFilters.WatchStatusFilter.watching },
                { label: "می\u200cخوام ببینم", count: page.dash.notWatchedCount, route: "/watch-status-posts", extra: WatchStatusFilters.WatchStatusFilter.notWatched },
                { label: "علاقه\u200cمندی\u200cها", count: page.dash.favoritesCount, route: "/watchlist", extra: undefined },
                { label: "درخواست\u200cها", count: page.dash.requestsCount, route: "/requests", extra: undefined },
                { label: "لیست\u200cها", count: page.dash.listsCount, route: "/user-lists", extra: undefined }
            ]
            ProfileCard {
                objectName: "profileStatCard"
                required property var modelData
                width: stats.cellWidth
                implicitHeight: 96
                Column {
                    anchors.centerIn: parent
                    spacing: 6
                    Text { anchors.horizontalCenter: parent.horizontalCenter; text: String(modelData.count || 0); color: "white"; font.family: Theme.fontFamily; font.pixelSize: Theme.headline; font.weight: Font.Bold }
                    ProfileLabel { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.label; color: Theme.text70Color }
                }
                TapHandler { onTapped: Router.push(modelData.route, modelData.extra) }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }

    ProfileShimmerBox { visible: page.dashLoading; Layout.fillWidth: true; Layout.preferredHeight: 120; radius: 16 }

    // _VipCard
    ProfileCard {
        id: vip
        objectName: "profileVipCard"
        visible: !page.dashLoading
        Layout.fillWidth: true
        implicitHeight: vipBody.height + 48
        readonly property real ring: ProfileRules.ringValue(page.dash.vipTimePercentage || 0)
        readonly property var parts: ProfileRules.countdown(page.dash.vipTime || 0)

        // Measured apart from the labels, so the arrangement never depends on their width.
        TextMetrics { id: titleMetrics; font.family: Theme.fontFamily; font.pixelSize: Theme.subtitleLarge; font.weight: Font.Bold; text: vipTitle.text }
        TextMetrics { id: endMetrics; font.family: Theme.fontFamily; font.pixelSize: Theme.bodyMedium; text: vipEnd.text }
        TextMetrics { id: devicesMetrics; font.family: Theme.fontFamily; font.pixelSize: Theme.bodyMedium; text: vipDevices.text }

        // One row while everything fits (ring, titles, countdown, button from the start);
        // then the countdown and the button take a second row; on a narrow card each piece
        // stands on its own line, centred. Offsets count from the start edge (the right).
        Item {
            id: vipBody
            objectName: "profileVipBody"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 24
            readonly property real gap: 28
            readonly property real rowGap: 20
            readonly property real ringSize: 150
            readonly property real titlesWanted: Math.ceil(Math.max(titleMetrics.advanceWidth, endMetrics.advanceWidth, devicesMetrics.advanceWidth)) + 2
            readonly property real tailWidth: countdown.width + gap + renew.width
            readonly property real tailHeight: Math.max(countdown.height, renew.height)
            // 0: one row, 1: two rows, 2: stacked.
            readonly property int arrangement: width >= ringSize + gap + titlesWanted + gap + tailWidth ? 0
                                               : width >= Math.max(ringSize + gap + titlesWanted, tailWidth) ? 1 : 2
            readonly property real headHeight: Math.max(ringSize, vipTitles.height, arrangement === 0 ? tailHeight : 0)
            height: arrangement === 0 ? headHeight
                    : arrangement === 1 ? headHeight + rowGap + tailHeight
                    : ringSize + rowGap + vipTitles.height + rowGap + countdown.height + rowGap + renew.height

            Item {
                objectName: "profileVipRing"
                readonly property real value: vip.ring
                width: vipBody.ringSize
                height: vipBody.ringSize
                anchors.left: parent.left
                anchors.leftMargin: vipBody.arrangement === 2 ? (vipBody.width - width) / 2 : 0
                anchors.top: parent.top
                anchors.topMargin: vipBody.arrangement === 2 ? 0 : (vipBody.headHeight - height) / 2
                Shape {
                    anchors.fill: parent
                    layer.enabled: true
                    layer.samples: 4
                    ShapePath {
                        strokeColor: Theme.line08Color
                        strokeWidth: 10
                        fillColor: "transparent"
                        PathAngleArc { centerX: 75; centerY: 75; radiusX: 70; radiusY: 70; startAngle: 0; sweepAngle: 360 }
                    }
                    ShapePath {
                        strokeColor: vip.ring > 0 ? Theme.blueColor : "transparent"
                        strokeWidth: 10
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc { centerX: 75; centerY: 75; radiusX: 70; radiusY: 70; startAngle: -90; sweepAngle: 360 * vip.ring / 100 }
                    }
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    Text {
                        objectName: "profileRingLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: ProfileRules.ringLabel(page.dash.vipTimePercentage || 0)
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.headlineLarge
                        font.weight: Font.Bold
                    }
                    ProfileLabel { anchors.horizontalCenter: parent.horizontalCenter; text: "زمان باقی\u200cمانده"; color: Theme.text60Color; font.pixelSize: Theme.label }
                }
            }
            Column {
                id: vipTitles
                objectName: "profileVipTitles"
                spacing: 8
                width: vipBody.arrangement === 2 ? vipBody.width
                       : vipBody.width - vipBody.ringSize - vipBody.gap - (vipBody.arrangement === 0 ? vipBody.gap + vipBody.tailWidth : 0)
                anchors.left: parent.left
                anchors.leftMargin: vipBody.arrangement === 2 ? 0 : vipBody.ringSize + vipBody.gap
                anchors.top: parent.top
                anchors.topMargin: vipBody.arrangement === 2 ? vipBody.ringSize + vipBody.rowGap : (vipBody.headHeight - height) / 2
                readonly property int align: vipBody.arrangement === 2 ? Text.AlignHCenter : Text.AlignLeft
                ProfileLabel { id: vipTitle; width: parent.width; horizontalAlignment: vipTitles.align; text: "اشتراک حرفه\u200cای ماهانه"; font.pixelSize: Theme.subtitleLarge; font.weight: Font.Bold }
                ProfileLabel { id: vipEnd; objectName: "profileVipEnd"; width: parent.width; horizontalAlignment: vipTitles.align; text: "تاریخ انقضا: " + (page.dash.vipEndDate ? page.dash.vipEndDate : "—"); color: Theme.text70Color }
                ProfileLabel { id: vipDevices; objectName: "profileVipDevices"; width: parent.width; horizontalAlignment: vipTitles.align; text: String(page.dash.devicesCount || 0) + " از " + "4" + " دستگاه فعال"; color: Theme.text70Color }
            }
            // Minutes, hours and days from the right: read from the left, D : H : M.
            Row {
                id: countdown
                objectName: "profileCountdown"
                spacing: 8
                anchors.left: parent.left
                anchors.leftMargin: vipBody.arrangement === 0 ? vipBody.width - vipBody.tailWidth
                                    : vipBody.arrangement === 1 ? 0 : (vipBody.width - width) / 2
                anchors.top: parent.top
                anchors.topMargin: vipBody.arrangement === 0 ? (vipBody.headHeight - height) / 2
                                   : vipBody.arrangement === 1 ? vipBody.headHeight + vipBody.rowGap + (vipBody.tailHeight - height) / 2
                                   : vipTitles.y + vipTitles.height + vipBody.rowGap
                CountdownBox { value: vip.parts[0]; label: "دقیقه" }
                CountdownColon {}
                CountdownBox { value: vip.parts[1]; label: "ساعت" }
                CountdownColon {}
                CountdownBox { value: vip.parts[2]; label: "روز" }
            }
            PillButton {
                id: renew
                objectName: "profileRenew"
                selected: true
                text: "تمدید اشتراک"
                anchors.left: parent.left
                anchors.leftMargin: vipBody.arrangement === 2 ? (vipBody.width - width) / 2 : vipBody.width - width
                anchors.top: parent.top
                anchors.topMargin: vipBody.arrangement === 0 ? (vipBody.headHeight - height) / 2
                                   : vipBody.arrangement === 1 ? vipBody.headHeight + vipBody.rowGap + (vipBody.tailHeight - height) / 2
                                   : countdown.y + countdown.height + vipBody.rowGap
                onClicked: Router.go("/subscription")
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        ProfileLabel { text: "در حال تماشا"; font.pixelSize: Theme.subtitleLarge; font.weight: Font.Bold; Layout.fillWidth: true }
        ViewAllButton { visible: page.shown && !page.shown.isPlayStatusLoading; onClicked: Router.push("/watch-status-posts") }
    }
    ProfileCard {
        visible: page.shown && !page.shown.isPlayStatusLoading && page.shown.playStatus.length === 0
        Layout.fillWidth: true
        implicitHeight: 120
        ProfileLabel {
            anchors.centerIn: parent
            text: "موردی در حال تماشا نیست"
            color: Theme.text60Color
        }
    }
    // A Flow, not a layout: fewer titles than columns keep their cells' size.
    Flow {
        id: watching
        objectName: "profileWatching"
        Layout.fillWidth: true
        spacing: 16
        readonly property int columns: width >= 900 ? 4 : (width >= 600 ? 2 : 1)
        readonly property real cellWidth: Math.floor((width - (columns - 1) * spacing) / columns)
        Repeater {
            model: page.shown && page.shown.isPlayStatusLoading ? 4 : 0
            WatchingCardShimmer {
                width: watching.cellWidth
                height: watching.cellWidth / 1.35
            }
        }
        Repeater {
            model: page.shown && !page.shown.isPlayStatusLoading ? page.shown.playStatus.slice(0, 4) : []
            WatchingCard {
                required property var modelData
                width: watching.cellWidth
                height: watching.cellWidth / 1.35
                playStatus: modelData
            }
        }
    }
}
