import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The support page: the two messenger cards, the new-ticket form and the user's tickets or
// reports by tab, each row opening its conversation.
Rectangle {
    id: page
    objectName: "ticketsScreen"
    property var routeEntry
    property TicketsBloc controller

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : TicketsKinds.Initial
    readonly property bool loaded: kind === TicketsKinds.Loaded
    readonly property bool reportTab: loaded && blocState.listType === TicketsListTypes.TicketsListType.report
    property real _lastNavigation: 0

    color: Theme.pageBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (page.controller)
            page.controller.load()
    }

    FeedbackRelay { id: feedback }

    Connections {
        target: page.controller
        function onStateChanged() {
            const s = page.blocState
            const isLoaded = s.kind === TicketsKinds.Loaded
            if (feedback.take(isLoaded, s.hasFeedback, s.feedbackMessage)) {
                Snackbar.showVelmoraSnackbar(page, s.feedbackMessage)
                if (!s.feedbackIsError) {
                    titleInput.text = ""
                    contentInput.text = ""
                }
                page.controller.clearFeedback()
            }
            const target = isLoaded ? s.navigateToTicketId : 0
            if (target !== 0 && target !== page._lastNavigation) {
                page.controller.clearNavigation()
                page._openTicket(target, "ticket")
            }
            page._lastNavigation = target
        }
    }

    function _openTicket(id, type) {
        Router.push("/ticket-details", { "id": id, "type": type })
    }

    function _submit() {
        page.forceActiveFocus()
        page.controller.create(titleInput.text, contentInput.text)
    }

    LoadingWidget {
        objectName: "ticketsLoading"
        anchors.centerIn: parent
        showText: true
        visible: page.kind === TicketsKinds.Initial || page.kind === TicketsKinds.Loading
    }

    ErrorRetry {
        objectName: "ticketsError"
        filled: true
        anchors.centerIn: parent
        width: Math.min(parent.width - 96, 520)
        visible: page.kind === TicketsKinds.Error
        message: visible ? page.blocState.message : ""
        onRetry: page.controller.load()
    }

    Flickable {
        id: scroller
        objectName: "ticketsContent"
        anchors.fill: parent
        visible: page.loaded
        // While a tab loads, the page keeps its height, so the list card does not pull the
        // page up under the pointer and the new list comes back where the old one stood.
        readonly property bool listLoading: page.loaded && page.blocState.isListLoading
        readonly property real naturalHeight: column.y + column.implicitHeight + 48
        property real loadedHeight: 0
        property real heldHeight: 0
        onNaturalHeightChanged: if (!listLoading) loadedHeight = naturalHeight
        onListLoadingChanged: {
            if (listLoading)
                heldHeight = loadedHeight
            else
                releaseHeight.restart()
        }
        contentHeight: Math.max(naturalHeight, heldHeight)
        // Held a moment past the answer, until the new rows are laid out.
        Timer {
            id: releaseHeight
            interval: 200
            onTriggered: scroller.heldHeight = 0
        }
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: (scroller.width - width) / 2
            y: 32
            width: Math.max(0, Math.min(937, scroller.width) - 96)
            spacing: 24

            Text {
                objectName: "ticketsHeading"
                text: "پشتیبانی ولمورا"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.headline
                font.weight: Font.Bold
            }

            // _SupportChannelsRow
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                ChannelCard {
                    objectName: "telegramCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    title: "ارتباط با پشتیبانی در تلگرام"
                    icon: "qrc:/qt/qml/Velmora/assets/img/ic_telegram_support.svg"
                    accent: "#0EA5E9"
                    link: page.controller ? page.controller.telegramUrl : ""
                }
                ChannelCard {
                    objectName: "baleCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    title: "ارتباط با پشتیبانی در بله"
                    icon: "qrc:/qt/qml/Velmora/assets/img/ic_bale_support.svg"
                    accent: "#10B981"
                    link: page.controller ? page.controller.baleUrl : ""
                }
            }

            // _NewTicketCard
            FormCard {
                objectName: "newTicketCard"
                Layout.fillWidth: true

                FormLabel { text: "موضوع تیکت" }
                // _DepartmentDropdown
                FormPicker {
                    id: departmentBox
                    objectName: "departmentPicker"
                    readonly property var departments: page.loaded ? page.blocState.departments : []
                    width: parent.width
                    model: departments
                    textRole: "name"
                    chosen: page.loaded ? indexOfEntry("id", page.blocState.selectedDepartmentId) : -1
                    hint: "انتخاب موضوع پشتیبانی (مالی، فنی، اکانت...)"
                    font.family: Theme.fontFamily
                    onActivated: index => page.controller.selectDepartment(departments[index].id)
                }

                FormLabel { text: "عنوان تیکت" }
                FormInput {
                    id: titleInput
                    objectName: "ticketTitleInput"
                    placeholderText: "مثال: عدم لود زیرنویس سریال"
                    onAccepted: contentInput.forceActiveFocus()
                }

                FormLabel { text: "توضیحات تیکت" }
                // Scrolls inside only once the text outgrows 8 lines; until then the wheel over
                // it scrolls the page.
                Flickable {
                    id: contentScroll
                    objectName: "ticketContentScroll"
                    width: parent.width
                    height: Math.min(Math.max(contentInput.implicitHeight, 5 * 22 + 24), 8 * 22 + 24)
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                    TextArea.flickable: VelmoraTextArea {
                        id: contentInput
                        objectName: "ticketContentInput"
                        placeholderText: "لطفاً جزییات مشکل خود را بنویسید..."
                        background: Rectangle {
                            radius: 12
                            color: Theme.fieldColor
                            border.width: 1
                            border.color: contentInput.activeFocus ? Theme.blueColor : Theme.line10Color
                        }
                    }
                }

                SubmitButton {
                    objectName: "ticketSubmit"
                    width: parent.width
                    text: "ارسال تیکت پشتیبانی"
                    busy: page.loaded && page.blocState.isSubmitting
                    onClicked: page._submit()
                }
            }

            // _TicketsListCard
            FormCard {
                id: listCard
                objectName: "ticketsListCard"
                Layout.fillWidth: true
                readonly property var tickets: page.loaded ? page.blocState.tickets : []
                readonly property bool listLoading: page.loaded && page.blocState.isListLoading

                // _TicketsListTabs, from the start of the card (mirrored: the right).
                Row {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        // The scoped form: QML reaches no lower-case enum key by the bare name.
                        model: [
                            { "label": "تیکت های من", "type": TicketsListTypes.TicketsListType.ticket, "name": "ticketsTabTicket" },
                            { "label": "گزارش های من", "type": TicketsListTypes.TicketsListType.report, "name": "ticketsTabReport" }
                        ]
                        AbstractButton {
                            id: tab
                            objectName: modelData.name
                            required property var modelData
                            readonly property bool selected: page.loaded && page.blocState.listType === modelData.type
                            focusPolicy: Qt.NoFocus
                            padding: 8
                            leftPadding: 16
                            rightPadding: 16
                            onClicked: page.controller.selectListType(modelData.type)
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            background: Rectangle {
                                radius: 10
                                color: tab.selected ? Theme.blueColor : Theme.fill06Color
                            }
                            contentItem: Text {
                                text: tab.modelData.label
                                color: tab.selected ? "white" : Theme.text55Color
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyMedium
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }

                LoadingWidget {
                    objectName: "ticketsListLoading"
                    anchors.horizontalCenter: parent.horizontalCenter
                    showText: true
                    visible: listCard.listLoading
                }

                Text {
                    objectName: "ticketsEmpty"
                    width: parent.width
                    visible: !listCard.listLoading && listCard.tickets.length === 0
                    horizontalAlignment: Text.AlignHCenter
                    topPadding: 24
                    bottomPadding: 24
                    text: page.reportTab ? "هنوز گزارشی ثبت نکرده\u200cاید." : "هنوز تیکتی ثبت نکرده\u200cاید."
                    color: Theme.text55Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                }

                StatusTableRow {
                    objectName: "ticketsListHeading"
                    visible: !listCard.listLoading && listCard.tickets.length > 0
                    width: parent.width
                    dim: true
                    dateText: "تاریخ ثبت"
                    titleText: page.reportTab ? "موضوع گزارش / شماره" : "موضوع تیکت / شماره"
                    statusItem: Text {
                        text: "وضعیت"
                        color: Theme.text45Color
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.label
                    }
                }

                Repeater {
                    model: listCard.listLoading ? [] : listCard.tickets
                    // _TicketRow
                    StatusTableRow {
                        id: row
                        objectName: "ticketRow"
                        required property var modelData
                        width: parent.width
                        dateText: modelData.createdAt
                        titleText: modelData.shownTitle
                        idText: "#" + modelData.id
                        statusItem: StatusPill { style: page.controller.statusStyle(row.modelData.statusName) }
                        TapHandler {
                            onTapped: page._openTicket(row.modelData.id, page.controller.listTypeName(page.blocState.listType))
                        }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                }
            }
        }
    }

    // _ChannelCard: a frosted panel tinted with its accent; a click opens its link.
    component ChannelCard: Rectangle {
        id: channel
        property string title
        property url icon
        property color accent
        property string link
        implicitHeight: 86
        radius: 18
        color: Qt.rgba(accent.r, accent.g, accent.b, hover.hovered ? 0.2 : 0.12)
        border.width: 1
        border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.35)

        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: page.controller.openUrl(channel.link) }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            layoutDirection: Qt.RightToLeft
            spacing: 14
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 38
                height: 38
                source: channel.icon
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    anchors.right: parent.right
                    text: channel.title
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLarge
                    font.weight: Font.Bold
                }
                Text {
                    anchors.right: parent.right
                    text: page.controller ? page.controller.supportHandle : ""
                    color: Theme.text60Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.label
                }
            }
        }
    }
}
