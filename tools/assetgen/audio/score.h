// Writing music as code: a score of notes on tracker channels, chord
// progressions, and the parts written from them (melodies in a short text
// notation, bass lines, arpeggios, held chords, drum patterns), turned into
// the patterns and order list of a module.
//
// Time is counted in rows: 4 rows a beat, 16 rows a bar of 4/4.
//
// Melody notation: space-separated tokens `PITCH:ROWS`, e.g. "D5:4 F#5:2 r:2".
// PITCH is a note name with an optional # or b and an octave (C4 is middle
// C), or `r` for a rest. A token may end in `@VOL` (1..64) for its volume.
// `|` marks bar lines and is skipped.
#pragma once

#include <string>
#include <vector>

#include "audio/xm.h"

namespace assetgen::music {

constexpr int kRowsPerBeat = 4;
constexpr int kRowsPerBar = 16;

struct Chord {
  int root = 0;                // pitch class, C = 0
  std::vector<int> intervals;  // semitones above the root, ascending
};
// "Dm", "Bb", "A7", "Gm7", "Fmaj7", "Esus4", "Bdim", "Cadd9", "D/F#" (a bass note).
Chord ParseChord(const std::string& name);

struct TimedChord {
  Chord chord;
  int bass = -1;  // pitch class of a bass note other than the root, -1 none
  int row = 0;
  int rows = 0;
};
// One token per bar, starting at `row`; "Dm,C" splits a bar in two.
std::vector<TimedChord> Progression(const std::string& text, int row);

int MidiOfName(const std::string& name);

class Score {
 public:
  explicit Score(int channels) : channels_(channels) {}

  // A note; with `length` > 0 a key off follows after that many rows unless
  // another note starts there. `pan` 0..255 sets the channel's panning.
  void Note(int channel, int row, int midi, int instrument, int volume, int length = 0, int pan = -1);
  void Effect(int channel, int row, uint8_t effect, uint8_t param);
  int Rows() const { return static_cast<int>(rows_.size()); }
  int Channels() const { return channels_; }

  // Cuts the first `totalRows` rows of the score (what lies beyond, such as
  // the key offs of the last notes, is dropped: the piece loops) into
  // patterns of `patternRows` rows, sharing identical patterns, played in
  // order.
  xm::Module ToModule(const std::string& name, int speed, int bpm, int patternRows, int totalRows,
                      std::vector<xm::Instrument> instruments, int restart = 0) const;

 private:
  xm::Cell& At(int channel, int row);
  int channels_;
  std::vector<std::vector<xm::Cell>> rows_;
};

struct Part {
  int channel;
  int instrument;  // 1-based instrument number
  int volume = 48;
  int pan = -1;
};

// A melody in the notation above; returns the rows it covers. Each note is
// held for its length (a key off ends it before a rest).
int Melody(Score& score, const Part& part, int row, const std::string& text, int transpose = 0);
// The same melody again `delay` rows later, quieter, as an echo.
void Echo(Score& score, const Part& part, int row, const std::string& text, int delay, int transpose = 0);

// A line of chord degrees (a bass line, or a call in the chord's notes): per
// chord, tokens `DEGREE:ROWS` where DEGREE is 1 (the root, or the given bass
// note), 3, 5, 7, 8 (the octave) or `r`; the pattern starts again on every
// chord (a split bar takes its share). The root is the lowest of its notes
// from `lowest` (MIDI) up.
void BassLine(Score& score, const Part& part, const std::vector<TimedChord>& chords, const std::string& bar,
              int lowest);
// Broken chords: the chord's tones from `lowest` upwards, played in the
// order of `steps` (indexes into those tones), one every `every` rows.
void Arpeggio(Score& score, const Part& part, const std::vector<TimedChord>& chords, const std::vector<int>& steps,
              int every, int lowest);
// Held chords on several channels, voiced near `centre` with the least
// movement; a voice that keeps its note is held, not struck again.
void HeldChords(Score& score, const std::vector<int>& channels, int instrument, int volume,
                const std::vector<TimedChord>& chords, int centre, int pan = -1);
// A drum pattern of 16 steps a bar (`.` nothing, `o` soft, `x` normal, `X`
// accent), repeated for `bars` bars from `row`.
void Drums(Score& score, const Part& part, int row, int bars, const std::string& pattern, int midi = 60);

}  // namespace assetgen::music
