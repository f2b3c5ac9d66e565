// The sound bank "sound.sdf": every effect of the game synthesised from
// noise and tones, 44100 Hz, 16-bit, each into its slot of
// audio/effect_ids.h; the rain and the snow loop.
#include <cstdio>
#include <functional>
#include <string>

#include "assetgen.h"
#include "audio/dsp.h"
#include "audio/effect_ids.h"
#include "audio/sound_bank.h"
#include "loudness/loudness.h"
#include "state/data_files.h"

namespace assetgen {
namespace {

using namespace dsp;
using namespace torvane::effect_ids;
// The one sample rate for the whole bank: it turns seconds into sample counts and is also stored
// with each sample as its rate. A few steps are counted in samples instead, such as the 1300 in
// the drilling and the 2205 in the snow, and would not follow a change here.
constexpr int R = 44100;

// A decaying tone (sine partials at ratios, each with its own decay).
Signal Partials(double hz, const std::vector<std::pair<double, double>>& ratioDecay, double seconds,
                double attack = 0.001) {
  const size_t n = Samples(seconds, R);
  Signal out(n);
  // Loudness goes by place in the list, not by ratio: the first partial gets 1, then 0.7, 0.49 and
  // 0.343. Four partials can therefore add up to about 2.5, and callers bring that down with their
  // own mix gain.
  float weight = 1.0f;
  for (const auto& [ratio, decay] : ratioDecay) {
    Signal t = Tone(Wave::Sine, hz * ratio, n, R);
    Multiply(t, PercEnvelope(n, R, attack, decay));
    MixInto(out, t, weight);
    weight *= 0.7f;
  }
  return out;
}

// A thump: a sine whose pitch falls from `from` to `to`.
Signal Thump(double from, double to, double glide, double decay, double seconds) {
  const size_t n = Samples(seconds, R);
  Signal s = Oscillator(Wave::Sine, Glide(from, to, glide, n, R), R);
  Multiply(s, PercEnvelope(n, R, 0.002, decay));
  return s;
}

// Noise through a swept low pass, under a percussive envelope.
Signal NoiseBurst(Random& rng, double seconds, double cutFrom, double cutTo, double sweep, double attack, double decay,
                  bool brown = false) {
  const size_t n = Samples(seconds, R);
  // The generator is passed by reference, so each burst carries on where the caller's last draw
  // stopped. Adding or moving a noise layer in an effect changes the noise of all the layers after
  // it.
  Signal noise = brown ? BrownNoise(n, rng) : WhiteNoise(n, rng);
  Signal s = SweptFilter(noise, Glide(cutFrom, cutTo, sweep, n, R), 0.1, R);
  Multiply(s, PercEnvelope(n, R, attack, decay));
  return s;
}

// Short bright impacts scattered over a span, their density falling.
Signal Crackle(Random& rng, double seconds, double from, double to, int count, double lowHz, double highHz,
               double clickDecay) {
  Signal out(Samples(seconds, R));
  for (int i = 0; i < count; ++i) {
    const double u = rng.Uniform();
    // Squaring u puts half of the impacts into the first quarter of the span. With from 0.08 and
    // to 1.8, u = 0.5 gives 0.08 + 1.72 * 0.25 = 0.51 s.
    const double t = from + (to - from) * u * u;  // more early on
    const size_t at = Samples(t, R);
    // Each impact is given six times its decay to die away: a decay of 0.004 makes 0.024 s, about
    // 1058 samples.
    const size_t len = Samples(clickDecay * 6, R);
    Signal c = WhiteNoise(len, rng);
    Filter(c, Biquad::BandPass, rng.Range(lowHz, highHz), 2.0, R);
    Multiply(c, PercEnvelope(len, R, 0.0003, clickDecay));
    // The same u that set the time sets the level, so late impacts are also weaker: near u = 0 the
    // gain lies between 0.3 and 1.0, near u = 1 between 0.09 and 0.3.
    const float gain = static_cast<float>((1.0 - 0.7 * u) * rng.Range(0.3, 1.0));
    if (at < out.size()) MixInto(out, c, gain, at);
  }
  // Callers rely on the asked length, whatever the clicks mixed in near the end did to it.
  out.resize(Samples(seconds, R));
  return out;
}

// ---- The effects ----

Stereo Purchase() {
  Random rng(2);
  const size_t n = Samples(1.0, R);
  Stereo s;
  s.resize(n);
  // Two coins clink, then the till's bell.
  for (int i = 0; i < 2; ++i) {
    // The first coin rings at 2350 Hz from the start, the second at 2660 Hz 0.07 s later and on
    // the other side.
    Signal coin = Partials(2350 + 310 * i, {{1, 0.05}, {2.76, 0.03}, {5.4, 0.02}, {8.93, 0.012}}, 0.3);
    MixInto(s, coin, 0.5f, i ? 0.35f : -0.35f, Samples(0.07 * i, R));
  }
  // The bell is two notes about a fourth apart (2093 / 1568 = 1.33), struck together at 0.16 s,
  // once both coins have sounded.
  Signal bell = Partials(1568, {{1, 0.45}, {2.0, 0.3}, {3.0, 0.18}, {4.2, 0.1}}, 0.9, 0.002);
  Signal bell2 = Partials(2093, {{1, 0.35}, {2.0, 0.22}, {3.0, 0.12}}, 0.8, 0.002);
  MixInto(s, bell, 0.55f, -0.1f, Samples(0.16, R));
  MixInto(s, bell2, 0.4f, 0.1f, Samples(0.16, R));
  // The first bell would run to 0.16 + 0.9 = 1.06 s, so the mix is brought back to one second
  // before the reverb.
  s.resize(n);
  s = Reverb(s, R, 0.4, 0.5, 0.25, 1.0);
  // The fade follows the reverb so that it covers the reverb's tail as well.
  FadeOut(s.left, Samples(0.1, R));
  FadeOut(s.right, Samples(0.1, R));
  return s;
}

// Two layers of equal length, a sine and band-passed noise, fall in pitch together over the full
// 2.6 s and share one envelope. The fixed seed makes the noise the same on every run.
Signal SuperGrenadeFlight() {
  Random rng(3);
  const size_t n = Samples(2.6, R);
  // A falling whistle over rushing air, swelling then fading.
  Signal whistle = Oscillator(Wave::Sine, Glide(1500, 620, 2.6, n, R), R);
  Signal wobble = Tone(Wave::Sine, 6.5, n, R);
  // A slow tremolo: with the unit sine at 6.5 Hz the whistle's gain moves between 0.85 and 1.15.
  for (size_t i = 0; i < n; ++i) whistle[i] *= 1.0f + 0.15f * wobble[i];
  Signal air = SweptFilter(WhiteNoise(n, rng), Glide(2500, 900, 2.6, n, R), 0.6, R, SvfMode::BandPass);
  Signal s(n);
  MixInto(s, whistle, 0.6f);
  MixInto(s, air, 0.5f);
  // The last point lies at the very end of the buffer, so the sound reaches zero there instead of
  // being cut. A change of the 2.6 s above must be made here and in both glides too.
  Multiply(s, Segments(n, R, {{0, 0}, {0.25, 0.7}, {1.6, 1.0}, {2.6, 0}}));
  return s;
}

// Three layers start together: a low thump for the weight, partials at uneven ratios (1.81, 2.79,
// 4.1) which ring like metal rather than as a musical note, and a 10 ms click for the moment of
// contact.
Signal GrenadeBounce() {
  Random rng(4);
  const size_t n = Samples(0.35, R);
  Signal s(n);
  MixInto(s, Thump(190, 90, 0.06, 0.05, 0.35), 0.9f);
  MixInto(s, Partials(950, {{1, 0.09}, {1.81, 0.07}, {2.79, 0.05}, {4.1, 0.03}}, 0.35), 0.35f);
  Signal click = WhiteNoise(Samples(0.01, R), rng);
  Filter(click, Biquad::BandPass, 3000, 1.0, R);
  Multiply(click, PercEnvelope(click.size(), R, 0.0002, 0.002));
  MixInto(s, click, 0.5f);
  return s;
}

// A triangle tone drops quickly in pitch while wobbling, and a thump below it gives the weight. No
// noise is used, so there is no generator here.
Signal BallBounce() {
  const size_t n = Samples(0.45, R);
  std::vector<double> f = Glide(560, 250, 0.08, n, R);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / R;
    // The pitch wobbles 18 times a second by up to 6 %, and the wobble dies away with a time
    // constant of 0.12 s: after that time about 2.2 % is left.
    f[i] *= 1.0 + 0.06 * std::exp(-t / 0.12) * std::sin(2 * kPi * 18 * t);
  }
  Signal boing = Oscillator(Wave::Triangle, f, R);
  // Brought to a known peak before the envelope and the mix, so that the 0.7 below is a true level
  // against the thump.
  Normalise(boing, 1.0f);
  Multiply(boing, PercEnvelope(n, R, 0.002, 0.12));
  Signal s(n);
  MixInto(s, boing, 0.7f);
  MixInto(s, Thump(130, 70, 0.05, 0.05, 0.45), 0.7f);
  return s;
}

// A brass voice: a saw whose low pass opens with the note.
Signal Brass(double hz, double seconds, double hold) {
  const size_t n = Samples(seconds, R);
  std::vector<double> f(n, hz);
  for (size_t i = 0; i < n; ++i) f[i] *= 1.0 + 0.004 * std::sin(2 * kPi * 5.2 * static_cast<double>(i) / R);
  Signal saw = Oscillator(Wave::Saw, f, R);
  // The second saw stays 0.4 % sharp and has no vibrato, so the two drift against each other and
  // thicken the tone. At 523 Hz they lie about 2 Hz apart.
  Signal saw2 = Oscillator(Wave::Saw, std::vector<double>(n, hz * 1.004), R, 0.3);
  MixInto(saw, saw2, 0.6f);
  // The cutoff is a multiple of the pitch, which keeps the colour alike for high and low notes.
  // For 523.25 Hz it goes from about 785 Hz up to 3663 Hz at 0.06 s and settles at 2355 Hz by 0.3
  // s.
  std::vector<double> cut = SegmentsD(n, R, {{0, hz * 1.5}, {0.06, hz * 7}, {0.3, hz * 4.5}});
  Signal s = SweptFilter(saw, cut, 0.2, R);
  Multiply(s, Adsr(n, R, 0.025, 0.2, 0.75, hold, 0.25));
  return s;
}

// Two short pickup notes lead into a held C major chord (C4, C5, E5, G5) at 0.32 s. The pickups
// last 0.3 s but start 0.16 s apart, so each overlaps what follows. The chord ends at 2.32 s,
// which leaves the rest of the 2.6 s to the reverb.
Stereo RoundOver() {
  Random rng(6);
  Stereo s;
  s.resize(Samples(2.6, R));
  const double g4 = 392.0, c5 = 523.25, e5 = 659.26, g5 = 783.99, c4 = 261.63;
  MixInto(s, Brass(g4, 0.3, 0.12), 0.5f, -0.2f, 0);
  MixInto(s, Brass(c5, 0.3, 0.12), 0.5f, 0.2f, Samples(0.16, R));
  const size_t last = Samples(0.32, R);
  MixInto(s, Brass(e5, 2.0, 1.2), 0.45f, -0.3f, last);
  MixInto(s, Brass(g5, 2.0, 1.2), 0.4f, 0.3f, last);
  MixInto(s, Brass(c5, 2.0, 1.2), 0.45f, 0.0f, last);
  MixInto(s, Brass(c4, 2.0, 1.2), 0.4f, 0.0f, last);
  // A timpani stroke under the last chord.
  Signal timp = Thump(110, 98, 0.05, 0.6, 1.8);
  MixInto(timp, NoiseBurst(rng, 0.2, 800, 200, 0.1, 0.001, 0.03), 0.3f);
  MixInto(s, timp, 0.7f, 0.0f, last);
  s.resize(Samples(2.6, R));
  s = Reverb(s, R, 0.6, 0.4, 0.3, 2.6);
  FadeOut(s.left, Samples(0.3, R));
  FadeOut(s.right, Samples(0.3, R));
  return s;
}

// A short thump and a click make the latch, and a falling whistle begins 0.06 s later. It lasts
// 0.8 s and so ends at 0.86 s, inside the 0.9 s buffer; lengthening it means lengthening n as
// well.
Signal BombRelease() {
  Random rng(7);
  const size_t n = Samples(0.9, R);
  Signal s(n);
  // The latch lets go...
  MixInto(s, Thump(320, 160, 0.02, 0.02, 0.1), 0.6f);
  Signal latch = WhiteNoise(Samples(0.03, R), rng);
  Filter(latch, Biquad::BandPass, 1800, 2.0, R);
  Multiply(latch, PercEnvelope(latch.size(), R, 0.0005, 0.006));
  MixInto(s, latch, 0.8f);
  // ...and the bomb begins to whistle down.
  const size_t w = Samples(0.8, R);
  Signal whistle = Oscillator(Wave::Sine, Glide(2100, 1100, 0.8, w, R), R);
  Multiply(whistle, Segments(w, R, {{0, 0}, {0.15, 0.5}, {0.8, 0}}));
  MixInto(s, whistle, 0.5f, Samples(0.06, R));
  s.resize(n);
  return s;
}

// A plucked string gives the bow and a swept band of noise the air. Both draw on the same
// generator, the string first, so swapping them would change both sounds.
Signal ArrowLaunch() {
  Random rng(8);
  const size_t n = Samples(0.55, R);
  Signal twang = Pluck(98, n, R, rng, 0.8, 0.35);
  Multiply(twang, PercEnvelope(n, R, 0.001, 0.16));
  Signal whoosh = SweptFilter(WhiteNoise(n, rng), Glide(3200, 700, 0.3, n, R), 0.5, R, SvfMode::BandPass);
  Multiply(whoosh, Segments(n, R, {{0, 0}, {0.04, 1}, {0.3, 0}}));
  Signal s(n);
  MixInto(s, twang, 0.8f);
  MixInto(s, whoosh, 0.6f);
  RemoveDc(s, R);
  return s;
}

// One recipe serves both launch sounds. `size` stretches the thump's glide and decay, the blast's
// sweep and decay, and the reverb: 1.2 gives a thump decay of 0.42 s, 0.6 gives 0.21 s. The crack
// is not scaled, so a light gun starts as sharply as a heavy one.
Stereo Cannon(uint64_t seed, double boomFrom, double boomTo, double size, double seconds) {
  Random rng(seed);
  const size_t n = Samples(seconds, R);
  Signal boom = Thump(boomFrom, boomTo, 0.25 * size, 0.35 * size, seconds);
  // Saturated before the mix, so that only the boom is distorted and the noise layers keep their
  // own character.
  Saturate(boom, 1.6f);
  Signal blast = NoiseBurst(rng, seconds, 5000, 250, 0.5 * size, 0.001, 0.18 * size);
  Signal crack = NoiseBurst(rng, 0.05, 9000, 6000, 0.01, 0.0003, 0.008);
  Signal mono(n);
  MixInto(mono, boom, 0.9f);
  MixInto(mono, blast, 0.8f);
  MixInto(mono, crack, 0.5f);
  Stereo s = ToStereo(mono);
  s = Reverb(s, R, 0.5, 0.5, 0.2 + 0.1 * size, seconds);
  FadeOut(s.left, Samples(0.2, R));
  FadeOut(s.right, Samples(0.2, R));
  return s;
}

Stereo DefenseRaised() {
  Random rng(11);
  const size_t n = Samples(1.6, R);
  Signal rise(n);
  // Three nearly equal sines beat against each other while they rise: at the top they lie at 900,
  // 906.3 and 894.6 Hz. At 0.33 each, their sum stays below 1.
  for (double detune : {1.0, 1.007, 0.994}) {
    Signal t = Oscillator(Wave::Sine, Glide(300 * detune, 900 * detune, 0.9, n, R), R);
    MixInto(rise, t, 0.33f);
  }
  Signal shimmer = Tone(Wave::Sine, 11, n, R);
  // The gain swings between 0.5 and 1.0 eleven times a second.
  for (size_t i = 0; i < n; ++i) rise[i] *= 0.75f + 0.25f * shimmer[i];
  Multiply(rise, Segments(n, R, {{0, 0}, {0.3, 0.8}, {0.9, 1.0}, {1.4, 0}}));
  Signal whoom = SweptFilter(PinkNoise(n, rng), Glide(200, 2000, 0.9, n, R), 0.7, R, SvfMode::BandPass);
  Multiply(whoom, Segments(n, R, {{0, 0}, {0.7, 1}, {1.2, 0}}));
  Stereo s;
  s.resize(n);
  MixInto(s, rise, 0.6f, -0.2f);
  MixInto(s, whoom, 0.8f, 0.2f);
  // Two chimes a fifth apart, 0.05 s after one another, mark the end of the rise at 0.9 s. The
  // second runs from 0.9 to 1.6 s and so just fills the buffer.
  MixInto(s, Partials(1318.5, {{1, 0.35}, {3.0, 0.12}}, 0.7), 0.3f, -0.4f, Samples(0.85, R));
  MixInto(s, Partials(1975.5, {{1, 0.35}, {3.0, 0.12}}, 0.7), 0.25f, 0.4f, Samples(0.9, R));
  s.resize(n);
  s = Reverb(s, R, 0.7, 0.3, 0.35, 1.6);
  FadeOut(s.left, Samples(0.15, R));
  FadeOut(s.right, Samples(0.15, R));
  return s;
}

// A woody knock and a thump start the sound, then a spring tone and a rush of air both sweep
// upwards, unlike the arrow's, whose air falls. Gains above 1 do no harm here, because the bank's
// levelling sets the final loudness.
Signal BallLaunch() {
  Random rng(12);
  const size_t n = Samples(0.6, R);
  Signal s(n);
  Signal knock = WhiteNoise(Samples(0.06, R), rng);
  Filter(knock, Biquad::BandPass, 750, 4.0, R);
  Multiply(knock, PercEnvelope(knock.size(), R, 0.0005, 0.012));
  MixInto(s, knock, 1.2f);
  MixInto(s, Thump(420, 300, 0.03, 0.04, 0.2), 0.5f);
  std::vector<double> f = Glide(190, 320, 0.2, n, R);
  for (size_t i = 0; i < n; ++i) f[i] *= 1.0 + 0.05 * std::sin(2 * kPi * 22 * static_cast<double>(i) / R);
  Signal spring = Oscillator(Wave::Triangle, f, R);
  Normalise(spring, 1.0f);
  Multiply(spring, PercEnvelope(n, R, 0.005, 0.12));
  MixInto(s, spring, 0.35f);
  Signal whoosh = SweptFilter(WhiteNoise(n, rng), Glide(900, 2600, 0.4, n, R), 0.4, R, SvfMode::BandPass);
  Multiply(whoosh, Segments(n, R, {{0, 0}, {0.1, 0.8}, {0.45, 0}}));
  MixInto(s, whoosh, 0.4f);
  return s;
}

// The explosions share one recipe with different weights.
struct Blast {
  // The order of these fields matters: three of the explosions fill them by position, and the
  // named initialisers must follow the declared order too. A field put in the middle would shift
  // the values of the positional ones without an error.
  uint64_t seed;  // the effect's slot
  double seconds;
  double boomFrom, boomTo, boomDecay;
  double crack;  // level of the first crack
  double body;   // level of the noise body
  double bodyDecay;
  double rumble;  // level of the low tail
  double rumbleDecay;
  int debris;  // number of small impacts
  double debrisLow, debrisHigh;
  // At 0 both sides get the same noise, at 1 each side hears only its own.
  double width;  // stereo spread of the noise layers 0..1
  double room;
};

// The boom is made once and placed in the centre. The crack, body, rumble and debris are made
// separately for each side from the same running generator, so left and right differ, and `width`
// decides how much they share. Gain, offset and fade are dealt with after everything is mixed.
Stereo Explosion(const Blast& b) {
  Random rng(b.seed);
  const size_t n = Samples(b.seconds, R);
  Signal boom = Thump(b.boomFrom, b.boomTo, 0.35, b.boomDecay, b.seconds);
  Saturate(boom, 2.0f);
  Stereo s;
  s.resize(n);
  MixInto(s, boom, 0.9f, 0.0f);
  for (int side = 0; side < 2; ++side) {
    Signal& out = side ? s.right : s.left;
    Signal crack = NoiseBurst(rng, 0.08, 12000, 3000, 0.03, 0.0002, 0.012);
    OnePoleHighPass(crack, 700, R);
    // The filter closes over 2.5 times the body's decay, so it darkens while the noise dies away:
    // a bodyDecay of 0.35 gives a sweep of 0.875 s.
    Signal body = NoiseBurst(rng, b.seconds, 6000, 180, b.bodyDecay * 2.5, 0.003, b.bodyDecay);
    Signal rumble = BrownNoise(n, rng);
    Filter(rumble, Biquad::LowPass, 160, 0.7, R);
    Multiply(rumble, Segments(n, R, {{0, 0}, {0.06, 1}}));
    Multiply(rumble, PercEnvelope(n, R, 0.05, b.rumbleDecay));
    // Debris starts 0.08 s after the boom and stops falling at 60 % of the length, 1.8 s for a 3 s
    // explosion, which leaves the end to the rumble and the reverb.
    Signal debris = Crackle(rng, b.seconds, 0.08, b.seconds * 0.6, b.debris, b.debrisLow, b.debrisHigh, 0.004);
    // The two shares add up to 1, so changing the width moves the noise without changing its total
    // gain. A width of 0.5 gives 0.75 on its own side and 0.25 on the other.
    const float own = static_cast<float>(0.5 + 0.5 * b.width);
    const float other = static_cast<float>(0.5 - 0.5 * b.width);
    for (Signal* target : {&s.left, &s.right}) {
      // The address tells whether the target is the side these layers were made for.
      const float g = target == &out ? own : other;
      MixInto(*target, crack, static_cast<float>(b.crack) * g);
      MixInto(*target, body, static_cast<float>(b.body) * g);
      MixInto(*target, rumble, static_cast<float>(b.rumble) * g);
      MixInto(*target, debris, 0.35f * g);
    }
  }
  s.resize(n);
  s = Reverb(s, R, 0.6, 0.5, b.room, b.seconds);
  RemoveDc(s.left, R);
  RemoveDc(s.right, R);
  FadeOut(s.left, Samples(0.3, R));
  FadeOut(s.right, Samples(0.3, R));
  return s;
}

// A filtered saw for the motor, band-passed noise in uneven bursts for the grinding and scattered
// clicks for the gravel. The last of the gravel starts before 2.5 s, while the common envelope is
// already on its way to zero at 2.6 s.
Signal GimletDrilling() {
  Random rng(16);
  const size_t n = Samples(2.6, R);
  // A motor that winds up as the bit bites, and the grinding of earth.
  std::vector<double> f = SegmentsD(n, R, {{0, 70}, {0.4, 118}, {2.6, 124}});
  for (size_t i = 0; i < n; ++i) f[i] *= 1.0 + 0.03 * std::sin(2 * kPi * 9 * static_cast<double>(i) / R);
  Signal motor = Oscillator(Wave::Saw, f, R);
  motor = SweptFilter(motor, std::vector<double>(n, 1400), 0.3, R);
  Signal grind = WhiteNoise(n, rng);
  Filter(grind, Biquad::BandPass, 1300, 1.2, R);
  // Grinding comes in rough bursts.
  Signal rough(n);
  double level = 0, target = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i % 1300 == 0) target = rng.Range(0.2, 1.0);
    // A new target is drawn every 1300 samples, about 34 times a second, and the level closes 0.2
    // % of the gap per sample. It covers some 93 % of the way before the next target, so the
    // bursts are distinct but have no steps that would click.
    level += (target - level) * 0.002;
    rough[i] = static_cast<float>(level);
  }
  Multiply(grind, rough);
  Signal gravel = Crackle(rng, 2.6, 0.3, 2.5, 160, 1500, 5000, 0.003);
  Signal s(n);
  MixInto(s, motor, 0.45f);
  MixInto(s, grind, 0.5f);
  MixInto(s, gravel, 0.3f);
  Multiply(s, Segments(n, R, {{0, 0}, {0.08, 1}, {2.1, 1}, {2.6, 0}}));
  RemoveDc(s, R);
  return s;
}

// A very short high tone with its octave (1760 and 3520 Hz), the octave fading twice as fast.
Signal Hover() {
  const size_t n = Samples(0.07, R);
  Signal s = Partials(1760, {{1, 0.012}, {2, 0.006}}, 0.07, 0.002);
  s.resize(n);
  return s;
}

// A 10 ms snap of high noise over two short partials. The snap gives the edge and the partials at
// 920 Hz and above give it a pitch.
Signal Click() {
  Random rng(18);
  const size_t n = Samples(0.09, R);
  Signal s(n);
  Signal snap = WhiteNoise(Samples(0.01, R), rng);
  OnePoleHighPass(snap, 2500, R);
  Multiply(snap, PercEnvelope(snap.size(), R, 0.0002, 0.0012));
  MixInto(s, snap, 0.8f);
  MixInto(s, Partials(920, {{1, 0.018}, {2.3, 0.008}}, 0.09), 0.6f);
  s.resize(n);
  return s;
}

// A thump and a dull band of noise make the impact, and a plucked string the shaft. The string
// draws from the generator after the thud, so its sound depends on the thud's length.
Signal ArrowHit() {
  Random rng(21);
  const size_t n = Samples(0.55, R);
  Signal s(n);
  MixInto(s, Thump(170, 80, 0.05, 0.05, 0.3), 0.9f);
  Signal thud = WhiteNoise(Samples(0.1, R), rng);
  Filter(thud, Biquad::BandPass, 650, 2.0, R);
  Multiply(thud, PercEnvelope(thud.size(), R, 0.0005, 0.02));
  MixInto(s, thud, 0.9f);
  // The shaft quivers.
  Signal quiver = Pluck(330, n, R, rng, 0.6, 0.5);
  Multiply(quiver, PercEnvelope(n, R, 0.003, 0.14));
  MixInto(s, quiver, 0.25f, Samples(0.005, R));
  // The string starts 5 ms in but is as long as the whole buffer, so its end reaches past n and is
  // trimmed here.
  s.resize(n);
  RemoveDc(s, R);
  return s;
}

// An explosion with its own seed, then 90 stones laid over it from a second generator, so either
// part can be changed without altering the other's noise. The stones are added after the
// explosion's reverb and stay dry.
Stereo CastleDestroyed() {
  Random rng(22);
  const double seconds = 4.2;
  const size_t n = Samples(seconds, R);
  Stereo s = Explosion({.seed = 122,
                        .seconds = seconds,
                        .boomFrom = 75,
                        .boomTo = 28,
                        .boomDecay = 0.6,
                        .crack = 0.5,
                        .body = 0.8,
                        .bodyDecay = 0.5,
                        .rumble = 0.9,
                        .rumbleDecay = 1.6,
                        .debris = 40,
                        .debrisLow = 1500,
                        .debrisHigh = 4000,
                        .width = 0.6,
                        .room = 0.25});
  // Stones fall and crash for a long while.
  for (int i = 0; i < 90; ++i) {
    const double u = rng.Uniform();
    // The power above 1 crowds the stones towards the start: u = 0.5 gives 0.2 + 3.0 * 0.379 =
    // 1.34 s. The latest start at about 3.2 s and last 0.25 s, so they are over before the final
    // 0.4 s fade.
    const double t = 0.2 + 3.0 * std::pow(u, 1.4);
    // Late stones are smaller: near u = 1 the size is 0.4 of what the same draw gives near u = 0.
    const double size = rng.Range(0.3, 1.0) * (1.0 - 0.6 * u);
    const size_t len = Samples(0.25, R);
    Signal stone = WhiteNoise(len, rng);
    Filter(stone, Biquad::BandPass, rng.Range(250, 2200), 1.5, R);
    Multiply(stone, PercEnvelope(len, R, 0.0005, rng.Range(0.015, 0.06)));
    MixInto(stone, Thump(rng.Range(90, 160), 60, 0.05, 0.04, 0.25), 0.6f);
    MixInto(s, stone, static_cast<float>(0.45 * size), static_cast<float>(rng.Range(-0.8, 0.8)), Samples(t, R));
  }
  s.resize(n);
  FadeOut(s.left, Samples(0.4, R));
  FadeOut(s.right, Samples(0.4, R));
  return s;
}

// Seven seconds are made for a loop of six; the extra second is the overlap that SeamlessLoop
// needs to join the end to the beginning. Each side has its own hiss, roar and drops. There is no
// fade at the ends, as that would be heard on each turn of the loop.
Stereo Rain() {
  Random rng(23);
  const double length = 6.0, fade = 1.0;
  const size_t n = Samples(length + fade, R);
  Stereo s;
  s.resize(n);
  for (int side = 0; side < 2; ++side) {
    Signal& out = side ? s.right : s.left;
    // The hiss of rain everywhere...
    Signal hiss = PinkNoise(n, rng);
    Filter(hiss, Biquad::HighPass, 500, 0.7, R);
    Filter(hiss, Biquad::LowPass, 7000, 0.7, R);
    MixInto(out, hiss, 0.55f);
    // ...a soft roar further off...
    Signal roar = BrownNoise(n, rng);
    Filter(roar, Biquad::LowPass, 400, 0.7, R);
    MixInto(out, roar, 0.25f);
    // ...and drops close by.
    for (int i = 0; i < 2200; ++i) {
      // The start is kept 400 samples from the end because a drop of 0.008 s is about 353 samples
      // long and so fits inside the buffer.
      const size_t at = static_cast<size_t>(rng.Uniform() * static_cast<double>(n - 400));
      const double hz = rng.Range(1800, 6000);
      const size_t len = Samples(0.008, R);
      Signal drop = Tone(Wave::Sine, hz, len, R);
      Multiply(drop, PercEnvelope(len, R, 0.0003, rng.Range(0.0008, 0.002)));
      MixInto(out, drop, static_cast<float>(rng.Range(0.05, 0.25)), at);
    }
  }
  s.resize(n);
  return SeamlessLoop(s, Samples(length, R), Samples(fade, R));
}

// Ten seconds are made for a loop of eight, with two for the overlap. Each side walks its own
// random path for pitch and level, so the wind moves between left and right over a faint, steady
// hiss.
Stereo Snow() {
  Random rng(24);
  const double length = 8.0, fade = 2.0;
  const size_t n = Samples(length + fade, R);
  Stereo s;
  s.resize(n);
  for (int side = 0; side < 2; ++side) {
    Signal& out = side ? s.right : s.left;
    // A wind that rises and falls, its howl wandering in pitch.
    std::vector<double> cut(n), level(n);
    double c = 500, cv = 0, l = 0.6, lv = 0;
    for (size_t i = 0; i < n; ++i) {
      // New drift rates are drawn every 2205 samples, a twentieth of a second. They are changes
      // per sample: 0.02 moves the pitch by up to about 44 Hz before the next draw.
      if (i % 2205 == 0) {
        cv = rng.Range(-1, 1) * 0.02;
        lv = rng.Range(-1, 1) * 0.00003;
      }
      // The drift is pulled gently back towards 520 Hz, with a time constant of 50000 samples,
      // about 1.1 s. The pull alone would not hold a run of draws in one direction, so the clamp
      // sets the hard limits. The level below works alike around 0.6, half as strongly pulled.
      c = std::clamp(c + cv + (520 - c) * 0.00002, 280.0, 950.0);
      l = std::clamp(l + lv + (0.6 - l) * 0.00001, 0.25, 1.0);
      cut[i] = c;
      level[i] = l;
    }
    Signal howl = SweptFilter(PinkNoise(n, rng), cut, 0.85, R, SvfMode::BandPass);
    for (size_t i = 0; i < n; ++i) howl[i] *= static_cast<float>(level[i]);
    MixInto(out, howl, 1.0f);
    Signal hiss = WhiteNoise(n, rng);
    Filter(hiss, Biquad::HighPass, 3000, 0.7, R);
    Filter(hiss, Biquad::LowPass, 9000, 0.7, R);
    MixInto(out, hiss, 0.05f);
  }
  s.resize(n);
  return SeamlessLoop(s, Samples(length, R), Samples(fade, R));
}

// A crack of 60 scattered impacts within the first 0.35 s and a burst of noise come first, over a
// roll of low brown noise. All three are made anew for each side, which makes the storm wide
// before the reverb is added.
Stereo Thunder() {
  Random rng(25);
  const double seconds = 5.0;
  const size_t n = Samples(seconds, R);
  Stereo s;
  s.resize(n);
  for (int side = 0; side < 2; ++side) {
    Signal& out = side ? s.right : s.left;
    // The crack...
    Signal crack = Crackle(rng, seconds, 0.0, 0.35, 60, 1500, 7000, 0.006);
    MixInto(out, crack, 0.9f);
    Signal snap = NoiseBurst(rng, 0.4, 9000, 1500, 0.2, 0.001, 0.06);
    MixInto(out, snap, 0.7f);
    // ...then the roll: low noise swelling in a few slow bumps.
    Signal roll = BrownNoise(n, rng);
    Filter(roll, Biquad::LowPass, 220, 0.7, R);
    std::vector<std::pair<double, double>> bumps = {{0, 0}, {0.15, 0.8}};
    double t = 0.15;
    while (t < seconds - 0.5) {
      t += rng.Range(0.35, 0.8);
      bumps.push_back({t, rng.Range(0.5, 1.0) * std::exp(-t / 2.0)});
    }
    bumps.push_back({seconds, 0});
    Multiply(roll, Segments(n, R, bumps));
    MixInto(out, roll, 1.6f);
  }
  s.resize(n);
  s = Reverb(s, R, 0.8, 0.6, 0.25, seconds);
  RemoveDc(s.left, R);
  RemoveDc(s.right, R);
  FadeOut(s.left, Samples(0.5, R));
  FadeOut(s.right, Samples(0.5, R));
  return s;
}

// Both rotors follow one pitch curve, the second multiplied by 1.5, so the fifth holds through the
// whole rise and fall: 640 Hz goes with 960 Hz. No noise is used.
Stereo AirRaid() {
  const double seconds = 5.0;
  const size_t n = Samples(seconds, R);
  // A hand-cranked siren: up, hold, down; two rotors a fifth apart.
  std::vector<double> f = SegmentsD(n, R, {{0, 180}, {1.7, 640}, {2.5, 660}, {4.6, 260}, {5.0, 220}});
  Stereo s;
  s.resize(n);
  for (double ratio : {1.0, 1.5}) {
    std::vector<double> g(f);
    for (double& v : g) v *= ratio;
    Signal tone = Oscillator(Wave::Square, g, R, 0.0, 0.45);
    tone = SweptFilter(tone, std::vector<double>(n, 2400), 0.2, R);
    MixInto(s, tone, ratio == 1.0 ? 0.5f : 0.3f, ratio == 1.0 ? -0.25f : 0.25f);
  }
  // The envelope is applied to the finished mix, so both rotors swell together, and before the
  // reverb, so the echo follows them.
  Signal env = Segments(n, R, {{0, 0}, {0.08, 0.6}, {1.7, 1.0}, {2.5, 1.0}, {5.0, 0}});
  Multiply(s.left, env);
  Multiply(s.right, env);
  s = Reverb(s, R, 0.8, 0.4, 0.35, seconds);
  FadeOut(s.left, Samples(0.2, R));
  FadeOut(s.right, Samples(0.2, R));
  return s;
}

// ---- The bank ----

// Every effect is set by how loud it sounds, not by its peak: its loudest
// 400 ms, K-weighted, in LUFS at full volume (loudness/loudness.h). The
// steps follow what happens: a castle falling over every explosion, big
// explosions over small ones, explosions over the launches that started
// them, launches over the sounds of flight, and the screens' clicks quietest.
// No effect peaks above kCeilingDb, so the sound device has headroom for
// effects that sound together; an effect whose peaks stand out further
// than that has them limited (a few dB at most, on the first crack).
constexpr double kCeilingDb = -2.5;

// One row of the bank. `make` is called only when the bank is built, and its level does not matter
// much because the sound is then brought to `lufs`. A nonzero `loop` is stored with the sample and
// also skips the removal of the offset.
struct Effect {
  EffectId slot;
  const char* name;
  std::function<Stereo()> make;
  // False stores the left channel alone, so it suits only sounds whose channels are equal, as Mono
  // makes them.
  bool stereo;
  double lufs;
  uint8_t loop;
};

// Copying the sound to both sides lets it be measured as two channels like the stereo ones, so the
// loudness figures in the table can be compared.
Stereo Mono(Signal s) { return {s, s}; }

// Left samples go to even places and right ones to odd: frame 3 lands at 6 and 7.
std::vector<float> Interleaved(const Stereo& s) {
  std::vector<float> out(s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) {
    out[2 * i] = s.left[i];
    out[2 * i + 1] = s.right[i];
  }
  return out;
}

// The effect scaled by `db` with its peaks limited to the ceiling.
Stereo Leveled(const Stereo& s, double db) {
  // Works on a copy, so each trial gain starts from the untouched sound and the limiter is not
  // applied on top of its own earlier result.
  Stereo out = s;
  Scale(out.left, static_cast<float>(loudness::Gain(db)));
  Scale(out.right, static_cast<float>(loudness::Gain(db)));
  // The ceiling of -2.5 dB is an amplitude of about 0.75. Limiting must follow the scaling, since
  // it is the raised peaks that count.
  Limit(out, static_cast<float>(loudness::Gain(kCeilingDb)), R);
  return out;
}

// The effect at `lufs`: the gain is found by the secant method, since the
// limiter takes back part of every rise of a sound whose peaks meet it.
Stereo AtLoudness(const Stereo& s, double lufs) {
  // The plain difference in dB is the right gain as long as the limiter does nothing: a sound at
  // -20 with a target of -12.5 gets +7.5. In that case the first trial is already within the
  // tolerance and the loop is skipped.
  double g0 = lufs - loudness::MaxMomentary(Interleaved(s));
  Stereo out = Leveled(s, g0);
  double f0 = loudness::MaxMomentary(Interleaved(out)) - lufs;
  // The first correction takes one dB of gain as one dB of loudness. If +7.5 came out 1 dB too
  // quiet, f0 is -1 and the next trial is 8.5.
  double g1 = g0 - f0;
  // Stops within 0.02 LU or after eight more trials. `out` and f0 are renewed together, so the
  // sound returned is the last one measured, even if the target was not quite reached.
  for (int step = 0; step < 8 && std::fabs(f0) > 0.02; ++step) {
    out = Leveled(s, g1);
    const double f1 = loudness::MaxMomentary(Interleaved(out)) - lufs;
    // The slope is how much loudness the last change of gain really brought. If 8.5 dB is still
    // 0.5 too quiet after 7.5 was 1 too quiet, it is 0.5 and the next trial is 9.5. Two nearly
    // equal gains would divide by almost zero, so 1 is used for them.
    const double slope = std::fabs(g1 - g0) > 1e-9 ? (f1 - f0) / (g1 - g0) : 1.0;
    g0 = g1;
    f0 = f1;
    // A heavily limited sound hardly gets louder, and a slope near zero would throw the gain far
    // off. The floor keeps a step to at most 20 times the error, and also keeps its direction
    // right if the slope comes out negative.
    g1 = g1 - f1 / std::max(slope, 0.05);
  }
  return out;
}

const std::vector<Effect>& Effects() {
  // Built once, on the first call, and shared by reference afterwards. The order of the rows is
  // the order in which the samples reach the encoder; the slot goes with each one as its number.
  static const std::vector<Effect> effects = {
      {kSoundCastleDestroyed, "castle destroyed", CastleDestroyed, true, -11, 0},
      // Big explosions.
      {kSoundExplosion, "explosion",
       [] {
         return Explosion({.seed = kSoundExplosion,
                           .seconds = 3.0,
                           .boomFrom = 85,
                           .boomTo = 30,
                           .boomDecay = 0.45,
                           .crack = 0.8,
                           .body = 0.9,
                           .bodyDecay = 0.35,
                           .rumble = 0.8,
                           .rumbleDecay = 1.1,
                           .debris = 70,
                           .debrisLow = 1800,
                           .debrisHigh = 4500,
                           .width = 0.5,
                           .room = 0.2});
       },
       true, -12.5, 0},
      {kSoundBombExplosion, "bomb explosion",
       [] {
         return Explosion({.seed = kSoundBombExplosion,
                           .seconds = 3.5,
                           .boomFrom = 70,
                           .boomTo = 24,
                           .boomDecay = 0.6,
                           .crack = 0.7,
                           .body = 0.9,
                           .bodyDecay = 0.5,
                           .rumble = 1.0,
                           .rumbleDecay = 1.4,
                           .debris = 50,
                           .debrisLow = 1500,
                           .debrisHigh = 4000,
                           .width = 0.6,
                           .room = 0.25});
       },
       true, -12.5, 0},
      // Small explosions and hits.
      {kSoundGrenadeExplosion, "grenade explosion",
       [] {
         // Filled by position in the order of Blast: 2.0 s long, a thump from 120 to 40 Hz, a full
         // crack, and 110 impacts between 2500 and 6500 Hz. Short and bright beside the two big
         // ones.
         return Explosion(
             {kSoundGrenadeExplosion, 2.0, 120, 40, 0.25, 1.0, 0.8, 0.2, 0.5, 0.6, 110, 2500, 6500, 0.4, 0.15});
       },
       true, -14.5, 0},
      {kSoundGroundExplosion, "ground explosion",
       [] {
         // The weak crack (0.25), the long body and the many low impacts (600 to 2200 Hz) make
         // this one sound of earth rather than of metal.
         return Explosion(
             {kSoundGroundExplosion, 2.4, 75, 30, 0.4, 0.25, 1.0, 0.5, 0.7, 0.9, 140, 600, 2200, 0.5, 0.15});
       },
       true, -14.5, 0},
      {kSoundBallExplosion, "ball explosion",
       [] {
         // The highest thump, the brightest debris and the widest noise of the explosions here.
         return Explosion(
             {kSoundBallExplosion, 2.0, 180, 55, 0.2, 0.9, 0.8, 0.18, 0.4, 0.5, 160, 3500, 8000, 0.7, 0.2});
       },
       true, -14.5, 0},
      {kSoundArrowHit, "arrow hit", [] { return Mono(ArrowHit()); }, false, -15.5, 0},
      // Launches.
      {kSoundHeavyLaunch, "heavy launch", [] { return Cannon(kSoundHeavyLaunch, 85, 32, 1.2, 1.8); }, true, -17, 0},
      {kSoundLightLaunch, "light launch", [] { return Cannon(kSoundLightLaunch, 130, 55, 0.6, 0.9); }, true, -18, 0},
      {kSoundArrowLaunch, "arrow launch", [] { return Mono(ArrowLaunch()); }, false, -19, 0},
      {kSoundBallLaunch, "ball launch", [] { return Mono(BallLaunch()); }, false, -19, 0},
      // Bounces, and the sounds of flight.
      {kSoundGrenadeBounce, "grenade bounce", [] { return Mono(GrenadeBounce()); }, false, -21, 0},
      {kSoundBallBounce, "ball bounce", [] { return Mono(BallBounce()); }, false, -21, 0},
      {kSoundGimletDrilling, "gimlet drilling", [] { return Mono(GimletDrilling()); }, false, -22, 0},
      {kSoundSuperGrenadeFlight, "super grenade flight", [] { return Mono(SuperGrenadeFlight()); }, false, -23, 0},
      {kSoundBombRelease, "bomb release", [] { return Mono(BombRelease()); }, false, -23, 0},
      // Events of the round and the screens.
      {kSoundAirRaid, "air raid", AirRaid, true, -15, 0},
      {kSoundRoundOver, "round over", RoundOver, true, -16, 0},
      {kSoundDefenseRaised, "defense raised", DefenseRaised, true, -18, 0},
      {kSoundPurchase, "purchase", Purchase, true, -19, 0},
      {kSoundClick, "click", [] { return Mono(Click()); }, false, -27, 0},
      {kSoundHover, "hover", [] { return Mono(Hover()); }, false, -29, 0},
      // The weather, at the ambient volume.
      {kSoundThunder, "thunder", Thunder, true, -13, 0},
      {kSoundRain, "rain", Rain, true, -24, 1},
      {kSoundSnow, "snow", Snow, true, -24, 1},
  };
  return effects;
}

// Makes each effect, centres and levels it, turns it into 16-bit samples and encodes them all in
// memory before the file is opened. Returns 0 on success and 1 if the file can't be opened or
// written. The folder must exist already, since fopen creates only the file.
int RunSounds(const std::string& outDir) {
  std::vector<torvane::BankSample> samples;
  for (const Effect& e : Effects()) {
    Stereo s = e.make();
    // A one-shot carries no constant offset (a loop keeps its seamless join).
    if (!e.loop) {
      RemoveDc(s.left, R);
      RemoveDc(s.right, R);
    }
    // Comes after the offset is gone, since an offset would push one side of the wave into the
    // limiter early.
    s = AtLoudness(s, e.lufs);
    torvane::BankSample b;
    b.number = e.slot;
    b.channels = e.stereo ? 2 : 1;
    b.rate = R;
    b.bits = 16;
    b.loop = e.loop;
    // The data must agree with `channels` above: both sides for a stereo sound, the left alone
    // otherwise.
    b.data = e.stereo ? ToPcm16(s) : ToPcm16(s.left);
    samples.push_back(std::move(b));
  }
  const std::vector<uint8_t> bank = torvane::EncodeBank(samples);
  const std::string path = outDir + "/" + torvane::kSoundBankFile;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return 1;
  }
  const bool ok = std::fwrite(bank.data(), 1, bank.size(), f) == bank.size();
  // The close comes first in the test so that it happens even after a short write. Its result
  // counts too, because buffered data may fail to reach the disk only then.
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

// The initialiser does the work: Register runs while the program's globals are set up and adds
// RunSounds under the name "sounds". Nothing else here refers to RunSounds, so removing this
// seemingly idle constant would take the bank out of the tool.
const bool registered = Register({"sounds", "the sound bank sound.sdf", &RunSounds});

}  // namespace
}  // namespace assetgen
