import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The search page: the query field with its debounce, the sort menu, the advanced panel,
// the filter chips and the results drawn from the controller's state. The controller's
// filters always equal the page filters: every change of one goes to the other at once.
Rectangle {
    id: page
    objectName: "searchScreen"
    property var routeEntry
    property SearchBloc controller

    // A SearchLaunchArgs, or nothing.
    readonly property var launchArgs: routeEntry && routeEntry.args !== undefined ? routeEntry.args : null
    readonly property string heading: launchArgs ? launchArgs.title : ""

    // _SearchScreenState
    property var pageFilters: SearchRules.defaultFilters()
    property bool filterSearch: false
    property string lastText: ""
    property bool panelOpen: false

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : SearchKinds.Initial
    readonly property bool showEmptyHint: !filterSearch && !(controller && controller.isQuery(lastText))
    readonly property bool hintShown: showEmptyHint || kind === SearchKinds.Initial
    readonly property int postCount: controller ? controller.posts.count : 0

    readonly property int _margin: 24
    readonly property int _gapX: 16
    readonly property int _gapY: 32

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (!page.controller)
            return
        if (page.launchArgs) {
            page.pageFilters = page.launchArgs.filters
            page.filterSearch = true
            page.controller.submitFilters("", page.pageFilters)
        } else {
            page.controller.reset()
        }
    }

    function _onQueryChanged(text) {
        page.lastText = text
        if (page.controller && page.controller.isQuery(text))
            page.filterSearch = false
        debounce.pendingText = text
        debounce.restart()
    }

    function _onOrderChosen(key) {
        page.pageFilters = SearchRules.withOrder(page.pageFilters, key)
        page.controller.changeOrder(key)
    }

    function _onAdvancedSubmit(filters) {
        page.pageFilters = filters
        page.panelOpen = false
        page.filterSearch = true
        page.controller.submitFilters(field.text, filters)
    }

    function _onRemoveFilterChip(key) {
        const removal = SearchRules.removeChip(page.pageFilters, key, field.text)
        page.pageFilters = removal.filters
        if (removal.reset) {
            page.filterSearch = false
            page.controller.resetWithFilters(page.pageFilters)
        } else {
            page.filterSearch = true
            page.controller.submitFilters(field.text, page.pageFilters)
        }
    }

    // Asks for the next page when the state allows it and the grid is near its end, cannot
    // scroll yet, or is not laid out; never while another page covers this one.
    function _maybeLoadMore() {
        if (!page.controller || !page.blocState)
            return
        const s = page.blocState
        if (more.wanted(page.kind === SearchKinds.Success && s.hasMore && !s.isLoadingMore, s.laterPageFailed))
            page.controller.loadMore()
    }

    LoadMoreGate {
        id: more
        pageItem: page
        flickable: grid
        distance: 400
        onGesture: Qt.callLater(page._maybeLoadMore)
    }

    // Back on top: a first page that does not fill the grid may ask for the next one now.
    onVisibleChanged: Qt.callLater(page._maybeLoadMore)

    // After the frame that follows a result with more to come, so a first page that does
    // not fill the grid asks for the next one (the grid is laid out by then). Not after a
    // failed later page: that one is asked again by the user's next scroll, never by itself.
    property bool _checkAfterFrame: false

    Connections {
        target: page.controller
        function onStateChanged() {
            const s = page.controller.state
            page._checkAfterFrame = s.kind === SearchKinds.Success && s.hasMore && !s.isLoadingMore
                                    && !s.laterPageFailed
        }
    }

    Connections {
        target: page.Window.window
        enabled: page._checkAfterFrame
        function onFrameSwapped() {
            page._checkAfterFrame = false
            page._maybeLoadMore()
        }
    }

    Timer {
        id: debounce
        objectName: "searchDebounce"
        property string pendingText
        interval: 350
        onTriggered: {
            if (page.controller)
                page.controller.search(pendingText)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: page._margin
        spacing: 16

        Text {
            objectName: "searchHeading"
            Layout.fillWidth: true
            Layout.leftMargin: page._margin
            Layout.rightMargin: page._margin
            visible: page.heading !== ""
            text: page.heading
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.desktopInkColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.headingLarge
            font.weight: Font.Bold
        }

        // _SearchBarRow
        RowLayout {
            id: searchBar
            objectName: "searchBar"
            Layout.fillWidth: true
            Layout.leftMargin: page._margin
            Layout.rightMargin: page._margin
            Layout.preferredHeight: 48
            // A layout would fill the column's height by default.
            Layout.fillHeight: false
            spacing: 12

            // _SearchField
            VelmoraTextField {
                id: field
                objectName: "searchField"
                Layout.fillWidth: true
                Layout.fillHeight: true
                placeholderText: "جستجو فیلم، سریال و ..."
                LayoutMirroring.enabled: false
                leftPadding: 16
                rightPadding: 16
                placeholderTextColor: Theme.text45Color
                font.pixelSize: Theme.labelLarge
                selectByMouse: true
                onTextChanged: page._onQueryChanged(text)

                background: Rectangle {
                    radius: 14
                    color: Theme.filterFieldColor
                    border.width: 1
                    border.color: field.activeFocus ? Theme.line18Color : Theme.line08Color
                }
            }

            // _SearchSortDropdown
            AbstractButton {
                id: sortButton
                objectName: "searchSort"
                readonly property string valueLabel: SearchRules.sortLabel(page.pageFilters.orderBy)
                Layout.preferredWidth: 250
                Layout.fillHeight: true
                focusPolicy: Qt.NoFocus
                leftPadding: 14
                rightPadding: 14
                onClicked: sortMenu.opened ? sortMenu.close() : sortMenu.open()

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 14
                    color: Theme.filterFieldColor
                    border.width: 1
                    border.color: sortMenu.opened ? Theme.blueColor : Theme.line08Color
                }

                contentItem: RowLayout {
                    spacing: 8

                    Text {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: "مرتب سازی نتایج"
                        elide: Text.ElideRight
                        color: Theme.text60Color
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.label
                    }

                    Text {
                        objectName: "sortValue"
                        text: sortButton.valueLabel
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMedium
                        font.weight: Font.DemiBold
                    }

                    SvgIcon {
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
                        color: Theme.text60Color
                        rotation: sortMenu.opened ? 180 : 0
                    }
                }

                // _SearchSortMenu
                Popup {
                    id: sortMenu
                    objectName: "searchSortMenu"
                    parent: sortButton
                    y: sortButton.height + 4
                    width: sortButton.width
                    padding: 0
                    topPadding: 8
                    bottomPadding: 8
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

                    background: Rectangle {
                        radius: 12
                        color: Theme.filterMenuColor
                        border.width: 1
                        border.color: Theme.line08Color
                    }

                    contentItem: Column {
                        Repeater {
                            model: SearchRules.sortEntries()

                            AbstractButton {
                                id: sortEntry
                                objectName: "searchSortEntry"
                                required property var modelData
                                readonly property bool current: modelData.value === page.pageFilters.orderBy
                                width: sortMenu.availableWidth
                                height: 40
                                focusPolicy: Qt.NoFocus
                                leftPadding: 14
                                rightPadding: 14
                                onClicked: {
                                    sortMenu.close()
                                    page._onOrderChosen(sortEntry.modelData.value)
                                }

                                HoverHandler { cursorShape: Qt.PointingHandCursor }

                                background: Rectangle {
                                    color: sortEntry.current ? Theme.blue12Color
                                                             : Qt.rgba(1, 1, 1, sortEntry.hovered ? 0.05 : 0)
                                }

                                contentItem: Text {
                                    text: sortEntry.modelData.label
                                    verticalAlignment: Text.AlignVCenter
                                    color: sortEntry.current ? Theme.blueColor : "white"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.bodyMedium
                                    font.weight: sortEntry.current ? Font.Bold : Font.Normal
                                }
                            }
                        }
                    }
                }
            }

            // The advanced panel's toggle, last in the bar (on the left).
            AbstractButton {
                id: panelToggle
                objectName: "searchPanelToggle"
                Layout.preferredWidth: 48
                Layout.fillHeight: true
                focusPolicy: Qt.NoFocus
                onClicked: page.panelOpen = !page.panelOpen

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 14
                    color: Theme.filterFieldColor
                    border.width: 1
                    border.color: page.panelOpen ? Theme.blueColor : Theme.line08Color
                }

                contentItem: Item {
                    SvgIcon {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        source: "qrc:/qt/qml/Velmora/assets/img/search_settings.svg"
                        color: page.panelOpen ? Theme.blueColor : "white"
                    }
                }
            }
        }

        SearchFilterChips {
            objectName: "searchFilterChips"
            Layout.fillWidth: true
            Layout.leftMargin: page._margin
            Layout.rightMargin: page._margin
            visible: page.pageFilters.hasChipFilters && entries.length > 0
            filters: page.pageFilters
            onRemoved: key => page._onRemoveFilterChip(key)
        }

        // The results area.
        Item {
            id: content
            objectName: "searchResults"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property real innerWidth: Math.max(0, width - 2 * page._margin)
            readonly property real cellWidth: GridColumns.cellWidth(innerWidth, 170, page._gapX) + page._gapX

            // _EmptySearchHint
            Column {
                objectName: "searchHint"
                anchors.centerIn: parent
                visible: page.hintShown
                spacing: 20

                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 140
                    height: 140
                    sourceSize: Qt.size(280, 280)
                    source: "qrc:/qt/qml/Velmora/assets/img/search_empty.svg"
                }

                Text {
                    objectName: "searchHintText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "برای جست و جو حداقل 2 کاراکتر وارد نمایید."
                    color: Theme.text60Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleSmall
                }
            }

            // Never shown: the cells take their height from the card with its genres line.
            PostWidget {
                id: cardSlot
                objectName: "searchCardSlot"
                visible: false
                showGenres: true
            }

            // _PostsShimmerGrid
            GridView {
                id: shimmer
                objectName: "searchShimmer"
                visible: !page.hintShown && page.kind === SearchKinds.Loading
                x: page._margin - page._gapX
                width: content.innerWidth + page._gapX
                height: content.height
                clip: true
                interactive: false
                cellWidth: content.cellWidth
                cellHeight: cardSlot.slotHeight + page._gapY
                model: visible ? 20 : 0

                delegate: Item {
                    width: shimmer.cellWidth
                    height: shimmer.cellHeight

                    PostShimmerCard {
                        x: page._gapX + (shimmer.cellWidth - page._gapX - width) / 2
                    }
                }
            }

            // _ResultsGrid
            PosterGrid {
                id: grid
                objectName: "searchGrid"
                visible: !page.hintShown && page.kind === SearchKinds.Success && page.postCount > 0
                x: page._margin - page._gapX
                width: content.innerWidth + page._gapX
                height: content.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                cellWidth: content.cellWidth
                cellHeight: cardSlot.slotHeight + page._gapY
                cacheBuffer: 600
                posts: page.controller ? page.controller.posts : null
                gapX: page._gapX
                hoverOverlay: true

                // Five placeholders follow the last row while the next page loads.
                footer: Flow {
                    objectName: "searchLoadingMore"
                    width: grid.width
                    visible: page.blocState !== null && page.blocState.isLoadingMore === true
                    height: visible ? implicitHeight : 0

                    Repeater {
                        model: 5

                        Item {
                            width: grid.cellWidth
                            height: grid.cellHeight

                            PostShimmerCard {
                                x: page._gapX + (grid.cellWidth - page._gapX - width) / 2
                            }
                        }
                    }
                }

                onContentYChanged: page._maybeLoadMore()
                onHeightChanged: Qt.callLater(page._maybeLoadMore)
                onWidthChanged: Qt.callLater(page._maybeLoadMore)
            }

            Text {
                objectName: "searchNoResults"
                anchors.centerIn: parent
                visible: !page.hintShown && page.kind === SearchKinds.Success && page.postCount === 0
                text: "نتیجه\u200cای یافت نشد"
                color: Theme.text60Color
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleSmall
            }

            Text {
                objectName: "searchError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * page._margin, 520)
                visible: !page.hintShown && page.kind === SearchKinds.Error
                text: page.blocState && page.kind === SearchKinds.Error ? page.blocState.message : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.text60Color
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelLarge
            }
        }
    }

    // The open panel over a transparent layer: a click beside the panel closes it and
    // applies nothing. The panel is made anew at every opening, from the page filters.
    Item {
        objectName: "searchPanelLayer"
        anchors.fill: parent
        visible: page.panelOpen
        z: 10

        MouseArea {
            objectName: "searchPanelOutside"
            anchors.fill: parent
            onClicked: page.panelOpen = false
        }

        Loader {
            id: panelLoader
            objectName: "searchPanelLoader"
            active: page.panelOpen
            // Physical left (x is never mirrored), just below the bar.
            x: 32
            y: searchBar.y + searchBar.height + 6 + page._margin
            sourceComponent: SearchAdvancedPanel {
                width: Math.min(720, page.width - 64)
                filters: page.pageFilters
                onSubmitted: filters => page._onAdvancedSubmit(filters)
            }
        }
    }
}
