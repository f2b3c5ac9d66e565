/*
 * Converts a sound bank between memory and its stored form, a fixed header of per-slot tables
 * followed by the sample data in slot order. DecodeBank walks the slots with a running offset and
 * reduces each sample to the limits of the chosen quality; EncodeBank writes the same layout. No
 * offsets are stored: a sample's place follows from the sizes before it, so encoder, decoder and
 * BankDataOffsets must all skip the slots with 0 channels.
 */
#include "audio/sound_bank.h"

#include <algorithm>

namespace torvane {
namespace {

// Each table starts where the one before ends: 401 channel bytes, 4 * 401 = 1604 bytes of rates up
// to 2005, then 401 bytes each of bits and loop values. Slot 0 has its place in them too.
constexpr size_t kRateAt = 401, kBitsAt = 2005, kLoopAt = 2406, kSizeAt = 2807;

// Little-endian whatever the machine. The top byte is widened first, since 0x80 or more shifted by
// 24 does not fit an int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
int16_t Read16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }
void Write16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

bool ParseBankHeader(const uint8_t* bytes, size_t count, BankHeader* header) {
  if (count < kBankHeaderSize) return false;
  for (int i = 0; i <= kSampleSlots; ++i) {
    header->channels[i] = bytes[i];
    header->rate[i] = U32(bytes + kRateAt + 4 * i);
    header->bits[i] = bytes[kBitsAt + i];
    header->loop[i] = bytes[kLoopAt + i];
    header->size[i] = U32(bytes + kSizeAt + 4 * i);
  }
  return true;
}

std::vector<uint8_t> EncodeBankHeader(const BankHeader& header) {
  std::vector<uint8_t> out(kBankHeaderSize, 0);
  for (int i = 0; i <= kSampleSlots; ++i) {
    out[i] = header.channels[i];
    PutU32(&out[kRateAt + 4 * i], header.rate[i]);
    out[kBitsAt + i] = header.bits[i];
    out[kLoopAt + i] = header.loop[i];
    PutU32(&out[kSizeAt + 4 * i], header.size[i]);
  }
  return out;
}

std::vector<uint8_t> EncodeBank(const std::vector<BankSample>& samples) {
  BankHeader header;
  std::array<const BankSample*, kSampleSlots + 1> byNumber{};
  for (const BankSample& s : samples) {
    // The range is tested before the number serves as an index. One bad or repeated number empties
    // the whole result.
    if (s.number < 1 || s.number > kSampleSlots || byNumber[s.number]) return {};
    byNumber[s.number] = &s;
    header.channels[s.number] = s.channels;
    header.rate[s.number] = s.rate;
    header.bits[s.number] = s.bits;
    header.loop[s.number] = s.loop;
    header.size[s.number] = static_cast<uint32_t>(s.data.size());
  }
  std::vector<uint8_t> out = EncodeBankHeader(header);
  for (int i = 1; i <= kSampleSlots; ++i) {
    if (byNumber[i] && byNumber[i]->channels != 0)
      out.insert(out.end(), byNumber[i]->data.begin(), byNumber[i]->data.end());
  }
  return out;
}

std::array<uint64_t, kSampleSlots + 1> BankDataOffsets(const BankHeader& header, uint64_t* end) {
  std::array<uint64_t, kSampleSlots + 1> at{};
  uint64_t offset = kBankHeaderSize;
  for (int i = 1; i <= kSampleSlots; ++i) {
    // With 100 bytes in slot 1, slot 2 unused and 50 bytes in slot 3, slot 3 starts 100 past the
    // header, the end is 150 past it, and slot 2 keeps 0.
    if (header.channels[i] == 0) continue;
    at[i] = offset;
    offset += header.size[i];
  }
  if (end) *end = offset;
  return at;
}

QualityLimits LimitsOfQuality(int level) {
  level = std::clamp(level, 0, kQualityLevels - 1);
  static constexpr uint32_t kRates[3] = {11025, 22050, 44100};
  // Level 11 gives 11 / 4 = 2 for 44100, odd for 16 bits, 11 % 4 = 3 for stereo; level 5 gives
  // 22050, 16 bits, mono.
  return {kRates[level / 4], static_cast<uint8_t>(level % 2 ? 16 : 8), static_cast<uint8_t>(level % 4 >= 2 ? 2 : 1)};
}

void MixStereoToMono(BankEntry& e) {
  const size_t frames = e.data.size() / (e.bits / 8 * 2u);
  std::vector<uint8_t> out(frames * (e.bits / 8));
  for (size_t i = 0; i < frames; ++i) {
    if (e.bits == 8) {
      out[i] = static_cast<uint8_t>((e.data[2 * i] + e.data[2 * i + 1]) / 2);
    } else {
      const int sum = Read16(&e.data[4 * i]) + Read16(&e.data[4 * i + 2]);
      Write16(&out[2 * i], sum / 2);  // toward zero
    }
  }
  e.data.swap(out);
  e.channels = 1;
  e.size = static_cast<uint32_t>(e.data.size());
}

void CutTo8Bits(BankEntry& e) {
  const size_t samples = e.data.size() / 2;
  std::vector<uint8_t> out(samples);
  // Signed 16 bits become unsigned 8 around 128: -32768 gives 0, -1 gives 128, 32767 gives 255.
  for (size_t i = 0; i < samples; ++i) out[i] = static_cast<uint8_t>(Read16(&e.data[2 * i]) / 256 + 128);
  e.data.swap(out);
  e.bits = 8;
  e.size = static_cast<uint32_t>(e.data.size());
}

void ThinToRate(BankEntry& e, uint32_t maxRate) {
  // From 44100 to 11025 the factor is 4: frames 0, 4, 8 and so on stay, the others are dropped
  // without averaging.
  const uint32_t factor = std::max<uint32_t>(1, e.rate / maxRate);
  const size_t block = e.bits / 8u * e.channels;
  const size_t frames = e.data.size() / block / factor;
  std::vector<uint8_t> out(frames * block);
  for (size_t i = 0; i < frames; ++i)
    std::copy_n(e.data.begin() + static_cast<std::ptrdiff_t>(i * factor * block), block,
                out.begin() + static_cast<std::ptrdiff_t>(i * block));
  e.data.swap(out);
  // Whole frames only: the size follows the frames kept.
  e.size = static_cast<uint32_t>(e.data.size());
  e.rate = maxRate;
}

std::array<uint8_t, 4> TailBytes(const BankEntry& e) {
  std::array<uint8_t, 4> tail{};
  const int block = e.bits / 8 * e.channels;
  if (block <= 0) return tail;
  const int frames = 4 / block;
  const size_t count = e.data.size() / static_cast<size_t>(block);
  auto sampleAt = [&](size_t frame, int c) {
    const size_t i = frame * e.channels + static_cast<size_t>(c);
    return e.bits == 8 ? e.data[i] - 128 : static_cast<int>(Read16(&e.data[2 * i]));
  };
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < e.channels; ++c) {
      const int from = count ? sampleAt(count - 1, c) : 0;
      const int to = count && e.loop == 1 ? sampleAt(0, c) : 0;
      // Moves evenly from the last frame towards the first when looping, else towards silence. In
      // 8-bit mono without a loop, a last byte of 228 counts as 100, and the steps 80, 60, 40, 20
      // are stored as 208, 188, 168, 148.
      const int v = from + (to - from) * (f + 1) / (frames + 1);
      const size_t at = (static_cast<size_t>(f) * e.channels + static_cast<size_t>(c)) * (e.bits / 8);
      if (e.bits == 8)
        tail[at] = static_cast<uint8_t>(v + 128);
      else
        Write16(&tail[at], v);
    }
  }
  return tail;
}

DecodedBank DecodeBank(const uint8_t* bytes, size_t size, int qualityLevel) {
  DecodedBank bank;
  BankHeader header;
  if (!ParseBankHeader(bytes, size, &header)) return bank;
  bank.headerRead = true;
  for (int n = 1; n <= kSampleSlots; ++n) {
    BankEntry& e = bank.entries[n];
    e.channels = header.channels[n];
    e.rate = header.rate[n];
    e.bits = header.bits[n];
    e.loop = header.loop[n];
    e.size = header.size[n];
  }
  const QualityLimits limits = LimitsOfQuality(qualityLevel);
  uint64_t offset = kBankHeaderSize;
  for (int n = 1; n <= kSampleSlots; ++n) {
    BankEntry& e = bank.entries[n];
    if (e.channels == 0) continue;
    const uint32_t block = (e.bits == 8 || e.bits == 16) ? e.bits / 8u * e.channels : 0;
    // A block of 0 is caught before the remainder is taken. After one bad slot the start of the
    // later ones is unknown, so they are blanked as well, while earlier samples stay.
    if (bank.damagedFrom == 0 &&
        ((e.channels != 1 && e.channels != 2) || block == 0 || e.size % block != 0 || e.size > size - offset))
      bank.damagedFrom = n;
    if (bank.damagedFrom != 0) {
      e = BankEntry{};
      continue;
    }
    // Kept because the steps below can shrink e.size, while the offset must advance by the bytes
    // in the file.
    const uint32_t stored = e.size;
    e.data.assign(bytes + offset, bytes + offset + stored);
    if (e.channels > limits.channels) MixStereoToMono(e);
    if (e.bits > limits.bits) CutTo8Bits(e);
    if (e.rate > limits.rate) ThinToRate(e, limits.rate);
    e.whole = true;
    offset += stored;
  }
  return bank;
}

}  // namespace torvane
