/*
 * Declares the fixed set of colours, text sizes and the font family that QML pages read as
 * properties of one shared object. A property reads through the getter of the same name; colour
 * getters are defined in theme.cpp, the others inline below. All properties are CONSTANT: they
 * have no change signal, so a binding reads a value once and would not notice a later change. A
 * new colour therefore needs a property line, a getter declaration, a getter definition and a
 * constant in VelmoraColors.
 */
#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Named only as pointer parameters of create(), so a forward declaration is enough and users of
// this header do not pull in the QML engine headers.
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
    VELMORA_COLOR(pageBgColor)
    VELMORA_COLOR(cardColor)
    VELMORA_COLOR(fieldColor)
    VELMORA_COLOR(veilColor)
    VELMORA_COLOR(dangerColor)
    VELMORA_COLOR(dangerLightColor)
    VELMORA_COLOR(downloadPausedColor)
    VELMORA_COLOR(downloadFailedColor)
    VELMORA_COLOR(text35Color)
    VELMORA_COLOR(text40Color)
    VELMORA_COLOR(text45Color)
    VELMORA_COLOR(text48Color)
    VELMORA_COLOR(text50Color)
    VELMORA_COLOR(text55Color)
    VELMORA_COLOR(text60Color)
    VELMORA_COLOR(text70Color)
    VELMORA_COLOR(text72Color)
    VELMORA_COLOR(text75Color)
    VELMORA_COLOR(text80Color)
    VELMORA_COLOR(text85Color)
    VELMORA_COLOR(text86Color)
    VELMORA_COLOR(line06Color)
    VELMORA_COLOR(line07Color)
    VELMORA_COLOR(line08Color)
    VELMORA_COLOR(line09Color)
    VELMORA_COLOR(line10Color)
    VELMORA_COLOR(line12Color)
    VELMORA_COLOR(line18Color)
    VELMORA_COLOR(line20Color)
    VELMORA_COLOR(line28Color)
    VELMORA_COLOR(line30Color)
    VELMORA_COLOR(line35Color)
    VELMORA_COLOR(line36Color)
    VELMORA_COLOR(fill00Color)
    VELMORA_COLOR(fill03Color)
    VELMORA_COLOR(fill04Color)
    VELMORA_COLOR(fill05Color)
    VELMORA_COLOR(fill06Color)
    VELMORA_COLOR(fill07Color)
    VELMORA_COLOR(fill08Color)
    VELMORA_COLOR(fill09Color)
    VELMORA_COLOR(fill10Color)
    VELMORA_COLOR(fill12Color)
    VELMORA_COLOR(fill14Color)
    VELMORA_COLOR(fill16Color)
    VELMORA_COLOR(fill18Color)
    VELMORA_COLOR(fill20Color)
    VELMORA_COLOR(fill28Color)
    VELMORA_COLOR(fill75Color)
    VELMORA_COLOR(shade35Color)
    VELMORA_COLOR(shade45Color)
    VELMORA_COLOR(shade54Color)
    VELMORA_COLOR(shade55Color)
    VELMORA_COLOR(shade60Color)
    VELMORA_COLOR(blue12Color)
    VELMORA_COLOR(blue14Color)
    VELMORA_COLOR(blue15Color)
    VELMORA_COLOR(blue18Color)
    VELMORA_COLOR(blue24Color)
    VELMORA_COLOR(blue50Color)
    VELMORA_COLOR(green08Color)
#undef VELMORA_COLOR
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    // Text sizes in pixels, largest first.
    Q_PROPERTY(int display READ display CONSTANT)
    Q_PROPERTY(int titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(int headlineLarge READ headlineLarge CONSTANT)
    Q_PROPERTY(int headline READ headline CONSTANT)
    Q_PROPERTY(int titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(int headingLarge READ headingLarge CONSTANT)
    Q_PROPERTY(int heading READ heading CONSTANT)
    Q_PROPERTY(int subtitleLarge READ subtitleLarge CONSTANT)
    Q_PROPERTY(int subtitle READ subtitle CONSTANT)
    Q_PROPERTY(int titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(int labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(int bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(int bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(int label READ label CONSTANT)
    Q_PROPERTY(int bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(int caption READ caption CONSTANT)
    Q_PROPERTY(int tooltipDelay READ tooltipDelay CONSTANT)

public:
    // The access for C++ code. It returns the very object that QML sees, creating it if QML has
    // not asked yet. The caller must not delete it.
    static Theme *instance();
    // Qt looks for a static function with exactly this name and these parameters on a
    // QML_SINGLETON type. Renaming it or changing its parameters would leave QML with no way to
    // get the object, as the constructor is private.
    static Theme *create(QQmlEngine *, QJSEngine *);

    // The getters from here to downloadFailedColor() return colours unpacked from a single 32-bit
    // value, alpha included. Their names must match the READ names above: a property without its
    // getter does not compile, and a getter declared without a definition in theme.cpp fails at
    // link time, since the code generated by moc calls it.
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
    // Returns the same colour as blueColor(), because both read one constant. Changing that
    // constant changes both; to part them, give this getter a constant of its own in theme.cpp.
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
    QColor pageBgColor() const;
    QColor cardColor() const;
    QColor fieldColor() const;
    QColor veilColor() const;
    QColor dangerColor() const;
    QColor dangerLightColor() const;
    QColor downloadPausedColor() const;
    QColor downloadFailedColor() const;
    // From here to green08Color() the getters return tints, built from separate red, green, blue
    // and alpha fractions instead of a packed value. QML sees no difference in type. The digits
    // are just part of the name: the getter does not compute with them, so a changed constant does
    // not show in the name.
    QColor text35Color() const;
    QColor text40Color() const;
    QColor text45Color() const;
    QColor text48Color() const;
    QColor text50Color() const;
    QColor text55Color() const;
    QColor text60Color() const;
    QColor text70Color() const;
    QColor text72Color() const;
    QColor text75Color() const;
    QColor text80Color() const;
    QColor text85Color() const;
    QColor text86Color() const;
    QColor line06Color() const;
    QColor line07Color() const;
    QColor line08Color() const;
    QColor line09Color() const;
    QColor line10Color() const;
    QColor line12Color() const;
    QColor line18Color() const;
    QColor line20Color() const;
    QColor line28Color() const;
    QColor line30Color() const;
    QColor line35Color() const;
    QColor line36Color() const;
    // Defined like the other tints, so it returns a valid QColor whose parts come from its
    // constant, with no special case for the digits 00.
    QColor fill00Color() const;
    QColor fill03Color() const;
    QColor fill04Color() const;
    QColor fill05Color() const;
    QColor fill06Color() const;
    QColor fill07Color() const;
    QColor fill08Color() const;
    QColor fill09Color() const;
    QColor fill10Color() const;
    QColor fill12Color() const;
    QColor fill14Color() const;
    QColor fill16Color() const;
    QColor fill18Color() const;
    QColor fill20Color() const;
    QColor fill28Color() const;
    QColor fill75Color() const;
    QColor shade35Color() const;
    QColor shade45Color() const;
    QColor shade54Color() const;
    QColor shade55Color() const;
    QColor shade60Color() const;
    QColor blue12Color() const;
    QColor blue14Color() const;
    QColor blue15Color() const;
    QColor blue18Color() const;
    QColor blue24Color() const;
    QColor blue50Color() const;
    QColor green08Color() const;

    // Only the family name. Nothing in this class loads or registers a font, so the family must be
    // available to Qt by other means, or Qt substitutes another one.
    QString fontFamily() const { return QStringLiteral("dana"); }
    // The sizes run from 40 here down to 11 in caption(), and the property list above keeps the
    // same order. They are plain numbers, not scaled by any setting in this class.
    int display() const { return 40; }
    int titleLarge() const { return 32; }
    int headlineLarge() const { return 28; }
    int headline() const { return 26; }
    int titleMedium() const { return 24; }
    int headingLarge() const { return 22; }
    int heading() const { return 20; }
    int subtitleLarge() const { return 18; }
    int subtitle() const { return 17; }
    int titleSmall() const { return 16; }
    int labelLarge() const { return 15; }
    int bodyLarge() const { return 14; }
    // Equal to bodyLarge(), so the order is largest first but not strictly falling. Swapping one
    // for the other changes nothing on screen until their values differ.
    int bodyMedium() const { return 14; }
    int label() const { return 13; }
    int bodySmall() const { return 12; }
    int caption() const { return 11; }
    // Not a text size, though it follows them: it must stay out of any rule applied to the sizes
    // above.
    int tooltipDelay() const { return 400; }

private:
    // Private so that instance() stays the one place that makes a Theme. It also matters to QML:
    // for a singleton type with a public default constructor Qt can build an object itself instead
    // of calling create(), and QML and C++ would then hold different objects.
    explicit Theme(QObject *parent = nullptr) : QObject(parent) { }
};
