/*
 * Turns short text notations into cells of a row-by-channel grid, then cuts that grid into tracker
 * patterns. Progression parses chord names into timed chords, which the bass, arpeggio and
 * held-chord writers walk; melodies and drums go from text straight to notes. All of them place
 * notes through Score::Note, which grows the grid as needed, so parts on different channels can be
 * written in any order. ToModule comes last and copies the grid without changing it. A bad note
 * letter, an unknown chord or a token without a length prints a message and aborts.
 */
#include "audio/score.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace assetgen::music {
namespace {

// Takes a letter of either case and one optional accidental, and reports in `used` how many
// characters that was, so the caller can go on with an octave or chord quality. An empty name
// throws at at(0).
int PitchClass(const std::string& s, size_t* used) {
  static const int kBase[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s.at(0))));
  if (letter < 'A' || letter > 'G') {
    std::fprintf(stderr, "score: bad note name %s\n", s.c_str());
    std::abort();
  }
  int pc = kBase[letter - 'A'];
  size_t i = 1;
  if (i < s.size() && s[i] == '#')
    pc += 1, ++i;
  else if (i < s.size() && s[i] == 'b')
    pc -= 1, ++i;
  *used = i;
  // An accidental can leave the octave: Cb gives 0 - 1 = -1, which wraps to 11.
  return (pc + 12) % 12;
}

std::vector<std::string> Tokens(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string t;
  while (in >> t) {
    // A bar line is dropped when it stands alone between spaces; glued to a note it would stay in
    // that token.
    if (t != "|") out.push_back(t);
  }
  return out;
}

struct Token {
  std::string what;
  int rows = 0;
  int volume = -1;
};

// Splits "D5:4@50" into "D5", 4 rows and volume 50. Without an `@` the volume stays -1, which
// makes the writers use the part's volume.
Token ParseToken(const std::string& t) {
  Token k;
  const size_t colon = t.find(':');
  if (colon == std::string::npos) {
    std::fprintf(stderr, "score: token %s has no length\n", t.c_str());
    std::abort();
  }
  k.what = t.substr(0, colon);
  const size_t at = t.find('@', colon);
  k.rows = std::atoi(t.substr(colon + 1, at == std::string::npos ? std::string::npos : at - colon - 1).c_str());
  if (at != std::string::npos) k.volume = std::atoi(t.substr(at + 1).c_str());
  return k;
}

// The chord's tones from `lowest` (MIDI) upward, across 30 semitones.
std::vector<int> Tones(const Chord& c, int lowest) {
  std::vector<int> out;
  for (int midi = lowest; midi < lowest + 30; ++midi) {
    // The second modulo keeps the distance in 0..11 when midi is below the root. Dm from 50 yields
    // 50, 53, 57, 62, 65, 69, 74, 77, in rising order.
    const int above = ((midi - c.root) % 12 + 12) % 12;
    for (int iv : c.intervals)
      if (iv % 12 == above) {
        out.push_back(midi);
        break;
      }
  }
  return out;
}

}  // namespace

Chord ParseChord(const std::string& name) {
  size_t used = 0;
  Chord c;
  c.root = PitchClass(name, &used);
  std::string q = name.substr(used);
  // The bass note after a slash is dropped here; Progression reads it from the same name.
  const size_t slash = q.find('/');
  if (slash != std::string::npos) q = q.substr(0, slash);
  if (q.empty())
    c.intervals = {0, 4, 7};
  else if (q == "m")
    c.intervals = {0, 3, 7};
  else if (q == "7")
    c.intervals = {0, 4, 7, 10};
  else if (q == "m7")
    c.intervals = {0, 3, 7, 10};
  else if (q == "maj7")
    c.intervals = {0, 4, 7, 11};
  else if (q == "sus4")
    c.intervals = {0, 5, 7};
  else if (q == "sus2")
    c.intervals = {0, 2, 7};
  else if (q == "dim")
    c.intervals = {0, 3, 6};
  else if (q == "add9")
    c.intervals = {0, 2, 4, 7};
  else if (q == "5")
    c.intervals = {0, 7};
  else {
    std::fprintf(stderr, "score: unknown chord %s\n", name.c_str());
    std::abort();
  }
  return c;
}

std::vector<TimedChord> Progression(const std::string& text, int row) {
  std::vector<TimedChord> out;
  for (const std::string& bar : Tokens(text)) {
    std::vector<std::string> parts;
    std::stringstream ss(bar);
    std::string p;
    while (std::getline(ss, p, ',')) parts.push_back(p);
    // The number of chords in a bar must divide 16 to keep the bars aligned: two get 8 rows each,
    // but three would get 5 each and the next bar would start a row early.
    const int each = kRowsPerBar / static_cast<int>(parts.size());
    for (const std::string& name : parts) {
      TimedChord t;
      t.chord = ParseChord(name);
      const size_t slash = name.find('/');
      if (slash != std::string::npos) {
        size_t used = 0;
        t.bass = PitchClass(name.substr(slash + 1), &used);
      }
      t.row = row;
      t.rows = each;
      row += each;
      out.push_back(t);
    }
  }
  return out;
}

int MidiOfName(const std::string& name) {
  size_t used = 0;
  const int pc = PitchClass(name, &used);
  const int octave = std::atoi(name.substr(used).c_str());
  // Cb and B# belong to the octave their letter names.
  int midi = 12 * (octave + 1) + pc;
  if (name[0] == 'C' && used > 1 && name[1] == 'b') midi += 12;
  if (name[0] == 'B' && used > 1 && name[1] == '#') midi -= 12;
  return midi;
}

// Touching a row creates it and those before it with blank cells, so Rows() also counts key offs.
// Neither index is checked: row must not be negative and channel must be below channels_.
xm::Cell& Score::At(int channel, int row) {
  if (row >= static_cast<int>(rows_.size()))
    rows_.resize(static_cast<size_t>(row) + 1, std::vector<xm::Cell>(channels_));
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(channel)];
}

void Score::Note(int channel, int row, int midi, int instrument, int volume, int length, int pan) {
  xm::Cell& c = At(channel, row);
  c.note = xm::NoteOfMidi(midi);
  c.instrument = static_cast<uint8_t>(instrument);
  c.volume = static_cast<uint8_t>(0x10 + std::clamp(volume, 0, 64));
  if (pan >= 0) {
    // A cell has one effect slot, so panning replaces an effect set earlier on this cell, and a
    // later call to Effect replaces the panning.
    c.effect = 0x08;
    c.param = static_cast<uint8_t>(pan);
  }
  if (length > 0) {
    xm::Cell& off = At(channel, row + length);
    // An occupied cell is left alone, and a note written here later overwrites the key off, so
    // neighbouring notes join cleanly in either order of writing.
    if (off.note == 0) off.note = xm::kKeyOff;
  }
}

void Score::Effect(int channel, int row, uint8_t effect, uint8_t param) {
  xm::Cell& c = At(channel, row);
  c.effect = effect;
  c.param = param;
}

xm::Module Score::ToModule(const std::string& name, int speed, int bpm, int patternRows, int totalRows,
                           std::vector<xm::Instrument> instruments, int restart) const {
  xm::Module m;
  m.name = name;
  m.channels = channels_;
  m.speed = speed;
  m.bpm = bpm;
  m.restart = restart;
  m.instruments = std::move(instruments);
  const int total = std::min(totalRows, static_cast<int>(rows_.size()));
  // patternRows must be positive. A last pattern that is only partly covered is padded with blank
  // rows: 100 rows in patterns of 64 give a second one with 36 rows of music and 28 blank.
  for (int start = 0; start < totalRows; start += patternRows) {
    xm::Pattern p;
    p.rows = patternRows;
    p.cells.resize(static_cast<size_t>(patternRows * channels_));
    for (int r = 0; r < patternRows && start + r < total; ++r)
      for (int ch = 0; ch < channels_; ++ch)
        p.cells[static_cast<size_t>(r * channels_ + ch)] =
            rows_[static_cast<size_t>(start + r)][static_cast<size_t>(ch)];
    auto same = std::find(m.patterns.begin(), m.patterns.end(), p);
    if (same == m.patterns.end()) {
      // Orders hold pattern indexes in one byte, so the distinct patterns must number no more than
      // 256.
      m.orders.push_back(static_cast<uint8_t>(m.patterns.size()));
      m.patterns.push_back(std::move(p));
    } else {
      m.orders.push_back(static_cast<uint8_t>(same - m.patterns.begin()));
    }
  }
  return m;
}

int Melody(Score& score, const Part& part, int row, const std::string& text, int transpose) {
  const int start = row;
  for (const std::string& t : Tokens(text)) {
    const Token k = ParseToken(t);
    if (k.what != "r") {
      score.Note(part.channel, row, MidiOfName(k.what) + transpose, part.instrument,
                 k.volume > 0 ? k.volume : part.volume, k.rows, part.pan);
    }
    row += k.rows;
  }
  return row - start;
}

void Echo(Score& score, const Part& part, int row, const std::string& text, int delay, int transpose) {
  Part echo = part;
  // This lowers the volume of notes without their own `@VOL`: 48 becomes 19.
  echo.volume = part.volume * 2 / 5;
  Melody(score, echo, row + delay, text, transpose);
}

void BassLine(Score& score, const Part& part, const std::vector<TimedChord>& chords, const std::string& bar,
              int lowest) {
  const std::vector<std::string> tokens = Tokens(bar);
  // Finds the first MIDI note of a pitch class at or above `lowest`: D (2) from 40 gives 40 + 10 =
  // 50.
  auto above = [&](int pc) { return lowest + ((pc - lowest) % 12 + 12) % 12; };
  for (const TimedChord& tc : chords) {
    int row = tc.row;
    const int root = above(tc.bass >= 0 ? tc.bass : tc.chord.root);
    const int chordRoot = above(tc.chord.root);
    const auto& iv = tc.chord.intervals;
    for (const std::string& t : tokens) {
      if (row >= tc.row + tc.rows) break;
      const Token k = ParseToken(t);
      // A note that would run past its chord is cut at the chord's end, so its key off does not
      // land inside the next chord.
      const int rows = std::min(k.rows, tc.row + tc.rows - row);
      if (k.what != "r") {
        const int degree = std::atoi(k.what.c_str());
        int midi = root;
        if (degree == 3 && iv.size() > 1) midi = chordRoot + iv[1];
        if (degree == 5) midi = chordRoot + (iv.size() > 2 ? iv[2] : 7);
        if (degree == 7) midi = chordRoot + (iv.size() > 3 ? iv[3] : 12);
        if (degree == 8) midi = root + 12;
        // With a slash bass the chord's root can lie under the bass note. For D/C from 38 the bass
        // is 48 and the chord root 38, so degree 3 gives 42 and is lifted to 54.
        if (degree != 1 && degree != 8 && midi < root) midi += 12;
        score.Note(part.channel, row, midi, part.instrument, k.volume > 0 ? k.volume : part.volume, rows, part.pan);
      }
      row += k.rows;
    }
  }
}

void Arpeggio(Score& score, const Part& part, const std::vector<TimedChord>& chords, const std::vector<int>& steps,
              int every, int lowest) {
  for (const TimedChord& tc : chords) {
    const std::vector<int> tones = Tones(tc.chord, lowest);
    int i = 0;
    for (int row = tc.row; row < tc.row + tc.rows; row += every, ++i) {
      // A negative step is a silent slot that still takes its time. Steps repeat within a chord
      // and restart on the next; `steps` must not be empty and `every` must be positive.
      const int step = steps[static_cast<size_t>(i) % steps.size()];
      if (step < 0) continue;
      const int midi = tones[static_cast<size_t>(step) % tones.size()];
      // The first note of each chord a little stronger.
      score.Note(part.channel, row, midi, part.instrument, i == 0 ? part.volume + 6 : part.volume, 0, part.pan);
    }
  }
}

void HeldChords(Score& score, const std::vector<int>& channels, int instrument, int volume,
                const std::vector<TimedChord>& chords, int centre, int pan) {
  const size_t voices = channels.size();
  std::vector<int> previous;
  std::vector<std::vector<int>> voicings;
  for (const TimedChord& tc : chords) {
    // Candidate voicings: the chord's tones near the centre, one per voice,
    // close position, every inversion; keep the one moving least.
    const std::vector<int> tones = Tones(tc.chord, centre - 12);
    std::vector<int> best;
    long bestCost = -1;
    for (size_t first = 0; first + voices <= tones.size(); ++first) {
      std::vector<int> v(tones.begin() + static_cast<std::ptrdiff_t>(first),
                         tones.begin() + static_cast<std::ptrdiff_t>(first + voices));
      long cost = 0;
      // The first chord is measured against centre - 4, centre, centre + 4 and so on, later ones
      // against the chord before. Around 60, C becomes 55, 60, 64 and a following Am becomes 57,
      // 60, 64 at a cost of 2. There must be no more channels than tones, or no voicing is found.
      for (size_t k = 0; k < voices; ++k)
        cost +=
            previous.empty() ? std::abs(v[k] - (centre + static_cast<int>(k) * 4 - 4)) : std::abs(v[k] - previous[k]);
      if (bestCost < 0 || cost < bestCost) bestCost = cost, best = v;
    }
    voicings.push_back(best);
    previous = best;
  }
  for (size_t k = 0; k < voices; ++k) {
    size_t i = 0;
    while (i < chords.size()) {
      size_t j = i + 1;
      int rows = chords[i].rows;
      // Each voice joins equal notes of adjoining chords into one long note. From that C to Am the
      // upper two voices hold while the lowest moves; a gap between chords ends the hold.
      while (j < chords.size() && voicings[j][k] == voicings[i][k] &&
             chords[j].row == chords[j - 1].row + chords[j - 1].rows) {
        rows += chords[j].rows;
        ++j;
      }
      score.Note(channels[k], chords[i].row, voicings[i][k], instrument, volume, rows, pan);
      i = j;
    }
  }
}

void Drums(Score& score, const Part& part, int row, int bars, const std::string& pattern, int midi) {
  std::string steps;
  for (char c : pattern)
    if (c != ' ' && c != '|') steps += c;
  // Counts the steps of the whole pattern, so 32 steps make a two-bar figure. The pattern needs at
  // least one step, since the length is a divisor below.
  const int length = static_cast<int>(steps.size());
  for (int r = 0; r < bars * kRowsPerBar; ++r) {
    const char c = steps[static_cast<size_t>(r % length)];
    int vol = 0;
    if (c == 'o') vol = part.volume * 5 / 10;
    if (c == 'x') vol = part.volume * 8 / 10;
    if (c == 'X') vol = part.volume;
    if (vol) score.Note(part.channel, row + r, midi, part.instrument, vol, 0, part.pan);
  }
}

}  // namespace assetgen::music
