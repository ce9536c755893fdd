// The back buffer: one 240 x 320 RGB565 picture that every frame is drawn
// into by plain memory writes and then handed to the host as a whole.
#pragma once

#include <cstdint>

#include "shell/host.h"

// The owner of the pixel memory. The host hands out bare pixel memory rather
// than a bitmap object, so the handle is the pointer HostAcquirePixels
// returned; it is what goes back to HostReleasePixels.
using FrameBitmap = void*;

struct FrameBuffer {
    HostWindow window;          // where PresentFrame shows the picture
    FrameBitmap bitmap;         // owns the pixel memory
    uint16_t* pixels;           // the first of 240 * 320 pixels; belongs to bitmap
    const uint16_t* tileSheet;  // read by the tile primitives
};

// The one back buffer of the game, created by GameInit, destroyed by GameShutdown.
extern FrameBuffer frameBuffer;
// The record PresentFrame presents and whose tileSheet the tile primitives
// read; set by CreateFrameBuffer, null before it and after DestroyFrameBuffer.
extern FrameBuffer* currentFrameBuffer;

// Gets the pixel memory, builds the font, records where the art lies, clears
// the picture to black and shows it. Returns 1, or 0 when the host has no
// memory to give -- then nothing else is done.
int CreateFrameBuffer(HostWindow window, FrameBuffer* fb);

// Gives the pixel memory back to the host and clears the record's pointers.
// Neither drawing nor PresentFrame may use the record afterwards.
void DestroyFrameBuffer(FrameBuffer* fb);

// Shows the whole back buffer of currentFrameBuffer in its window at once.
void PresentFrame();
