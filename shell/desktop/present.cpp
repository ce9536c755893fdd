#include "shell/desktop/present.h"

#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "shell/desktop/window.h"

namespace {

// Rows that stay the same between two changed ranges and are still sent
// with them: one range costs less than two requests to the display.
constexpr int kJoinGap = 8;

// Names of software rasterisers in GL_RENDERER strings: Mesa's (llvmpipe,
// softpipe, swrast, the old "Software Rasterizer"), WSL's Direct3D fallback,
// Windows' own GL 1.1 and Apple's.
constexpr const char* kSoftwareRenderers[] = {
    "llvmpipe",
    "softpipe",
    "swrast",
    "software rasterizer",
    "basic render driver",
    "gdi generic",
    "apple software renderer",
};

bool ContainsIgnoringCase(const char* text, const char* word) {
    const size_t length = std::strlen(word);
    for (const char* at = text; *at != '\0'; ++at) {
        if (SDL_strncasecmp(at, word, length) == 0) {
            return true;
        }
    }
    return false;
}

// One 8-bit channel from `bits` bits, rounded as a normalised value.
uint8_t Widen(uint32_t value, int bits) {
    const uint32_t max = (1u << bits) - 1;
    return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

}  // namespace

PresentRequest ParsePresentRequest(const char* text) {
    if (text == nullptr || *text == '\0' || SDL_strcasecmp(text, "auto") == 0) {
        return REQUEST_AUTO;
    }
    if (SDL_strcasecmp(text, "surface") == 0) {
        return REQUEST_SURFACE;
    }
    if (SDL_strcasecmp(text, "software") == 0) {
        return REQUEST_SOFTWARE;
    }
    if (SDL_strcasecmp(text, "gpu") == 0) {
        return REQUEST_GPU;
    }
    return REQUEST_UNKNOWN;
}

PresentPlan PlanPresent(PresentRequest request, const char* videoDriver, bool gpuDevice) {
    constexpr PresentStep kSurface{PRESENT_SURFACE, false};
    constexpr PresentStep kSoftware{PRESENT_SOFTWARE, false};
    constexpr PresentStep kGpu{PRESENT_GPU, false};
    switch (request) {
        case REQUEST_SURFACE:
            return PresentPlan{{kSurface, kSoftware, kGpu}, 3};
        case REQUEST_SOFTWARE:
            return PresentPlan{{kSoftware, kSurface, kGpu}, 3};
        case REQUEST_GPU:
            return PresentPlan{{kGpu, kSurface, kSoftware}, 3};
        case REQUEST_AUTO:
        case REQUEST_UNKNOWN:
            break;
    }
    const char* driver = videoDriver != nullptr ? videoDriver : "";
    // Drivers that never have a GPU, and X11 on a machine without one (a
    // virtual machine, a remote or virtual display): OpenGL there could only
    // be a software rasteriser, so it comes last.
    const bool noGpu = SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0 ||
                       SDL_strcmp(driver, "evdev") == 0 ||
                       (SDL_strcmp(driver, "x11") == 0 && !gpuDevice);
    if (noGpu) {
        return PresentPlan{{kSurface, kSoftware, kGpu}, 3};
    }
    // Elsewhere a GPU may be there, and is used when it really is. Without
    // one, the accelerated renderer still comes back as the last resort, for
    // drivers that have no window surface of their own (Wayland).
    return PresentPlan{{PresentStep{PRESENT_GPU, true}, kSurface, kSoftware, kGpu}, 4};
}

bool GpuDevicePresent() {
    // Only a GPU that can draw has a render node; the plain display drivers
    // of virtual machines and servers (simpledrm, bochs, cirrus, ast) have a
    // card node alone. NVIDIA's own driver may have neither.
    bool found = false;
    if (DIR* folder = opendir("/dev/dri")) {
        while (const dirent* entry = readdir(folder)) {
            if (std::strncmp(entry->d_name, "renderD", 7) == 0) {
                found = true;
                break;
            }
        }
        closedir(folder);
    }
    struct stat info {};
    return found || (stat("/dev/nvidia0", &info) == 0 && S_ISCHR(info.st_mode));
}

bool IsSoftwareRasteriser(const char* glRenderer) {
    if (glRenderer == nullptr) {
        return true;  // an OpenGL that cannot say what it is: assume the worst
    }
    for (const char* name : kSoftwareRenderers) {
        if (ContainsIgnoringCase(glRenderer, name)) {
            return true;
        }
    }
    return false;
}

PictureBox FitPicture(int outputWidth, int outputHeight) {
    const int whole = std::min(outputWidth / SCREEN_WIDTH, outputHeight / WINDOW_CLIENT_HEIGHT);
    PictureBox box{};
    if (whole >= 1) {
        box.width = SCREEN_WIDTH * whole;
        box.height = WINDOW_CLIENT_HEIGHT * whole;
    } else if (outputWidth * WINDOW_CLIENT_HEIGHT < outputHeight * SCREEN_WIDTH) {
        box.width = std::max(outputWidth, 1);
        box.height = std::max(outputWidth * WINDOW_CLIENT_HEIGHT / SCREEN_WIDTH, 1);
    } else {
        box.height = std::max(outputHeight, 1);
        box.width = std::max(outputHeight * SCREEN_WIDTH / WINDOW_CLIENT_HEIGHT, 1);
    }
    box.x = (outputWidth - box.width) / 2;
    box.y = (outputHeight - box.height) / 2;
    return box;
}

bool BuildColourTable(uint32_t sdlPixelFormat, ColourTable* table) {
    if (SDL_ISPIXELFORMAT_INDEXED(sdlPixelFormat) || SDL_ISPIXELFORMAT_FOURCC(sdlPixelFormat)) {
        return false;
    }
    const int bytes = SDL_BYTESPERPIXEL(sdlPixelFormat);
    if (bytes != 2 && bytes != 4) {
        return false;
    }
    SDL_PixelFormat* format = SDL_AllocFormat(sdlPixelFormat);
    if (format == nullptr) {
        return false;
    }
    for (uint32_t v = 0; v < 64; ++v) {
        if (v < 32) {
            table->red[v] = SDL_MapRGB(format, Widen(v, 5), 0, 0);
            table->blue[v] = SDL_MapRGB(format, 0, 0, Widen(v, 5));
        }
        table->green[v] = SDL_MapRGB(format, 0, Widen(v, 6), 0);
    }
    SDL_FreeFormat(format);
    table->bytesPerPixel = bytes;
    return true;
}

RowRange OutputRows(const PictureBox& box, int first, int end) {
    // Output row r shows screen row r * WINDOW_CLIENT_HEIGHT / height (rounded
    // down), so the rows of screen row s start at ceil(s * height / WINDOW_CLIENT_HEIGHT).
    const auto start = [&](int row) {
        return box.y +
               static_cast<int>((static_cast<int64_t>(row) * box.height + WINDOW_CLIENT_HEIGHT - 1) /
                                WINDOW_CLIENT_HEIGHT);
    };
    return RowRange{start(first), start(end)};
}

void ScaleRows(const uint16_t* screen, int first, int end, const PictureBox& box,
               const ColourTable& colours, uint8_t* pixels, int pitch) {
    const RowRange rows = OutputRows(box, first, end);
    const bool wholeWidth = box.width % SCREEN_WIDTH == 0;
    const int scale = box.width / SCREEN_WIDTH;
    const size_t rowBytes =
        static_cast<size_t>(box.width) * static_cast<size_t>(colours.bytesPerPixel);
    int previousSource = -1;
    uint8_t* previous = nullptr;
    for (int y = rows.first; y < rows.end; ++y) {
        const int source =
            static_cast<int>(static_cast<int64_t>(y - box.y) * WINDOW_CLIENT_HEIGHT / box.height);
        uint8_t* out = pixels + static_cast<ptrdiff_t>(y) * pitch +
                       static_cast<ptrdiff_t>(box.x) * colours.bytesPerPixel;
        if (source == previousSource) {
            std::memcpy(out, previous, rowBytes);  // the same screen row again
            continue;
        }
        const uint16_t* in = screen + source * SCREEN_WIDTH;
        if (colours.bytesPerPixel == 4) {
            auto* out32 = reinterpret_cast<uint32_t*>(out);
            if (wholeWidth) {
                for (int x = 0; x < SCREEN_WIDTH; ++x) {
                    const uint32_t colour = ConvertColour(colours, in[x]);
                    for (int k = 0; k < scale; ++k) {
                        *out32++ = colour;
                    }
                }
            } else {
                for (int x = 0; x < box.width; ++x) {
                    out32[x] = ConvertColour(colours, in[x * SCREEN_WIDTH / box.width]);
                }
            }
        } else {
            auto* out16 = reinterpret_cast<uint16_t*>(out);
            if (wholeWidth) {
                for (int x = 0; x < SCREEN_WIDTH; ++x) {
                    const auto colour = static_cast<uint16_t>(ConvertColour(colours, in[x]));
                    for (int k = 0; k < scale; ++k) {
                        *out16++ = colour;
                    }
                }
            } else {
                for (int x = 0; x < box.width; ++x) {
                    out16[x] = static_cast<uint16_t>(
                        ConvertColour(colours, in[x * SCREEN_WIDTH / box.width]));
                }
            }
        }
        previousSource = source;
        previous = out;
    }
}

int ChangedRows(const uint16_t* before, const uint16_t* after, RowRange* ranges, int capacity) {
    return ChangedRows(before, after, RowRange{0, WINDOW_CLIENT_HEIGHT}, ranges, capacity);
}

int ChangedRows(const uint16_t* before, const uint16_t* after, RowRange within, RowRange* ranges,
                int capacity) {
    constexpr size_t kRowBytes = SCREEN_WIDTH * sizeof(uint16_t);
    int count = 0;
    int lastChanged = -1;
    for (int y = std::max(within.first, 0); y < std::min(within.end, WINDOW_CLIENT_HEIGHT); ++y) {
        if (std::memcmp(before + y * SCREEN_WIDTH, after + y * SCREEN_WIDTH, kRowBytes) == 0) {
            continue;
        }
        if (count > 0 && (y - lastChanged <= kJoinGap || count == capacity)) {
            ranges[count - 1].end = y + 1;
        } else if (capacity > 0) {
            ranges[count++] = RowRange{y, y + 1};
        }
        lastChanged = y;
    }
    return count;
}
