// How the 240 x 294 RGB565 screen reaches the window, and the parts of that
// which can be wrong on their own: which way to present, where the picture
// lands in the window, the colour conversion into the window's pixel format,
// the whole-pixel scaling, and which rows changed since the last present.
//
// Three ways: the window's own surface, which this code scales and converts
// into (on X11 a shared-memory image, no OpenGL at all); SDL's software
// renderer; SDL's accelerated renderer (OpenGL). Without a GPU, Mesa's
// OpenGL is a software rasteriser with a thread per core and tens of
// megabytes of code, for a picture that a plain copy shows just as sharply.
#pragma once

#include <array>
#include <cstdint>

enum PresentPath {
    PRESENT_SURFACE,   // the window surface, scaled and converted here
    PRESENT_SOFTWARE,  // SDL's software renderer
    PRESENT_GPU,       // SDL's accelerated renderer
};

// What the TINDARA_PRESENT environment variable asks for: "surface",
// "software", "gpu", or "auto" (also unset or empty). Anything else is
// REQUEST_UNKNOWN, which is treated as automatic after a warning.
enum PresentRequest {
    REQUEST_AUTO,
    REQUEST_SURFACE,
    REQUEST_SOFTWARE,
    REQUEST_GPU,
    REQUEST_UNKNOWN
};
PresentRequest ParsePresentRequest(const char* text);

// The ways to try, in order, until one opens. A step `onlyIfHardware` keeps
// the accelerated renderer only when its OpenGL is not a software rasteriser.
struct PresentStep {
    PresentPath path;
    bool onlyIfHardware;
};
struct PresentPlan {
    std::array<PresentStep, 4> steps;
    int count;
};
// `videoDriver` is SDL's current video driver ("x11", "wayland", "dummy"...);
// `gpuDevice` whether the machine has a GPU device node at all.
PresentPlan PlanPresent(PresentRequest request, const char* videoDriver, bool gpuDevice);

// Whether the machine has a device node a GPU driver would draw with (a DRM
// render node, or NVIDIA's own).
bool GpuDevicePresent();

// Whether an OpenGL renderer string (GL_RENDERER) names a software
// rasteriser rather than a GPU.
bool IsSoftwareRasteriser(const char* glRenderer);

// Where the screen lands in an output of this many pixels: the largest whole
// scale that fits, centred; below 1x, the largest fit that keeps pixels
// square.
struct PictureBox {
    int x;
    int y;
    int width;
    int height;
};
PictureBox FitPicture(int outputWidth, int outputHeight);

// RGB565 to a packed pixel format of 2 or 4 bytes a pixel, exactly: each
// channel widened to 8 bits as round(v * 255 / max), the conversion OpenGL
// defines for a 565 texture (white stays white, 0xFFFFFF), then mapped into
// the format. The format's channels are bit fields of their own, so each is
// mapped once into a small table and a pixel is the OR of three lookups.
struct ColourTable {
    std::array<uint32_t, 32> red;
    std::array<uint32_t, 64> green;
    std::array<uint32_t, 32> blue;
    int bytesPerPixel;
};
// False for formats it cannot write (palettes, 3-byte pixels, FourCC).
bool BuildColourTable(uint32_t sdlPixelFormat, ColourTable* table);
inline uint32_t ConvertColour(const ColourTable& table, uint16_t colour) {
    return table.red[colour >> 11] | table.green[(colour >> 5) & 0x3F] | table.blue[colour & 0x1F];
}

// The output rows that show screen rows [first, end) in `box`.
struct RowRange {
    int first;
    int end;
};
RowRange OutputRows(const PictureBox& box, int first, int end);

// Writes screen rows [first, end) of `screen` (SCREEN_WIDTH x WINDOW_CLIENT_HEIGHT)
// into `box` of an output whose rows are `pitch` bytes apart: whole scales
// repeat every pixel into a square block, smaller boxes take the nearest
// pixel.
void ScaleRows(const uint16_t* screen, int first, int end, const PictureBox& box,
               const ColourTable& colours, uint8_t* pixels, int pitch);

// The screen rows that differ between two pictures, as up to `capacity`
// ranges in order; ranges closer than a few rows are joined, and past the
// capacity the rest is joined into the last. Returns how many.
int ChangedRows(const uint16_t* before, const uint16_t* after, RowRange* ranges, int capacity);
// The same within screen rows [within.first, within.end) alone.
int ChangedRows(const uint16_t* before, const uint16_t* after, RowRange within, RowRange* ranges,
                int capacity);
