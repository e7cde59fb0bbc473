import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Velmora

// The floating panel of the profile button: the subscription card, the user row and the menu.
// Follows TempDb.vipInfo while open.
Popup {
    id: panel
    signal pointerEntered()
    signal pointerLeft()
    signal navigate(string route)
    signal signOut()

    readonly property var vipInfo: TempDb.vipInfo
    readonly property bool haveVip: vipInfo ? vipInfo.haveVip : false
    // Anywhere over the panel: its face or one of its controls, whose own hover takes the
    // pointer from the face beneath.
    readonly property bool pointerInside: faceHover.hovered || renew.hovered || renewHover.hovered
                                          || profileEntry.pointerOver || watchlistEntry.pointerOver
                                          || recentEntry.pointerOver || listsEntry.pointerOver
                                          || supportEntry.pointerOver || logoutEntry.pointerOver
    onPointerInsideChanged: pointerInside ? pointerEntered() : pointerLeft()

    width: 280
    modal: false
    dim: false
    focus: false
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    leftPadding: 12
    rightPadding: 12
    topPadding: 12
    bottomPadding: 8

    background: Rectangle {
        color: Theme.panelColor
        radius: 16
        border.width: 1
        border.color: Theme.line08Color
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: DropShadow {
            verticalOffset: 12
            radius: 28
            samples: 57
            color: Theme.shade45Color
            transparentBorder: true
        }

        HoverHandler { id: faceHover }
    }

    // Popups live in the window's overlay, outside the application view's mirroring.
    contentItem: ColumnLayout {
        spacing: 0
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        // _SubscriptionCard
        Rectangle {
            objectName: "subscriptionCard"
            Layout.fillWidth: true
            implicitHeight: card.implicitHeight + 12 + 12
            radius: 12
            color: Theme.subscriptionCardColor

            ColumnLayout {
                id: card
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 14
                spacing: 10

                Text {
                    objectName: "subscriptionDays"
                    Layout.fillWidth: true
                    text: panel.haveVip ? Widgets.toPersianDigits(panel.vipInfo.days) + " روز از اشتراک شما باقی\u200cمانده است"
                                        : "اشتراک فعالی ندارید"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    color: panel.haveVip ? Theme.activeGreenColor : Theme.desktopMutedColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.label
                    font.weight: Font.Bold
                    lineHeightMode: Text.FixedHeight
                    lineHeight: Math.round(13 * 1.6)
                }

                AbstractButton {
                    id: renew
                    objectName: "subscriptionButton"
                    Layout.fillWidth: true
                    implicitHeight: 36
                    focusPolicy: Qt.NoFocus
                    text: panel.haveVip ? "تمدید اشتراک" : "خرید اشتراک"
                    onClicked: panel.navigate("/subscription")

                    HoverHandler { id: renewHover; cursorShape: Qt.PointingHandCursor }

                    background: Rectangle {
                        radius: 10
                        color: renew.hovered ? Theme.fill06Color : "transparent"
                        border.width: 1
                        border.color: Qt.rgba(1, 1, 1, 0.55)
                    }

                    contentItem: Text {
                        text: renew.text
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.label
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        // _UserRow
        Item {
            objectName: "userRow"
            Layout.fillWidth: true
            Layout.topMargin: 12
            implicitHeight: 36 + 8

            HeaderAvatar {
                id: rowAvatar
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                d: 36
            }

            Text {
                id: userName
                objectName: "userName"
                anchors.left: rowAvatar.right
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 4 - 36 - 10 - 8 - pill.width - 4)
                text: TempDb.username !== "" ? TempDb.username : "کاربر"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
                font.weight: Font.Bold
            }

            Rectangle {
                id: pill
                objectName: "statePill"
                anchors.left: userName.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 16
                height: pillText.implicitHeight + 6
                radius: 20
                color: Theme.pillColor

                Text {
                    id: pillText
                    anchors.centerIn: parent
                    text: panel.haveVip ? "فعال" : "غیرفعال"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.caption
                    font.weight: Font.DemiBold
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 4
            implicitHeight: 1
            color: Theme.fill08Color
        }

        ProfileMenuItem {
            id: profileEntry
            Layout.fillWidth: true
            label: "حساب کاربری"
            iconSource: "qrc:/qt/qml/Velmora/assets/img/player/player_settings_outline.svg"
            onClicked: panel.navigate("/profile")
        }
        ProfileMenuItem {
            id: watchlistEntry
            Layout.fillWidth: true
            label: "علاقه مندی ها"
            iconSource: "qrc:/qt/qml/Velmora/assets/img/sidebar/ic_heart.svg"
            onClicked: panel.navigate("/watchlist")
        }
        ProfileMenuItem {
            id: recentEntry
            Layout.fillWidth: true
            label: "مشاهده های اخیر"
            iconSource: "qrc:/qt/qml/Velmora/assets/img/sidebar/ic_eye.svg"
            onClicked: panel.navigate("/recently-viewed")
        }
        ProfileMenuItem {
            id: listsEntry
            Layout.fillWidth: true
            label: "لیست های من"
            iconSource: "qrc:/qt/qml/Velmora/assets/img/sidebar/ic_bookmark.svg"
            onClicked: panel.navigate("/user-lists")
        }
        ProfileMenuItem {
            id: supportEntry
            Layout.fillWidth: true
            label: "پشتیبانی"
            iconSource: "qrc:/qt/qml/Velmora/assets/img/sidebar/ic_support.svg"
            onClicked: panel.navigate("/tickets")
        }
        ProfileMenuItem {
            id: logoutEntry
            objectName: "logoutItem"
            Layout.fillWidth: true
            label: "خروج"
            iconSource: "qrc:/qt/qml/Velmora/assets/img/menu_logout.svg"
            onClicked: panel.signOut()
        }
    }
}
