// torvane-tools bank: the sound bank's slots, and a slot as a WAV file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/sound_bank.h"
#include "loudness/loudness.h"
#include "tools.h"

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// A bank file in memory with its parsed header. The offsets have one entry more than there are
// slots because slots are numbered from 1, and a slot with 0 channels is empty.
struct Bank {
  std::vector<uint8_t> file;
  torvane::BankHeader header;
  std::array<uint64_t, torvane::kSampleSlots + 1> offsets{};
  uint64_t end = 0;
};

// Success means only that the header could be parsed. Sizes and offsets may still point past the
// end of the file, so a caller must ask Whole() before it touches a slot's data.
bool OpenBank(const std::string& path, Bank* bank) {
  if (!ReadFile(path, &bank->file)) {
    std::fprintf(stderr, "bank: cannot read %s\n", path.c_str());
    return false;
  }
  if (!torvane::ParseBankHeader(bank->file.data(), bank->file.size(), &bank->header)) {
    std::fprintf(stderr, "bank: %s is shorter than a bank's header (%zu bytes)\n", path.c_str(),
                 torvane::kBankHeaderSize);
    return false;
  }
  bank->offsets = torvane::BankDataOffsets(bank->header, &bank->end);
  return true;
}

// Whether slot n's data lies whole inside the file.
bool Whole(const Bank& b, int n) { return b.offsets[n] + b.header.size[n] <= b.file.size(); }

// Reads the header fields alone, never the sample data, so a slot that is cut short can still be
// listed and is merely marked.
int Info(const std::string& path) {
  Bank b;
  if (!OpenBank(path, &b)) return 1;
  std::printf("%s: %zu bytes, data ends at %llu\n", path.c_str(), b.file.size(),
              static_cast<unsigned long long>(b.end));
  std::printf("slot  ch      rate  bits  loop       bytes   seconds\n");
  int count = 0;
  for (int n = 1; n <= torvane::kSampleSlots; ++n) {
    const auto& h = b.header;
    if (h.channels[n] == 0) continue;
    ++count;
    // Bytes per frame over both channels: 16-bit stereo gives 16 / 8 * 2 = 4.
    const unsigned block = h.bits[n] / 8u * h.channels[n];
    // A zero block or rate would divide by zero, so such a slot shows 0 seconds. For 16-bit stereo
    // at 44100 Hz, 176400 bytes are 176400 / 4 / 44100 = 1 second.
    const double seconds = block && h.rate[n] ? static_cast<double>(h.size[n]) / block / h.rate[n] : 0.0;
    std::printf("%4d  %2u  %8u  %4u  %4u  %10u  %8.3f%s\n", n, h.channels[n], h.rate[n], h.bits[n], h.loop[n],
                h.size[n], seconds, Whole(b, n) ? "" : "  (cut short)");
  }
  std::printf("%d samples\n", count);
  return 0;
}

// A 16-bit slot as floats on both sides, as the device plays it.
std::vector<float> SlotAsStereo(const Bank& b, int n) {
  // The caller must already know that the slot is 16-bit and whole, since nothing here checks the
  // reads against the end of the file.
  const auto& h = b.header;
  std::vector<int16_t> pcm(h.size[n] / 2);
  const uint8_t* p = b.file.data() + b.offsets[n];
  // The samples are stored low byte first. Putting them together by hand gives the same values on
  // a host of either byte order, and the cast through uint16_t keeps the sign bit in place.
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(static_cast<uint16_t>(p[2 * i] | p[2 * i + 1] << 8));
  const std::vector<float> s = loudness::FromPcm16(pcm);
  // A channel count other than 2 is treated as mono.
  return h.channels[n] == 2 ? s : loudness::DualMono(s);
}

// Each 16-bit slot's loudness (the loudest 400 ms, K-weighted), peak and
// constant offset, in the bank's own levels.
int Loudness(const std::string& path) {
  Bank b;
  if (!OpenBank(path, &b)) return 1;
  std::printf("slot  loudness LUFS  peak dBFS  offset %%\n");
  for (int n = 1; n <= torvane::kSampleSlots; ++n) {
    const auto& h = b.header;
    if (h.channels[n] == 0) continue;
    // This test must come before SlotAsStereo(), which relies on both conditions. A slot that
    // fails it is reported and skipped, and the listing goes on.
    if (h.bits[n] != 16 || !Whole(b, n)) {
      std::printf("%4d  (not measured: %s)\n", n, Whole(b, n) ? "8-bit" : "cut short");
      continue;
    }
    const std::vector<float> s = SlotAsStereo(b, n);
    // The mean over both sides, as a percentage of full scale: a constant sample value of 328
    // gives 100 * 328 / 32768, about 1.00. Doubling a mono slot does not change its mean.
    double sum = 0;
    for (float v : s) sum += v;
    // A slot with channels but no data has nothing to average. It prints 0 here, with a loudness
    // of -120 and a peak of -180.
    const double offset = s.empty() ? 0.0 : 100.0 * sum / static_cast<double>(s.size());
    std::printf("%4d  %13.1f  %9.1f  %8.2f\n", n, loudness::MaxMomentary(s), loudness::Db(loudness::Peak(s)), offset);
  }
  return 0;
}

// Writes the low byte first, as WAV requires, whatever the host's byte order: 0x1234 goes out as
// 34 12. Bits above the lowest 16 are dropped.
void Put16(std::FILE* f, unsigned v) {
  std::fputc(static_cast<int>(v & 0xFF), f);
  std::fputc(static_cast<int>((v >> 8) & 0xFF), f);
}
void Put32(std::FILE* f, uint32_t v) {
  Put16(f, v & 0xFFFF);
  Put16(f, v >> 16);
}

// The slot is checked in full before the output is opened, so a refused export leaves an existing
// file of that name as it was.
int Export(const std::string& path, int n, const std::string& out) {
  Bank b;
  if (!OpenBank(path, &b)) return 1;
  // The range test comes first because n indexes the header's arrays.
  if (n < 1 || n > torvane::kSampleSlots || b.header.channels[n] == 0) {
    std::fprintf(stderr, "bank: slot %d is empty\n", n);
    return 1;
  }
  const auto& h = b.header;
  if (!Whole(b, n)) {
    std::fprintf(stderr, "bank: the data of slot %d goes past the end of the file\n", n);
    return 1;
  }
  std::FILE* f = std::fopen(out.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "bank: cannot write %s\n", out.c_str());
    return 1;
  }
  const unsigned block = h.bits[n] / 8u * h.channels[n];
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size counts what follows its own field: the 44 bytes of header less 8, plus the data.
  // A slot of 1000 bytes gives 1036 here and a file of 1044 bytes.
  Put32(f, 36 + h.size[n]);
  std::fwrite("WAVEfmt ", 1, 8, f);
  Put32(f, 16);
  // Format tag 1 is plain PCM, so the slot's bytes can be copied below without conversion.
  Put16(f, 1);
  Put16(f, h.channels[n]);
  Put32(f, h.rate[n]);
  Put32(f, h.rate[n] * block);
  Put16(f, block);
  Put16(f, h.bits[n]);
  std::fwrite("data", 1, 4, f);
  Put32(f, h.size[n]);
  std::fwrite(b.file.data() + b.offsets[n], 1, h.size[n], f);
  // Closing writes out what is still buffered, so a full disk may show only here.
  if (std::fclose(f) != 0) {
    std::fprintf(stderr, "bank: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

// Returns 2 for a command line it cannot use and 1 when the work itself fails.
int Run(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "info") return Info(args[1]);
  if (args.size() == 2 && args[0] == "loudness") return Loudness(args[1]);
  if (args.size() == 4 && args[0] == "export") {
    char* end = nullptr;
    const long n = std::strtol(args[2].c_str(), &end, 10);
    // strtol stops at the first character that is no digit, so "12x" leaves end at the x and is
    // refused.
    if (*end != '\0') {
      std::fprintf(stderr, "bank: %s is not a slot number\n", args[2].c_str());
      return 2;
    }
    return Export(args[1], static_cast<int>(n), args[3]);
  }
  std::fprintf(stderr, "usage: torvane-tools bank info FILE | bank loudness FILE | bank export FILE SLOT OUT.wav\n");
  return 2;
}

// The variable exists so that the call runs during static initialisation; its value is not used
// here.
const bool registered = tools::Register({"bank",
                                         "  bank info FILE               list the sound bank's slots\n"
                                         "  bank loudness FILE           each slot's loudness (LUFS), peak and offset\n"
                                         "  bank export FILE SLOT OUT.wav  write one slot as a WAV file",
                                         &Run});

}  // namespace
