#include "shell/desktop/display.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kScreenPixelCount = SCREEN_WIDTH * WINDOW_CLIENT_HEIGHT;
// Room left for the window manager's title bar and borders when choosing
// the default scale.
constexpr int kDecorationAllowance = 48;

struct Display {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    std::array<uint16_t, kScreenPixelCount> screen;
    std::array<uint16_t, kScreenPixelCount> output;
    std::array<OverlayDraw, OVERLAY_SLOTS> overlays;
    int refreshes;
    int raises;
    bool fullscreen;
};

Display display{};

// Where the screen lands in the renderer's output: the largest whole scale
// that fits, centred; below 1x, the largest fit that keeps pixels square.
SDL_Rect PictureRect(int outputWidth, int outputHeight) {
    const int whole = std::min(outputWidth / SCREEN_WIDTH, outputHeight / WINDOW_CLIENT_HEIGHT);
    SDL_Rect rect{};
    if (whole >= 1) {
        rect.w = SCREEN_WIDTH * whole;
        rect.h = WINDOW_CLIENT_HEIGHT * whole;
    } else if (outputWidth * WINDOW_CLIENT_HEIGHT < outputHeight * SCREEN_WIDTH) {
        rect.w = std::max(outputWidth, 1);
        rect.h = std::max(outputWidth * WINDOW_CLIENT_HEIGHT / SCREEN_WIDTH, 1);
    } else {
        rect.h = std::max(outputHeight, 1);
        rect.w = std::max(outputHeight * SCREEN_WIDTH / WINDOW_CLIENT_HEIGHT, 1);
    }
    rect.x = (outputWidth - rect.w) / 2;
    rect.y = (outputHeight - rect.h) / 2;
    return rect;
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

}  // namespace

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
    display.renderer = SDL_CreateRenderer(display.window, -1, 0);
    if (display.renderer == nullptr) {
        display.renderer = SDL_CreateRenderer(display.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (display.renderer == nullptr || !MakeTexture()) {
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
    if (display.texture != nullptr) {
        SDL_DestroyTexture(display.texture);
    }
    if (display.renderer != nullptr) {
        SDL_DestroyRenderer(display.renderer);
    }
    if (display.window != nullptr) {
        SDL_DestroyWindow(display.window);
    }
    display = Display{};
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
    if (display.renderer == nullptr || display.texture == nullptr) {
        return;
    }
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
    if (display.renderer != nullptr) {
        SDL_GetRendererOutputSize(display.renderer, &outputWidth, &outputHeight);
    }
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
        DisplayRefresh();
    }
}
