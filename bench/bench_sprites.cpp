// Sprite decoding and the pixel tests on castle-sized frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/sprite_file.h"

namespace torvane {
namespace {

// A stand-in for "small.spr" when the data folder has none: a 1024 x 768
// panel of textured pixels, a 1536 x 768 battlefield (sky rows as runs,
// terrain as literals), and 600 small frames, every other one a repeat of
// its predecessor (copy codes), as the animations are.
class GeneratedSpriteFile {
 public:
  GeneratedSpriteFile() {
    AddFrame(1024, 768, [this](int, int) { return static_cast<uint16_t>(0x2108 + (Next() & 0x0C63)); });
    AddFrame(1536, 768, [this](int x, int y) {
      const int ground = 400 + static_cast<int>(120 * std::sin(x / 90.0));
      return y < ground ? static_cast<uint16_t>(0x4E7F - (y / 16)) : static_cast<uint16_t>(0x1A44 + (Next() & 0x0421));
    });
    for (int i = 0; i < 600; ++i) {
      const int size = 16 + (i / 2) % 48;
      if (i % 2 == 1) {
        AddCopy(size, size);
        continue;
      }
      AddFrame(size, size, [&](int x, int y) {
        const int dx = x - size / 2, dy = y - size / 2;
        return dx * dx + dy * dy < size * size / 4 ? static_cast<uint16_t>(0x7C00 + (i & 0x3FF)) : uint16_t{0};
      });
    }
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out;
    Put32(out, static_cast<uint32_t>(table_.size()));
    for (const Entry& e : table_) {
      Put16(out, e.width);
      Put16(out, e.height);
      Put32(out, e.offset);
    }
    for (const uint16_t w : words_) Put16(out, w);
    return out;
  }

 private:
  struct Entry {
    uint16_t width, height;
    uint32_t offset;
  };

  static void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
  }

  uint16_t Next() {
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<uint16_t>(seed_ >> 16);
  }

  template <typename Pixel>
  void AddFrame(int width, int height, Pixel pixel) {
    table_.push_back({static_cast<uint16_t>(width), static_cast<uint16_t>(height), total_});
    std::vector<uint16_t> px;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) px.push_back(pixel(x, y));
    for (size_t i = 0; i < px.size();) {
      size_t n = 1;
      while (i + n < px.size() && px[i + n] == px[i] && n < kMaxPixelsPerWord) ++n;
      if (n >= 3) {
        words_.push_back(static_cast<uint16_t>(0x8000 + n));
        words_.push_back(px[i]);
      } else {
        words_.insert(words_.end(), n, px[i]);
      }
      i += n;
    }
    total_ += static_cast<uint32_t>(px.size());
  }

  void AddCopy(int width, int height) {
    table_.push_back({static_cast<uint16_t>(width), static_cast<uint16_t>(height), total_});
    for (uint32_t left = static_cast<uint32_t>(width * height); left > 0;) {
      const uint32_t n = std::min<uint32_t>(left, kMaxPixelsPerWord);
      words_.push_back(static_cast<uint16_t>(0xC000 + n));
      left -= n;
    }
    total_ += static_cast<uint32_t>(width * height);
  }

  uint32_t seed_ = 1;
  uint32_t total_ = 0;
  std::vector<Entry> table_;
  std::vector<uint16_t> words_;
};

std::vector<uint8_t> SmallSprFromData() {
  std::ifstream in(std::string(TORVANE_DATA_DIR) + "/small.spr", std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void DecodeBench(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  SpriteFile file;
  for (auto _ : state) {
    if (DecodeSpriteFile(bytes, 2, file) != SpriteFileStatus::Ok) {
      state.SkipWithError("the file is refused");
      return;
    }
    benchmark::DoNotOptimize(file.pixels.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["pixels"] = static_cast<double>(file.pixelCount);
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(file.pixelCount), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DecodeSmallSpr(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = SmallSprFromData();
  if (bytes.empty()) {
    state.SkipWithError("no small.spr in the data folder");
    return;
  }
  DecodeBench(state, bytes);
}
BENCHMARK(BM_DecodeSmallSpr)->Unit(benchmark::kMillisecond);

void BM_DecodeGeneratedSpriteFile(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = GeneratedSpriteFile().Bytes();
  DecodeBench(state, bytes);
}
BENCHMARK(BM_DecodeGeneratedSpriteFile)->Unit(benchmark::kMillisecond);

// A castle-shaped frame: a solid body with towers, sky around it.
std::vector<uint16_t> CastlePixels(uint16_t colour) {
  std::vector<uint16_t> px(kCastleBoxWidth * kCastleBoxHeight, 0);
  for (int y = 0; y < kCastleBoxHeight; ++y)
    for (int x = 0; x < kCastleBoxWidth; ++x) {
      const bool tower = (x < 14 || x >= 66) && y >= 4;
      const bool body = x >= 6 && x < 74 && y >= 18;
      if (tower || body) px[y * kCastleBoxWidth + x] = colour;
    }
  return px;
}

// A round blast of the given radius, centred in a castle-sized frame.
std::vector<uint16_t> BlastPixels(int radius) {
  std::vector<uint16_t> px(kCastleBoxWidth * kCastleBoxHeight, 0);
  for (int y = 0; y < kCastleBoxHeight; ++y)
    for (int x = 0; x < kCastleBoxWidth; ++x) {
      const int dx = x - kCastleBoxWidth / 2, dy = y - kCastleBoxHeight / 2;
      if (dx * dx + dy * dy <= radius * radius) px[y * kCastleBoxWidth + x] = 0x7FFF;
    }
  return px;
}

SpriteFrame Frame(const std::vector<uint16_t>& px) {
  SpriteFrame f;
  f.width = kCastleBoxWidth;
  f.height = kCastleBoxHeight;
  f.surface = std::make_shared<plat::Surface>(kCastleBoxWidth, kCastleBoxHeight, plat::MemoryClass::System);
  std::copy(px.begin(), px.end(), f.surface->Pixels());
  return f;
}

// The worst case: the frames cover each other completely and never meet in
// a byte (low bytes only against high bytes only), so every pixel is read.
void BM_FramesOverlapCastleMiss(benchmark::State& state) {
  const SpriteFrame a = Frame(std::vector<uint16_t>(kCastleBoxWidth * kCastleBoxHeight, 0x001F));
  const SpriteFrame b = Frame(std::vector<uint16_t>(kCastleBoxWidth * kCastleBoxHeight, 0x7C00));
  for (auto _ : state) benchmark::DoNotOptimize(FramesOverlap(a, 100, 200, b, 100, 200));
}
BENCHMARK(BM_FramesOverlapCastleMiss);

// Two castles side by side, overlapping by half their width (placement test).
void BM_FramesOverlapCastlePlacement(benchmark::State& state) {
  const SpriteFrame a = Frame(CastlePixels(0x5294));
  const SpriteFrame b = Frame(CastlePixels(0x5294));
  for (auto _ : state) benchmark::DoNotOptimize(FramesOverlap(a, 100, 200, b, 140, 200));
}
BENCHMARK(BM_FramesOverlapCastlePlacement);

// A blast of radius 20 over a castle. Each iteration first restores the
// castle (4000 pixels copied), which is part of the time measured.
void BM_CutFrameOutCastle(benchmark::State& state) {
  const SpriteFrame blast = Frame(BlastPixels(static_cast<int>(state.range(0))));
  const std::vector<uint16_t> castlePixels = CastlePixels(0x5294);
  const SpriteFrame castle = Frame(castlePixels);
  int16_t count = 0;
  for (auto _ : state) {
    std::copy(castlePixels.begin(), castlePixels.end(), castle.surface->Pixels());
    count = CutFrameOut(blast, 300, 400, castle, 300, 400);
    benchmark::DoNotOptimize(count);
  }
  state.counters["count"] = count;
}
BENCHMARK(BM_CutFrameOutCastle)->Arg(10)->Arg(20)->Arg(40);

}  // namespace
}  // namespace torvane
