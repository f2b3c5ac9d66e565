/*
 * Serialises a module into the bytes of an XM file, appending to one growing vector. Encode writes
 * the fixed header and the order table, then the patterns, then the instruments, each with its
 * sample data right behind its headers. Multi-byte numbers go out low byte first. A reader steps
 * through the result by the sizes stored in it, so a field added or dropped must be matched in
 * those sizes. Tune fills in the two pitch fields of an instrument and has to run before Encode to
 * count.
 */
#include "audio/xm.h"

#include <algorithm>
#include <cmath>

namespace assetgen::xm {
namespace {

void U8(std::vector<uint8_t>& b, int v) { b.push_back(static_cast<uint8_t>(v)); }
void U16(std::vector<uint8_t>& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void U32(std::vector<uint8_t>& b, uint32_t v) {
  U16(b, v & 0xFFFF);
  U16(b, v >> 16);
}
// Fills exactly n bytes: longer text is cut, shorter text padded with zeros, and text of full
// length gets no terminator.
void Text(std::vector<uint8_t>& b, const std::string& s, size_t n) {
  for (size_t i = 0; i < n; ++i) b.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
}

// Packs each cell as a mask byte followed by its non-zero fields, in the order of the mask bits.
// Note 49 with instrument 1 becomes 83 31 01 in hex, an empty cell just 80. The cells must number
// rows x channels, stored row by row.
void PutPattern(std::vector<uint8_t>& b, const Pattern& p, int channels) {
  std::vector<uint8_t> data;
  for (int row = 0; row < p.rows; ++row) {
    for (int ch = 0; ch < channels; ++ch) {
      const Cell& c = p.cells[static_cast<size_t>(row * channels + ch)];
      uint8_t mask = 0x80;
      if (c.note) mask |= 0x01;
      if (c.instrument) mask |= 0x02;
      if (c.volume) mask |= 0x04;
      if (c.effect) mask |= 0x08;
      if (c.param) mask |= 0x10;
      data.push_back(mask);
      if (c.note) data.push_back(c.note);
      if (c.instrument) data.push_back(c.instrument);
      if (c.volume) data.push_back(c.volume);
      if (c.effect) data.push_back(c.effect);
      if (c.param) data.push_back(c.param);
    }
  }
  // The header length counts itself: 4 + 1 + 2 + 2 = 9 bytes.
  U32(b, 9);
  U8(b, 0);
  U16(b, static_cast<unsigned>(p.rows));
  U16(b, static_cast<unsigned>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
}

void PutEnvelope(std::vector<uint8_t>& b, const Envelope& e) {
  for (size_t i = 0; i < 12; ++i) {
    U16(b, i < e.points.size() ? e.points[i].first : 0);
    U16(b, i < e.points.size() ? e.points[i].second : 0);
  }
}

void PutInstrument(std::vector<uint8_t>& b, const Instrument& in) {
  const size_t start = b.size();
  U32(b, 263);
  Text(b, in.name, 22);
  U8(b, 0);
  U16(b, in.sample.empty() ? 0 : 1);
  if (in.sample.empty()) {
    b.resize(start + 29);
    return;
  }
  U32(b, 40);
  for (int i = 0; i < 96; ++i) U8(b, 0);  // every note plays sample 0
  PutEnvelope(b, in.volumeEnvelope);
  // The panning envelope is left blank; its point count and its flags below are 0 too.
  PutEnvelope(b, Envelope{});
  const Envelope& v = in.volumeEnvelope;
  U8(b, static_cast<int>(std::min<size_t>(v.points.size(), 12)));
  U8(b, 0);
  // An index of -1 is stored as 0; the flag byte below tells whether it counts. An envelope that
  // is on, with sustain point 2 and no loop, gets flags 1 + 2 = 3.
  U8(b, std::max(v.sustain, 0));
  U8(b, std::max(v.loopStart, 0));
  U8(b, std::max(v.loopEnd, 0));
  U8(b, 0);
  U8(b, 0);
  U8(b, 0);
  U8(b, (v.on ? 1 : 0) | (v.sustain >= 0 ? 2 : 0) | (v.loopStart >= 0 ? 4 : 0));
  U8(b, 0);
  U8(b, in.vibratoType);
  U8(b, in.vibratoSweep);
  U8(b, in.vibratoDepth);
  U8(b, in.vibratoRate);
  U16(b, in.fadeout);
  while (b.size() < start + 263) U8(b, 0);

  // The sample header, then its data as 16-bit deltas.
  const uint32_t length = static_cast<uint32_t>(in.sample.size());
  // Lengths and loop bounds are in bytes, two per sample.
  U32(b, length * 2);
  U32(b, in.loopLength ? in.loopStart * 2 : 0);
  U32(b, in.loopLength * 2);
  U8(b, in.volume);
  U8(b, static_cast<uint8_t>(in.finetune));
  U8(b, (in.loopLength ? 1 : 0) | 0x10);
  U8(b, in.panning);
  U8(b, static_cast<uint8_t>(in.relativeNote));
  U8(b, 0);
  Text(b, in.name, 22);
  int16_t previous = 0;
  for (int16_t s : in.sample) {
    // The difference wraps at 16 bits, and so does the reader's sum: 30000 to -30000 is stored as
    // 5536, and 30000 + 5536 wraps back to -30000.
    U16(b, static_cast<uint16_t>(static_cast<int16_t>(s - previous)));
    previous = s;
  }
}

}  // namespace

void Instrument::Tune(double sampleRate, double sampleMidi) {
  // XM plays note 49 with relative note 0 at 8363 samples per second; we
  // want note 49 to sound as MIDI 60.
  const double x = 12.0 * std::log2(sampleRate / 8363.0) + (60.0 - sampleMidi);
  // Rounding to the nearest semitone keeps finetune within 64 steps of 1/128 semitone either way.
  // A 22050 Hz sample of MIDI 60 gives x = 16.78, so relative note 17 and finetune -28.
  const double whole = std::round(x);
  relativeNote = static_cast<int8_t>(whole);
  finetune = static_cast<int8_t>(std::clamp(std::lround((x - whole) * 128.0), -128L, 127L));
}

std::vector<uint8_t> Encode(const Module& m) {
  std::vector<uint8_t> b;
  Text(b, "Extended Module: ", 17);
  Text(b, m.name, 20);
  U8(b, 0x1A);
  Text(b, "Torvane assetgen", 20);
  U16(b, 0x0104);
  // Counted from this field on: 4 bytes, eight 16-bit fields and the 256-byte order table.
  U32(b, 276);
  U16(b, static_cast<unsigned>(m.orders.size()));
  U16(b, static_cast<unsigned>(m.restart));
  U16(b, static_cast<unsigned>(m.channels));
  U16(b, static_cast<unsigned>(m.patterns.size()));
  U16(b, static_cast<unsigned>(m.instruments.size()));
  U16(b, 1);  // linear frequencies
  U16(b, static_cast<unsigned>(m.speed));
  U16(b, static_cast<unsigned>(m.bpm));
  for (size_t i = 0; i < 256; ++i) U8(b, i < m.orders.size() ? m.orders[i] : 0);
  for (const Pattern& p : m.patterns) PutPattern(b, p, m.channels);
  for (const Instrument& in : m.instruments) PutInstrument(b, in);
  return b;
}

}  // namespace assetgen::xm
