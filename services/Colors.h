// Colour values as reports and charts use them: system colours, their resolution to RGB and
// blends of two colours.
#pragma once

// Colours are Windows colour values: red in the low byte, blue in the third. A value with the
// high bit set names a system colour by the index in its low byte.
constexpr int SystemColorFlag = static_cast<int>(0x80000000u);
constexpr int clWindow = SystemColorFlag | 5;
constexpr int clWindowText = SystemColorFlag | 8;
constexpr int clBtnFace = SystemColorFlag | 15;

// The RGB value of a colour, system colours resolved through the current desktop colours.
int ColorToRgb(int color);
// Lets the window layer hand over the desktop's current colour for a system colour index;
// indexes outside the table are ignored.
void SetSystemColor(int index, int rgb);

// c1 moved towards c2 by t in each channel, truncated toward zero (t = 0 gives c1).
int BlendColors(int c1, int c2, double t);
