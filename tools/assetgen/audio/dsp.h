// Sound synthesis building blocks for the generated effects and instruments:
// deterministic noise, oscillators, filters, envelopes, a small reverb, and
// the conversions to stored PCM. Signals are float, nominally -1..1.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace assetgen::dsp {

constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<float>;

struct Stereo {
  Signal left, right;
  size_t size() const { return left.size(); }
  void resize(size_t n) {
    left.resize(n);
    right.resize(n);
  }
};

// Deterministic random numbers (xorshift64*), the same on every machine.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  // Uniform in [0, 1).
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [-1, 1).
  float Bipolar() { return static_cast<float>(Uniform() * 2.0 - 1.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  int Int(int n) { return static_cast<int>(Uniform() * n); }

 private:
  uint64_t state_;
};

inline size_t Samples(double seconds, int rate) { return static_cast<size_t>(seconds * rate + 0.5); }

// ---- Sources ----
Signal WhiteNoise(size_t n, Random& rng);
Signal PinkNoise(size_t n, Random& rng);
Signal BrownNoise(size_t n, Random& rng);

// Oscillators whose frequency follows freq(t) (Hz for each sample); the
// band-limited saw and pulse use polyBLEP corrections.
enum class Wave { Sine, Triangle, Saw, Square };
Signal Oscillator(Wave wave, const std::vector<double>& freq, int rate, double phase = 0.0, double pulseWidth = 0.5);
// A constant-frequency oscillator.
Signal Tone(Wave wave, double hz, size_t n, int rate, double phase = 0.0, double pulseWidth = 0.5);
// A frequency that glides exponentially from `from` to `to` over `glide`
// seconds, then stays.
std::vector<double> Glide(double from, double to, double glide, size_t n, int rate);

// A plucked string (Karplus-Strong) of `hz`, with `damping` 0..1 (higher is
// duller) and a decay `stretch` (1 = natural).
Signal Pluck(double hz, size_t n, int rate, Random& rng, double damping = 0.5, double brightness = 1.0);

// ---- Filters ----
// A biquad (RBJ cookbook) with fixed coefficients.
class Biquad {
 public:
  enum Kind { LowPass, HighPass, BandPass, Peak, LowShelf, HighShelf };
  Biquad(Kind kind, double hz, double q, int rate, double gainDb = 0.0);
  float Process(float x);
  void Set(Kind kind, double hz, double q, int rate, double gainDb = 0.0);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Filters in place.
void Filter(Signal& s, Biquad::Kind kind, double hz, double q, int rate, double gainDb = 0.0);
// A state-variable filter whose cutoff follows cutoff[i] (Hz), resonance
// 0..1; returns the chosen response.
enum class SvfMode { LowPass, BandPass, HighPass };
Signal SweptFilter(const Signal& in, const std::vector<double>& cutoff, double resonance, int rate,
                   SvfMode mode = SvfMode::LowPass);
// One-pole low and high passes (gentle 6 dB slopes).
void OnePoleLowPass(Signal& s, double hz, int rate);
void OnePoleHighPass(Signal& s, double hz, int rate);

// ---- Envelopes and shaping ----
// Attack (linear), then exponential decay with time constant `decay` (s).
Signal PercEnvelope(size_t n, int rate, double attack, double decay);
// Attack, decay to sustain level, hold until `release` starts (s), release.
Signal Adsr(size_t n, int rate, double attack, double decay, double sustain, double releaseAt, double release);
// Piecewise linear through (time s, level) points; held after the last.
Signal Segments(size_t n, int rate, const std::vector<std::pair<double, double>>& points);
std::vector<double> SegmentsD(size_t n, int rate, const std::vector<std::pair<double, double>>& points);

void Multiply(Signal& s, const Signal& by);
void Scale(Signal& s, float gain);
// Adds `add` scaled by `gain`, starting at sample `at` (grows `s` as needed).
void MixInto(Signal& s, const Signal& add, float gain = 1.0f, size_t at = 0);
void MixInto(Stereo& s, const Signal& add, float gain, float pan, size_t at = 0);  // pan -1..1
void MixInto(Stereo& s, const Stereo& add, float gain = 1.0f, size_t at = 0);
// Soft saturation: tanh(drive * x) / tanh(drive).
void Saturate(Signal& s, float drive);
void FadeIn(Signal& s, size_t n);
void FadeOut(Signal& s, size_t n);
// Removes any constant offset (a slow high pass at 12 Hz).
void RemoveDc(Signal& s, int rate);

float Peak(const Signal& s);
double Rms(const Signal& s);
// Scales so the peak is `peak` (linear).
void Normalise(Signal& s, float peak);

// A look-ahead peak limiter for a finished effect: the gain falls smoothly
// over `lookahead` seconds before a peak so that no sample of either side
// passes `ceiling`, and comes back with a `release` time constant. Both
// sides take the same gain, so the image stays.
void Limit(Stereo& s, float ceiling, int rate, double lookahead = 0.003, double release = 0.06);

// A small stereo room (Schroeder: parallel combs then all-passes), for
// tails; `size` 0..1, `damp` 0..1, `wet` mix.
Stereo Reverb(const Stereo& dry, int rate, double size, double damp, double wet, double seconds);
Stereo ToStereo(const Signal& mono, float pan = 0.0f);

// Makes a signal loop without a seam: renders of `length + fade` samples in,
// `length` samples out, the last `fade` samples crossfaded into the start.
Signal SeamlessLoop(const Signal& in, size_t length, size_t fade);
Stereo SeamlessLoop(const Stereo& in, size_t length, size_t fade);

// ---- Stored PCM ----
// 16-bit signed little-endian, mono or interleaved stereo, rounded and
// limited to the 16-bit range.
std::vector<uint8_t> ToPcm16(const Signal& mono);
std::vector<uint8_t> ToPcm16(const Stereo& stereo);

// Writes a 16-bit WAV file.
bool WriteWav(const std::string& path, const Stereo& s, int rate);

}  // namespace assetgen::dsp
