import QtQuick
import QtQuick.Controls
import Velmora

// The dubbed and subtitle tags (each opens its search), the running time and the IMDb rate,
// separated by dots; placeholders stand in while the details load. The rate goes to a line of
// its own when the line is too narrow for all of it.
Item {
    id: meta
    objectName: "heroMetaRow"
    property var view: null

    readonly property bool loading: view ? view.isDetailsLoading : false
    readonly property bool dubbed: view ? view.hasDubbed : false
    readonly property bool subtitle: view ? view.hasSubtitle : false
    readonly property string time: view ? view.timeText : ""
    readonly property string rate: view ? view.imdbRate : ""
    readonly property bool timeShown: time !== "" || loading
    readonly property bool rateShown: rate !== ""

    readonly property real lineHeight: Math.max(tagsPart.implicitHeight, ratePart.implicitHeight)
    readonly property bool separated: rateShown && (dubbed || subtitle || timeShown)
    readonly property real rateWidth: (rateShown ? rateText.implicitWidth : 0) + (rateShimmer.visible ? rateShimmer.width : 0)
    // Everything on one line; the separator before the rate goes when the rate wraps.
    readonly property real oneLineWidth: tagsPart.implicitWidth + (separated ? rateSeparator.implicitWidth : 0) + rateWidth
    readonly property bool rateWrapped: tagsPart.implicitWidth > 0 && rateWidth > 0 && width < oneLineWidth

    implicitWidth: oneLineWidth
    implicitHeight: lines.implicitHeight
    visible: dubbed || subtitle || timeShown || rateShown || loading

    component Separator: Text {
        leftPadding: 8
        rightPadding: 8
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        text: "·"
        color: Theme.text48Color
        font.pixelSize: Theme.heading
    }

    component MetaTag: AbstractButton {
        FocusMark {}
        id: tag
        property string label
        property bool clickable: false
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        implicitHeight: 28
        implicitWidth: tagLabel.implicitWidth + 20
        enabled: clickable
        HoverHandler { cursorShape: tag.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor }
        background: Rectangle {
            radius: height / 2
            color: "transparent"
            border.color: Qt.rgba(1, 1, 1, tag.hovered && tag.clickable ? 0.5 : 0.24)
        }
        contentItem: Text {
            id: tagLabel
            text: tag.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.text86Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.label
        }
    }

    Flow {
    id: lines
    width: meta.width

    Row {
    id: tagsPart
    height: meta.lineHeight

    MetaTag {
        objectName: "dubbedTag"
        visible: meta.dubbed
        label: "دوبله فارسی"
        clickable: true
        onClicked: Router.push("/search", PostDetailsActions.searchArgs(true))
    }
    Separator { visible: meta.dubbed && meta.subtitle }
    MetaTag {
        objectName: "subtitleTag"
        visible: meta.subtitle
        label: "زیرنویس فارسی"
        clickable: true
        onClicked: Router.push("/search", PostDetailsActions.searchArgs(false))
    }
    Separator { visible: (meta.dubbed || meta.subtitle) && meta.timeShown }
    MetaTag {
        objectName: "timeTag"
        visible: meta.time !== ""
        label: meta.time
    }
    Shimmer {
        anchors.verticalCenter: parent.verticalCenter
        visible: meta.time === "" && meta.loading
        width: 72; height: 28; radius: 14
    }
    }

    Row {
    id: ratePart
    height: meta.lineHeight

    Separator {
        id: rateSeparator
        visible: meta.separated && !meta.rateWrapped
    }
    Row {
        id: rateText
        objectName: "rateText"
        anchors.verticalCenter: parent.verticalCenter
        visible: meta.rateShown
        // A score with its scale reads "7.8/10 (15k)" whatever the page's direction.
        LayoutMirroring.enabled: false
        spacing: 4
        Text {
            objectName: "rateValue"
            anchors.bottom: parent.bottom
            text: meta.rate
            textFormat: Text.PlainText
            color: Theme.yellowColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleMedium
            font.weight: Font.Bold
        }
        Text {
            objectName: "rateSuffix"
            anchors.bottom: parent.bottom
            bottomPadding: 3
            text: meta.view ? Bidi.ltr(meta.view.voteSuffix) : ""
            color: Theme.text48Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
        }
    }
    Shimmer {
        id: rateShimmer
        anchors.verticalCenter: parent.verticalCenter
        visible: !meta.rateShown && meta.loading
        width: 120; height: 24; radius: 12
    }
    }
    }
}
