// The audio library for the desktop host's tests: it plays nothing, counts
// what it is asked, and can refuse to start.
#pragma once

// FSOUND_Init fails while set.
void RecordingAudioRefuseInit(bool refuse);
int RecordingAudioPlays();
int RecordingAudioOpenStreams();
void RecordingAudioReset();
