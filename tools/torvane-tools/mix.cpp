// torvane-tools mix: how the effects and the music of a game sound together,
// from WAV files of the same game rendered with --audio-out once with the
// effects alone and once with the music alone (and, optionally, a full mix).
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "loudness/loudness.h"
#include "tools.h"

namespace {

// 4410 frames, so window i lies i / 10 seconds into the game.
constexpr size_t kHop = loudness::kRate / 10;  // a window every 100 ms
// The same threshold also decides whether the music is playing, and it is the event floor when
// --events is not given.
constexpr double kAudible = -45.0;             // LUFS: an effect one hears

// Accepts only stereo at the meter's rate, since nothing here resamples or remixes. libsndfile
// converts other sample formats to 16 bits while reading.
bool ReadWav(const std::string& path, std::vector<int16_t>* out) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    std::fprintf(stderr, "mix: cannot read %s as a sound file\n", path.c_str());
    return false;
  }
  if (info.channels != 2 || info.samplerate != loudness::kRate) {
    std::fprintf(stderr, "mix: %s is not 44100 Hz stereo\n", path.c_str());
    sf_close(f);
    return false;
  }
  out->resize(static_cast<size_t>(info.frames) * 2);
  // The first size comes from the file's header, the second from the frames really read, so a file
  // that ends early leaves no false silence at its end.
  out->resize(static_cast<size_t>(sf_readf_short(f, out->data(), info.frames)) * 2);
  sf_close(f);
  return true;
}

// Takes its argument by value because it sorts it; the caller's list keeps its order. For an even
// count it returns the upper of the two middle values, so 1, 2, 3, 4 gives 3. An empty list gives
// 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Positive numbers mean that the effects are louder than the music.
void Summary(const char* what, const std::vector<double>& d) {
  if (d.empty()) {
    std::printf("%s: none\n", what);
    return;
  }
  std::printf("%s: %zu, effects minus music: median %+.1f dB, least %+.1f dB, most %+.1f dB\n", what, d.size(),
              Median(d), *std::min_element(d.begin(), d.end()), *std::max_element(d.begin(), d.end()));
}

int Usage() {
  std::fprintf(stderr, "usage: torvane-tools mix [--events LUFS] [--list] EFFECTS.wav MUSIC.wav [FULL.wav]\n");
  return 2;
}

int Run(const std::vector<std::string>& all) {
  double eventFloor = kAudible;
  bool list = false;
  std::vector<std::string> args;
  // Options may stand before, between or after the file names; what is not an option is collected
  // as a file name in order.
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == "--events" && i + 1 < all.size()) {
      char* end = nullptr;
      eventFloor = std::strtod(all[++i].c_str(), &end);
      if (*end != '\0') return Usage();
    } else if (all[i] == "--list") {
      list = true;
    } else {
      args.push_back(all[i]);
    }
  }
  if (args.size() < 2 || args.size() > 3) return Usage();
  std::vector<int16_t> effects, music;
  if (!ReadWav(args[0], &effects) || !ReadWav(args[1], &music)) return 1;
  // Both recordings are cut to the shorter one, so that the two lists of windows have equal length
  // and index i is the same moment in both. The length stays even, as ReadWav() delivers whole
  // stereo frames.
  const size_t n = std::min(effects.size(), music.size());
  effects.resize(n);
  music.resize(n);
  const std::vector<double> e = loudness::Windows(loudness::FromPcm16(effects), kHop);
  const std::vector<double> m = loudness::Windows(loudness::FromPcm16(music), kHop);
  std::printf("%.1f s, windows of 400 ms every 100 ms, K-weighted\n", static_cast<double>(n / 2) / loudness::kRate);

  // Only where music plays: the menu, the round, the results, the store.
  std::vector<double> playing, audible, louder;
  // A window without music is left out of all three lists. The differences in audible need an
  // effect above the threshold, while louder takes every window with music, even one where the
  // effects are silent: music at -20 against -120 counts as music above. Its sign is the reverse
  // of the one in audible.
  for (size_t i = 0; i < e.size(); ++i) {
    if (m[i] < kAudible) continue;
    playing.push_back(m[i]);
    if (e[i] >= kAudible) audible.push_back(e[i] - m[i]);
    louder.push_back(m[i] - e[i]);
  }
  // Taking the maximum needs at least one window. The silence that Windows() appends provides four
  // at this hop, even for recordings of no length.
  std::printf("music: median %.1f LUFS over %zu windows where it plays; effects: loudest %.1f LUFS\n", Median(playing),
              playing.size(), *std::max_element(e.begin(), e.end()));
  Summary("windows with an audible effect", audible);
  if (!louder.empty())
    std::printf("music above the effects in %.0f %% of those windows\n",
                100.0 *
                    static_cast<double>(std::count_if(louder.begin(), louder.end(), [](double v) { return v > 0; })) /
                    static_cast<double>(louder.size()));
  // The loudest moment of each effect: the top window within a second.
  std::vector<double> events;
  // A span of 10 windows is one second either side, so of two effects closer together than that
  // only the louder is listed. The floor applies to the effects; the music has its own test below.
  for (size_t i : loudness::Peaks(e, 10, eventFloor)) {
    if (m[i] < kAudible) continue;
    events.push_back(e[i] - m[i]);
    if (list)
      std::printf("  %7.1f s  effects %6.1f  music %6.1f  %+5.1f dB\n", static_cast<double>(i) / 10.0, e[i], m[i],
                  e[i] - m[i]);
  }
  Summary("loudest moments of the effects", events);

  if (args.size() == 3) {
    std::vector<int16_t> full;
    // The comparison has been printed by now, so an unreadable full mix loses only this last part
    // and makes the exit status 1.
    if (!ReadWav(args[2], &full)) return 1;
    size_t clipped = 0;
    int peak = 0;
    for (int16_t v : full) {
      // The comparison counts as 0 or 1. Left and right samples are counted separately, so a frame
      // clipped on both sides adds 2.
      clipped += v == 32767 || v == -32768;
      // Full scale is taken as 32768, the size of the lowest sample: -32768 gives exactly 0 dBFS
      // and 32767 a hair less.
      peak = std::max(peak, v == -32768 ? 32768 : std::abs(static_cast<int>(v)));
    }
    std::printf("full mix: peak %.2f dBFS, %zu samples at full scale\n", loudness::Db(peak / 32768.0), clipped);
  }
  return 0;
}

const bool registered =
    tools::Register({"mix",
                     "  mix [--events LUFS] [--list] EFFECTS.wav MUSIC.wav [FULL.wav]\n"
                     "                               effects against music in the same game (the\n"
                     "                               effects' loudest moments from LUFS up); clipped samples",
                     &Run});

}  // namespace
