/*
 * Takes the picture memory from the host, sets up what the drawing primitives read, and gives the
 * memory back at the end. Creation makes the record current, prepares font, mask kernels and art,
 * then shows a black picture. From then on tiles are read through currentFrameBuffer and masks
 * through maskPlaces, and PresentFrame hands the drawn pixels to the host.
 */
#include "render/framebuffer.h"

#include <cstring>

#include "assets/art.h"
#include "render/art_places.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/mask_rows.h"
#include "render/screen.h"

FrameBuffer frameBuffer{};
FrameBuffer* currentFrameBuffer = nullptr;
MaskPlaces maskPlaces{};

ArtPlaces EmbeddedArtPlaces() {
    return ArtPlaces{tileSheet.data(),       wordGlyphs.data(),     digitGlyphs.data(),
                     bannerGlyphs.data(),    wordGlyphSpans.data(), digitGlyphSpans.data(),
                     bannerGlyphSpans.data()};
}

// The tile sheet belongs to fb, but the mask places are shared by every record.
void RecordArtPlaces(FrameBuffer* fb, const ArtPlaces& places) {
    fb->tileSheet = places.tileSheet;
    maskPlaces = MaskPlaces{places.wordGlyphs,     places.digitGlyphs,     places.bannerGlyphs,
                            places.wordGlyphSpans, places.digitGlyphSpans, places.bannerGlyphSpans};
    // Darkened copies are matched by sheet address and k alone, so new art at the same address
    // would still draw the old ones.
    ForgetDimmedTiles();
}

int CreateFrameBuffer(HostWindow window, FrameBuffer* fb) {
    uint16_t* memory = HostAcquirePixels();
    fb->bitmap = memory;
    fb->pixels = memory;
    if (fb->pixels == nullptr) {
        return 0;
    }
    fb->window = window;
    // Must precede PresentFrame below, which returns early while no record is current.
    currentFrameBuffer = fb;
    BuildFontGlyphs();
    UseBestMaskRowKernels();
    RecordArtPlaces(fb, EmbeddedArtPlaces());
    std::memset(fb->pixels, 0, SCREEN_BYTES);
    PresentFrame();
    return 1;
}

void DestroyFrameBuffer(FrameBuffer* fb) {
    // The memory goes back through its owner, never by the pixel pointer alone.
    HostReleasePixels(static_cast<uint16_t*>(fb->bitmap));
    fb->window = nullptr;
    fb->bitmap = nullptr;
    fb->pixels = nullptr;
    fb->tileSheet = nullptr;
    // If another record has become current, it stays so.
    if (currentFrameBuffer == fb) {
        currentFrameBuffer = nullptr;
    }
}

void PresentFrame() {
    // Before creation or after release there is no picture to show.
    if (currentFrameBuffer == nullptr || currentFrameBuffer->pixels == nullptr) {
        return;
    }
    HostPresent(currentFrameBuffer->window, currentFrameBuffer->pixels);
}
