#include "audio/sound_bank.h"

namespace torvane {
namespace {

constexpr size_t kRateAt = 401, kBitsAt = 2005, kLoopAt = 2406, kSizeAt = 2807;

uint32_t U32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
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
    if (header.channels[i] == 0) continue;
    at[i] = offset;
    offset += header.size[i];
  }
  if (end) *end = offset;
  return at;
}

}  // namespace torvane
