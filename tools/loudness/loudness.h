// Loudness as a listener hears it: the K-weighting and the 400 ms window of
// EBU R 128 (libebur128), in LUFS. A sound that is shorter than the window
// counts over the whole window, so a click measures quieter than a blast of
// the same peak, as it sounds.
//
// Signals are interleaved stereo at 44100 Hz, nominally -1..1; a mono effect
// is measured as the device plays it, on both sides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace loudness {

constexpr int kRate = 44100;
// What silence measures (the library says minus infinity).
constexpr double kSilence = -120.0;

// The loudness of the 400 ms window ending at every `hop`-th frame, the last
// window taken after 400 ms of silence beyond the end (so a sound's tail is
// measured whole).
std::vector<double> Windows(const std::vector<float>& stereo, size_t hop);
// The windows louder than every other window within `span` windows either
// side (the first of equals) and not below `floor`: the loudest moments of a
// track, one per event.
std::vector<size_t> Peaks(const std::vector<double>& windows, size_t span, double floor);
// The loudest of those windows, at a hop of 10 ms: the level of a short sound.
double MaxMomentary(const std::vector<float>& stereo);

// 16-bit samples as floats.
std::vector<float> FromPcm16(const std::vector<int16_t>& samples);
// A mono signal on both sides.
std::vector<float> DualMono(const std::vector<float>& mono);

// The largest absolute sample.
float Peak(const std::vector<float>& samples);
// Linear gain <-> decibels.
double Db(double linear);
double Gain(double db);

}  // namespace loudness
