// The "levels" generator: writes "level.frc", the 1000 landscapes of the game,
// found by a search over Julia constants and view rectangles from a fixed seed.
//
// Every candidate is looked at coarsely and then finely (open sky above, solid
// ground masses below, no crumbs) and filed under the kind of landscape it is;
// a candidate of a kind that still has room then has two to five castles
// placed on its full battlefield by the placement rule, four times for each
// player count, and is kept only if every placement ended within the draw
// limit. The search runs in batches; each candidate's verdict depends on its
// number alone, so the result is the same on any number of threads.
//
// The file is ordered so that every stretch of it mixes the kinds in
// proportion, the best of each kind first. The round loop only ever picks
// landscapes 0 to 64: those must also pass a strict placement test, hundreds
// of placements for each player count, every one ending within a generous
// draw limit.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "assetgen.h"
#include "landscape/catalogue.h"
#include "levels/search.h"
#include "state/data_files.h"

namespace assetgen {
namespace {

using torvane::LandscapeParams;

// How many landscapes of each kind (Hills, Plateau, Spires, Arches, Islands,
// Caves) the catalogue holds: 1000 in all.
constexpr int kQuota[kLandscapeKinds] = {300, 80, 160, 160, 100, 200};
constexpr int kBatch = 256;
// The round loop picks landscapes 0 to 64 only.
constexpr int kReachableLandscapes = 65;
// A search that has not filled the catalogue after this many candidates has
// gone wrong (a changed seed or rule): it stops with a message.
constexpr uint64_t kMaxCandidates = 400000;

struct Found {
  LandscapeParams params;
  Look look;
  LandscapeKind kind = LandscapeKind::Hills;
  double score = 0;  // lower is better
  PlacementReport placement;
  uint64_t candidate = 0;
};

// Lower is better: castles easy to place, a fair share of ground with some
// height to it, ground across the width.
double Score(const ShapeReport& shape, const PlacementReport& placement) {
  return placement.meanDraws / 50.0 + 4.0 * std::abs(shape.ground - 0.42) + 3.0 * std::abs(shape.relief - 0.5) +
         3.0 * (1.0 - shape.coverage);
}

struct Judged {
  LandscapeParams params;
  Look look;
  bool judged = false;
  PlacementReport placement;
};

int ThreadCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(n, 1u, 8u));
}

bool LooksLikeOneFound(const Look& look, const std::vector<Found> (&found)[kLandscapeKinds]) {
  for (const auto& list : found)
    for (const Found& f : list)
      if (LookAlike(look, f.look)) return true;
  return false;
}

// Judges one batch of candidates. Only those of a kind that still has room,
// and unlike every landscape found before the batch, have castles placed.
void JudgeBatch(uint64_t first, const bool open[kLandscapeKinds], const std::vector<Found> (&found)[kLandscapeKinds],
                std::vector<Judged>* batch) {
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next++) < kBatch;) {
      Judged& j = (*batch)[i];
      j = Judged{};
      j.params = CandidateLandscape(kLandscapeSeed, first + i);
      j.look = LookAtLandscape(j.params);
      LandscapeKind kind;
      if (!j.look.playable || !FilingKind(j.look.shape, open, &kind) || LooksLikeOneFound(j.look, found)) continue;
      j.placement = JudgeCastlePlacement(j.params);
      j.judged = true;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < ThreadCount(); ++t) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();
}

bool Search(std::vector<Found> (&found)[kLandscapeKinds], uint64_t* examined) {
  std::vector<Judged> batch(kBatch);
  for (uint64_t first = 0; first < kMaxCandidates; first += kBatch) {
    bool open[kLandscapeKinds];
    bool any = false;
    for (int k = 0; k < kLandscapeKinds; ++k) {
      open[k] = static_cast<int>(found[k].size()) < kQuota[k];
      any |= open[k];
    }
    if (!any) {
      *examined = first;
      return true;
    }
    JudgeBatch(first, open, found, &batch);
    for (int i = 0; i < kBatch; ++i) {
      const Judged& j = batch[i];
      if (!j.judged || !j.placement.placed) continue;
      for (int k = 0; k < kLandscapeKinds; ++k) open[k] = static_cast<int>(found[k].size()) < kQuota[k];
      LandscapeKind kind;
      if (!FilingKind(j.look.shape, open, &kind) || LooksLikeOneFound(j.look, found)) continue;
      Found f;
      f.params = j.params;
      f.look = j.look;
      f.kind = kind;
      f.score = Score(j.look.shape, j.placement);
      f.placement = j.placement;
      f.candidate = first + i;
      found[static_cast<int>(kind)].push_back(f);
    }
  }
  *examined = kMaxCandidates;
  return false;
}

// Interleaves the kinds in proportion to their quotas (smooth weighted round
// robin), each kind's landscapes in the order of its list.
std::vector<Found> Interleave(const std::vector<Found> (&found)[kLandscapeKinds]) {
  std::vector<Found> order;
  int current[kLandscapeKinds] = {};
  size_t taken[kLandscapeKinds] = {};
  int total = 0;
  for (int q : kQuota) total += q;
  for (int n = 0; n < total; ++n) {
    int best = -1;
    for (int k = 0; k < kLandscapeKinds; ++k) {
      if (taken[k] >= found[k].size()) continue;
      current[k] += kQuota[k];
      if (best < 0 || current[k] > current[best]) best = k;
    }
    if (best < 0) break;
    current[best] -= total;
    order.push_back(found[best][taken[best]++]);
  }
  return order;
}

// Runs `check` on items first..first+count-1 of a list on every thread.
void CheckInParallel(const std::vector<Found>& list, size_t first, size_t count, std::vector<uint8_t>* passed) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < count;) (*passed)[first + i] = JudgeCastlePlacementStrictly(list[first + i].params);
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < ThreadCount(); ++t) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();
}

// The landscapes the round loop can pick (0 to 64) must be the surest: each
// kind's share of them is taken from its best landscapes that also pass the
// strict placement test, moved to the front of the kind's list.
bool PutSurestFirst(std::vector<Found> (&found)[kLandscapeKinds]) {
  const std::vector<Found> order = Interleave(found);
  int need[kLandscapeKinds] = {};
  for (int n = 0; n < kReachableLandscapes; ++n) ++need[static_cast<int>(order[n].kind)];
  for (int k = 0; k < kLandscapeKinds; ++k) {
    std::vector<Found>& list = found[k];
    std::vector<uint8_t> passed(list.size(), 0);
    std::vector<Found> surest, rest;
    size_t checked = 0;
    while (static_cast<int>(surest.size()) < need[k] && checked < list.size()) {
      const size_t count = std::min(list.size() - checked, static_cast<size_t>(2 * (need[k] - surest.size())));
      CheckInParallel(list, checked, count, &passed);
      for (size_t i = checked; i < checked + count; ++i) {
        if (passed[i] && static_cast<int>(surest.size()) < need[k]) {
          surest.push_back(list[i]);
        } else {
          rest.push_back(list[i]);
        }
      }
      checked += count;
    }
    if (static_cast<int>(surest.size()) < need[k]) return false;
    rest.insert(rest.end(), list.begin() + static_cast<std::ptrdiff_t>(checked), list.end());
    surest.insert(surest.end(), rest.begin(), rest.end());
    list = std::move(surest);
  }
  return true;
}

int RunLevels(const std::string& outDir) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<Found> found[kLandscapeKinds];
  uint64_t examined = 0;
  if (!Search(found, &examined)) {
    std::fprintf(stderr, "levels: the search found too few landscapes in %llu candidates\n",
                 static_cast<unsigned long long>(examined));
    return 1;
  }
  for (auto& list : found)
    std::stable_sort(list.begin(), list.end(), [](const Found& a, const Found& b) { return a.score < b.score; });
  if (!PutSurestFirst(found)) {
    std::fprintf(stderr, "levels: too few landscapes pass the strict placement test\n");
    return 1;
  }
  const std::vector<Found> order = Interleave(found);
  if (static_cast<int>(order.size()) != torvane::kLandscapeCount) {
    std::fprintf(stderr, "levels: %zu landscapes instead of %d\n", order.size(), torvane::kLandscapeCount);
    return 1;
  }
  std::vector<uint8_t> file(torvane::kLandscapeFileSize);
  for (size_t n = 0; n < order.size(); ++n)
    torvane::EncodeLandscapeRecord(order[n].params, file.data() + n * torvane::kLandscapeRecordSize);
  const std::string path = outDir + "/" + torvane::kLandscapeFile;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "levels: cannot write %s\n", path.c_str());
    return 1;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  if (std::fclose(f) != 0 || !written) {
    std::fprintf(stderr, "levels: cannot write %s\n", path.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("levels: %d landscapes from %llu candidates in %.1f s (%d threads):", torvane::kLandscapeCount,
              static_cast<unsigned long long>(examined), seconds, ThreadCount());
  for (int k = 0; k < kLandscapeKinds; ++k)
    std::printf(" %s %zu", KindName(static_cast<LandscapeKind>(k)), found[k].size());
  double meanDraws = 0;
  int worstDraws = 0;
  for (const Found& f : order) {
    meanDraws += f.placement.meanDraws / static_cast<double>(order.size());
    worstDraws = std::max(worstDraws, f.placement.worstDraws);
  }
  std::printf("; castle placement: %.0f position draws on average, %d at most\n", meanDraws, worstDraws);
  return 0;
}

const bool registered = Register({"levels", "level.frc: 1000 Julia-set landscapes", &RunLevels});

}  // namespace
}  // namespace assetgen
