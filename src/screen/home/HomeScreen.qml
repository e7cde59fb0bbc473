import QtQuick
import Velmora

// The page of "/main": the home sections of the start-up, in their order, one under the
// other. Sections without anything to draw are already left out of HomeRules.sections.
Rectangle {
    id: page
    objectName: "homeScreen"
    property var routeEntry

    color: Theme.desktopBgColor
    // The first view is made and drawn first; the rows and cards beyond it are made ahead of
    // scrolling only once it has had time to show.
    property bool settled: false
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    ListView {
        id: list
        objectName: "homeList"
        anchors.fill: parent
        clip: true
        cacheBuffer: page.settled ? 1200 : 0
        boundsBehavior: Flickable.StopAtBounds
        model: HomeRules.sections

        delegate: Loader {
            id: entry
            required property var modelData
            width: ListView.view.width
            sourceComponent: modelData.kind === "slider" ? sliderComponent
                           : modelData.kind === "single" ? singleComponent
                           : listComponent

            Component {
                id: sliderComponent
                HomeSlider { slides: entry.modelData.slides }
            }
            Component {
                id: singleComponent
                HomeSingleSection { section: entry.modelData }
            }
            Component {
                id: listComponent
                HomeListSection { section: entry.modelData; buildAhead: page.settled }
            }
        }

        footer: Item {
            objectName: "homeListEnd"
            width: ListView.view ? ListView.view.width : 0
            height: 24
        }
    }

    // Long enough for the first view's frame and pictures, short against a first scroll.
    Timer {
        interval: 500
        running: true
        onTriggered: page.settled = true
    }
}
