#include "config/theme.h"

#include "config/color.h"

#include <QJSEngine>

Theme *Theme::instance()
{
    static Theme *theme = new Theme();
    return theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    Theme *theme = instance();
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

#define VELMORA_COLOR_GETTER(name, value) \
    QColor Theme::name() const { return QColor::fromRgba(VelmoraColors::value); }
VELMORA_COLOR_GETTER(desktopBgColor, desktopBgColor)
VELMORA_COLOR_GETTER(desktopInkColor, desktopInkColor)
VELMORA_COLOR_GETTER(desktopMutedColor, desktopMutedColor)
VELMORA_COLOR_GETTER(desktopSidebarBorderColor, desktopSidebarBorderColor)
VELMORA_COLOR_GETTER(desktopHeaderBorderColor, desktopHeaderBorderColor)
VELMORA_COLOR_GETTER(desktopAccentDarkColor, desktopAccentDarkColor)
VELMORA_COLOR_GETTER(blueColor, blueColor)
VELMORA_COLOR_GETTER(yellowColor, yellowColor)
VELMORA_COLOR_GETTER(accentColor, accentColor)
VELMORA_COLOR_GETTER(redColor, redColor)
VELMORA_COLOR_GETTER(failedColor, failedColor)
VELMORA_COLOR_GETTER(secondaryColor, secondaryColor)
VELMORA_COLOR_GETTER(appSurface3Color, appSurface3Color)
VELMORA_COLOR_GETTER(backgroundColor, backgroundColor)
VELMORA_COLOR_GETTER(purpleGrey80, purpleGrey80)
VELMORA_COLOR_GETTER(bgDarkColor, bgDarkColor)
VELMORA_COLOR_GETTER(windowColor, windowColor)
VELMORA_COLOR_GETTER(primaryColor, blueColor)
VELMORA_COLOR_GETTER(errorColor, errorColor)
VELMORA_COLOR_GETTER(tooltipColor, tooltipColor)
VELMORA_COLOR_GETTER(sidebarBgColor, sidebarBgColor)
VELMORA_COLOR_GETTER(panelColor, panelColor)
VELMORA_COLOR_GETTER(dialogColor, dialogColor)
VELMORA_COLOR_GETTER(devicesDialogColor, devicesDialogColor)
VELMORA_COLOR_GETTER(posterBaseColor, posterBaseColor)
VELMORA_COLOR_GETTER(posterShadeTopColor, posterShadeTopColor)
VELMORA_COLOR_GETTER(posterShadeMiddleColor, posterShadeMiddleColor)
VELMORA_COLOR_GETTER(posterShadeBottomColor, posterShadeBottomColor)
VELMORA_COLOR_GETTER(posterScoreColor, posterScoreColor)
VELMORA_COLOR_GETTER(badgeColor, badgeColor)
VELMORA_COLOR_GETTER(removeButtonColor, removeButtonColor)
VELMORA_COLOR_GETTER(watchingCardColor, watchingCardColor)
VELMORA_COLOR_GETTER(watchingEmptyColor, watchingEmptyColor)
VELMORA_COLOR_GETTER(watchingTitleColor, watchingTitleColor)
VELMORA_COLOR_GETTER(watchingMutedColor, watchingMutedColor)
VELMORA_COLOR_GETTER(playCircleColor, playCircleColor)
VELMORA_COLOR_GETTER(subscriptionCardColor, subscriptionCardColor)
VELMORA_COLOR_GETTER(activeGreenColor, activeGreenColor)
VELMORA_COLOR_GETTER(pillColor, pillColor)
VELMORA_COLOR_GETTER(filterFieldColor, filterFieldColor)
VELMORA_COLOR_GETTER(filterMenuColor, filterMenuColor)
#undef VELMORA_COLOR_GETTER
