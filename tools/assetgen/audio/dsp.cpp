/*
 * Builds sounds in float sample buffers and turns them into 16-bit PCM. A render starts from
 * noise, an oscillator or a plucked string, goes through filters and envelopes, many of which work
 * in place, and is summed with MixInto before it is limited, given a room or stored. The functions
 * keep nothing between calls; what lasts belongs to the caller, namely the Random that each draw
 * advances and the history inside a Biquad. The order of noise calls on one Random therefore
 * decides the samples.
 */
#include "audio/dsp.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace assetgen::dsp {

// ---- Sources ----

Signal WhiteNoise(size_t n, Random& rng) {
  Signal s(n);
  for (float& v : s) v = rng.Bipolar();
  return s;
}

Signal PinkNoise(size_t n, Random& rng) {
  // Paul Kellet's economy filter.
  Signal s(n);
  double b0 = 0, b1 = 0, b2 = 0;
  for (float& v : s) {
    const double w = rng.Bipolar();
    b0 = 0.99765 * b0 + w * 0.0990460;
    b1 = 0.96300 * b1 + w * 0.2965164;
    b2 = 0.57000 * b2 + w * 1.0526913;
    v = static_cast<float>((b0 + b1 + b2 + w * 0.1848) * 0.25);
  }
  return s;
}

Signal BrownNoise(size_t n, Random& rng) {
  Signal s(n);
  double y = 0;
  for (float& v : s) {
    // A random walk with a leak: without the factor 0.998 nothing would hold the sum near 0. The
    // result isn't clamped and can pass 1.
    y = (y + 0.02 * rng.Bipolar()) * 0.998;
    v = static_cast<float>(y * 3.5);
  }
  return s;
}

namespace {

// The correction that rounds off a jump of height 2 at phase 0, over one sample on either side; t
// is the phase in [0, 1) and dt the phase step per sample. It is -1 just after the jump and near 1
// just before it, so a saw at p = 0 becomes -1 - (-1) = 0, the middle of its jump. With dt = 0
// neither branch is taken and nothing is divided by 0.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

Signal Oscillator(Wave wave, const std::vector<double>& freq, int rate, double phase, double pulseWidth) {
  Signal s(freq.size());
  double p = phase - std::floor(phase);
  double tri = 0;
  for (size_t i = 0; i < freq.size(); ++i) {
    // Capping the step at half a cycle keeps PolyBlep's two ranges apart and lets one subtraction
    // bring the phase back under 1.
    const double dt = std::clamp(freq[i] / rate, 0.0, 0.5);
    double v = 0;
    switch (wave) {
      case Wave::Sine: v = std::sin(2 * kPi * p); break;
      case Wave::Saw: v = 2.0 * p - 1.0 - PolyBlep(p, dt); break;
      case Wave::Square: {
        v = p < pulseWidth ? 1.0 : -1.0;
        v += PolyBlep(p, dt);
        double q = p - pulseWidth;
        if (q < 0) q += 1.0;
        v -= PolyBlep(q, dt);
        break;
      }
      case Wave::Triangle: {
        // An integrated band-limited square.
        double sq = p < 0.5 ? 1.0 : -1.0;
        sq += PolyBlep(p, dt);
        double q = p + 0.5;
        if (q >= 1.0) q -= 1.0;
        sq -= PolyBlep(q, dt);
        // Over half a cycle dt * 4 adds up to 2, the full swing at any frequency. The integrator
        // starts at 0, not at the bottom of its swing, so from phase 0 the first peak comes near
        // 2; the leak draws that offset out with a time constant of 2000 samples.
        tri = dt * sq * 4.0 + (1.0 - 0.0005) * tri;
        v = tri;
        break;
      }
    }
    s[i] = static_cast<float>(v);
    p += dt;
    if (p >= 1.0) p -= 1.0;
  }
  return s;
}

Signal Tone(Wave wave, double hz, size_t n, int rate, double phase, double pulseWidth) {
  return Oscillator(wave, std::vector<double>(n, hz), rate, phase, pulseWidth);
}

std::vector<double> Glide(double from, double to, double glide, size_t n, int rate) {
  std::vector<double> f(n);
  // At least one step, or a glide of 0 would divide 0 by 0; the first sample is then `from` and
  // the rest `to`.
  const double steps = std::max(1.0, glide * rate);
  for (size_t i = 0; i < n; ++i) {
    const double t = std::min(1.0, static_cast<double>(i) / steps);
    // Equal times give equal ratios: halfway from 160 to 48 Hz is 87.6 Hz, not 104. Both ends must
    // be nonzero and of one sign.
    f[i] = from * std::pow(to / from, t);
  }
  return f;
}

// The line holds one period of noise, read and rewritten in a circle; each trip averages and
// weakens it, so the noise settles into a dying tone. At 261.63 Hz and a rate of 22050 the period
// is 84.28 samples: 84 slots and a fraction of 0.28, which makes the all-pass coefficient 0.72 /
// 1.28 = 0.56.
Signal Pluck(double hz, size_t n, int rate, Random& rng, double damping, double brightness) {
  const double period = rate / hz;
  const size_t len = std::max<size_t>(2, static_cast<size_t>(period));
  const double frac = period - static_cast<double>(len);  // fractional delay by all-pass
  std::vector<double> line(len);
  // Excitation: noise shaped by brightness (a one-pole low pass).
  double lp = 0;
  for (double& v : line) {
    const double w = rng.Bipolar();
    lp += (w - lp) * std::clamp(brightness, 0.05, 1.0);
    v = lp;
  }
  Signal s(n);
  const double a = (1.0 - frac) / (1.0 + frac);
  double apX = 0, apY = 0;
  size_t at = 0;
  double previous = 0;
  // Damping 0 gives weight 1, no averaging at all; damping 1 gives 0.5, an even mean of two
  // neighbours, which takes the highs out fastest.
  const double mixNext = 0.5 * (1.0 - damping) + 0.5;  // weight of the newest sample
  for (size_t i = 0; i < n; ++i) {
    const double cur = line[at];
    s[i] = static_cast<float>(cur);
    double avg = mixNext * cur + (1.0 - mixNext) * previous;
    previous = cur;
    // All-pass for the fractional part keeps the pitch true.
    const double y = a * avg + apX - a * apY;
    apX = avg;
    apY = y;
    line[at] = y * 0.9985;
    at = (at + 1) % len;
  }
  return s;
}

// ---- Filters ----

Biquad::Biquad(Kind kind, double hz, double q, int rate, double gainDb) { Set(kind, hz, q, rate, gainDb); }

// Replaces the coefficients but leaves the history alone, so a running filter can be retuned
// without a restart. The clamp keeps the frequency off 0 and half the rate, where sin(w) and with
// it alpha would vanish; q must not be 0. Only Peak and the shelves use gainDb.
void Biquad::Set(Kind kind, double hz, double q, int rate, double gainDb) {
  hz = std::clamp(hz, 10.0, rate * 0.49);
  const double w = 2 * kPi * hz / rate;
  const double cw = std::cos(w), sw = std::sin(w);
  const double alpha = sw / (2 * q);
  // The square root of the linear gain, because Peak applies it both above and below the line: at
  // 4 dB A is 1.259 and the centre gains A * A = 1.585.
  const double A = std::pow(10.0, gainDb / 40.0);
  double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (kind) {
    case LowPass:
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case HighPass:
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case BandPass: b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha; break;
    case Peak:
      b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A, a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
      break;
    case LowShelf: {
      const double s = 2 * std::sqrt(A) * alpha;
      b0 = A * ((A + 1) - (A - 1) * cw + s), b1 = 2 * A * ((A - 1) - (A + 1) * cw),
      b2 = A * ((A + 1) - (A - 1) * cw - s), a0 = (A + 1) + (A - 1) * cw + s, a1 = -2 * ((A - 1) + (A + 1) * cw),
      a2 = (A + 1) + (A - 1) * cw - s;
      break;
    }
    case HighShelf: {
      const double s = 2 * std::sqrt(A) * alpha;
      b0 = A * ((A + 1) + (A - 1) * cw + s), b1 = -2 * A * ((A - 1) + (A + 1) * cw),
      b2 = A * ((A + 1) + (A - 1) * cw - s), a0 = (A + 1) - (A - 1) * cw + s, a1 = 2 * ((A - 1) - (A + 1) * cw),
      a2 = (A + 1) - (A - 1) * cw - s;
      break;
    }
  }
  b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

float Biquad::Process(float xf) {
  const double x = xf;
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older slots must take their values before the newer ones are overwritten.
  x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
  return static_cast<float>(y);
}

void Filter(Signal& s, Biquad::Kind kind, double hz, double q, int rate, double gainDb) {
  Biquad f(kind, hz, q, rate, gainDb);
  for (float& v : s) v = f.Process(v);
}

Signal SweptFilter(const Signal& in, const std::vector<double>& cutoff, double resonance, int rate, SvfMode mode) {
  // Chamberlin state-variable filter, oversampled twice for stability.
  Signal out(in.size());
  double low = 0, band = 0;
  // Damping is resonance turned round: 0 gives 2, 0.25 gives 1.5 and 1 gives 0.1, a floor that
  // keeps full resonance from ringing for ever.
  const double q = std::clamp(1.0 - resonance, 0.05, 1.0) * 2.0;
  for (size_t i = 0; i < in.size(); ++i) {
    // A short cutoff list holds its last value, so it must not be empty when there is input. The
    // cap at a fifth of the rate keeps f at or below 2 * sin(0.1 * pi), about 0.62, where the loop
    // is stable.
    const double fc = std::clamp(i < cutoff.size() ? cutoff[i] : cutoff.back(), 20.0, rate * 0.2);
    const double f = 2.0 * std::sin(kPi * fc / (2.0 * rate));
    double high = 0;
    // Both passes see the same input sample, and f is worked out for twice the rate to match. low,
    // high and band must move in this order, since each uses the value just made.
    for (int k = 0; k < 2; ++k) {
      low += f * band;
      high = in[i] - low - q * band;
      band += f * high;
    }
    const double v = mode == SvfMode::LowPass ? low : mode == SvfMode::BandPass ? band : high;
    out[i] = static_cast<float>(v);
  }
  return out;
}

void OnePoleLowPass(Signal& s, double hz, int rate) {
  const double a = 1.0 - std::exp(-2 * kPi * hz / rate);
  double y = 0;
  for (float& v : s) {
    y += a * (v - y);
    v = static_cast<float>(y);
  }
}

void OnePoleHighPass(Signal& s, double hz, int rate) {
  const double a = 1.0 - std::exp(-2 * kPi * hz / rate);
  double y = 0;
  for (float& v : s) {
    y += a * (v - y);
    v = static_cast<float>(v - y);
  }
}

// ---- Envelopes ----

Signal PercEnvelope(size_t n, int rate, double attack, double decay) {
  Signal e(n);
  // At least one sample of attack, so a is never 0 and the envelope starts from 0 even with no
  // attack. `decay` must be above 0.
  const double a = std::max(1.0, attack * rate);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i);
    e[i] = static_cast<float>(t < a ? t / a : std::exp(-(t - a) / (decay * rate)));
  }
  return e;
}

Signal Adsr(size_t n, int rate, double attack, double decay, double sustain, double releaseAt, double release) {
  Signal e(n);
  // The last level reached before releaseAt, from which the release falls without a jump. The
  // attack is tested first, so releaseAt should not come before its end.
  double level = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    double v;
    if (t < attack)
      v = t / attack;
    else if (t < releaseAt)
      v = sustain + (1.0 - sustain) * std::exp(-(t - attack) / std::max(decay, 1e-4));
    else
      v = level * std::exp(-(t - releaseAt) / std::max(release, 1e-4));
    if (t < releaseAt) level = v;
    e[i] = static_cast<float>(v);
  }
  return e;
}

std::vector<double> SegmentsD(size_t n, int rate, const std::vector<std::pair<double, double>>& points) {
  std::vector<double> e(n);
  // Moves only forward, as t does, so points must be in rising order of time. The test against the
  // last point keeps k + 1 in range. Two points at one time make a step: the search passes the
  // first, so t1 - t0 is above 0.
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    if (t <= points.front().first) {
      e[i] = points.front().second;
    } else if (t >= points.back().first) {
      e[i] = points.back().second;
    } else {
      while (points[k + 1].first <= t) ++k;
      const auto [t0, v0] = points[k];
      const auto [t1, v1] = points[k + 1];
      e[i] = v0 + (v1 - v0) * (t - t0) / (t1 - t0);
    }
  }
  return e;
}

Signal Segments(size_t n, int rate, const std::vector<std::pair<double, double>>& points) {
  const std::vector<double> d = SegmentsD(n, rate, points);
  return Signal(d.begin(), d.end());
}

void Multiply(Signal& s, const Signal& by) {
  for (size_t i = 0; i < s.size(); ++i) s[i] *= i < by.size() ? by[i] : 0.0f;
}

void Scale(Signal& s, float gain) {
  for (float& v : s) v *= gain;
}

void MixInto(Signal& s, const Signal& add, float gain, size_t at) {
  if (s.size() < at + add.size()) s.resize(at + add.size());
  for (size_t i = 0; i < add.size(); ++i) s[at + i] += add[i] * gain;
}

void MixInto(Stereo& s, const Signal& add, float gain, float pan, size_t at) {
  // Constant-power pan.
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4;
  // The root of 2 makes the centre unity: pan 0 gives 1 on both sides, while -1 gives 1.414 on the
  // left and 0 on the right.
  const float l = static_cast<float>(std::cos(angle) * std::sqrt(2.0));
  const float r = static_cast<float>(std::sin(angle) * std::sqrt(2.0));
  MixInto(s.left, add, gain * l, at);
  MixInto(s.right, add, gain * r, at);
  if (s.left.size() != s.right.size()) s.resize(std::max(s.left.size(), s.right.size()));
}

void MixInto(Stereo& s, const Stereo& add, float gain, size_t at) {
  MixInto(s.left, add.left, gain, at);
  MixInto(s.right, add.right, gain, at);
}

void Saturate(Signal& s, float drive) {
  // Keeps a sample of 1 at 1 while quiet ones grow, at drive 1.5 by up to 1.5 / 0.905 = 1.66.
  // drive must not be 0.
  const float norm = std::tanh(drive);
  for (float& v : s) v = std::tanh(drive * v) / norm;
}

void FadeIn(Signal& s, size_t n) {
  n = std::min(n, s.size());
  for (size_t i = 0; i < n; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void FadeOut(Signal& s, size_t n) {
  n = std::min(n, s.size());
  for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void RemoveDc(Signal& s, int rate) { OnePoleHighPass(s, 12.0, rate); }

float Peak(const Signal& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

double Rms(const Signal& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

void Normalise(Signal& s, float peak) {
  const float p = Peak(s);
  if (p > 0) Scale(s, peak / p);
}

// Both sides must be equally long. With a ceiling of 0.9 a sample of 1.8 needs a gain of 0.5; at
// 44100 the default look-ahead is 132 samples, over which the gain eases down to it.
void Limit(Stereo& s, float ceiling, int rate, double lookahead, double release) {
  const size_t n = s.size();
  const size_t ahead = std::max<size_t>(1, Samples(lookahead, rate));
  // The gain each sample needs on its own...
  std::vector<double> need(n, 1.0);
  for (size_t i = 0; i < n; ++i) {
    const double p = std::max(std::fabs(s.left[i]), std::fabs(s.right[i]));
    if (p > ceiling) need[i] = ceiling / p;
  }
  // ...held from `ahead` samples before it (the least need of the samples
  // ahead), let go slowly, then smoothed over `ahead` samples. Every gain the
  // smoothing averages lies at or below the need of the sample it lands on,
  // so no sample ends up over the ceiling.
  std::vector<double> held(n);
  std::deque<size_t> window;  // indices of rising need: the front is the least
  // Runs backwards so that each step has already seen the samples ahead of it; the steps past the
  // end add nothing.
  for (size_t k = n + ahead; k-- > 0;) {
    if (k < n) {
      while (!window.empty() && need[window.back()] >= need[k]) window.pop_back();
      window.push_back(k);
    }
    while (!window.empty() && window.front() > k + ahead) window.pop_front();
    if (k < n) held[k] = need[window.front()];
  }
  const double back = 1.0 - std::exp(-1.0 / (release * rate));
  double level = 1.0;
  for (size_t i = 0; i < n; ++i) {
    // Drops at once to a lower need but climbs back gradually, and never above held[i], which the
    // averaging below relies on.
    level = std::min(held[i], level + (1.0 - level) * back);
    held[i] = level;
  }
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += held[i];
    if (i >= ahead) sum -= held[i - ahead];
    // The first samples divide by the number summed so far, or the sound would fade in. The cap at
    // 1 stops rounding in the running sum from raising a sample.
    const double gain = std::min(sum / static_cast<double>(std::min(i + 1, ahead)), 1.0);
    s.left[i] = static_cast<float>(s.left[i] * gain);
    s.right[i] = static_cast<float>(s.right[i] * gain);
  }
}

// ---- Reverb ----

namespace {

// A feedback delay with a low pass in its loop, so a higher damp makes each echo duller. buf must
// be sized before the first Process, which takes a remainder by its size.
struct Comb {
  std::vector<float> buf;
  size_t at = 0;
  float store = 0;
  float Process(float x, float feedback, float damp) {
    const float y = buf[at];
    store = y * (1 - damp) + store * damp;
    buf[at] = x + store * feedback;
    at = (at + 1) % buf.size();
    return y;
  }
};

struct AllPass {
  std::vector<float> buf;
  size_t at = 0;
  float Process(float x) {
    const float b = buf[at];
    const float y = -x + b;
    buf[at] = x + b * 0.5f;
    at = (at + 1) % buf.size();
    return y;
  }
};

}  // namespace

// Each side has its own eight combs side by side, then four all-passes in a row; nothing crosses
// between the sides. `seconds` is the total length, not a tail added on, though a longer input
// isn't cut.
Stereo Reverb(const Stereo& dry, int rate, double size, double damp, double wet, double seconds) {
  static const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kAllPasses[4] = {556, 441, 341, 225};
  const double scale = rate / 44100.0;
  const size_t n = std::max(dry.size(), Samples(seconds, rate));
  Stereo out;
  out.resize(n);
  for (int side = 0; side < 2; ++side) {
    const int spread = side ? 23 : 0;
    std::vector<Comb> combs(8);
    std::vector<AllPass> passes(4);
    // Delays are listed for 44100 and scaled to keep their times: at 22050, 1116 becomes 558. The
    // right side's are slightly longer, so its echoes fall differently.
    for (int i = 0; i < 8; ++i) combs[i].buf.assign(static_cast<size_t>((kCombs[i] + spread) * scale), 0.0f);
    for (int i = 0; i < 4; ++i) passes[i].buf.assign(static_cast<size_t>((kAllPasses[i] + spread) * scale), 0.0f);
    const Signal& in = side ? dry.right : dry.left;
    Signal& o = side ? out.right : out.left;
    // Size 0 to 1 gives 0.7 to 0.98, below 1 so that the echoes die out.
    const float feedback = static_cast<float>(0.7 + 0.28 * size);
    for (size_t i = 0; i < n; ++i) {
      const float x = i < in.size() ? in[i] * 0.015f : 0.0f;
      float acc = 0;
      for (auto& c : combs) acc += c.Process(x, feedback, static_cast<float>(damp));
      for (auto& a : passes) acc = a.Process(acc);
      o[i] = static_cast<float>((i < in.size() ? in[i] : 0.0f) * (1.0 - wet * 0.5) + acc * wet * 3.0);
    }
  }
  return out;
}

Stereo ToStereo(const Signal& mono, float pan) {
  Stereo s;
  MixInto(s, mono, 1.0f, pan);
  return s;
}

Signal SeamlessLoop(const Signal& in, size_t length, size_t fade) {
  // Needs length + fade samples in `in`, and fade no longer than length. The output ends on
  // in[length - 1] and comes round to nearly in[length], the sample that followed it.
  Signal out(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(length));
  for (size_t i = 0; i < fade; ++i) {
    const double t = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
    // The squares of the weights add up to 1, which keeps the level even for noise.
    const double wIn = std::sin(t * kPi / 2), wOut = std::cos(t * kPi / 2);
    out[i] = static_cast<float>(in[i] * wIn + in[length + i] * wOut);
  }
  return out;
}

Stereo SeamlessLoop(const Stereo& in, size_t length, size_t fade) {
  return {SeamlessLoop(in.left, length, fade), SeamlessLoop(in.right, length, fade)};
}

// ---- PCM ----

namespace {

void Put16(std::vector<uint8_t>& out, float v) {
  // The scale is symmetric: 1 becomes 32767 and -1 becomes -32767, so -32768 isn't produced.
  const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
  out.push_back(static_cast<uint8_t>(s & 0xFF));
  out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
}

}  // namespace

std::vector<uint8_t> ToPcm16(const Signal& mono) {
  std::vector<uint8_t> out;
  out.reserve(mono.size() * 2);
  for (float v : mono) Put16(out, v);
  return out;
}

std::vector<uint8_t> ToPcm16(const Stereo& stereo) {
  std::vector<uint8_t> out;
  out.reserve(stereo.size() * 4);
  for (size_t i = 0; i < stereo.size(); ++i) {
    Put16(out, stereo.left[i]);
    Put16(out, stereo.right[i]);
  }
  return out;
}

bool WriteWav(const std::string& path, const Stereo& s, int rate) {
  const std::vector<uint8_t> data = ToPcm16(s);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
  };
  auto u16 = [&](uint16_t v) {
    std::fputc(v & 0xFF, f);
    std::fputc(v >> 8, f);
  };
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8, plus the data.
  u32(static_cast<uint32_t>(36 + data.size()));
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(2);
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * 4));
  u16(4);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(static_cast<uint32_t>(data.size()));
  std::fwrite(data.data(), 1, data.size(), f);
  return std::fclose(f) == 0;
}

}  // namespace assetgen::dsp
