// A writer of FastTracker 2 extended modules (XM), the tracker format our
// music is stored in: instruments with one 16-bit sample each, volume
// envelopes and auto-vibrato, packed patterns, an order list.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace assetgen::xm {

// XM notes: 1 is C-0, 49 is C-4 (we tune it to middle C, MIDI 60); 97 is
// key off.
constexpr uint8_t kKeyOff = 97;
inline uint8_t NoteOfMidi(int midi) { return static_cast<uint8_t>(midi - 11); }

struct Envelope {
  bool on = false;
  std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, level 0..64)
  int sustain = -1;                                   // point index, -1 none
  int loopStart = -1, loopEnd = -1;
};

struct Instrument {
  std::string name;
  std::vector<int16_t> sample;             // mono
  uint32_t loopStart = 0, loopLength = 0;  // in samples; length 0 = no loop
  uint8_t volume = 64;
  int8_t finetune = 0;
  int8_t relativeNote = 0;
  uint8_t panning = 128;
  Envelope volumeEnvelope;
  uint16_t fadeout = 0;
  uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;

  // Tunes the instrument so that a note plays at its true pitch, given the
  // rate the sample was rendered at and the pitch (MIDI note) it holds.
  void Tune(double sampleRate, double sampleMidi);
};

struct Cell {
  uint8_t note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
  bool Empty() const { return !note && !instrument && !volume && !effect && !param; }
  bool operator==(const Cell&) const = default;
};

struct Pattern {
  int rows = 64;
  std::vector<Cell> cells;  // rows x channels
  bool operator==(const Pattern&) const = default;
};

struct Module {
  std::string name;
  int channels = 8;
  int speed = 6;  // ticks per row
  int bpm = 125;
  int restart = 0;
  std::vector<uint8_t> orders;
  std::vector<Pattern> patterns;
  std::vector<Instrument> instruments;
};

std::vector<uint8_t> Encode(const Module& module);

}  // namespace assetgen::xm
