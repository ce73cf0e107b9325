#pragma once

// Pocket PC layout constants are given for 96 pixels per inch and scaled to the screen:
// (|n| x dpi + 48) / 96 in integer arithmetic, with the sign of n (7 becomes 7 at 96 dpi,
// 10 at 131 dpi and 14 at 192 dpi).
int ScaleByDpi(int n, int dpi);

// A horizontal (ScaleX) or vertical (ScaleY) layout constant scaled by the device screen's
// logical pixels per inch. The desktop edition does not scale: both return n there.
int ScaleX(int n);
int ScaleY(int n);

// The width of a window border in pixels, as the system reports it on every screen.
inline constexpr int kSystemBorderWidth = 1;
