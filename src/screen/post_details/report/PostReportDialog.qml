import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The report form about one title: a topic from the report departments and a description.
// A new message from the controller shows once; a sent report closes the form.
Popup {
    id: dialog
    objectName: "postReportDialog"
    property ReportBloc cubit: null
    readonly property var view: cubit ? cubit.state : null
    readonly property bool submitting: view ? view.isSubmitting : false

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(624, parent ? parent.width - 48 : 624)
    padding: 24

    Overlay.modal: Rectangle { color: Theme.shade55Color }
    background: Rectangle { color: Theme.dialogColor; radius: 20 }

    Connections {
        target: dialog.cubit
        function onFeedback(message, submitted) {
            if (submitted) {
                dialog.close()
                Snackbar.showVelmoraSnackbarMessage(message)
                return
            }
            Snackbar.showVelmoraSnackbar(dialog.contentItem, message)
            dialog.cubit.clearFeedback()
        }
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "ثبت گزارش جدید"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subtitleLarge
                font.weight: Font.Bold
            }
            AbstractButton {
                id: closeButton
                objectName: "reportClose"
                implicitWidth: 36
                implicitHeight: 36
                onClicked: dialog.close()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle { radius: 18; color: Qt.rgba(1, 1, 1, closeButton.hovered ? 0.14 : 0.08) }
                contentItem: SvgIcon {
                    source: "qrc:/qt/qml/Velmora/assets/img/icon_close.svg"
                    color: "white"
                }
            }
        }

        LoadingWidget {
            Layout.alignment: Qt.AlignHCenter
            visible: dialog.view && dialog.view.isLoadingDepartments
        }

        ColumnLayout {
            Layout.fillWidth: true
            visible: dialog.view && !dialog.view.isLoadingDepartments && dialog.view.departmentsError !== ""
            Text {
                Layout.fillWidth: true
                text: dialog.view ? dialog.view.departmentsError : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
            }
            TextButton {
                objectName: "reportRetry"
                Layout.alignment: Qt.AlignHCenter
                text: "تلاش مجدد"
                onClicked: dialog.cubit.loadDepartments()
            }
        }

        ColumnLayout {
            id: form
            Layout.fillWidth: true
            visible: dialog.view && !dialog.view.isLoadingDepartments && dialog.view.departmentsError === ""
            spacing: 10

            Text { text: "عنوان گزارش"; color: Theme.text80Color; font.family: Theme.fontFamily; font.pixelSize: Theme.bodyMedium }
            FormPicker {
                id: topic
                objectName: "reportTopic"
                Layout.fillWidth: true
                model: dialog.view ? dialog.view.departments : []
                textRole: "name"
                hint: "مثال: عدم لود زیرنویس سریال"
                chosen: dialog.view && dialog.view.hasSelection ? indexOfEntry("id", dialog.view.selectedDepartmentId) : -1
                enabled: !dialog.submitting
                onActivated: function (index) { dialog.cubit.selectDepartment(dialog.view.departments[index].id) }
            }

            Text { text: "توضیحات گزارش"; color: Theme.text80Color; font.family: Theme.fontFamily; font.pixelSize: Theme.bodyMedium }
            ScrollView {
                Layout.fillWidth: true
                Layout.minimumHeight: 5 * 22 + 20
                Layout.maximumHeight: 8 * 22 + 20
                VelmoraTextArea {
                    id: description
                    objectName: "reportText"
                    placeholderText: "لطفاً جزییات مشکل خود را بنویسید..."
                    background: Rectangle { radius: 12; color: Theme.fill06Color }
                }
            }

            Button {
                objectName: "reportSend"
                Layout.fillWidth: true
                implicitHeight: 48
                onClicked: if (!dialog.submitting) dialog.cubit.submit(description.text)
                background: Rectangle { radius: 12; color: Theme.blueColor }
                contentItem: Item {
                    Text {
                        anchors.centerIn: parent
                        visible: !dialog.submitting
                        text: "ارسال گزارش پشتیبانی"
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelLarge
                        font.weight: Font.DemiBold
                    }
                    Spinner {
                        anchors.centerIn: parent
                        visible: dialog.submitting
                        running: dialog.submitting
                        size: 24
                        stroke: 2
                        color: "white"
                    }
                }
            }
        }
    }
}
