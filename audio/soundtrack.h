#pragma once
// The soundtrack: unpacked once into a static buffer, handed to the wave-out
// device in one write, and polled for its position once per playback frame.

#include "audio/playback_clock.h"

#include <cstdint>

// 16-bit little-endian stereo frames, left channel first. Static storage, so
// the decoded sound never touches the heap and outlives everything.
extern uint8_t SoundtrackPcm[SoundtrackBytes];

// Decodes the packed soundtrack stream into SoundtrackPcm. The packed size is
// read through its reference, as every table entry refers to it.
void UnpackSoundtrack(const uint8_t* stream, const uint32_t* packedSize);

// Opens the device and queues the whole of SoundtrackPcm. Results are not
// examined: a device that did not open fails the first position query.
void StartSoundtrackPlayback();

// Asks the device how far it has played and updates PlaybackClock from that.
// False when the device cannot answer; the clock is then left unchanged.
bool UpdateClockFromDevice();
