/*
 * Synthesises a set of tracker instruments from the dsp building blocks, one function each. A
 * function renders a single note, layering tones and noise shaped by filters and envelopes, then
 * hands the buffer to Looped for held sounds or OneShot for those that die away. Both scale it to
 * a common peak, convert it to 16-bit samples and tune it from the render's rate and a note
 * number; envelopes, vibrato and panning are then set on the result. Seeds are fixed, so a render
 * repeats, but adding or moving a draw changes the noise drawn after it.
 */
#include "audio/instruments.h"

#include <algorithm>
#include <cmath>

#include "audio/dsp.h"

namespace assetgen::instruments {
namespace {

using namespace dsp;

// At 22050 nothing above 11025 Hz can be held. The drums' higher rate keeps the highs that the
// cymbals, high-passed at 6500 Hz, are made of.
constexpr int kTonalRate = 22050;
constexpr int kDrumRate = 44100;

// Twelve semitones double the frequency, counted from 69 at 440 Hz: note 60 gives 261.63 Hz and 36
// gives 65.41.
double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

std::vector<int16_t> ToSamples(const Signal& s, float peak = 0.9f) {
  const float p = Peak(s);
  // Brings the loudest sample to `peak`, so in the instruments below the balance between layers
  // matters, not their overall level. Silence keeps a gain of 1 to avoid dividing by 0.
  const float gain = p > 0 ? peak / p : 1.0f;
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(s[i] * gain, -1.0f, 1.0f) * 32767.0f));
  return out;
}

// The loop [start, start + length) of `x` made seamless by crossfading its
// last `fade` samples into those before its start; x holds at least
// start + length samples and start >= fade.
Signal LoopAtEnd(const Signal& x, size_t start, size_t length, size_t fade) {
  Signal y(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(start + length));
  // Only the tail changes, so the attack before the loop is kept. For Strings start and fade are
  // 8820 and length is 30870: samples 30870 to 39689 turn gradually into samples 0 to 8819, and
  // the jump back to 8820 carries on from there.
  const size_t from = start + length - fade;
  for (size_t i = 0; i < fade; ++i) {
    const double t = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
    y[from + i] = static_cast<float>(x[from + i] * std::cos(t * kPi / 2) + x[start - fade + i] * std::sin(t * kPi / 2));
  }
  return y;
}

xm::Instrument Looped(const char* name, const Signal& x, int rate, double midi, double start, double length,
                      double fade) {
  xm::Instrument in;
  in.name = name;
  // Times are in seconds. Callers must keep fade within start, and start + length within the
  // render, since LoopAtEnd reads from start - fade up to start + length.
  const size_t a = Samples(start, rate), n = Samples(length, rate), f = Samples(fade, rate);
  in.sample = ToSamples(LoopAtEnd(x, a, n, f));
  in.loopStart = static_cast<uint32_t>(a);
  in.loopLength = static_cast<uint32_t>(n);
  in.Tune(rate, midi);
  return in;
}

// s is a copy, so the fade leaves the caller's buffer alone. The last 10 ms run down to exactly 0,
// which avoids a click where the decay hasn't finished.
xm::Instrument OneShot(const char* name, Signal s, int rate, double midi) {
  xm::Instrument in;
  in.name = name;
  FadeOut(s, Samples(0.01, rate));
  in.sample = ToSamples(s);
  in.Tune(rate, midi);
  return in;
}

// In the calls here `sustain` is the zero-based position of the last point: 2 for three points, 1
// for two.
xm::Envelope Sustain(std::vector<std::pair<uint16_t, uint16_t>> points, int sustain) {
  xm::Envelope e;
  e.on = true;
  e.points = std::move(points);
  e.sustain = sustain;
  return e;
}

// A sum of saws spread around `hz` (cents), with random phases.
Signal SawEnsemble(double hz, size_t n, int rate, Random& rng, const std::vector<double>& cents) {
  Signal out(n);
  for (double c : cents) {
    // Random phases keep the ramps from all jumping at the same moment, and each voice takes one
    // draw. At 261.63 Hz, -14 cents is about 2.1 Hz flat, heard as slow beating against the centre
    // voice.
    Signal t = Tone(Wave::Saw, hz * std::pow(2.0, c / 1200.0), n, rate, rng.Uniform());
    MixInto(out, t, 1.0f / static_cast<float>(cents.size()));
  }
  return out;
}

}  // namespace

xm::Instrument Strings() {
  Random rng(101);
  const double midi = 60, seconds = 2.0;
  const size_t n = Samples(seconds, kTonalRate);
  Signal s = SawEnsemble(Hz(midi), n, kTonalRate, rng, {-14, -8, -3, 0, 4, 9, 13});
  // Two low passes in a row fall off at 24 dB an octave far above their cutoffs, not 12.
  Filter(s, Biquad::LowPass, 2200, 0.6, kTonalRate);
  Filter(s, Biquad::LowPass, 3000, 0.6, kTonalRate);
  Filter(s, Biquad::HighPass, 140, 0.7, kTonalRate);
  xm::Instrument in = Looped("strings", s, kTonalRate, midi, 0.4, 1.4, 0.4);
  in.volumeEnvelope = Sustain({{0, 0}, {14, 64}, {30, 56}}, 2);
  in.fadeout = 700;
  in.vibratoDepth = 2;
  in.vibratoRate = 24;
  in.vibratoSweep = 40;
  in.panning = 112;
  return in;
}

xm::Instrument Choir() {
  Random rng(102);
  const double midi = 60, seconds = 2.2;
  const size_t n = Samples(seconds, kTonalRate);
  std::vector<double> f(n);
  // A vibrato of 0.4%, about 7 cents either way, built into the sample and shared by all three
  // voices. The 1.5 s loop holds 7.2 of its cycles, so the crossfade also has to cover a mismatch
  // in pitch at the seam.
  for (size_t i = 0; i < n; ++i)
    f[i] = Hz(midi) * (1.0 + 0.004 * std::sin(2 * kPi * 4.8 * static_cast<double>(i) / kTonalRate));
  Signal src(n);
  for (double c : {-9.0, 0.0, 8.0}) {
    std::vector<double> g(f);
    for (double& v : g) v *= std::pow(2.0, c / 1200.0);
    MixInto(src, Oscillator(Wave::Saw, g, kTonalRate, rng.Uniform()), 0.33f);
  }
  Signal s(n);
  // Each row is centre in Hz, q and level. The bands are filtered from separate copies of src and
  // summed; in a row, each would cut what the others let through.
  const double formants[3][3] = {{800, 6, 1.0}, {1150, 8, 0.5}, {2900, 10, 0.22}};
  for (const auto& fm : formants) {
    Signal band = src;
    Filter(band, Biquad::BandPass, fm[0], fm[1], kTonalRate);
    MixInto(s, band, static_cast<float>(fm[2]));
  }
  Signal breath = PinkNoise(n, rng);
  Filter(breath, Biquad::BandPass, 1200, 1.0, kTonalRate);
  MixInto(s, breath, 0.02f);
  xm::Instrument in = Looped("choir", s, kTonalRate, midi, 0.5, 1.5, 0.5);
  in.volumeEnvelope = Sustain({{0, 0}, {18, 64}, {40, 58}}, 2);
  in.fadeout = 600;
  in.panning = 144;
  return in;
}

xm::Instrument Recorder() {
  Random rng(103);
  const double midi = 72, seconds = 1.4;
  const size_t n = Samples(seconds, kTonalRate);
  Signal s = Tone(Wave::Sine, Hz(midi), n, kTonalRate);
  MixInto(s, Tone(Wave::Sine, Hz(midi) * 2, n, kTonalRate, 0.25), 0.22f);
  MixInto(s, Tone(Wave::Sine, Hz(midi) * 3, n, kTonalRate, 0.1), 0.12f);
  Signal breath = WhiteNoise(n, rng);
  Filter(breath, Biquad::BandPass, Hz(midi) * 2.5, 1.5, kTonalRate);
  MixInto(s, breath, 0.05f);
  // The chiff of the note's start.
  Signal chiff = WhiteNoise(Samples(0.05, kTonalRate), rng);
  Filter(chiff, Biquad::BandPass, Hz(midi) * 4, 1.0, kTonalRate);
  // The burst has all but died away by 0.05 s, where the loop's crossfade starts to borrow (0.3 -
  // 0.25), so the chiff sounds once and isn't repeated with the loop.
  Multiply(chiff, PercEnvelope(chiff.size(), kTonalRate, 0.003, 0.012));
  MixInto(s, chiff, 0.25f);
  xm::Instrument in = Looped("recorder", s, kTonalRate, midi, 0.3, 0.8, 0.25);
  in.volumeEnvelope = Sustain({{0, 0}, {2, 64}, {10, 52}}, 2);
  in.fadeout = 2500;
  in.vibratoDepth = 5;
  in.vibratoRate = 26;
  in.vibratoSweep = 50;
  return in;
}

xm::Instrument Brass() {
  Random rng(104);
  const double midi = 60, seconds = 1.6;
  const size_t n = Samples(seconds, kTonalRate);
  Signal saws = SawEnsemble(Hz(midi), n, kTonalRate, rng, {-6, 0, 5});
  // Bright at the blow, mellow when held.
  std::vector<double> cut = SegmentsD(n, kTonalRate, {{0, 500}, {0.05, 2600}, {0.25, 1500}});
  // The cutoff is steady from 0.25 s, so the loop, which starts at 0.4 s, doesn't replay the
  // filter's opening.
  Signal s = SweptFilter(saws, cut, 0.25, kTonalRate);
  xm::Instrument in = Looped("brass", s, kTonalRate, midi, 0.4, 0.9, 0.3);
  in.volumeEnvelope = Sustain({{0, 0}, {3, 64}, {12, 50}}, 2);
  in.fadeout = 2000;
  in.vibratoDepth = 3;
  in.vibratoRate = 22;
  in.vibratoSweep = 60;
  return in;
}

xm::Instrument Organ() {
  const double midi = 60, seconds = 1.2;
  const size_t n = Samples(seconds, kTonalRate);
  Signal s(n);
  const double stops[5][2] = {{0.5, 0.6}, {1, 1.0}, {2, 0.6}, {3, 0.3}, {4, 0.25}};
  for (const auto& st : stops) MixInto(s, Tone(Wave::Sine, Hz(midi) * st[0], n, kTonalRate), static_cast<float>(st[1]));
  Signal chorus(n);
  // This tone is 0.3% sharp, 0.78 Hz from the main one. The beat takes 1.27 s, longer than the 0.6
  // s loop, so the crossfade joins unlike points of it.
  MixInto(chorus, Tone(Wave::Sine, Hz(midi) * 1.003, n, kTonalRate, 0.3), 0.3f);
  MixInto(s, chorus);
  xm::Instrument in = Looped("organ", s, kTonalRate, midi, 0.3, 0.6, 0.2);
  in.volumeEnvelope = Sustain({{0, 0}, {2, 64}}, 1);
  in.fadeout = 3000;
  return in;
}

xm::Instrument Bass() {
  const double midi = 36, seconds = 1.2;
  const size_t n = Samples(seconds, kTonalRate);
  Signal s = Tone(Wave::Triangle, Hz(midi), n, kTonalRate);
  // The triangle starts from 0 and first swings to nearly 2, so it is brought to a peak of 1
  // before the other layers are added at levels relative to it.
  Normalise(s, 1.0f);
  MixInto(s, Tone(Wave::Sine, Hz(midi), n, kTonalRate), 0.6f);
  Signal saw = Tone(Wave::Saw, Hz(midi), n, kTonalRate);
  // The sweep touches the saw alone and ends at 0.4 s, before the loop starts at 0.45 s.
  saw = SweptFilter(saw, SegmentsD(n, kTonalRate, {{0, 1800}, {0.12, 500}, {0.4, 380}}), 0.2, kTonalRate);
  MixInto(s, saw, 0.5f);
  Filter(s, Biquad::HighPass, 35, 0.7, kTonalRate);
  xm::Instrument in = Looped("bass", s, kTonalRate, midi, 0.45, 0.6, 0.2);
  in.volumeEnvelope = Sustain({{0, 64}, {30, 44}}, 1);
  in.fadeout = 3000;
  return in;
}

xm::Instrument SynthBass() {
  const double midi = 36, seconds = 1.2;
  const size_t n = Samples(seconds, kTonalRate);
  Signal s = Tone(Wave::Saw, Hz(midi), n, kTonalRate);
  MixInto(s, Tone(Wave::Square, Hz(midi) * 0.5, n, kTonalRate), 0.4f);
  s = SweptFilter(s, SegmentsD(n, kTonalRate, {{0, 2400}, {0.1, 800}, {0.4, 650}}), 0.45, kTonalRate);
  // Saturation depends on level, so changing the gain or order of the steps above alters the tone,
  // not just the volume.
  Saturate(s, 1.5f);
  Filter(s, Biquad::HighPass, 35, 0.7, kTonalRate);
  xm::Instrument in = Looped("synth bass", s, kTonalRate, midi, 0.45, 0.6, 0.2);
  in.volumeEnvelope = Sustain({{0, 64}, {20, 48}}, 1);
  in.fadeout = 4000;
  return in;
}

xm::Instrument Lute() {
  Random rng(111);
  const double midi = 60;
  const size_t n = Samples(2.2, kTonalRate);
  // Damping 0.45 gives the newest sample a weight of 0.775. The envelope below multiplies onto the
  // string's own decay, so the note falls faster than its 0.9 s alone would give.
  Signal s = Pluck(Hz(midi), n, kTonalRate, rng, 0.45, 0.7);
  Filter(s, Biquad::Peak, 220, 1.0, kTonalRate, 4.0);
  Filter(s, Biquad::HighPass, 90, 0.7, kTonalRate);
  Multiply(s, PercEnvelope(n, kTonalRate, 0.002, 0.9));
  xm::Instrument in = OneShot("lute", s, kTonalRate, midi);
  in.panning = 150;
  return in;
}

xm::Instrument Pizzicato() {
  Random rng(112);
  const double midi = 48;
  const size_t n = Samples(0.8, kTonalRate);
  Signal s = Pluck(Hz(midi), n, kTonalRate, rng, 0.8, 0.5);
  Filter(s, Biquad::Peak, 300, 1.0, kTonalRate, 3.0);
  Multiply(s, PercEnvelope(n, kTonalRate, 0.002, 0.18));
  return OneShot("pizzicato", s, kTonalRate, midi);
}

xm::Instrument Marimba() {
  Random rng(113);
  const double midi = 72;
  const size_t n = Samples(1.2, kTonalRate);
  Signal s(n);
  // Each row is ratio, decay in seconds and level. Higher partials fade sooner, so a bright strike
  // leaves a purer tone: the top one, at 4814 Hz, has a time constant of 30 ms.
  const double partials[3][3] = {{1.0, 0.45, 1.0}, {3.93, 0.09, 0.35}, {9.2, 0.03, 0.12}};
  for (const auto& p : partials) {
    Signal t = Tone(Wave::Sine, Hz(midi) * p[0], n, kTonalRate);
    Multiply(t, PercEnvelope(n, kTonalRate, 0.001, p[1]));
    MixInto(s, t, static_cast<float>(p[2]));
  }
  Signal mallet = WhiteNoise(Samples(0.01, kTonalRate), rng);
  Filter(mallet, Biquad::BandPass, 2500, 1.0, kTonalRate);
  Multiply(mallet, PercEnvelope(mallet.size(), kTonalRate, 0.0005, 0.002));
  MixInto(s, mallet, 0.2f);
  xm::Instrument in = OneShot("marimba", s, kTonalRate, midi);
  in.panning = 100;
  return in;
}

xm::Instrument Glockenspiel() {
  const double midi = 84;
  const size_t n = Samples(1.8, kTonalRate);
  Signal s(n);
  const double partials[4][3] = {{1.0, 0.8, 1.0}, {2.76, 0.25, 0.3}, {5.4, 0.1, 0.15}, {8.93, 0.05, 0.08}};
  for (const auto& p : partials) {
    // Leaves out partials too close to half the rate. Here the highest is 8.93 * 1046.5 = 9345 Hz,
    // under the limit of 9922.5, so all four are kept; two semitones higher it would be dropped.
    if (Hz(midi) * p[0] > kTonalRate * 0.45) continue;
    Signal t = Tone(Wave::Sine, Hz(midi) * p[0], n, kTonalRate);
    Multiply(t, PercEnvelope(n, kTonalRate, 0.001, p[1]));
    MixInto(s, t, static_cast<float>(p[2]));
  }
  xm::Instrument in = OneShot("glockenspiel", s, kTonalRate, midi);
  in.panning = 170;
  return in;
}

xm::Instrument Harp() {
  Random rng(114);
  const double midi = 60;
  const size_t n = Samples(2.8, kTonalRate);
  Signal s = Pluck(Hz(midi), n, kTonalRate, rng, 0.3, 0.35);
  Filter(s, Biquad::HighPass, 80, 0.7, kTonalRate);
  Multiply(s, PercEnvelope(n, kTonalRate, 0.004, 1.3));
  xm::Instrument in = OneShot("harp", s, kTonalRate, midi);
  in.panning = 96;
  return in;
}

// ---- Drums ----

xm::Instrument Kick() {
  Random rng(121);
  const size_t n = Samples(0.4, kDrumRate);
  Signal s = Oscillator(Wave::Sine, Glide(160, 48, 0.07, n, kDrumRate), kDrumRate);
  Multiply(s, PercEnvelope(n, kDrumRate, 0.001, 0.16));
  // Comes after the envelope, so the loud start is flattened more than the tail, and before the
  // click, which stays unsaturated.
  Saturate(s, 1.4f);
  Signal click = WhiteNoise(Samples(0.006, kDrumRate), rng);
  Filter(click, Biquad::BandPass, 3500, 1.0, kDrumRate);
  Multiply(click, PercEnvelope(click.size(), kDrumRate, 0.0002, 0.001));
  MixInto(s, click, 0.3f);
  return OneShot("kick", s, kDrumRate, 60);
}

xm::Instrument Snare() {
  Random rng(122);
  const size_t n = Samples(0.4, kDrumRate);
  Signal s(n);
  for (double hz : {185.0, 330.0}) {
    // Each tone starts 20% sharp and settles in 20 ms: 222 to 185 Hz and 396 to 330 Hz.
    Signal t = Oscillator(Wave::Sine, Glide(hz * 1.2, hz, 0.02, n, kDrumRate), kDrumRate);
    Multiply(t, PercEnvelope(n, kDrumRate, 0.001, 0.06));
    MixInto(s, t, 0.5f);
  }
  Signal noise = WhiteNoise(n, rng);
  Filter(noise, Biquad::HighPass, 1400, 0.7, kDrumRate);
  Filter(noise, Biquad::LowPass, 9000, 0.7, kDrumRate);
  Multiply(noise, PercEnvelope(n, kDrumRate, 0.001, 0.11));
  MixInto(s, noise, 0.9f);
  return OneShot("snare", s, kDrumRate, 60);
}

xm::Instrument SnareRoll() {
  Random rng(123);
  const size_t n = Samples(0.2, kDrumRate);
  Signal noise = WhiteNoise(n, rng);
  Filter(noise, Biquad::HighPass, 1800, 0.7, kDrumRate);
  Filter(noise, Biquad::LowPass, 8000, 0.7, kDrumRate);
  // Noise and tone die faster than in Snare, with 50 and 30 ms against 110 and 60.
  Multiply(noise, PercEnvelope(n, kDrumRate, 0.001, 0.05));
  Signal t = Tone(Wave::Sine, 210, n, kDrumRate);
  Multiply(t, PercEnvelope(n, kDrumRate, 0.001, 0.03));
  MixInto(noise, t, 0.4f);
  return OneShot("snare roll", noise, kDrumRate, 60);
}

namespace {

// The metallic noise of cymbals: six detuned squares, high-passed.
Signal Metal(size_t n, Random& rng) {
  Signal s(n);
  for (double hz : {205.3, 304.4, 369.6, 522.7, 540.0, 800.0})
    MixInto(s, Tone(Wave::Square, hz * 2.4, n, kDrumRate, rng.Uniform()), 0.16f);
  MixInto(s, WhiteNoise(n, rng), 0.5f);
  // The squares' fundamentals lie between 493 and 1920 Hz, well under the cutoff, so mostly their
  // overtones and the noise are left. The second pass doubles the slope.
  Filter(s, Biquad::HighPass, 6500, 0.7, kDrumRate);
  Filter(s, Biquad::HighPass, 6500, 0.7, kDrumRate);
  return s;
}

}  // namespace

xm::Instrument HatClosed() {
  Random rng(124);
  const size_t n = Samples(0.12, kDrumRate);
  Signal s = Metal(n, rng);
  Multiply(s, PercEnvelope(n, kDrumRate, 0.0005, 0.022));
  xm::Instrument in = OneShot("hat closed", s, kDrumRate, 60);
  in.panning = 160;
  return in;
}

xm::Instrument HatOpen() {
  Random rng(125);
  const size_t n = Samples(0.6, kDrumRate);
  Signal s = Metal(n, rng);
  Multiply(s, PercEnvelope(n, kDrumRate, 0.001, 0.16));
  xm::Instrument in = OneShot("hat open", s, kDrumRate, 60);
  in.panning = 160;
  return in;
}

xm::Instrument Crash() {
  Random rng(126);
  const size_t n = Samples(2.6, kDrumRate);
  Signal s = Metal(n, rng);
  // Drawn after Metal has advanced rng, so it differs from the noise in there. It fills in around
  // 5000 Hz, below Metal's cutoff.
  Signal body = WhiteNoise(n, rng);
  Filter(body, Biquad::BandPass, 5000, 0.5, kDrumRate);
  MixInto(s, body, 0.4f);
  Multiply(s, PercEnvelope(n, kDrumRate, 0.002, 0.7));
  xm::Instrument in = OneShot("crash", s, kDrumRate, 60);
  in.panning = 100;
  return in;
}

xm::Instrument Tom() {
  Random rng(127);
  const size_t n = Samples(0.6, kDrumRate);
  Signal s = Oscillator(Wave::Sine, Glide(150, 105, 0.1, n, kDrumRate), kDrumRate);
  Multiply(s, PercEnvelope(n, kDrumRate, 0.001, 0.2));
  Signal skin = WhiteNoise(n, rng);
  Filter(skin, Biquad::BandPass, 600, 1.5, kDrumRate);
  Multiply(skin, PercEnvelope(n, kDrumRate, 0.001, 0.03));
  MixInto(s, skin, 0.3f);
  return OneShot("tom", s, kDrumRate, 60);
}

xm::Instrument Timpani() {
  Random rng(128);
  const double midi = 45;  // A2
  const size_t n = Samples(2.4, kTonalRate);
  Signal s(n);
  const double partials[4][3] = {{1.0, 0.9, 1.0}, {1.5, 0.5, 0.5}, {1.98, 0.4, 0.3}, {2.44, 0.25, 0.2}};
  for (const auto& p : partials) {
    // The partials all start 3% sharp, about half a semitone, and settle together in 80 ms, so
    // their ratios hold during the glide.
    Signal t = Oscillator(Wave::Sine, Glide(Hz(midi) * p[0] * 1.03, Hz(midi) * p[0], 0.08, n, kTonalRate), kTonalRate);
    Multiply(t, PercEnvelope(n, kTonalRate, 0.002, p[1]));
    MixInto(s, t, static_cast<float>(p[2]));
  }
  Signal mallet = WhiteNoise(Samples(0.05, kTonalRate), rng);
  Filter(mallet, Biquad::LowPass, 900, 0.7, kTonalRate);
  Multiply(mallet, PercEnvelope(mallet.size(), kTonalRate, 0.001, 0.012));
  MixInto(s, mallet, 0.5f);
  // Unlike the other drums, this one is rendered at kTonalRate and tuned with its own note, 45,
  // not 60.
  return OneShot("timpani", s, kTonalRate, midi);
}

xm::Instrument WarDrum() {
  Random rng(129);
  const size_t n = Samples(1.3, kDrumRate);
  Signal s = Oscillator(Wave::Sine, Glide(95, 52, 0.15, n, kDrumRate), kDrumRate);
  Multiply(s, PercEnvelope(n, kDrumRate, 0.002, 0.4));
  Signal skin = WhiteNoise(n, rng);
  Filter(skin, Biquad::LowPass, 700, 0.7, kDrumRate);
  Multiply(skin, PercEnvelope(n, kDrumRate, 0.002, 0.08));
  MixInto(s, skin, 0.6f);
  Saturate(s, 1.3f);
  // The room lasts 1.3 s in all, the same as the dry drum, so it adds no length. Its comb feedback
  // is 0.7 + 0.28 * 0.6 = 0.868.
  Stereo room = Reverb(ToStereo(s), kDrumRate, 0.6, 0.6, 0.25, 1.3);
  Signal mono(room.left);
  // Both sides carry the same dry drum but echoes with different delays, so the sum has a denser
  // tail than either. Its extra level is evened out by the scaling in OneShot.
  MixInto(mono, room.right);
  return OneShot("war drum", mono, kDrumRate, 60);
}

xm::Instrument Shaker() {
  Random rng(130);
  const size_t n = Samples(0.14, kDrumRate);
  Signal s = WhiteNoise(n, rng);
  Filter(s, Biquad::BandPass, 6500, 1.2, kDrumRate);
  // A straight rise over 12 ms instead of a sharp strike, then a quick fall to 0.3 and a slower
  // one that nears 0 as the buffer ends.
  Multiply(s, Segments(n, kDrumRate, {{0, 0}, {0.012, 1}, {0.05, 0.3}, {0.14, 0}}));
  xm::Instrument in = OneShot("shaker", s, kDrumRate, 60);
  in.panning = 176;
  return in;
}

xm::Instrument Rim() {
  Random rng(131);
  const size_t n = Samples(0.08, kDrumRate);
  Signal s(n);
  for (double hz : {1700.0, 820.0}) {
    Signal t = Tone(Wave::Sine, hz, n, kDrumRate);
    Multiply(t, PercEnvelope(n, kDrumRate, 0.0003, 0.012));
    MixInto(s, t, 0.5f);
  }
  Signal click = WhiteNoise(n, rng);
  Filter(click, Biquad::HighPass, 3000, 0.7, kDrumRate);
  // The click's time constant is 4 ms against the tones' 12, so it marks the strike and leaves the
  // tones to ring on.
  Multiply(click, PercEnvelope(n, kDrumRate, 0.0002, 0.004));
  MixInto(s, click, 0.5f);
  xm::Instrument in = OneShot("rim", s, kDrumRate, 60);
  in.panning = 90;
  return in;
}

}  // namespace assetgen::instruments
