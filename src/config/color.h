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
inline constexpr QRgb activeGreenColor = 0xFF4ADE80; // days of an active subscription
inline constexpr QRgb pillColor = 0xFF3A3A42; // the subscription state pill
inline constexpr QRgb filterFieldColor = 0xBF131321; // a drop-down field of the filter bar (75 %)
inline constexpr QRgb filterMenuColor = 0xFF1A1A28; // the open menu of a filter field
} // namespace VelmoraColors
