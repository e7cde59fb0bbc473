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
        width: 62
        height: 66
        radius: 12
        color: Theme.fill06Color
        Column {
            anchors.centerIn: parent
            spacing: 2
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: box.value; color: "white"; font.family: Theme.fontFamily; font.pixelSize: Theme.headingLarge; font.weight: Font.Bold }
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
        implicitHeight: 198
        readonly property real ring: ProfileRules.ringValue(page.dash.vipTimePercentage || 0)
        readonly property var parts: ProfileRules.countdown(page.dash.vipTime || 0)
        RowLayout {
            anchors.fill: parent
            anchors.margins: 24
            spacing: 28
            Item {
                objectName: "profileVipRing"
                readonly property real value: vip.ring
                Layout.preferredWidth: 150
                Layout.preferredHeight: 150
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
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                ProfileLabel { text: "اشتراک حرفه\u200cای ماهانه"; font.pixelSize: Theme.subtitleLarge; font.weight: Font.Bold }
                ProfileLabel { objectName: "profileVipEnd"; text: "تاریخ انقضا: " + (page.dash.vipEndDate ? page.dash.vipEndDate : "—"); color: Theme.text70Color }
                ProfileLabel { objectName: "profileVipDevices"; text: String(page.dash.devicesCount || 0) + " از " + "4" + " دستگاه فعال"; color: Theme.text70Color }
            }
            // Minutes, hours and days from the right: read from the left, D : H : M.
            Row {
                objectName: "profileCountdown"
                spacing: 8
                CountdownBox { value: vip.parts[0]; label: "دقیقه" }
                CountdownColon {}
                CountdownBox { value: vip.parts[1]; label: "ساعت" }
                CountdownColon {}
                CountdownBox { value: vip.parts[2]; label: "روز" }
            }
            PillButton {
                objectName: "profileRenew"
                selected: true
                text: "تمدید اشتراک"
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
