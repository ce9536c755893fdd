// The about box as every host shows it: a full-screen dialog over the main
// window's client area, the caption "About Quillet" with its OK button along
// the top and, on the dialog's plain background, the controls of its template
// where the handheld places them.
#pragma once

#include "shell/ui/ui_draw.h"

// The texts, for the hosts, the README and the tests.
inline constexpr const char* ABOUT_CAPTION = "About Quillet";
inline constexpr const char* ABOUT_NAME = "Tindara";
inline constexpr const char* ABOUT_CREDIT = "by the Tindara team";
inline constexpr const char* ABOUT_WEB_NAME = "tindara.example.org";

// The template is laid out in dialog units of the 8-point system font. The
// handheld maps them as MapDialogRect does, with that font's base units of 6
// pixels across (its average character width) and 13 down (its height): x
// pixels = units * 6 / 4 and y pixels = units * 13 / 8, rounded to nearest.
inline constexpr int ABOUT_BASE_X = 6;
inline constexpr int ABOUT_BASE_Y = 13;
constexpr int DialogUnitsX(int units) { return (units * ABOUT_BASE_X * 2 + 4) / 8; }
constexpr int DialogUnitsY(int units) { return (units * ABOUT_BASE_Y * 2 + 8) / 16; }

// The caption strip, as high as the handheld's title bar; the dialog's own
// area, where the template's controls lie, begins under it.
inline constexpr int ABOUT_CAPTION_HEIGHT = 26;

inline constexpr uint16_t ABOUT_BODY_COLOUR = 0xFFFF;
inline constexpr uint16_t ABOUT_CAPTION_COLOUR = 0x3B3D;
inline constexpr uint16_t ABOUT_TEXT_COLOUR = 0x0000;

// The template's controls, in pixels from the top-left corner of the
// dialog's own area.
struct AboutControl {
    ScreenRect rect;
    const char* text;  // nullptr for the icon
};
inline constexpr AboutControl ABOUT_ICON{
    {DialogUnitsX(11), DialogUnitsY(17), DialogUnitsX(20), DialogUnitsY(20)}, nullptr};
inline constexpr AboutControl ABOUT_TEXTS[] = {
    {{DialogUnitsX(40), DialogUnitsY(10), DialogUnitsX(70), DialogUnitsY(8)}, ABOUT_NAME},
    {{DialogUnitsX(40), DialogUnitsY(25), DialogUnitsX(70), DialogUnitsY(8)}, ABOUT_CREDIT},
    {{DialogUnitsX(85), DialogUnitsY(40), DialogUnitsX(41), DialogUnitsY(8)}, ABOUT_WEB_NAME},
};

// The OK button of a box that fills `box`, in the same coordinates.
ScreenRect AboutOkButton(ScreenRect box);

// Draws the whole box over `box` (the client area), the OK button pushed in
// while `okDown`.
void DrawAboutBox(UiCanvas canvas, ScreenRect box, bool okDown);
