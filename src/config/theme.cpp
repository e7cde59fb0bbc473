/*
 * Supplies the palette behind the singleton Theme: the single instance, its hand-over to QML, and
 * the bodies of the colour getters. Two macros write those bodies over constants in VelmoraColors.
 * Packed constants go through QColor::fromRgba, while constants made of four separate numbers go
 * through tint(). Nothing is cached, so a getter builds its QColor anew on each call, and always
 * from the same constant.
 */
#include "config/theme.h"

#include "config/color.h"

#include <QJSEngine>

// The object is built on the first call, from C++ or through create(), and belongs to the thread
// that made that call. It has no parent and is never deleted, so pointers to it stay good until
// the process ends.
Theme *Theme::instance()
{
    static Theme *theme = new Theme();
    return theme;
}

// The QML engine calls this factory when it first needs the singleton. Both arguments are ignored,
// so a second engine gets the same object as the first, and as C++ callers of instance().
Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    Theme *theme = instance();
    // Without this the engine would own the object it gets from the factory and could delete it,
    // leaving the static pointer in instance() dangling.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

// The getter and its constant are separate arguments, so two getters can share one constant:
// primaryColor reads blueColor. fromRgba keeps the top byte as alpha, which fromRgb would drop:
// 0x80112233 gives alpha 128, red 17, green 34, blue 51.
#define VELMORA_COLOR_GETTER(name, value)                                                                              \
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
VELMORA_COLOR_GETTER(pageBgColor, pageBgColor)
VELMORA_COLOR_GETTER(cardColor, cardColor)
VELMORA_COLOR_GETTER(fieldColor, fieldColor)
VELMORA_COLOR_GETTER(veilColor, veilColor)
VELMORA_COLOR_GETTER(dangerColor, dangerColor)
VELMORA_COLOR_GETTER(dangerLightColor, dangerLightColor)
VELMORA_COLOR_GETTER(downloadPausedColor, downloadPausedColor)
VELMORA_COLOR_GETTER(downloadFailedColor, downloadFailedColor)
#undef VELMORA_COLOR_GETTER

// The same conversion as Qt.rgba, so a tint is equal to the colour QML would make of its numbers.
static QColor tint(const VelmoraColors::Tint &t)
{
    // The parts are fractions from 0 to 1; an alpha outside that range gives an invalid colour.
    // QColor keeps 16 bits a channel, so an alpha of 0.5 is stored as 32768 of 65535, while a
    // packed byte of 128 becomes 32896. The two do not compare equal.
    return QColor::fromRgbF(float(t.red), float(t.green), float(t.blue), float(t.alpha));
}

// Takes one argument, so a tint getter and its VelmoraColors constant must have the same name.
#define VELMORA_TINT_GETTER(name)                                                                                      \
    QColor Theme::name() const { return tint(VelmoraColors::name); }
VELMORA_TINT_GETTER(text35Color)
VELMORA_TINT_GETTER(text40Color)
VELMORA_TINT_GETTER(text45Color)
VELMORA_TINT_GETTER(text48Color)
VELMORA_TINT_GETTER(text50Color)
VELMORA_TINT_GETTER(text55Color)
VELMORA_TINT_GETTER(text60Color)
VELMORA_TINT_GETTER(text70Color)
VELMORA_TINT_GETTER(text72Color)
VELMORA_TINT_GETTER(text75Color)
VELMORA_TINT_GETTER(text80Color)
VELMORA_TINT_GETTER(text85Color)
VELMORA_TINT_GETTER(text86Color)
VELMORA_TINT_GETTER(line06Color)
VELMORA_TINT_GETTER(line07Color)
VELMORA_TINT_GETTER(line08Color)
VELMORA_TINT_GETTER(line09Color)
VELMORA_TINT_GETTER(line10Color)
VELMORA_TINT_GETTER(line12Color)
VELMORA_TINT_GETTER(line18Color)
VELMORA_TINT_GETTER(line20Color)
VELMORA_TINT_GETTER(line28Color)
VELMORA_TINT_GETTER(line30Color)
VELMORA_TINT_GETTER(line35Color)
VELMORA_TINT_GETTER(line36Color)
VELMORA_TINT_GETTER(fill00Color)
VELMORA_TINT_GETTER(fill03Color)
VELMORA_TINT_GETTER(fill04Color)
VELMORA_TINT_GETTER(fill05Color)
VELMORA_TINT_GETTER(fill06Color)
VELMORA_TINT_GETTER(fill07Color)
VELMORA_TINT_GETTER(fill08Color)
VELMORA_TINT_GETTER(fill09Color)
VELMORA_TINT_GETTER(fill10Color)
VELMORA_TINT_GETTER(fill12Color)
VELMORA_TINT_GETTER(fill14Color)
VELMORA_TINT_GETTER(fill16Color)
VELMORA_TINT_GETTER(fill18Color)
VELMORA_TINT_GETTER(fill20Color)
VELMORA_TINT_GETTER(fill28Color)
VELMORA_TINT_GETTER(fill75Color)
VELMORA_TINT_GETTER(shade35Color)
VELMORA_TINT_GETTER(shade45Color)
VELMORA_TINT_GETTER(shade54Color)
VELMORA_TINT_GETTER(shade55Color)
VELMORA_TINT_GETTER(shade60Color)
VELMORA_TINT_GETTER(blue12Color)
VELMORA_TINT_GETTER(blue14Color)
VELMORA_TINT_GETTER(blue15Color)
VELMORA_TINT_GETTER(blue18Color)
VELMORA_TINT_GETTER(blue24Color)
VELMORA_TINT_GETTER(blue50Color)
VELMORA_TINT_GETTER(green08Color)
#undef VELMORA_TINT_GETTER
