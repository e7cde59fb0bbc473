#pragma once
#include <QRgb>

// Named colours shared across views; colours of a single view live with that view.
namespace VelmoraColors {
inline constexpr QRgb desktopBgColor = 0xFF0B0B0D;
inline constexpr QRgb desktopInkColor = 0xFFF0F0F4;
inline constexpr QRgb desktopMutedColor = 0xFF666666;
inline constexpr QRgb desktopSidebarBorderColor = 0xFF1B1B22;
inline constexpr QRgb desktopHeaderBorderColor = 0xFF181820;
inline constexpr QRgb desktopAccentDarkColor = 0xFF12516E;
inline constexpr QRgb blueColor = 0xFF29B6F6;
inline constexpr QRgb yellowColor = 0xFFF5C518;
inline constexpr QRgb accentColor = 0xFFEDC043;
inline constexpr QRgb redColor = 0xFFF45050;
inline constexpr QRgb failedColor = 0xFFF44336;
inline constexpr QRgb secondaryColor = 0xFF191919;
inline constexpr QRgb appSurface3Color = 0xFF2D2519;
inline constexpr QRgb backgroundColor = 0xFF141218;
inline constexpr QRgb purpleGrey80 = 0xFFCCC2DC;
inline constexpr QRgb bgDarkColor = 0xFF323232;

// Window and start-up pages.
inline constexpr QRgb windowColor = 0xFF121216;
// Theme colour scheme values without a name of their own.
inline constexpr QRgb errorColor = 0xFFCF6679;
inline constexpr QRgb schemeBackgroundColor = 0xFF121212;
inline constexpr QRgb tooltipColor = 0xFF2B2B2B;

// Colours of the shared views and the shell.
inline constexpr QRgb sidebarBgColor = 0xFF0C0C14; // the main sidebar's background
inline constexpr QRgb panelColor = 0xFF1A1A1E; // the header profile panel
inline constexpr QRgb dialogColor = 0xFF2B2B2B; // the loading dialog and the sign-out question
inline constexpr QRgb devicesDialogColor = 0xFF1A1A1A; // the device-limit dialog
inline constexpr QRgb posterBaseColor = 0xFF111115; // behind a poster image that has not loaded
inline constexpr QRgb posterShadeTopColor = 0xB30D0D0D; // the poster's shade, top
inline constexpr QRgb posterShadeMiddleColor = 0x0A1A1A1A; // the poster's shade, at 46 %
inline constexpr QRgb posterShadeBottomColor = 0xB3000000; // the poster's shade, bottom
inline constexpr QRgb posterScoreColor = 0xFFF1F5F9; // the IMDb score on a poster
inline constexpr QRgb badgeColor = 0xB3131321; // the box under a poster badge
inline constexpr QRgb removeButtonColor = 0xFFEF4444; // a poster's remove button
inline constexpr QRgb watchingCardColor = 0xFF14141F; // the continue-watching card
inline constexpr QRgb watchingEmptyColor = 0xFF1C1C2B; // a continue-watching card without an image
inline constexpr QRgb watchingTitleColor = 0xFFF4F4F8; // a continue-watching card's title
inline constexpr QRgb watchingMutedColor = 0xFFA8AABB; // a continue-watching card's remaining time
inline constexpr QRgb playCircleColor = 0x8C0A0A12; // the circle under a play icon
inline constexpr QRgb subscriptionCardColor = 0xFF1C241F; // the profile panel's subscription card
inline constexpr QRgb activeGreenColor = 0xFF4ADE80; // an active state: subscription days, a done item
inline constexpr QRgb pillColor = 0xFF3A3A42; // the subscription state pill
inline constexpr QRgb filterFieldColor = 0xBF131321; // a drop-down field of the filter bar (75 %)
inline constexpr QRgb filterMenuColor = 0xFF1A1A28; // the open menu of a filter field

// Colours of pages, cards and forms.
inline constexpr QRgb pageBgColor =
    0xFF0C0C14; // the background of a full page of its own (tickets, requests, the player)
inline constexpr QRgb cardColor = 0xFF131321; // a card or form surface
inline constexpr QRgb fieldColor = 0xFF0F0F1A; // a form field
inline constexpr QRgb veilColor = 0xBF131321; // the tint of a blurred veil (75 %)
inline constexpr QRgb dangerColor = 0xFFF2536B; // a destructive action
inline constexpr QRgb dangerLightColor = 0xFFF87171; // a clear or delete action in a list
inline constexpr QRgb downloadPausedColor = 0xFFFACC15; // a paused download
inline constexpr QRgb downloadFailedColor = 0xFFEF4444; // a failed download

// A colour at a fraction of its strength, kept as the fractions the views were drawn with: an
// 8-bit alpha would round 0.07 to 0.0706. The family names the role: text on the dark face (and
// icons), line for borders, fill for surfaces and hover washes, shade for black scrims and shadows;
// blue and green tint the accent and the active green. The number is the strength in per cent.
struct Tint
{
    double red, green, blue, alpha;
};
constexpr Tint white(double alpha) { return {1, 1, 1, alpha}; }
constexpr Tint black(double alpha) { return {0, 0, 0, alpha}; }
constexpr Tint tintOf(QRgb base, double alpha)
{
    return {qRed(base) / 255.0, qGreen(base) / 255.0, qBlue(base) / 255.0, alpha};
}
inline constexpr Tint text35Color = white(0.35);
inline constexpr Tint text40Color = white(0.4);
inline constexpr Tint text45Color = white(0.45);
inline constexpr Tint text48Color = white(0.48);
inline constexpr Tint text50Color = white(0.5);
inline constexpr Tint text55Color = white(0.55);
inline constexpr Tint text60Color = white(0.6);
inline constexpr Tint text70Color = white(0.7);
inline constexpr Tint text72Color = white(0.72);
inline constexpr Tint text75Color = white(0.75);
inline constexpr Tint text80Color = white(0.8);
inline constexpr Tint text85Color = white(0.85);
inline constexpr Tint text86Color = white(0.86);
inline constexpr Tint line06Color = white(0.06);
inline constexpr Tint line07Color = white(0.07);
inline constexpr Tint line08Color = white(0.08);
inline constexpr Tint line09Color = white(0.09);
inline constexpr Tint line10Color = white(0.1);
inline constexpr Tint line12Color = white(0.12);
inline constexpr Tint line18Color = white(0.18);
inline constexpr Tint line20Color = white(0.2);
inline constexpr Tint line28Color = white(0.28);
inline constexpr Tint line30Color = white(0.3);
inline constexpr Tint line35Color = white(0.35);
inline constexpr Tint line36Color = white(0.36);
inline constexpr Tint fill00Color = white(0);
inline constexpr Tint fill03Color = white(0.03);
inline constexpr Tint fill04Color = white(0.04);
inline constexpr Tint fill05Color = white(0.05);
inline constexpr Tint fill06Color = white(0.06);
inline constexpr Tint fill07Color = white(0.07);
inline constexpr Tint fill08Color = white(0.08);
inline constexpr Tint fill09Color = white(0.09);
inline constexpr Tint fill10Color = white(0.1);
inline constexpr Tint fill12Color = white(0.12);
inline constexpr Tint fill14Color = white(0.14);
inline constexpr Tint fill16Color = white(0.16);
inline constexpr Tint fill18Color = white(0.18);
inline constexpr Tint fill20Color = white(0.2);
inline constexpr Tint fill28Color = white(0.28);
inline constexpr Tint fill75Color = white(0.75);
inline constexpr Tint shade35Color = black(0.35);
inline constexpr Tint shade45Color = black(0.45);
inline constexpr Tint shade54Color = black(0.54);
inline constexpr Tint shade55Color = black(0.55);
inline constexpr Tint shade60Color = black(0.6);
inline constexpr Tint blue12Color = tintOf(blueColor, 0.12);
inline constexpr Tint blue14Color = tintOf(blueColor, 0.14);
inline constexpr Tint blue15Color = tintOf(blueColor, 0.15);
inline constexpr Tint blue18Color = tintOf(blueColor, 0.18);
inline constexpr Tint blue24Color = tintOf(blueColor, 0.24);
inline constexpr Tint blue50Color = tintOf(blueColor, 0.5);
inline constexpr Tint green08Color = Tint{0.29, 0.87, 0.5, 0.08};
} // namespace VelmoraColors
