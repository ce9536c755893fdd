// The way the picture reaches the window: the choice of the way, where the
// picture lands, the colour conversion, the whole-pixel scaling, the rows
// sent again; and the window surface itself under SDL's dummy driver.
#include <gtest/gtest.h>

#include <ostream>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/desktop/display.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/present.h"
#include "shell/host.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/param_name.h"

namespace {

// --- the choice of the way -------------------------------------------------------

TEST(PresentChoice, RequestsAreReadLoosely) {
    // A missing request means automatic. Case does not matter, but the whole word has to match: a
    // trailing space already makes the request unknown.
    EXPECT_EQ(ParsePresentRequest(nullptr), REQUEST_AUTO);
    EXPECT_EQ(ParsePresentRequest(""), REQUEST_AUTO);
    EXPECT_EQ(ParsePresentRequest("Auto"), REQUEST_AUTO);
    EXPECT_EQ(ParsePresentRequest("surface"), REQUEST_SURFACE);
    EXPECT_EQ(ParsePresentRequest("SOFTWARE"), REQUEST_SOFTWARE);
    EXPECT_EQ(ParsePresentRequest("gpu"), REQUEST_GPU);
    EXPECT_EQ(ParsePresentRequest("opengl"), REQUEST_UNKNOWN);
    EXPECT_EQ(ParsePresentRequest("gpu "), REQUEST_UNKNOWN);
}

// One renderer name with the expected answer. A null name counts as software, so a renderer that
// cannot be identified is not taken for a GPU.
struct RendererName {
    const char* name;
    bool software;
};

class SoftwareRasteriser : public ::testing::TestWithParam<RendererName> {};

TEST_P(SoftwareRasteriser, IsToldFromAGpu) {
    EXPECT_EQ(IsSoftwareRasteriser(GetParam().name), GetParam().software) << GetParam().name;
}

// The row as CTest and a failing test name it.
void PrintTo(const RendererName& row, std::ostream* os) {
    *os << ParamName(row.name != nullptr ? row.name : "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, SoftwareRasteriser,
    ::testing::Values(
        RendererName{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, RendererName{"softpipe", true},
        RendererName{"Mesa X11 Software Rasterizer", true}, RendererName{"swrast", true},
        RendererName{"D3D12 (Microsoft Basic Render Driver)", true},
        RendererName{"GDI Generic", true}, RendererName{nullptr, true},
        // GPUs, one of them built with LLVM too.
        RendererName{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        RendererName{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        RendererName{"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        RendererName{"virgl (AMD Radeon RX 580)", false}),
    testing::PrintToStringParamName());

// The inputs of PlanPresent, then the step expected first and the expected number of steps.
struct PlanCase {
    PresentRequest request;
    const char* driver;
    bool gpuDevice;
    PresentStep first;
    int count;
};

class PresentPlanning : public ::testing::TestWithParam<PlanCase> {};

const char* RequestName(PresentRequest request) {
    switch (request) {
        case REQUEST_AUTO: return "auto";
        case REQUEST_SURFACE: return "surface";
        case REQUEST_SOFTWARE: return "software";
        case REQUEST_GPU: return "gpu";
        case REQUEST_UNKNOWN: return "unknown";
    }
    return "?";
}

TEST_P(PresentPlanning, TriesTheRightWayFirstAndEveryWayOnce) {
    const PlanCase c = GetParam();
    const PresentPlan plan = PlanPresent(c.request, c.driver, c.gpuDevice);
    // Fatal on a mismatch, because the loop below uses the count to index the steps.
    ASSERT_EQ(plan.count, c.count);
    EXPECT_EQ(plan.steps[0].path, c.first.path);
    EXPECT_EQ(plan.steps[0].onlyIfHardware, c.first.onlyIfHardware);
    // Every way comes once without conditions, so that something opens
    // wherever SDL has anything at all.
    int unconditional[3] = {};
    for (int i = 0; i < plan.count; ++i) {
        if (!plan.steps[i].onlyIfHardware) {
            // Indexed by the path itself, so the three PresentPath values have to stay within 0 to
            // 2.
            ++unconditional[plan.steps[i].path];
        }
    }
    EXPECT_EQ(unconditional[PRESENT_SURFACE], 1);
    EXPECT_EQ(unconditional[PRESENT_SOFTWARE], 1);
    EXPECT_EQ(unconditional[PRESENT_GPU], 1);
}

// The row as CTest and a failing test name it.
void PrintTo(const PlanCase& row, std::ostream* os) {
    *os << ParamName(std::string(RequestName(row.request)) + " " +
                     (row.driver != nullptr ? row.driver : "no driver") +
                     (row.gpuDevice ? " gpu device" : " no gpu device"));
}

INSTANTIATE_TEST_SUITE_P(
    Machines, PresentPlanning,
    ::testing::Values(
        // No GPU under X11 (a virtual machine, Xvfb, a remote display): the surface.
        PlanCase{REQUEST_AUTO, "x11", false, {PRESENT_SURFACE, false}, 3},
        PlanCase{REQUEST_UNKNOWN, "x11", false, {PRESENT_SURFACE, false}, 3},
        PlanCase{REQUEST_AUTO, "dummy", true, {PRESENT_SURFACE, false}, 3},
        PlanCase{REQUEST_AUTO, "offscreen", true, {PRESENT_SURFACE, false}, 3},
        // A GPU device: the accelerated renderer, kept only on real hardware.
        PlanCase{REQUEST_AUTO, "x11", true, {PRESENT_GPU, true}, 4},
        PlanCase{REQUEST_AUTO, "wayland", false, {PRESENT_GPU, true}, 4},
        PlanCase{REQUEST_AUTO, nullptr, false, {PRESENT_GPU, true}, 4},
        // Asked for by name: that way first, whatever the machine.
        PlanCase{REQUEST_GPU, "x11", false, {PRESENT_GPU, false}, 3},
        PlanCase{REQUEST_SOFTWARE, "x11", true, {PRESENT_SOFTWARE, false}, 3},
        PlanCase{REQUEST_SURFACE, "wayland", true, {PRESENT_SURFACE, false}, 3}),
    testing::PrintToStringParamName());

// --- where the picture lands ---------------------------------------------------------

struct FitCase {
    int width;
    int height;
    PictureBox box;
};

class PictureFit : public ::testing::TestWithParam<FitCase> {};

// The box is the part of the output that the picture covers; what remains on each side is the
// letterbox.
TEST_P(PictureFit, WholeScaleCentredElseSquareFit) {
    const FitCase c = GetParam();
    const PictureBox box = FitPicture(c.width, c.height);
    EXPECT_EQ(box.x, c.box.x);
    EXPECT_EQ(box.y, c.box.y);
    EXPECT_EQ(box.width, c.box.width);
    EXPECT_EQ(box.height, c.box.height);
}

// The row as CTest and a failing test name it.
void PrintTo(const FitCase& row, std::ostream* os) {
    *os << ParamName(ParamNumber(row.width) + "x" + ParamNumber(row.height));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, PictureFit,
    ::testing::Values(FitCase{480, 588, {0, 0, 480, 588}},
                      // Wider: bars left and right.
                      FitCase{600, 588, {60, 0, 480, 588}},
                      // Not a multiple: 3x, centred, the odd pixel to the right and below.
                      FitCase{800, 900, {40, 9, 720, 882}}, FitCase{721, 883, {0, 0, 720, 882}},
                      // A full HD screen: 3x, not 3.67x.
                      FitCase{1920, 1080, {600, 99, 720, 882}},
                      // Smaller than the screen: shrunk, square.
                      FitCase{120, 294, {0, 73, 120, 147}}, FitCase{240, 100, {79, 0, 81, 100}}),
    testing::PrintToStringParamName());

// --- the window's scale ----------------------------------------------------------

struct WindowFitCase {
    int usableWidth;
    int usableHeight;
    int frameWidth;
    int frameHeight;
    int scale;
};

class WindowFit : public ::testing::TestWithParam<WindowFitCase> {};

TEST_P(WindowFit, LargestWholeScaleWithItsDecorations) {
    const WindowFitCase c = GetParam();
    EXPECT_EQ(ScaleThatFits(c.usableWidth, c.usableHeight, c.frameWidth, c.frameHeight), c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, WindowFit,
    ::testing::Values(
        // 800 x 600: its 588 rows fit at 2x, unless a title bar is known to need 13 more.
        WindowFitCase{800, 600, 0, 0, 2}, WindowFitCase{800, 600, 0, 12, 2},
        WindowFitCase{800, 600, 0, 13, 1},
        // The borders count across too.
        WindowFitCase{484, 600, 4, 12, 2}, WindowFitCase{483, 600, 4, 12, 1},
        // 1024 x 768 less a panel; full HD less a panel; 4K with a title bar.
        WindowFitCase{1024, 740, 2, 30, 2}, WindowFitCase{1920, 1032, 2, 37, 3},
        WindowFitCase{3840, 2160, 0, 48, 7},
        // Smaller than the screen at 1x: still 1x.
        WindowFitCase{200, 200, 0, 48, 1}));

// --- colours ---------------------------------------------------------------------------

uint16_t Rgb565(uint32_t r5, uint32_t g6, uint32_t b5) {
    // Nothing is masked, so red and blue must be at most 31 and green at most 63, or a channel
    // spills into its neighbour. Rgb565(1, 1, 1) is 0x0821.
    return static_cast<uint16_t>(r5 << 11 | g6 << 5 | b5);
}

struct ColourCase {
    uint16_t rgb565;
    uint32_t rgb888;
};

// Checks rounding to the nearest value, not the common shortcut of copying the high bits into the
// low ones. For red 3 the shortcut gives 3 << 3 | 3 >> 2 = 24, while 24.68 rounds to 25, the 0x19
// expected below.
TEST(ColourTable, WidensEachChannelToTheNearestEightBitValue) {
    ColourTable table{};
    ASSERT_TRUE(BuildColourTable(SDL_PIXELFORMAT_RGB888, &table));
    EXPECT_EQ(table.bytesPerPixel, 4);
    const ColourCase cases[] = {
        {0xFFFF, 0xFFFFFF},  // white stays white
        {0x0000, 0x000000},
        {0xF800, 0xFF0000},
        {0x07E0, 0x00FF00},
        {0x001F, 0x0000FF},
        // 3 of 31 is 24.68 of 255, 3 of 63 is 12.14.
        {Rgb565(3, 3, 3), 0x190C19},
        // 16 of 31 is 131.6, 32 of 63 is 129.5.
        {Rgb565(16, 32, 16), 0x848284},
        {Rgb565(1, 1, 1), 0x080408},
        {Rgb565(30, 62, 30), 0xF7FBF7},
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(ConvertColour(table, c.rgb565), c.rgb888) << std::hex << c.rgb565;
    }
}

TEST(ColourTable, EveryColourComesBackAndKeepsItsChannels) {
    ColourTable rgb{};
    ColourTable bgr{};
    ColourTable argb{};
    ColourTable same{};
    ASSERT_TRUE(BuildColourTable(SDL_PIXELFORMAT_RGB888, &rgb));
    ASSERT_TRUE(BuildColourTable(SDL_PIXELFORMAT_BGR888, &bgr));
    ASSERT_TRUE(BuildColourTable(SDL_PIXELFORMAT_ARGB8888, &argb));
    ASSERT_TRUE(BuildColourTable(SDL_PIXELFORMAT_RGB565, &same));
    EXPECT_EQ(same.bytesPerPixel, 2);
    int wrong = 0;
    // The counter is wider than 16 bits because a uint16_t could never reach 0x10000 and the loop
    // would not end.
    for (uint32_t c = 0; c < 0x10000; ++c) {
        const auto colour = static_cast<uint16_t>(c);
        const uint32_t out = ConvertColour(rgb, colour);
        const uint32_t r = out >> 16;
        const uint32_t g = (out >> 8) & 0xFF;
        const uint32_t b = out & 0xFF;
        // Back to 5 and 6 bits by dropping the low bits: the same colour.
        const bool back = (out >> 24) == 0 && Rgb565(r >> 3, g >> 2, b >> 3) == colour;
        // The other three tables are judged against the RGB888 result: red and blue change places,
        // the alpha byte is full, and RGB565 comes through unchanged.
        const bool swapped = ConvertColour(bgr, colour) == (b << 16 | g << 8 | r);
        const bool opaque = ConvertColour(argb, colour) == (0xFF000000u | out);
        const bool identity = ConvertColour(same, colour) == colour;
        if (!back || !swapped || !opaque || !identity) {
            ADD_FAILURE() << std::hex << "colour " << c << " -> " << out;
            // Stops after five wrong colours, since a broken table could otherwise report 65536
            // failures.
            if (++wrong == 5) {
                break;
            }
        }
    }
}

// None of these stores a pixel as one 16-bit or 32-bit colour value: the first holds palette
// indices, the second three separate bytes, the third separate planes of brightness and colour.
TEST(ColourTable, RefusesFormatsItCannotWrite) {
    ColourTable table{};
    EXPECT_FALSE(BuildColourTable(SDL_PIXELFORMAT_INDEX8, &table));
    EXPECT_FALSE(BuildColourTable(SDL_PIXELFORMAT_RGB24, &table));
    EXPECT_FALSE(BuildColourTable(SDL_PIXELFORMAT_YV12, &table));
}

// --- scaling -----------------------------------------------------------------------------

// Every screen pixel a different colour, so that a pixel from the wrong place shows.
std::vector<uint16_t> NumberedScreen() {
    std::vector<uint16_t> screen(SCREEN_WIDTH * WINDOW_CLIENT_HEIGHT);
    for (size_t i = 0; i < screen.size(); ++i) {
        // Since 7919 is odd, the values modulo 65536 do not repeat within 65536 consecutive
        // pixels. Neighbouring pixels and rows therefore differ, and a copy that is off by one
        // shows.
        screen[i] = static_cast<uint16_t>(i * 7919 + 13);
    }
    return screen;
}

// An output image filled with a marker before scaling, so that writes outside the expected area
// can be seen. The marker cannot be mistaken for a result, because an RGB888 colour has a zero top
// byte.
struct Output {
    int width;
    int height;
    std::vector<uint32_t> pixels;
    Output(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, kUntouched) {}
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    static constexpr uint32_t kUntouched = 0xDEADBEEF;
};

// An output size and the half-open range of screen rows, first to end, that is to be scaled into
// it.
struct ScaleCase {
    int width;
    int height;
    int first;
    int end;
};

class Scaling : public ::testing::TestWithParam<ScaleCase> {};

// Scales only the requested rows, then works backwards from each output pixel to the screen pixel
// it should show. In the case of 800 by 900 with rows 100 to 133, the box starts at (40, 9) at 3x,
// so output rows 309 to 407 are written. Output (43, 309) goes back to column 3 * 240 / 720 = 1
// and row 300 * 294 / 882 = 100.
TEST_P(Scaling, EachOutputPixelIsItsScreenPixelAndNothingElseIsWritten) {
    const ScaleCase c = GetParam();
    const std::vector<uint16_t> screen = NumberedScreen();
    ColourTable table{};
    ASSERT_TRUE(BuildColourTable(SDL_PIXELFORMAT_RGB888, &table));
    Output out(c.width, c.height);
    const PictureBox box = FitPicture(c.width, c.height);
    ScaleRows(screen.data(), c.first, c.end, box, table,
              reinterpret_cast<uint8_t*>(out.pixels.data()), c.width * 4);
    const RowRange rows = OutputRows(box, c.first, c.end);
    int wrong = 0;
    for (int y = 0; y < c.height && wrong < 5; ++y) {
        for (int x = 0; x < c.width && wrong < 5; ++x) {
            const bool inside =
                x >= box.x && x < box.x + box.width && y >= rows.first && y < rows.end;
            uint32_t expected = Output::kUntouched;
            if (inside) {
                const int sx = (x - box.x) * SCREEN_WIDTH / box.width;
                const int sy = (y - box.y) * WINDOW_CLIENT_HEIGHT / box.height;
                // The expected area comes from OutputRows itself, so a range that was too wide
                // would go unnoticed without these two checks that it leads back only to the
                // requested rows.
                EXPECT_GE(sy, c.first);
                EXPECT_LT(sy, c.end);
                expected = ConvertColour(table, screen[sy * SCREEN_WIDTH + sx]);
            }
            if (out.at(x, y) != expected) {
                ADD_FAILURE() << "output (" << x << ", " << y << ")";
                ++wrong;
            }
        }
    }
}

// The row as CTest and a failing test name it.
void PrintTo(const ScaleCase& row, std::ostream* os) {
    *os << ParamName(ParamNumber(row.width) + "x" + ParamNumber(row.height) + " rows " +
                     ParamNumber(row.first) + " to " + ParamNumber(row.end));
}

INSTANTIATE_TEST_SUITE_P(Boxes, Scaling,
                         ::testing::Values(ScaleCase{240, 294, 0, 294}, ScaleCase{480, 588, 0, 294},
                                           // Letterboxed 2x and 3x, whole and in part.
                                           ScaleCase{600, 600, 0, 294}, ScaleCase{800, 900, 0, 294},
                                           ScaleCase{800, 900, 100, 133},
                                           ScaleCase{480, 588, 293, 294},
                                           // Below 1x: the nearest pixel.
                                           ScaleCase{120, 294, 0, 294},
                                           ScaleCase{200, 200, 50, 60}),
                         testing::PrintToStringParamName());

// Each row's range must begin where the one before ended, so rows scaled separately leave no gap
// and no overlap. At 120 by 294 the box has 147 rows for 294 screen rows, so many ranges are
// empty, with first equal to end.
TEST(Scaling, OutputRowsOfEveryScreenRowTileTheBox) {
    for (const PictureBox& box :
         {FitPicture(480, 588), FitPicture(800, 900), FitPicture(120, 294)}) {
        int next = box.y;
        for (int row = 0; row < WINDOW_CLIENT_HEIGHT; ++row) {
            const RowRange rows = OutputRows(box, row, row + 1);
            EXPECT_EQ(rows.first, next) << "screen row " << row;
            next = rows.end;
        }
        EXPECT_EQ(next, box.y + box.height);
    }
}

// --- rows sent again -------------------------------------------------------------------------

TEST(ChangedRows, FindsTheChangedRowsAndJoinsNearOnes) {
    std::vector<uint16_t> before(SCREEN_WIDTH * WINDOW_CLIENT_HEIGHT, 0x1234);
    std::vector<uint16_t> after = before;
    RowRange ranges[3]{};
    EXPECT_EQ(ChangedRows(before.data(), after.data(), ranges, 3), 0);

    after[10 * SCREEN_WIDTH + 239] = 0;  // the last pixel of row 10
    ASSERT_EQ(ChangedRows(before.data(), after.data(), ranges, 3), 1);
    EXPECT_EQ(ranges[0].first, 10);
    EXPECT_EQ(ranges[0].end, 11);

    after[14 * SCREEN_WIDTH] = 0;  // near: joined
    after[100 * SCREEN_WIDTH] = 0;
    after[293 * SCREEN_WIDTH + 5] = 0;
    ASSERT_EQ(ChangedRows(before.data(), after.data(), ranges, 3), 3);
    EXPECT_EQ(ranges[0].first, 10);
    EXPECT_EQ(ranges[0].end, 15);
    EXPECT_EQ(ranges[1].first, 100);
    EXPECT_EQ(ranges[1].end, 101);
    EXPECT_EQ(ranges[2].first, 293);
    EXPECT_EQ(ranges[2].end, 294);

    // Past the capacity the rest joins the last range.
    ASSERT_EQ(ChangedRows(before.data(), after.data(), ranges, 2), 2);
    EXPECT_EQ(ranges[1].first, 100);
    EXPECT_EQ(ranges[1].end, 294);

    // Within some rows alone: changes outside them are not looked at.
    ASSERT_EQ(ChangedRows(before.data(), after.data(), RowRange{11, 101}, ranges, 3), 2);
    EXPECT_EQ(ranges[0].first, 14);
    EXPECT_EQ(ranges[0].end, 15);
    EXPECT_EQ(ranges[1].first, 100);
    EXPECT_EQ(ranges[1].end, 101);
    EXPECT_EQ(ChangedRows(before.data(), after.data(), RowRange{15, 100}, ranges, 3), 0);
}

// --- the window surface --------------------------------------------------------------------------

class WindowSurface : public DesktopTest {
  protected:
    // The environment belongs to the whole process, so the variable is removed here, where it also
    // happens after a failed assertion. Otherwise the next test would start with this one's
    // choice.
    void TearDown() override {
        unsetenv("TINDARA_PRESENT");
        DesktopTest::TearDown();
    }

    // Every output pixel of the window surface against the composed picture,
    // and black around it.
    void ExpectSurfaceShowsThePicture() {
        // Fetched anew on each call, because SDL makes the old surface pointer invalid when the
        // window changes size.
        SDL_Surface* surface = SDL_GetWindowSurface(DisplayWindow());
        ASSERT_NE(surface, nullptr);
        // Fatal on another format, since the pixels are read below as 32-bit values.
        ASSERT_EQ(surface->format->format, static_cast<uint32_t>(SDL_PIXELFORMAT_RGB888));
        ColourTable table{};
        ASSERT_TRUE(BuildColourTable(surface->format->format, &table));
        const PictureBox box = FitPicture(surface->w, surface->h);
        const uint16_t* picture = DisplayOutput();
        int wrong = 0;
        for (int y = 0; y < surface->h && wrong < 5; ++y) {
            // Rows are found by the pitch, which counts bytes and may be larger than the width
            // times four.
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w && wrong < 5; ++x) {
                uint32_t expected = 0;
                if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) {
                    const int sx = (x - box.x) * SCREEN_WIDTH / box.width;
                    const int sy = (y - box.y) * WINDOW_CLIENT_HEIGHT / box.height;
                    expected = ConvertColour(table, picture[sy * SCREEN_WIDTH + sx]);
                }
                // RGB888 leaves the top byte unused, so whatever it holds is masked off before
                // comparing.
                if ((row[x] & 0xFFFFFF) != expected) {
                    ADD_FAILURE() << std::hex << "surface (" << std::dec << x << ", " << y
                                  << ") is " << std::hex << row[x] << ", not " << expected;
                    ++wrong;
                }
            }
        }
    }
};

TEST_F(WindowSurface, ShowsThePictureWholeAfterChangesAndResizes) {
    Start();
    ASSERT_EQ(DisplayPresentPath(), PRESENT_SURFACE) << "the dummy driver has no GPU";
    ExpectSurfaceShowsThePicture();
    ClickSoftKey(0);
    RunFrames(3);
    ExpectSurfaceShowsThePicture();

    // One row changed, far from the others: only it is sent, and all is right.
    std::vector<uint16_t> picture(SCREEN_WIDTH * PICTURE_HEIGHT, 0xFFFF);
    HostPresent(mainWindow, picture.data());
    {
        // White at full strength, as the window's own white.
        SDL_Surface* surface = SDL_GetWindowSurface(DisplayWindow());
        EXPECT_EQ(static_cast<const uint32_t*>(surface->pixels)[surface->w * 5 + 5] & 0xFFFFFF,
                  0xFFFFFFu);
    }
    // The picture before was white throughout, so this is the only changed pixel. The whole
    // surface is compared afterwards, which also catches damage to rows that were not sent again.
    picture[200 * SCREEN_WIDTH + 17] = 0xF81F;
    HostPresent(mainWindow, picture.data());
    ExpectSurfaceShowsThePicture();

    // Wider, then not a multiple: letterboxed whole pixels.
    SDL_SetWindowSize(DisplayWindow(), 600, 588);
    // The resize has to be delivered before the comparison, so that the shell has drawn at the new
    // size.
    Pump();
    ExpectSurfaceShowsThePicture();
    SDL_SetWindowSize(DisplayWindow(), 800, 900);
    Pump();
    ExpectSurfaceShowsThePicture();

    // A refresh with nothing changed (the window was uncovered) draws it all
    // again, the bars included.
    SDL_Surface* surface = SDL_GetWindowSurface(DisplayWindow());
    // Paints over the surface without the shell knowing. Its picture has not changed, so a refresh
    // that sent only changed rows would leave magenta behind.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
    DisplayRefresh();
    ExpectSurfaceShowsThePicture();
    // A small change straight after the full redraw, to show that sending single rows still works
    // from there.
    picture[10 * SCREEN_WIDTH] = 0x07E0;
    HostPresent(mainWindow, picture.data());
    ExpectSurfaceShowsThePicture();

    // Full screen: the display's size, the picture letterboxed in it.
    PushKey(SDLK_F11);
    Pump();
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    // The pointer from before belongs to the old window size and must not be used after the switch
    // to full screen.
    surface = SDL_GetWindowSurface(DisplayWindow());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, bounds.w);
    EXPECT_EQ(surface->h, bounds.h);
    ExpectSurfaceShowsThePicture();
}

TEST_F(WindowSurface, AFrameShowsEveryRowItChangedAndNoOverlayLeftBehind) {
    Start();
    std::vector<uint16_t> picture(SCREEN_WIDTH * PICTURE_HEIGHT, 0x4208);
    HostPresent(mainWindow, picture.data());
    ExpectSurfaceShowsThePicture();
    // Rows far apart change in one frame: the band between them goes to the
    // window in one piece, and its rows that did not change keep what they
    // showed.
    for (int row : {3, 4, 130, 267}) {
        picture[row * SCREEN_WIDTH + row % SCREEN_WIDTH] = static_cast<uint16_t>(0xF800 + row);
    }
    HostPresent(mainWindow, picture.data());
    ExpectSurfaceShowsThePicture();

    // An overlay drawn over the picture and taken away without a refresh of
    // its own: the next frame, which changes one row elsewhere, composes the
    // whole picture again, and the overlay is gone from all of it.
    SetOverlay(OVERLAY_CURSOR, [](uint16_t* output) {
        std::fill(output + 40 * SCREEN_WIDTH, output + 60 * SCREEN_WIDTH, 0x07E0);
    });
    picture[200 * SCREEN_WIDTH] = 0x001F;
    HostPresent(mainWindow, picture.data());
    ExpectSurfaceShowsThePicture();
    EXPECT_EQ(DisplayOutput()[50 * SCREEN_WIDTH], 0x07E0);
    SetOverlay(OVERLAY_CURSOR, nullptr);
    picture[210 * SCREEN_WIDTH] = 0x001F;
    HostPresent(mainWindow, picture.data());
    ExpectSurfaceShowsThePicture();
    EXPECT_EQ(std::memcmp(DisplayOutput(), ScreenPixels(),
                          SCREEN_WIDTH * WINDOW_CLIENT_HEIGHT * sizeof(uint16_t)),
              0)
        << "the composed picture still holds what the overlay drew";
}

// What TINDARA_PRESENT asks for, on the dummy driver (no GPU): the way the
// window then presents by. A GPU asked for falls back to the surface (the
// next test follows the picture through that).
struct PresentAsked {
    const char* value;  // nullptr: unset
    PresentPath path;
};

void PrintTo(const PresentAsked& row, std::ostream* os) {
    *os << ParamName(row.value == nullptr ? "unset" : row.value[0] == '\0' ? "empty" : row.value);
}

class PresentAskedFor : public WindowSurface, public ::testing::WithParamInterface<PresentAsked> {};

TEST_P(PresentAskedFor, PresentsByTheWayAskedForWhenItWorks) {
    if (GetParam().value != nullptr) {
        setenv("TINDARA_PRESENT", GetParam().value, 1);
    }
    Start();
    EXPECT_EQ(DisplayPresentPath(), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Values, PresentAskedFor,
                         ::testing::Values(PresentAsked{"software", PRESENT_SOFTWARE},
                                           PresentAsked{"SOFTWARE", PRESENT_SOFTWARE},
                                           PresentAsked{"surface", PRESENT_SURFACE},
                                           PresentAsked{"auto", PRESENT_SURFACE},
                                           PresentAsked{nullptr, PRESENT_SURFACE},
                                           PresentAsked{"", PRESENT_SURFACE},
                                           PresentAsked{"opengl", PRESENT_SURFACE},
                                           PresentAsked{"gpu", PRESENT_SURFACE}),
                         ::testing::PrintToStringParamName());

TEST_F(WindowSurface, AskedForAGpuThatIsNotThereTheSurfaceTakesOver) {
    // The dummy driver has no OpenGL: the window surface instead, in a
    // window made again that works like the first.
    setenv("TINDARA_PRESENT", "gpu", 1);
    Start();
    EXPECT_EQ(DisplayPresentPath(), PRESENT_SURFACE);
    ClickSoftKey(0);
    RunFrames(2);
    ExpectSurfaceShowsThePicture();
    int width = 0;
    int height = 0;
    DisplayWindowSize(&width, &height);
    // The window that was made again must keep the requested size, 480 by 588 at scale 2.
    EXPECT_EQ(width, SCREEN_WIDTH * kScale);
    EXPECT_EQ(height, WINDOW_CLIENT_HEIGHT * kScale);
}

}  // namespace
