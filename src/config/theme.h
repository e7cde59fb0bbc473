#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The one dark theme (themeData), read by QML as the singleton Theme.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

#define VELMORA_COLOR(name) Q_PROPERTY(QColor name READ name CONSTANT)
    VELMORA_COLOR(desktopBgColor)
    VELMORA_COLOR(desktopInkColor)
    VELMORA_COLOR(desktopMutedColor)
    VELMORA_COLOR(desktopSidebarBorderColor)
    VELMORA_COLOR(desktopHeaderBorderColor)
    VELMORA_COLOR(desktopAccentDarkColor)
    VELMORA_COLOR(blueColor)
    VELMORA_COLOR(yellowColor)
    VELMORA_COLOR(accentColor)
    VELMORA_COLOR(redColor)
    VELMORA_COLOR(failedColor)
    VELMORA_COLOR(secondaryColor)
    VELMORA_COLOR(appSurface3Color)
    VELMORA_COLOR(backgroundColor)
    VELMORA_COLOR(purpleGrey80)
    VELMORA_COLOR(bgDarkColor)
    VELMORA_COLOR(windowColor)
    VELMORA_COLOR(primaryColor)
    VELMORA_COLOR(errorColor)
    VELMORA_COLOR(tooltipColor)
    VELMORA_COLOR(sidebarBgColor)
    VELMORA_COLOR(panelColor)
    VELMORA_COLOR(dialogColor)
    VELMORA_COLOR(devicesDialogColor)
    VELMORA_COLOR(posterBaseColor)
    VELMORA_COLOR(posterShadeTopColor)
    VELMORA_COLOR(posterShadeMiddleColor)
    VELMORA_COLOR(posterShadeBottomColor)
    VELMORA_COLOR(posterScoreColor)
    VELMORA_COLOR(badgeColor)
    VELMORA_COLOR(removeButtonColor)
    VELMORA_COLOR(watchingCardColor)
    VELMORA_COLOR(watchingEmptyColor)
    VELMORA_COLOR(watchingTitleColor)
    VELMORA_COLOR(watchingMutedColor)
    VELMORA_COLOR(playCircleColor)
    VELMORA_COLOR(subscriptionCardColor)
    VELMORA_COLOR(activeGreenColor)
    VELMORA_COLOR(pillColor)
    VELMORA_COLOR(filterFieldColor)
    VELMORA_COLOR(filterMenuColor)
#undef VELMORA_COLOR
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(int titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(int titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(int titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(int bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(int bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(int bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(int tooltipDelay READ tooltipDelay CONSTANT)

public:
    static Theme *instance();
    static Theme *create(QQmlEngine *, QJSEngine *);

    QColor desktopBgColor() const;
    QColor desktopInkColor() const;
    QColor desktopMutedColor() const;
    QColor desktopSidebarBorderColor() const;
    QColor desktopHeaderBorderColor() const;
    QColor desktopAccentDarkColor() const;
    QColor blueColor() const;
    QColor yellowColor() const;
    QColor accentColor() const;
    QColor redColor() const;
    QColor failedColor() const;
    QColor secondaryColor() const;
    QColor appSurface3Color() const;
    QColor backgroundColor() const;
    QColor purpleGrey80() const;
    QColor bgDarkColor() const;
    QColor windowColor() const;
    QColor primaryColor() const;
    QColor errorColor() const;
    QColor tooltipColor() const;
    QColor sidebarBgColor() const;
    QColor panelColor() const;
    QColor dialogColor() const;
    QColor devicesDialogColor() const;
    QColor posterBaseColor() const;
    QColor posterShadeTopColor() const;
    QColor posterShadeMiddleColor() const;
    QColor posterShadeBottomColor() const;
    QColor posterScoreColor() const;
    QColor badgeColor() const;
    QColor removeButtonColor() const;
    QColor watchingCardColor() const;
    QColor watchingEmptyColor() const;
    QColor watchingTitleColor() const;
    QColor watchingMutedColor() const;
    QColor playCircleColor() const;
    QColor subscriptionCardColor() const;
    QColor activeGreenColor() const;
    QColor pillColor() const;
    QColor filterFieldColor() const;
    QColor filterMenuColor() const;

    QString fontFamily() const { return QStringLiteral("dana"); }
    int titleLarge() const { return 32; }
    int titleMedium() const { return 24; }
    int titleSmall() const { return 16; }
    int bodyLarge() const { return 14; }
    int bodyMedium() const { return 14; }
    int bodySmall() const { return 12; }
    int tooltipDelay() const { return 400; }

private:
    explicit Theme(QObject *parent = nullptr) : QObject(parent) {}
};
