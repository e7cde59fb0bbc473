import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Velmora

// The list editor: name, description, a search for titles whose results float under the
// search field, the selection, and the save button. The fields follow the controller's
// state (_syncControllers); a save that succeeds shows its message and leaves with true, or
// goes to the lists page when there is nothing to go back to.
Rectangle {
    id: page
    objectName: "userListEditorScreen"
    property var routeEntry
    property UserListEditorBloc controller

    readonly property var blocState: controller ? controller.state : null
    readonly property bool isEdit: blocState ? blocState.isEdit : false
    property bool _left: false

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        page._syncControllers()
        if (page.controller)
            page.controller.start()
    }

    FeedbackRelay { id: feedback }

    Connections {
        target: page.controller
        function onStateChanged() {
            page._syncControllers()
            const s = page.blocState
            const fresh = feedback.take(true, s.hasFeedback, s.feedbackMessage)
            if (s.submittedSuccessfully) {
                if (page._left)
                    return
                page._left = true
                if (s.hasFeedback && s.feedbackMessage !== "")
                    Snackbar.showVelmoraSnackbar(page, s.feedbackMessage)
                if (Router.canPop)
                    Router.pop(true)
                else
                    Router.go("/user-lists")
                return
            }
            if (fresh) {
                Snackbar.showVelmoraSnackbar(page, s.feedbackMessage)
                page.controller.clearFeedback()
            }
        }
    }

    // The fields follow the state; adding a title empties the search field.
    function _syncControllers() {
        const s = page.blocState
        if (!s)
            return
        if (titleField.text !== s.title)
            titleField.text = s.title
        if (contentField.text !== s.content)
            contentField.text = s.content
        if (s.searchQuery === "" && searchField.text !== "")
            searchField.text = ""
    }

    function _onBack() {
        if (Router.canPop)
            Router.pop()
        else
            Router.go("/user-lists")
    }

    // What the form card blurs: the page's own ground under the scrolling column.
    Rectangle {
        id: backdrop
        anchors.fill: parent
        color: page.color
    }

    LoadingWidget {
        objectName: "userListEditorLoading"
        anchors.centerIn: parent
        visible: page.blocState !== null && page.blocState.isLoading
        showText: true
    }

    Flickable {
        id: scroller
        objectName: "userListEditorScroll"
        anchors.fill: parent
        visible: page.blocState !== null && !page.blocState.isLoading
        contentWidth: width
        contentHeight: column.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: (scroller.width - width) / 2
            y: 24
            width: Math.min(937, scroller.width - 48)
            spacing: 24

            // _EditorHeader: left to right whatever the direction.
            RowLayout {
                objectName: "userListEditorHeader"
                Layout.fillWidth: true
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                spacing: 12

                AbstractButton {
                    id: back
                    objectName: "userListEditorBack"
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    onClicked: page._onBack()
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    background: Item {}
                    contentItem: Row {
                        spacing: 6
                        SvgIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            source: "qrc:/qt/qml/Velmora/assets/img/arrow_left.svg"
                            color: back.hovered ? "white" : Theme.desktopMutedColor
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "بازگشت به لیست های من"
                            color: back.hovered ? "white" : Theme.desktopMutedColor
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodyMedium
                        }
                    }
                }

                Text {
                    objectName: "userListEditorTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                    text: page.isEdit ? "ویرایش لیست" : "ایجاد لیست جدید"
                    color: Theme.desktopInkColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.headline
                    font.weight: Font.Bold
                }
            }

            // _EditorFormCard
            Rectangle {
                id: formCard
                objectName: "userListEditorForm"
                Layout.fillWidth: true
                Layout.preferredHeight: form.implicitHeight + 48
                radius: 24
                color: "transparent"
                border.width: 1
                border.color: Theme.line06Color
                // The results panel floats over what follows the search field.
                z: 2
                // Where the card stands over the backdrop, following the scroll.
                readonly property rect backdropRect: Qt.rect(scroller.x + column.x + formCard.x - scroller.contentX,
                                                             scroller.y + column.y + formCard.y - scroller.contentY,
                                                             formCard.width, formCard.height)

                // Translucent glass: the ground blurred (sigma 15) under a dark tint, beneath the border.
                Loader {
                    objectName: "userListEditorFormBlur"
                    anchors.fill: parent
                    z: -1
                    active: GraphicsInfo.api !== GraphicsInfo.Software
                    sourceComponent: PosterBlur {
                        source: backdrop
                        sourceRect: formCard.backdropRect
                        amount: 1.5
                        radius: 24
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    z: -1
                    radius: 24
                    color: Qt.rgba(0.08, 0.09, 0.13, 0.72)
                }

                component FieldBlock: ColumnLayout {
                    property string label
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        text: parent.label
                        color: Theme.desktopMutedColor
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.label
                    }
                }

                component EditorField: Rectangle {
                    // _EditorTextField's frame around its input.
                    property bool focused: false
                    Layout.fillWidth: true
                    radius: 12
                    color: Theme.fill04Color
                    border.width: 1
                    border.color: focused ? Theme.blueColor : Theme.line10Color
                }

                ColumnLayout {
                    id: form
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 24
                    spacing: 20

                    FieldBlock {
                        label: "نام لیست"
                        EditorField {
                            Layout.preferredHeight: 48
                            focused: titleField.activeFocus
                            VelmoraTextField {
                                id: titleField
                                objectName: "userListEditorName"
                                anchors.fill: parent
                                leftPadding: 14
                                rightPadding: 14
                                placeholderText: "نام لیست را وارد کنید ..."
                                placeholderTextColor: Theme.text35Color
                                background: Item {}
                                onTextEdited: page.controller.changeTitle(text)
                            }
                        }
                    }

                    FieldBlock {
                        label: "توضیحات لیست"
                        EditorField {
                            // 4 to 6 lines.
                            Layout.preferredHeight: Math.max(4, Math.min(6, contentField.lineCount)) * 22 + 24
                            focused: contentField.activeFocus
                            VelmoraTextArea {
                                id: contentField
                                objectName: "userListEditorContent"
                                anchors.fill: parent
                                leftPadding: 14
                                rightPadding: 14
                                topPadding: 12
                                bottomPadding: 12
                                wrapMode: TextEdit.Wrap
                                placeholderText: "لطفاً جزییات لیست خود را وارد کنید ..."
                                placeholderTextColor: Theme.text35Color
                                background: Item {}
                                onTextChanged: {
                                    if (page.blocState && text !== page.blocState.content)
                                        page.controller.changeContent(text)
                                }
                            }
                        }
                    }

                    FieldBlock {
                        id: searchBlock
                        label: "انتخاب فیلم یا سریال"
                        EditorField {
                            id: searchFrame
                            Layout.preferredHeight: 48
                            focused: searchField.activeFocus
                            SvgIcon {
                                id: magnifier
                                // Mirrored: the physical right, the field's start.
                                anchors.left: parent.left
                                anchors.leftMargin: 14
                                anchors.verticalCenter: parent.verticalCenter
                                width: 20
                                height: 20
                                source: "qrc:/qt/qml/Velmora/assets/img/search_magnifer.svg"
                            }
                            VelmoraTextField {
                                id: searchField
                                objectName: "userListEditorSearch"
                                anchors.fill: parent
                                leftPadding: 14
                                rightPadding: 44
                                placeholderText: "جستجو فیلم، سریال و ..."
                                placeholderTextColor: Theme.text35Color
                                background: Item {}
                                onTextEdited: page.controller.changeSearchQuery(text)
                            }
                        }
                    }

                    // _SelectedPostsArea: a dashed outline around the selection.
                    Item {
                        id: selectedArea
                        objectName: "userListEditorSelection"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 250 + 48
                        readonly property var posts: page.blocState ? page.blocState.selectedPosts : []

                        Rectangle {
                            anchors.fill: parent
                            radius: 24
                            color: Qt.rgba(1, 1, 1, 0.02)
                        }
                        // _DashedBorderPainter: 8 px dashes, 6 px gaps, radius 24, stroke 2.
                        // The open results panel covers the outline's upper part; its rounded
                        // corners would leave bits of the dashes beside them, so the outline
                        // is drawn only below the panel.
                        Item {
                            id: outlineClip
                            readonly property real hidden: panel.visible
                                ? Math.max(0, Math.min(selectedArea.height, panel.y + panel.height - (form.y + selectedArea.y)))
                                : 0
                            y: hidden
                            width: parent.width
                            height: parent.height - hidden
                            clip: hidden > 0
                            Shape {
                                objectName: "userListEditorOutline"
                                y: -outlineClip.hidden
                                width: selectedArea.width
                                height: selectedArea.height
                                layer.enabled: true
                                layer.samples: 4
                                ShapePath {
                                    strokeColor: Theme.blue50Color
                                    strokeWidth: 2
                                    strokeStyle: ShapePath.DashLine
                                    dashPattern: [4, 3]
                                    fillColor: "transparent"
                                    startX: 24; startY: 1
                                    PathLine { x: selectedArea.width - 24; y: 1 }
                                    PathArc { x: selectedArea.width - 1; y: 24; radiusX: 23; radiusY: 23 }
                                    PathLine { x: selectedArea.width - 1; y: selectedArea.height - 24 }
                                    PathArc { x: selectedArea.width - 24; y: selectedArea.height - 1; radiusX: 23; radiusY: 23 }
                                    PathLine { x: 24; y: selectedArea.height - 1 }
                                    PathArc { x: 1; y: selectedArea.height - 24; radiusX: 23; radiusY: 23 }
                                    PathLine { x: 1; y: 24 }
                                    PathArc { x: 24; y: 1; radiusX: 23; radiusY: 23 }
                                }
                            }
                        }

                        // _EmptySelectionState
                        Column {
                            objectName: "userListEditorEmptySelection"
                            anchors.centerIn: parent
                            visible: selectedArea.posts.length === 0
                            spacing: 10
                            SvgIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 54
                                height: 54
                                color: Theme.blueColor
                                source: "qrc:/qt/qml/Velmora/assets/img/select_window.svg"
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "لیست شما خالی است"
                                color: Theme.desktopInkColor
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.titleSmall
                                font.weight: Font.DemiBold
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "برای اضافه کردن عنوان جست و جو کنید..."
                                color: Theme.desktopMutedColor
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.label
                            }
                        }

                        ListView {
                            objectName: "userListEditorSelectedRow"
                            anchors.fill: parent
                            anchors.margins: 24
                            visible: selectedArea.posts.length > 0
                            orientation: ListView.Horizontal
                            spacing: 16
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: selectedArea.posts
                            delegate: UserListEditorPostCard {
                                required property var modelData
                                post: modelData
                                showRemove: true
                                removeAction: function () { page.controller.removePost(modelData.id) }
                            }
                        }
                    }

                    SubmitButton {
                        objectName: "userListEditorSubmit"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        readonly property bool submitting: page.blocState ? page.blocState.isSubmitting : false
                        text: submitting ? "در حال ذخیره..." : (page.isEdit ? "ذخیره تغییرات" : "ایجاد لیست")
                        onClicked: {
                            if (!submitting)
                                page.controller.submit()
                        }
                    }
                }

                // _SearchResultsPanel: 8 px under the search field, as wide as the card's content.
                Rectangle {
                    id: panel
                    objectName: "userListEditorResults"
                    readonly property var results: page.blocState ? page.blocState.searchResults : []
                    readonly property bool searching: page.blocState ? page.blocState.isSearching : false
                    property real hoveredId: 0
                    visible: page.blocState !== null && page.blocState.showSearchPanel
                    // A few pixels past the content on each side: the selection's dashed outline
                    // runs along the same edges and would show through the antialiased rim.
                    x: form.x - 3
                    y: form.y + searchBlock.y + searchBlock.height + 8
                    width: form.width + 6
                    height: 298
                    radius: 20
                    color: Qt.rgba(0.06, 0.07, 0.1, 1)
                    border.width: 1
                    border.color: Theme.line08Color

                    LoadingWidget {
                        anchors.centerIn: parent
                        visible: panel.searching
                        showText: true
                    }
                    Text {
                        objectName: "userListEditorNoResults"
                        anchors.centerIn: parent
                        visible: !panel.searching && panel.results.length === 0
                        text: "نتیجه\u200cای یافت نشد"
                        color: Theme.desktopMutedColor
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMedium
                    }
                    ListView {
                        objectName: "userListEditorResultRow"
                        anchors.fill: parent
                        anchors.margins: 24
                        visible: !panel.searching && panel.results.length > 0
                        orientation: ListView.Horizontal
                        spacing: 16
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: panel.results
                        delegate: UserListEditorPostCard {
                            id: result
                            required property var modelData
                            readonly property bool chosen: page.blocState ? page.blocState.selected(modelData.id) : false
                            post: modelData
                            highlighted: chosen || panel.hoveredId === modelData.id
                            tapAction: function () {
                                if (!result.chosen)
                                    page.controller.addPost(result.modelData)
                            }
                            HoverHandler {
                                onHoveredChanged: panel.hoveredId = hovered ? result.modelData.id : (panel.hoveredId === result.modelData.id ? 0 : panel.hoveredId)
                            }
                        }
                    }
                }
            }
        }
    }
}
