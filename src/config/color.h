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
} // namespace VelmoraColors
