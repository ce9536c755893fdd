#include "shell/desktop/display.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "shell/desktop/display_platform.h"
#include "shell/desktop/present.h"

namespace {

constexpr int kScreenPixelCount = SCREEN_WIDTH * WINDOW_CLIENT_HEIGHT;
// Room left for the window manager's title bar and borders when choosing
// the default scale, as long as SDL cannot tell them.
constexpr int kDecorationAllowance = 48;
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
// The changed rows a present converts, as separate ranges (near ones joined).
constexpr int kChangedRanges = 8;

struct DisplayState {
    SDL_Window* window;
    PresentPath path;
    SDL_Renderer* renderer;  // the renderer paths
    SDL_Texture* texture;
    // The surface path: the surface last drawn into, and its colours. A new
    // surface (after a resize) or a refresh with nothing changed (an expose)
    // is drawn whole, letterbox included; otherwise only changed rows.
    SDL_Surface* surface;
    int surfaceWidth;
    int surfaceHeight;
    ColourTable colours;
    std::array<uint16_t, kScreenPixelCount> screen;
    std::array<uint16_t, kScreenPixelCount> output;
    std::array<uint16_t, kScreenPixelCount> shown;  // what the surface holds
    std::array<OverlayDraw, OVERLAY_SLOTS> overlays;
    bool composedOverlays;  // the last refresh drew an overlay into output
    int refreshes;
    int raises;
    bool fullscreen;
    int fullscreenAsks;  // F11 presses not acted on yet
    // The window's size as the display server has it, asked for again after
    // a change and now and then (0 x 0: not known, SDL's own is used).
    int realWidth;
    int realHeight;
    uint32_t realAskedAt;
    uint32_t realChangedAt;  // the last change SDL told of, or the window's opening
    bool realStale;
};

DisplayState display{};

SDL_Rect PictureRect(int outputWidth, int outputHeight) {
    const PictureBox box = FitPicture(outputWidth, outputHeight);
    return SDL_Rect{box.x, box.y, box.width, box.height};
}

bool MakeTexture() {
    if (display.texture != nullptr) {
        SDL_DestroyTexture(display.texture);
    }
    display.texture = SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_RGB565,
                                        SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, WINDOW_CLIENT_HEIGHT);
    if (display.texture == nullptr) {
        return false;
    }
    SDL_SetTextureScaleMode(display.texture, SDL_ScaleModeNearest);
    return true;
}

// Floor division, so that points left of or above the picture stay negative.
int FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return static_cast<int>(q);
}

void DropRenderer() {
    if (display.texture != nullptr) {
        SDL_DestroyTexture(display.texture);
        display.texture = nullptr;
    }
    if (display.renderer != nullptr) {
        SDL_DestroyRenderer(display.renderer);
        display.renderer = nullptr;
    }
}

// The GL_RENDERER of the renderer's OpenGL context, which is current right
// after the renderer is made; nullptr when it is not OpenGL.
const char* GlRendererName() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(display.renderer, &info) != 0 || info.name == nullptr ||
        SDL_strncmp(info.name, "opengl", 6) != 0) {
        return nullptr;
    }
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return getString != nullptr ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
}

bool OpenSurface() {
    // SDL would otherwise back the window surface with an OpenGL texture
    // when it can, which is the software rasteriser again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(display.window);
    if (surface == nullptr || !BuildColourTable(surface->format->format, &display.colours)) {
        return false;
    }
    display.surface = nullptr;  // drawn whole at the first present
    return true;
}

bool OpenRenderer(PresentPath path, bool onlyIfHardware) {
    if (path == PRESENT_SOFTWARE) {
        // The software renderer draws into the window surface; as above.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    display.renderer = SDL_CreateRenderer(
        display.window, -1, path == PRESENT_GPU ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (display.renderer == nullptr) {
        return false;
    }
    if (path == PRESENT_GPU && onlyIfHardware) {
        const char* name = GlRendererName();
        if (IsSoftwareRasteriser(name)) {
            DropRenderer();
            return false;
        }
    }
    if (!MakeTexture()) {
        DropRenderer();
        return false;
    }
    return true;
}

bool OpenPath(PresentPath path, bool onlyIfHardware) {
    return path == PRESENT_SURFACE ? OpenSurface() : OpenRenderer(path, onlyIfHardware);
}

// The window's size in pixels, which the picture is fitted into.
void OutputSize(int* width, int* height) {
    *width = 0;
    *height = 0;
    if (display.renderer != nullptr) {
        SDL_GetRendererOutputSize(display.renderer, width, height);
    } else if (display.window != nullptr) {
        SDL_GetWindowSizeInPixels(display.window, width, height);
    }
}

// The server is asked right after a change, then at most this often for a
// while: a window manager may still be resizing the window, which SDL does
// not always report (it takes a full-screen request as done). Each ask is a
// round trip, a wake-up of the loop.
constexpr uint32_t kRealSizeCheckMs = 250;
constexpr uint32_t kRealSizeWatchMs = 2000;

void NoteSizeChange() {
    display.realStale = true;
    display.realChangedAt = SDL_GetTicks();
}

void KeepRealSize() {
    const uint32_t now = SDL_GetTicks();
    const bool watching = now - display.realChangedAt < kRealSizeWatchMs;
    if (!display.realStale && (!watching || now - display.realAskedAt < kRealSizeCheckMs)) {
        return;
    }
    display.realStale = false;
    display.realAskedAt = now;
    if (!ServerWindowSize(display.window, &display.realWidth, &display.realHeight)) {
        display.realWidth = 0;
        display.realHeight = 0;
    }
}

// The pixels the picture is laid out in: the window's real size, within what
// SDL draws into (its window surface or renderer output, of SDL's size).
void LayoutSize(int* width, int* height) {
    OutputSize(width, height);
    KeepRealSize();
    if (display.realWidth > 0 && display.realHeight > 0) {
        *width = std::min(*width, display.realWidth);
        *height = std::min(*height, display.realHeight);
    }
}

void PresentWithRenderer() {
    SDL_UpdateTexture(display.texture, nullptr, display.output.data(),
                      SCREEN_WIDTH * static_cast<int>(sizeof(uint16_t)));
    int width = 0;
    int height = 0;
    LayoutSize(&width, &height);
    SDL_Rect target = PictureRect(width, height);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(display.renderer, &outputWidth, &outputHeight);
    if (display.path == PRESENT_GPU) {
        // OpenGL counts rows from the bottom of SDL's idea of the window;
        // the window's real top is this far down from SDL's.
        target.y += outputHeight - height;
    }
    SDL_SetRenderDrawColor(display.renderer, 0, 0, 0, 255);
    SDL_RenderClear(display.renderer);
    SDL_RenderCopy(display.renderer, display.texture, nullptr, &target);
    SDL_RenderPresent(display.renderer);
}

// Black around the picture, on a surface drawn whole.
void FillLetterbox(SDL_Surface* surface, const PictureBox& box) {
    const uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect bars[] = {
        {0, 0, surface->w, box.y},
        {0, box.y + box.height, surface->w, surface->h - box.y - box.height},
        {0, box.y, box.x, box.height},
        {box.x + box.width, box.y, surface->w - box.x - box.width, box.height},
    };
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_FillRect(surface, &bar, black);
        }
    }
}

// Presents the rows of `within` that changed since the last present (all
// of it after a new surface or when none did).
void PresentWithSurface(RowRange within) {
    SDL_Surface* surface = SDL_GetWindowSurface(display.window);
    if (surface == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    LayoutSize(&width, &height);
    const PictureBox box = FitPicture(std::min(width, surface->w), std::min(height, surface->h));
    // One band from the first changed row to the last: the display takes it
    // in one request, so no capture can ever see half a frame. Within it
    // only the rows that changed are converted: the others the surface
    // already holds.
    std::array<RowRange, kChangedRanges> changed{};
    const bool sameSurface = surface == display.surface && surface->w == display.surfaceWidth &&
                             surface->h == display.surfaceHeight;
    int ranges = sameSurface ? ChangedRows(display.shown.data(), display.output.data(), within,
                                           changed.data(), kChangedRanges)
                             : 0;
    const bool whole = ranges == 0;
    if (whole) {
        changed[0] = RowRange{0, WINDOW_CLIENT_HEIGHT};
        ranges = 1;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        display.surface = nullptr;  // not shown: the next present draws it all
        return;
    }
    if (whole) {
        FillLetterbox(surface, box);
    }
    for (int i = 0; i < ranges; ++i) {
        ScaleRows(display.output.data(), changed[i].first, changed[i].end, box, display.colours,
                  static_cast<uint8_t*>(surface->pixels), surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (whole) {
        SDL_UpdateWindowSurface(display.window);
    } else {
        const RowRange rows = OutputRows(box, changed[0].first, changed[ranges - 1].end);
        const SDL_Rect rect{box.x, rows.first, box.width, rows.end - rows.first};
        SDL_UpdateWindowSurfaceRects(display.window, &rect, 1);
    }
    for (int i = 0; i < ranges; ++i) {
        const size_t at = static_cast<size_t>(changed[i].first) * SCREEN_WIDTH;
        const size_t pixels = static_cast<size_t>(changed[i].end - changed[i].first) * SCREEN_WIDTH;
        std::memcpy(display.shown.data() + at, display.output.data() + at,
                    pixels * sizeof(uint16_t));
    }
    display.surface = surface;
    display.surfaceWidth = surface->w;
    display.surfaceHeight = surface->h;
}

}  // namespace

PresentPath DisplayPresentPath() { return display.path; }

namespace {

// The window's decorations (title bar and borders), once the window manager
// has told them: SDL gives zeros before that (on X11, until the window is
// shown) and fails where it cannot tell.
bool KnownDecorations(int* width, int* height) {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (display.window == nullptr ||
        SDL_GetWindowBordersSize(display.window, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0) {
        return false;
    }
    *width = left + right;
    *height = top + bottom;
    return true;
}

// The largest whole scale at which the window fits the usable area of display
// `index` (the desktop less its panels), with its decorations where they are
// known and `allowance` rows for them where not; false when SDL cannot tell.
bool LargestScale(int index, int allowance, int* scale) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0) {
        return false;
    }
    int frameWidth = 0;
    int frameHeight = allowance;
    KnownDecorations(&frameWidth, &frameHeight);
    *scale = ScaleThatFits(usable.w, usable.h, frameWidth, frameHeight);
    return true;
}

// A window larger than its display (too large a scale, or a window manager
// that does not make it full screen) shrinks to the largest scale that fits.
void FitWindowToDisplay() {
    const int index = std::max(SDL_GetWindowDisplayIndex(display.window), 0);
    int largest = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(display.window, &width, &height);
    if (LargestScale(index, kDecorationAllowance, &largest) &&
        (width > SCREEN_WIDTH * largest || height > WINDOW_CLIENT_HEIGHT * largest)) {
        SDL_SetWindowSize(display.window, SCREEN_WIDTH * largest, WINDOW_CLIENT_HEIGHT * largest);
        SDL_SetWindowPosition(display.window, SDL_WINDOWPOS_CENTERED_DISPLAY(index),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(index));
    }
}

}  // namespace

int ScaleThatFits(int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
    return std::max(std::min((usableWidth - frameWidth) / SCREEN_WIDTH,
                             (usableHeight - frameHeight) / WINDOW_CLIENT_HEIGHT),
                    1);
}

int DefaultScale() {
    int scale = 2;
    LargestScale(0, kDecorationAllowance, &scale);
    return scale;
}

bool DisplayOpen(const char* title, int scale) {
    // A scale asked for is refused only when the window cannot fit: the
    // decorations count once SDL knows them, not a guess at them.
    const int askedScale = scale;
    int largest = 0;
    if (scale <= 0) {
        scale = DefaultScale();
    } else if (LargestScale(0, 0, &largest) && scale > largest) {
        scale = largest;
    }
    display.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      SCREEN_WIDTH * scale, WINDOW_CLIENT_HEIGHT * scale,
                                      SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (display.window == nullptr) {
        return false;
    }
    const char* asked = SDL_getenv("TINDARA_PRESENT");
    const PresentRequest request = ParsePresentRequest(asked);
    if (request == REQUEST_UNKNOWN) {
        std::fprintf(stderr, "tindara: TINDARA_PRESENT=%s is not surface, software, gpu or auto\n",
                     asked);
    }
    const PresentPlan plan = PlanPresent(request, SDL_GetCurrentVideoDriver(), GpuDevicePresent());
    bool opened = false;
    for (int i = 0; i < plan.count && !opened; ++i) {
        display.path = plan.steps[i].path;
        opened = OpenPath(display.path, plan.steps[i].onlyIfHardware);
        if (!opened && display.path == PRESENT_GPU && i + 1 < plan.count) {
            // A window that had OpenGL keeps its library loaded (and a
            // software rasteriser's threads): the next way gets a new window.
            SDL_DestroyWindow(display.window);
            display.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              SCREEN_WIDTH * scale, WINDOW_CLIENT_HEIGHT * scale,
                                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
            if (display.window == nullptr) {
                break;
            }
        }
    }
    if (!opened) {
        DisplayClose();
        return false;
    }
    // The window exists now, and SDL may know its decorations.
    if (LargestScale(0, 0, &largest) && scale > largest) {
        scale = largest;
        SDL_SetWindowSize(display.window, SCREEN_WIDTH * scale, WINDOW_CLIENT_HEIGHT * scale);
    }
    if (askedScale > scale) {
        std::fprintf(stderr, "tindara: --scale %d does not fit the display; using %d\n", askedScale,
                     scale);
    }
    // White, as the window's class background, until something paints.
    display.screen.fill(0xFFFF);
    NoteSizeChange();
    return true;
}

void DisplayShow() {
    if (display.window != nullptr) {
        SDL_ShowWindow(display.window);
    }
}

void DisplayClose() {
    DropRenderer();
    if (display.window != nullptr) {
        SDL_DestroyWindow(display.window);
    }
    display = DisplayState{};
}

bool DisplayIsOpen() { return display.window != nullptr; }
SDL_Window* DisplayWindow() { return display.window; }
uint16_t* ScreenPixels() { return display.screen.data(); }

void SetOverlay(OverlaySlot slot, OverlayDraw draw) { display.overlays[slot] = draw; }

void DisplayRefresh() { DisplayRefreshRows(0, WINDOW_CLIENT_HEIGHT); }

void DisplayRefreshRows(int first, int end) {
    const bool overlays = std::any_of(display.overlays.begin(), display.overlays.end(),
                                      [](OverlayDraw draw) { return draw != nullptr; });
    // Rows outside the change are as the last refresh left them unless an
    // overlay was drawn over them then or is to be now.
    RowRange rows{std::max(first, 0), std::min(end, WINDOW_CLIENT_HEIGHT)};
    if (overlays || display.composedOverlays) {
        rows = RowRange{0, WINDOW_CLIENT_HEIGHT};
    }
    if (rows.first < rows.end) {
        const size_t at = static_cast<size_t>(rows.first) * SCREEN_WIDTH;
        std::memcpy(display.output.data() + at, display.screen.data() + at,
                    static_cast<size_t>(rows.end - rows.first) * SCREEN_WIDTH * sizeof(uint16_t));
    }
    for (OverlayDraw draw : display.overlays) {
        if (draw != nullptr) {
            draw(display.output.data());
        }
    }
    display.composedOverlays = overlays;
    ++display.refreshes;
    if (display.window == nullptr) {
        return;
    }
    if (display.path == PRESENT_SURFACE) {
        PresentWithSurface(rows);
    } else if (display.renderer != nullptr && display.texture != nullptr) {
        PresentWithRenderer();
    }
}

const uint16_t* DisplayOutput() { return display.output.data(); }
int DisplayRefreshCount() { return display.refreshes; }

void DisplayWindowSize(int* width, int* height) {
    *width = 0;
    *height = 0;
    if (display.window != nullptr) {
        SDL_GetWindowSize(display.window, width, height);
    }
}

void DisplayWindowToScreen(int windowX, int windowY, int* screenX, int* screenY) {
    int windowWidth = 0;
    int windowHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    DisplayWindowSize(&windowWidth, &windowHeight);
    OutputSize(&outputWidth, &outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) {
        *screenX = windowX;
        *screenY = windowY;
        return;
    }
    // Window points to output pixels (they differ on high-density screens),
    // then into the picture.
    const int64_t outX = static_cast<int64_t>(windowX) * outputWidth / windowWidth;
    const int64_t outY = static_cast<int64_t>(windowY) * outputHeight / windowHeight;
    int layoutWidth = 0;
    int layoutHeight = 0;
    LayoutSize(&layoutWidth, &layoutHeight);
    const SDL_Rect target = PictureRect(layoutWidth, layoutHeight);
    *screenX = FloorDiv((outX - target.x) * SCREEN_WIDTH, target.w);
    *screenY = FloorDiv((outY - target.y) * WINDOW_CLIENT_HEIGHT, target.h);
}

void DisplayToggleFullscreen() {
    if (display.window == nullptr) {
        return;
    }
    display.fullscreen = !display.fullscreen;
    if (display.fullscreen) {
        FitWindowToDisplay();
    }
    SDL_SetWindowFullscreen(display.window, display.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    NoteSizeChange();
    DisplayRefresh();
}

bool DisplayFullscreen() { return display.fullscreen; }

bool DisplayPlainWindow() {
    constexpr uint32_t kNotPlain = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                   SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED;
    return display.window != nullptr && !display.fullscreen &&
           (SDL_GetWindowFlags(display.window) & kNotPlain) == 0;
}

bool DisplayWindowPlace(int* x, int* y) {
    if (display.window == nullptr) {
        return false;
    }
    SDL_GetWindowPosition(display.window, x, y);
    return true;
}

void DisplayPlace(int x, int y) {
    // Enough of the window to take hold of it must be on a display.
    constexpr int kGrip = 32;
    if (display.window == nullptr) {
        return;
    }
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && x + kGrip >= bounds.x &&
            x + kGrip < bounds.x + bounds.w && y + kGrip >= bounds.y && y + kGrip < bounds.y + bounds.h) {
            SDL_SetWindowPosition(display.window, x, y);
            return;
        }
    }
}

void DisplayAskFullscreenToggle() { ++display.fullscreenAsks; }

void DisplayMakeAskedToggles() {
    const bool odd = display.fullscreenAsks % 2 != 0;
    display.fullscreenAsks = 0;
    if (odd) {
        DisplayToggleFullscreen();
    }
}

void DisplaySizeChanged() { NoteSizeChange(); }

void DisplayRaise() {
    ++display.raises;
    if (display.window == nullptr) {
        return;
    }
    if ((SDL_GetWindowFlags(display.window) & SDL_WINDOW_MINIMIZED) != 0) {
        SDL_RestoreWindow(display.window);
    }
    SDL_ShowWindow(display.window);
    SDL_RaiseWindow(display.window);
}

int DisplayRaiseCount() { return display.raises; }

void DisplaySetIcon(const uint32_t* argb32) {
    if (display.window == nullptr || argb32 == nullptr) {
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(argb32), 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon != nullptr) {
        SDL_SetWindowIcon(display.window, icon);
        SDL_FreeSurface(icon);
    }
}

void DisplayRecover() {
    if (display.renderer != nullptr) {
        MakeTexture();
    }
    display.surface = nullptr;
    DisplayRefresh();
}
