#include "shell/ui/about_box_draw.h"

#include <algorithm>

#include "assets/icon.h"

namespace {

constexpr int kIconSize = 32;  // an icon control shows the icon at its own size
constexpr int kOkWidth = 28;
constexpr int kOkHeight = 18;

constexpr uint16_t kCaptionLine = 0x7D7F;
constexpr uint16_t kCaptionInk = 0xFFFF;
constexpr uint16_t kOkFace = 0x5C1F;
constexpr uint16_t kOkPressed = 0x0866;

// Where a control's text starts. The game font's 9 rows stand for the
// system font's 13, centred in the line. The game font is also wider, so a
// line that would run past the box's right edge starts as far left as it
// must to end there.
int TextLeft(const ScreenRect& box, const AboutControl& control) {
    const int x = box.x + control.rect.x;
    return std::min(x, box.x + box.width - 2 - TextWidth(control.text));
}

}  // namespace

ScreenRect AboutOkButton(ScreenRect box) {
    return ScreenRect{box.x + box.width - kOkWidth - 4,
                      box.y + (ABOUT_CAPTION_HEIGHT - kOkHeight) / 2, kOkWidth, kOkHeight};
}

void DrawAboutBox(UiCanvas canvas, ScreenRect box, bool okDown) {
    const ScreenRect caption{box.x, box.y, box.width, ABOUT_CAPTION_HEIGHT};
    FillScreenRect(canvas, caption, ABOUT_CAPTION_COLOUR);
    FillScreenRect(canvas, ScreenRect{box.x, box.y, box.width, 1}, kCaptionLine);
    DrawUiText(canvas, box.x + 6, box.y + (ABOUT_CAPTION_HEIGHT - TEXT_HEIGHT) / 2, ABOUT_CAPTION,
               kCaptionInk, TEXT_OUTLINED);

    const ScreenRect ok = AboutOkButton(box);
    FillScreenRect(canvas, ok, okDown ? kOkPressed : kOkFace);
    FrameScreenRect(canvas, ok, kCaptionInk);
    const int shift = okDown ? 1 : 0;
    DrawUiText(canvas, ok.x + (ok.width - TextWidth("OK")) / 2 + shift,
               ok.y + (ok.height - TEXT_HEIGHT) / 2 + shift, "OK", kCaptionInk, TEXT_OUTLINED);

    const ScreenRect body{box.x, box.y + ABOUT_CAPTION_HEIGHT, box.width,
                          box.height - ABOUT_CAPTION_HEIGHT};
    FillScreenRect(canvas, body, ABOUT_BODY_COLOUR);
    DrawArgbPicture(canvas, body.x + ABOUT_ICON.rect.x, body.y + ABOUT_ICON.rect.y,
                    appIcon32.data(), kIconSize, kIconSize);
    for (const AboutControl& control : ABOUT_TEXTS) {
        DrawUiText(canvas, TextLeft(body, control),
                   body.y + control.rect.y + (control.rect.height - TEXT_HEIGHT) / 2, control.text,
                   ABOUT_TEXT_COLOUR, TEXT_PLAIN);
    }
}
