#include "shell/desktop/display.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "shell/desktop/present.h"

namespace {

constexpr int kScreenPixelCount = SCREEN_WIDTH * WINDOW_CLIENT_HEIGHT;
// Room left for the window manager's title bar and borders when choosing
// the default scale.
constexpr int kDecorationAllowance = 48;
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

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
    int refreshes;
    int raises;
    bool fullscreen;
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

void PresentWithRenderer() {
    SDL_UpdateTexture(display.texture, nullptr, display.output.data(),
                      SCREEN_WIDTH * static_cast<int>(sizeof(uint16_t)));
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(display.renderer, &width, &height);
    const SDL_Rect target = PictureRect(width, height);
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

void PresentWithSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(display.window);
    if (surface == nullptr) {
        return;
    }
    const PictureBox box = FitPicture(surface->w, surface->h);
    // One band from the first changed row to the last: the display takes it
    // in one request, so no capture can ever see half a frame.
    RowRange band{0, WINDOW_CLIENT_HEIGHT};
    const bool sameSurface = surface == display.surface && surface->w == display.surfaceWidth &&
                             surface->h == display.surfaceHeight;
    const bool whole =
        !sameSurface || ChangedRows(display.shown.data(), display.output.data(), &band, 1) == 0;
    if (whole) {
        band = RowRange{0, WINDOW_CLIENT_HEIGHT};
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    if (whole) {
        FillLetterbox(surface, box);
    }
    ScaleRows(display.output.data(), band.first, band.end, box, display.colours,
              static_cast<uint8_t*>(surface->pixels), surface->pitch);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (whole) {
        SDL_UpdateWindowSurface(display.window);
    } else {
        const RowRange rows = OutputRows(box, band.first, band.end);
        const SDL_Rect rect{box.x, rows.first, box.width, rows.end - rows.first};
        SDL_UpdateWindowSurfaceRects(display.window, &rect, 1);
    }
    display.surface = surface;
    display.surfaceWidth = surface->w;
    display.surfaceHeight = surface->h;
    const size_t at = static_cast<size_t>(band.first) * SCREEN_WIDTH;
    const size_t pixels = static_cast<size_t>(band.end - band.first) * SCREEN_WIDTH;
    std::memcpy(display.shown.data() + at, display.output.data() + at, pixels * sizeof(uint16_t));
}

}  // namespace

PresentPath DisplayPresentPath() { return display.path; }

namespace {

// The largest whole scale at which the window fits display `index`; false
// when SDL cannot tell.
bool LargestScale(int index, int* scale) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0) {
        return false;
    }
    *scale = std::max(
        std::min(usable.w / SCREEN_WIDTH, (usable.h - kDecorationAllowance) / WINDOW_CLIENT_HEIGHT),
        1);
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
    if (LargestScale(index, &largest) &&
        (width > SCREEN_WIDTH * largest || height > WINDOW_CLIENT_HEIGHT * largest)) {
        SDL_SetWindowSize(display.window, SCREEN_WIDTH * largest, WINDOW_CLIENT_HEIGHT * largest);
        SDL_SetWindowPosition(display.window, SDL_WINDOWPOS_CENTERED_DISPLAY(index),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(index));
    }
}

}  // namespace

int DefaultScale() {
    int scale = 2;
    LargestScale(0, &scale);
    return scale;
}

bool DisplayOpen(const char* title, int scale) {
    int largest = 0;
    if (scale <= 0) {
        scale = DefaultScale();
    } else if (LargestScale(0, &largest) && scale > largest) {
        std::fprintf(stderr, "tindara: --scale %d does not fit the display; using %d\n", scale,
                     largest);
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
    // White, as the window's class background, until something paints.
    display.screen.fill(0xFFFF);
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

void DisplayRefresh() {
    display.output = display.screen;
    for (OverlayDraw draw : display.overlays) {
        if (draw != nullptr) {
            draw(display.output.data());
        }
    }
    ++display.refreshes;
    if (display.window == nullptr) {
        return;
    }
    if (display.path == PRESENT_SURFACE) {
        PresentWithSurface();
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
    const SDL_Rect target = PictureRect(outputWidth, outputHeight);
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
    DisplayRefresh();
}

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
