/*
 * Measures interleaved stereo by feeding it block by block through one libebur128 state, which
 * carries the 400 ms history from block to block. The reading after each block becomes one value
 * in a list, and the peak picker or the maximum then searches that list. The converters bring
 * 16-bit and mono samples into the float stereo form the meter takes.
 */
#include "loudness/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace loudness {

std::vector<double> Windows(const std::vector<float>& stereo, size_t hop) {
  std::vector<double> out;
  ebur128_state* st = ebur128_init(2, kRate, EBUR128_MODE_M);
  if (!st || hop == 0) {
    if (st) ebur128_destroy(&st);
    return out;
  }
  // A last sample without a partner is dropped.
  const size_t frames = stereo.size() / 2;
  std::vector<float> padded(stereo.begin(), stereo.begin() + static_cast<std::ptrdiff_t>(frames * 2));
  // The silence is 17640 frames. At a hop of 4410, one second of sound gives (44100 + 17640) /
  // 4410 = 14 windows, and an empty signal still gives 4.
  padded.resize((frames + kRate * 4 / 10) * 2, 0.0f);
  const size_t total = padded.size() / 2;
  for (size_t at = 0; at < total; at += hop) {
    const size_t n = std::min(hop, total - at);
    ebur128_add_frames_float(st, padded.data() + at * 2, n);
    double lufs = kSilence;
    if (ebur128_loudness_momentary(st, &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs)) lufs = kSilence;
    out.push_back(std::max(lufs, kSilence));
  }
  ebur128_destroy(&st);
  return out;
}

std::vector<size_t> Peaks(const std::vector<double>& windows, size_t span, double floor) {
  std::vector<size_t> out;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (windows[i] < floor) continue;
    const size_t from = i > span ? i - span : 0;
    const size_t to = std::min(windows.size(), i + span + 1);
    bool top = true;
    // An equal neighbour defeats window i only when it comes earlier. With span 1, the values -20,
    // -10, -10, -30 yield index 1 alone.
    for (size_t j = from; j < to && top; ++j) top = windows[j] < windows[i] || (windows[j] == windows[i] && j >= i);
    if (top) out.push_back(i);
  }
  return out;
}

double MaxMomentary(const std::vector<float>& stereo) {
  const std::vector<double> w = Windows(stereo, kRate / 100);
  return w.empty() ? kSilence : *std::max_element(w.begin(), w.end());
}

std::vector<float> FromPcm16(const std::vector<int16_t>& samples) {
  std::vector<float> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) out[i] = samples[i] * (1.0f / 32768.0f);
  return out;
}

std::vector<float> DualMono(const std::vector<float>& mono) {
  std::vector<float> out(mono.size() * 2);
  for (size_t i = 0; i < mono.size(); ++i) out[2 * i] = out[2 * i + 1] = mono[i];
  return out;
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  return peak;
}

// The lower bound keeps log10 away from zero, so digital silence reads -180 dB.
double Db(double linear) { return 20.0 * std::log10(std::max(linear, 1e-9)); }
double Gain(double db) { return std::pow(10.0, db / 20.0); }

}  // namespace loudness
