// Converts the 8-bit PCM samples of a WAV file to the mixer's format, 16-bit
// interleaved stereo at the output rate. For an audio library whose platform
// has no converter of its own (the browser's), which converts a sound in
// slices when it has the time.
//
// Rates that differ are bridged by a windowed-sinc filter, eight zero
// crossings a side, cut off at the lower of the two Nyquist frequencies so
// that nothing folds back when the output rate is the lower one.
#pragma once

#include <cstdint>

// Frames that ConvertPcm8 writes for `inFrames` input frames: the input's
// duration at the output rate, rounded to the nearest frame, plus the
// filter's ringing after the last sample when the rates differ, so that a
// resampled sound does not end in a click.
uint32_t ConvertedFrameCount(uint32_t inFrames, uint32_t inRate, uint32_t outRate);

// samples: inFrames * channels bytes (1 or 2 channels, interleaved); 8-bit
// unsigned samples centre on 0x80, signed ones on 0. Writes
// ConvertedFrameCount(inFrames, inRate, outRate) stereo frames to `out`; a
// mono input goes to both sides. Rates must be nonzero.
void ConvertPcm8(const uint8_t* samples, uint32_t inFrames, uint16_t channels, bool isSigned,
                 uint32_t inRate, uint32_t outRate, int16_t* out);

// Output frames first .. first + count - 1 of that conversion (cut at its
// end), written from out[0] on: the same samples as ConvertPcm8 gives there,
// in slices of any length. No heap: the filter's weights for the last pair of
// rates are kept in static memory (so one thread converts at a time).
void ConvertPcm8Range(const uint8_t* samples, uint32_t inFrames, uint16_t channels, bool isSigned,
                      uint32_t inRate, uint32_t outRate, uint32_t first, uint32_t count,
                      int16_t* out);
