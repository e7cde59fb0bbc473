import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Velmora

// The top of the title page: the wide background, the poster with the report pill and the
// save menu, and beside it the genres, the titles, the meta row, the summary, the votes and
// the actions. Everything is drawn from the page controller's view.
Item {
    id: hero
    objectName: "postDetailsHero"
    property var view: null
    property PostDetailsBloc controller: null

    readonly property bool loading: view ? view.isDetailsLoading : false
    readonly property bool hasDetails: view ? view.hasDetails : false
    readonly property int postId: view ? view.postId : 0
    readonly property string mainTitle: view ? view.mainTitle : ""
    readonly property string posterUrl: view ? view.posterUrl : ""

    // Opened by the play, download and report actions; the flows attach here.
    signal playRequested(bool continueWatch)
    signal episodesRequested()
    signal downloadRequested()
    signal reportRequested()
    signal watchStatusRequested()

    implicitHeight: Math.max(589, row.implicitHeight + 88 + 60)
    // A narrow window: smaller side margins and a smaller poster, so the content column keeps
    // room for its lines.
    readonly property bool compact: width < 1100
    readonly property real posterWidth: compact ? Math.round(Math.max(160, Math.min(308, (width - 48) * 0.36))) : 308

    function _snackbar(message) {
        Snackbar.showVelmoraSnackbar(hero, message)
    }

    function _onVote(action) {
        if (!hero.controller || hero.view.likeActionLoading !== "")
            return
        hero.controller.likePost(hero.postId, action)
    }

    function _toggleWatchlist() {
        if (!hero.controller || hero.view.isWatchlistLoading)
            return
        if (!TempDb.isLoggedIn) {
            hero._snackbar("برای افزودن به علاقه‌مندی‌ها ابتدا وارد حساب کاربری شوید")
            return
        }
        hero.controller.toggleWatchlist(hero.postId)
    }

    function _openWatchStatus() {
        if (!TempDb.isLoggedIn) {
            hero._snackbar("برای ثبت وضعیت تماشا ابتدا وارد حساب کاربری شوید")
            return
        }
        if (hero.hasDetails)
            hero.watchStatusRequested()
    }

    function _share() {
        if (PostDetailsActions.copyText(hero.view ? hero.view.link : ""))
            hero._snackbar("لینک کپی شد")
        else
            hero._snackbar("لینک اشتراک‌گذاری موجود نیست")
    }

    function _onSecondaryTap(point) {
        if (hero.posterUrl === "")
            return
        posterMenu.popupAt(posterFrame, point.x, point.y, 0)
    }

    function _savePosterImage() {
        const ext = PosterSaver.extension(hero.posterUrl)
        saveDialog.nameFilters = [ext.toUpperCase() + " (*." + ext + ")"]
        saveDialog.selectedFile = PosterSaver.suggestedFile(hero.mainTitle, hero.posterUrl)
        Widgets.openFileDialog(saveDialog)
    }

    // Background: the picture covers the block, darkened from the bottom and from the right.
    Rectangle {
        anchors.fill: parent
        color: "#07080b"
    }
    Image {
        id: background
        objectName: "heroBackground"
        anchors.fill: parent
        source: hero.view ? hero.view.heroUrl : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
        sourceSize.width: width
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.55; color: Qt.rgba(0.04, 0.04, 0.06, 0.55) }
            GradientStop { position: 1.0; color: Theme.desktopBgColor }
        }
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.6; color: Qt.rgba(0.04, 0.04, 0.06, 0.6) }
            GradientStop { position: 1.0; color: Qt.rgba(0.04, 0.04, 0.06, 0.92) }
        }
    }

    VelmoraBackButton {
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.leftMargin: 24
        z: 2
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: hero.compact ? 24 : 72
        anchors.rightMargin: hero.compact ? 24 : 72
        anchors.bottomMargin: 60
        spacing: 32

        // Poster, with the report pill at its top right.
        Rectangle {
            id: posterFrame
            objectName: "heroPoster"
            Layout.alignment: Qt.AlignBottom
            Layout.preferredWidth: hero.posterWidth
            Layout.preferredHeight: Math.round(hero.posterWidth * 469 / 308)
            radius: 32
            color: "#15161b"
            border.width: 1
            border.color: Theme.line09Color
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            RoundedImage {
                anchors.fill: parent
                anchors.margins: 1
                radius: 31
                source: hero.posterUrl
                sourceSize: Qt.size(308, 469)
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: function (eventPoint) { hero._onSecondaryTap(eventPoint.position) }
            }

            AbstractButton {
                FocusMark {}
                id: reportButton
                objectName: "posterReportButton"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10
                implicitHeight: 32
                implicitWidth: reportRow.implicitWidth + 24
                onClicked: hero.reportRequested()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle { radius: height / 2; color: Theme.redColor }
                contentItem: Item {
                    Row {
                        id: reportRow
                        anchors.centerIn: parent
                        spacing: 6
                        layoutDirection: Qt.RightToLeft
                        SvgIcon {
                            width: 16; height: 16
                            anchors.verticalCenter: parent.verticalCenter
                            source: "qrc:/qt/qml/Velmora/assets/img/flag.svg"
                            color: "white"
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "گزارش"
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.label
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }

            DarkMenu {
                id: posterMenu
                objectName: "posterMenu"
                labels: ["ذخیره تصویر"]
                onChosen: hero._savePosterImage()
            }
        }

        // The content column, aligned at the start side.
        ColumnLayout {
            id: content
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            spacing: 0

            Flow {
                objectName: "heroGenres"
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                visible: genreRepeater.count > 0
                spacing: 6
                Repeater {
                    id: genreRepeater
                    model: hero.view ? hero.view.genres : []
                    delegate: AbstractButton {
                        FocusMark {}
                        id: tag
                        required property var modelData
                        objectName: "heroGenreTag"
                        implicitHeight: 30
                        implicitWidth: tagText.implicitWidth + 24
                        onClicked: Router.push("/taxonomy-posts",
                                               PostDetailsActions.taxonomyArgs("genres", tag.modelData.id, tag.modelData.name))
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        background: Rectangle {
                            radius: height / 2
                            color: Theme.blue14Color
                            border.color: Theme.blue50Color
                        }
                        contentItem: Text {
                            id: tagText
                            text: tag.modelData.name
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: Theme.blueColor
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.label
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }

            Text {
                objectName: "heroTitle"
                Layout.fillWidth: true
                visible: text !== ""
                text: hero.mainTitle
                textFormat: Text.PlainText
                // Mirrored: the start (right) edge, whatever the title's script.
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.WordWrap
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.display
                font.weight: Font.Bold
            }
            Text {
                objectName: "heroSubTitle"
                Layout.fillWidth: true
                Layout.topMargin: 12
                visible: text !== ""
                text: hero.view ? hero.view.subTitle : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.text48Color
                font.family: Theme.fontFamily
                font.pixelSize: Theme.heading
            }

            HeroMetaRow {
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.topMargin: 16
                Layout.bottomMargin: 12
                view: hero.view
            }

            // Summary: a placeholder while it loads, the text, or the fixed empty line.
            Column {
                id: summaryShimmer
                objectName: "summaryShimmer"
                Layout.fillWidth: true
                Layout.maximumWidth: 500
                visible: hero.loading && hero.view.summary === ""
                spacing: 10
                Repeater {
                    model: [500, 420, 280]
                    Shimmer {
                        required property int modelData
                        width: Math.min(modelData, summaryShimmer.width)
                        height: 14
                        radius: 7
                    }
                }
            }
            ExpandableSummary {
                Layout.fillWidth: true
                Layout.maximumWidth: 500
                visible: !hero.loading || text !== ""
                summary: hero.view ? hero.view.summary : ""
            }

            HeroLikeRow {
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                hero: hero
            }

            HeroActionRow {
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                hero: hero
            }
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "posterSaveDialog"
        fileMode: FileDialog.SaveFile
        title: "ذخیره تصویر"
        onAccepted: {
            const page = hero
            PosterSaver.save(hero.posterUrl, selectedFile).then(function (saved) {
                const message = saved ? "تصویر ذخیره شد" : "ذخیره تصویر ناموفق بود"
                if (page)
                    Snackbar.showVelmoraSnackbar(page, message)
                else
                    Snackbar.showVelmoraSnackbarMessage(message)
            })
        }
    }
}
