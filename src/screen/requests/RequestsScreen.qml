import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The user's content requests: the form that sends a new one, then the list with each
// request's status. Rows read left to right whatever the page's direction.
Rectangle {
    id: page
    objectName: "requestsScreen"
    property var routeEntry
    property RequestsBloc controller

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : RequestsKinds.Initial
    readonly property bool loaded: kind === RequestsKinds.Loaded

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
            if (!feedback.take(s.kind === RequestsKinds.Loaded, s.hasFeedback, s.feedbackMessage))
                return
            Snackbar.showVelmoraSnackbar(page, s.feedbackMessage)
            if (!s.feedbackIsError) {
                titleInput.text = ""
                yearInput.text = ""
            }
            page.controller.clearFeedback()
        }
    }

    function _submit() {
        page.forceActiveFocus()
        page.controller.submit(titleInput.text, yearInput.text)
    }

    LoadingWidget {
        objectName: "requestsLoading"
        anchors.centerIn: parent
        showText: true
        visible: page.kind === RequestsKinds.Initial || page.kind === RequestsKinds.Loading
    }

    ErrorRetry {
        objectName: "requestsError"
        filled: true
        anchors.centerIn: parent
        width: Math.min(parent.width - 96, 520)
        visible: page.kind === RequestsKinds.Error
        message: visible ? page.blocState.message : ""
        onRetry: page.controller.load()
    }

    Flickable {
        id: scroller
        objectName: "requestsContent"
        anchors.fill: parent
        visible: page.loaded
        contentHeight: column.y + column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: (scroller.width - width) / 2
            y: 32
            width: Math.max(0, Math.min(937, scroller.width) - 96)
            spacing: 24

            Column {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "requestsHeading"
                    width: parent.width
                    text: "درخواست\u200cهای من"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.headline
                    font.weight: Font.Bold
                }
                Text {
                    width: parent.width
                    text: "فیلم یا سریالی که در ولمورا نیست را درخواست دهید"
                    color: Theme.text60Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                }
            }

            // _NewRequestCard
            FormCard {
                objectName: "newRequestCard"
                Layout.fillWidth: true

                FormLabel { text: "نوع درخواست" }
                // _TypeDropdown: rebuilt when the controller changes the choice, so a cleared
                // choice shows the hint again.
                FormPicker {
                    id: typeBox
                    objectName: "requestTypePicker"
                    width: parent.width
                    model: page.controller ? page.controller.typeLabels() : []
                    chosen: page.loaded ? page.blocState.selectedType : -1
                    hint: "انتخاب نوع (فیلم یا سریال)"
                    font.family: Theme.fontFamily
                    onActivated: index => page.controller.selectType(index)
                }

                FormLabel { text: "عنوان فیلم یا سریال" }
                FormInput {
                    id: titleInput
                    objectName: "requestTitleInput"
                    placeholderText: "مثال: Breaking Bad"
                    onAccepted: yearInput.forceActiveFocus()
                }

                FormLabel { text: "سال انتشار" }
                FormInput {
                    id: yearInput
                    objectName: "requestYearInput"
                    placeholderText: "مثال: 2008"
                    inputMethodHints: Qt.ImhDigitsOnly
                    onAccepted: page.forceActiveFocus()
                }

                // _SubmitButton
                SubmitButton {
                    objectName: "requestSubmit"
                    width: parent.width
                    text: "ارسال درخواست"
                    busy: page.loaded && page.blocState.isSubmitting
                    onClicked: page._submit()
                }
            }

            // _RequestsListCard
            FormCard {
                id: requestsList
                objectName: "requestsListCard"
                Layout.fillWidth: true
                readonly property var requests: page.loaded ? page.blocState.requests : []

                Text {
                    width: parent.width
                    text: "لیست درخواست\u200cها"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subtitleLarge
                    font.weight: Font.Bold
                }

                VelmoraEmptyState {
                    objectName: "requestsEmpty"
                    width: parent.width
                    height: implicitHeight
                    visible: requestsList.requests.length === 0
                    message: "هنوز درخواستی ثبت نشده است"
                }

                StatusTableRow {
                    objectName: "requestsListHeading"
                    visible: requestsList.requests.length > 0
                    width: parent.width
                    dim: true
                    dateText: "تاریخ"
                    titleText: "عنوان"
                    statusItem: Text {
                        text: "وضعیت"
                        color: Theme.text45Color
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.label
                    }
                }

                Repeater {
                    model: requestsList.requests
                    // _RequestRow
                    StatusTableRow {
                        id: row
                        objectName: "requestRow"
                        required property var modelData
                        width: parent.width
                        dateText: modelData.createdAt
                        titleText: modelData.title.trim() !== "" ? modelData.title.trim() : "بدون عنوان"
                        idText: "#" + modelData.id
                        note: modelData.message.trim()
                        statusItem: StatusPill { style: page.controller.statusStyle(row.modelData.status) }
                        watchShown: modelData.opensPost
                        onWatchClicked: Router.push("/post-details", page.controller.linkedPost(row.modelData))
                    }
                }
            }
        }
    }

}
