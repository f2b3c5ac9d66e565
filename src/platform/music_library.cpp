#include "platform/music_library.h"

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace plat {
namespace {

struct Sync {
  uint32_t handle = 0;
  uint32_t type = 0;
  MusicSyncProc proc = nullptr;
  void* user = nullptr;
};

// A module as loaded from a file. The game opens its piece again at every
// change of music and keeps every handle, and a module holds megabytes once
// its samples are decoded, so the handles loaded from the same file share
// one. It plays for one handle at a time: the one started last.
struct LoadedModule {
  // The file's bytes, known again by their count and hash.
  size_t size = 0;
  uint64_t hash = 0;
  openmpt_module* player = nullptr;
  int32_t gainMillibel = 0;

  LoadedModule(size_t size, uint64_t hash, openmpt_module* player) : size(size), hash(hash), player(player) {}
  ~LoadedModule() { openmpt_module_destroy(player); }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
};

// FNV-1a over the bytes.
uint64_t HashOf(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

struct Channel {
  bool isModule = false;
  bool loop = false;      // flags of the last play (or of the load, for a module)
  bool loadLoop = false;  // a module's flags at load
  bool playing = false;
  uint64_t started = 0;  // order of the last start, for PlayingMusic
  std::vector<Sync> syncs;

  // Module.
  std::shared_ptr<LoadedModule> module;

  // Stream.
  SNDFILE* file = nullptr;
  int fd = -1;  // the stream's file, ours to close after the library is done with it
  SF_INFO info{};
  uint64_t position = 0;  // source frames, 32.32
  uint64_t step = 0;
  std::vector<float> frames;  // decoded source frames, interleaved
  int64_t firstFrame = 0;     // source frame of frames[0]
  bool atEnd = false;

  ~Channel() {
    if (file) sf_close(file);
    if (fd >= 0) ::close(fd);
  }
};

struct MusicLibrary {
  std::mutex mutex;
  bool initialised = false;
  bool outputStarted = false;
  MusicLevels levels;
  uint32_t nextHandle = 1;
  uint64_t starts = 0;
  std::map<MusicHandle, std::unique_ptr<Channel>> channels;
  std::vector<std::shared_ptr<LoadedModule>> modules;  // every module loaded, once
  std::vector<float> scratch;
};

MusicLibrary& Library() {
  static MusicLibrary* library = new MusicLibrary;
  return *library;
}

// Linear level 0..100 as a gain.
float LevelGain(int level) { return static_cast<float>(std::clamp(level, 0, 100)) / 100.0f; }

int32_t LevelMillibel(int level) {
  if (level <= 0) return -10000;
  return static_cast<int32_t>(std::lround(2000.0 * std::log10(std::min(level, 100) / 100.0)));
}

// With the library's lock held.
void ApplyLevel(MusicLibrary& lib, Channel& c) {
  if (!c.isModule) return;
  const int32_t mb = LevelMillibel(lib.levels.music);
  if (mb != c.module->gainMillibel) {
    openmpt_module_set_render_param(c.module->player, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, mb);
    c.module->gainMillibel = mb;
  }
}

void FireSyncs(Channel& c, MusicHandle handle) {
  for (const Sync& s : c.syncs) {
    if (s.type == kSyncEnd && s.proc) s.proc(s.handle, handle, 0, s.user);
  }
}

// Decodes the stream's frames around source frame `at` into c.frames.
// Returns false at the end of the file.
bool FillStream(Channel& c, int64_t at) {
  constexpr sf_count_t kChunk = 4096;
  if (at >= c.firstFrame && at + 1 < c.firstFrame + static_cast<int64_t>(c.frames.size() / 2)) return true;
  if (sf_seek(c.file, at, SEEK_SET) < 0) return false;
  std::vector<float> raw(static_cast<size_t>(kChunk) * c.info.channels);
  const sf_count_t got = sf_readf_float(c.file, raw.data(), kChunk);
  if (got <= 0) return false;
  c.frames.resize(static_cast<size_t>(got) * 2);
  for (sf_count_t i = 0; i < got; ++i) {
    const float* f = &raw[static_cast<size_t>(i) * c.info.channels];
    c.frames[2 * i] = f[0];
    c.frames[2 * i + 1] = c.info.channels >= 2 ? f[1] : f[0];
  }
  c.firstFrame = at;
  return true;
}

// Adds `frames` output frames of a stream; false when it ended.
bool MixStream(Channel& c, float* mix, int frames, float gain) {
  const int64_t total = c.info.frames;
  for (int i = 0; i < frames; ++i) {
    int64_t at = static_cast<int64_t>(c.position >> 32);
    if (at >= total) {
      if (!c.loop || total == 0) return false;
      c.position %= static_cast<uint64_t>(total) << 32;
      at = static_cast<int64_t>(c.position >> 32);
    }
    if (!FillStream(c, at)) return false;
    const float frac = static_cast<float>(c.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    const size_t k = static_cast<size_t>(at - c.firstFrame) * 2;
    const bool haveNext = k + 3 < c.frames.size();
    for (int ch = 0; ch < 2; ++ch) {
      const float s0 = c.frames[k + ch];
      const float s1 = haveNext ? c.frames[k + 2 + ch] : s0;
      mix[2 * i + ch] += (s0 + (s1 - s0) * frac) * gain;
    }
    c.position += c.step;
  }
  return true;
}

// The music's share of every mix.
void RenderMusic(float* mix, int frames) {
  MusicLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  if (!lib.initialised || !lib.outputStarted) return;
  for (auto& [handle, cp] : lib.channels) {
    Channel& c = *cp;
    if (!c.playing) continue;
    bool ended = false;
    if (c.isModule) {
      ApplyLevel(lib, c);
      if (lib.scratch.size() < static_cast<size_t>(frames) * 2) lib.scratch.resize(static_cast<size_t>(frames) * 2);
      const size_t got = openmpt_module_read_interleaved_float_stereo(c.module->player, kOutputRate,
                                                                      static_cast<size_t>(frames), lib.scratch.data());
      // The player still advances at level 0, so a fade-in picks the piece up
      // where it is; its output is simply not heard.
      if (lib.levels.music > 0) {
        for (size_t i = 0; i < got * 2; ++i) mix[i] += lib.scratch[i];
      }
      ended = got < static_cast<size_t>(frames);
    } else {
      ended = !MixStream(c, mix, frames, LevelGain(lib.levels.music));
    }
    if (ended) {
      c.playing = false;
      FireSyncs(c, handle);
    }
  }
}

// The virtual output mixes up to the clock before anything changes.
void CatchUp() {
  if (CurrentAudioOutput() == AudioOutputKind::Virtual) RenderAudioToNow();
}

Channel* Find(MusicLibrary& lib, MusicHandle handle) {
  auto it = lib.channels.find(handle);
  return it == lib.channels.end() ? nullptr : it->second.get();
}

MusicHandle Add(MusicLibrary& lib, std::unique_ptr<Channel> c) {
  const MusicHandle h = lib.nextHandle++;
  if (lib.nextHandle == 0) lib.nextHandle = 1;
  lib.channels.emplace(h, std::move(c));
  return h;
}

// A module far larger than any piece of music is not one: the game's own are
// well under a megabyte.
constexpr size_t kMaxModuleBytes = 64u << 20;
// A stream is read as it plays, so only its opening matters; no piece of
// music comes near this.
constexpr size_t kMaxStreamBytes = size_t{1} << 30;

std::mutex g_traceMutex;
bool g_tracing = false;
std::vector<MusicCall> g_trace;

template <typename R>
R Traced(const char* name, std::vector<int64_t> args, const std::string& file, R result) {
  std::lock_guard lock(g_traceMutex);
  if (g_tracing) g_trace.push_back({name, std::move(args), file, static_cast<int64_t>(result), NowNs()});
  return result;
}

// The calls themselves; the public functions record them.
int Init(uint32_t rate);
MusicHandle StreamCreateFile(int fromMemory, const std::string& file, uint32_t offset, uint32_t length);
MusicHandle MusicLoad(int fromMemory, const std::string& file, uint32_t offset, uint32_t length, uint32_t flags);
uint32_t ChannelSetSync(MusicHandle channel, uint32_t type, MusicSyncProc proc, void* user);
int Start();
int StreamPlay(MusicHandle stream, uint32_t flags);
int MusicPlayEx(MusicHandle music, uint32_t position, int32_t flags);
int SetGlobalVolumes(int music, int sample, int stream);
int Stop();
int Free();

}  // namespace

void TraceMusicCalls(bool on) {
  std::lock_guard lock(g_traceMutex);
  g_tracing = on;
  g_trace.clear();
}

std::vector<MusicCall> TakeMusicCalls() {
  std::lock_guard lock(g_traceMutex);
  std::vector<MusicCall> out;
  out.swap(g_trace);
  return out;
}

uint32_t BASS_GetVersion() { return Traced("GetVersion", {}, {}, kMusicLibraryVersion); }

int BASS_Init(int device, uint32_t rate, uint32_t flags, void* /*window*/) {
  return Traced("Init", {device, rate, flags}, {}, Init(rate));
}

MusicHandle BASS_StreamCreateFile(int fromMemory, const std::string& file, uint32_t offset, uint32_t length,
                                  uint32_t flags) {
  return Traced("StreamCreateFile", {fromMemory, offset, length, flags}, file,
                StreamCreateFile(fromMemory, file, offset, length));
}

MusicHandle BASS_MusicLoad(int fromMemory, const std::string& file, uint32_t offset, uint32_t length, uint32_t flags) {
  return Traced("MusicLoad", {fromMemory, offset, length, flags}, file,
                MusicLoad(fromMemory, file, offset, length, flags));
}

uint32_t BASS_ChannelSetSync(MusicHandle channel, uint32_t type, uint64_t param, MusicSyncProc proc, void* user) {
  return Traced("ChannelSetSync", {channel, type, static_cast<int64_t>(param), proc != nullptr, user != nullptr}, {},
                ChannelSetSync(channel, type, proc, user));
}

int BASS_Start() { return Traced("Start", {}, {}, Start()); }

int BASS_StreamPlay(MusicHandle stream, int flush, uint32_t flags) {
  return Traced("StreamPlay", {stream, flush, flags}, {}, StreamPlay(stream, flags));
}

int BASS_MusicPlayEx(MusicHandle music, uint32_t position, int32_t flags, int reset) {
  return Traced("MusicPlayEx", {music, position, flags, reset}, {}, MusicPlayEx(music, position, flags));
}

int BASS_SetGlobalVolumes(int music, int sample, int stream) {
  return Traced("SetGlobalVolumes", {music, sample, stream}, {}, SetGlobalVolumes(music, sample, stream));
}

int BASS_Stop() { return Traced("Stop", {}, {}, Stop()); }

int BASS_Free() { return Traced("Free", {}, {}, Free()); }

namespace {

int Init(uint32_t rate) {
  if (rate == 0 || CurrentAudioOutput() == AudioOutputKind::None) return 0;
  MusicLibrary& lib = Library();
  {
    std::lock_guard lock(lib.mutex);
    if (lib.initialised) return 0;
    lib.initialised = true;
    lib.outputStarted = true;
    lib.levels = MusicLevels{};
  }
  SetMusicSource(&RenderMusic);
  return 1;
}

MusicHandle StreamCreateFile(int fromMemory, const std::string& file, uint32_t offset, uint32_t length) {
  if (fromMemory != 0 || offset != 0 || length != 0) return 0;
  MusicLibrary& lib = Library();
  {
    std::lock_guard lock(lib.mutex);
    if (!lib.initialised) return 0;
  }
  // Opened only when it is a regular file: a named pipe in its place would
  // block the game for ever.
  FileReadStatus status;
  const int fd = OpenRegularFile(file, kMaxStreamBytes, &status);
  if (fd < 0) return 0;
  auto c = std::make_unique<Channel>();
  c->fd = fd;
  c->file = sf_open_fd(fd, SFM_READ, &c->info, SF_FALSE);
  if (!c->file) return 0;
  if (c->info.channels < 1 || c->info.samplerate <= 0) return 0;
  c->step = (static_cast<uint64_t>(c->info.samplerate) << 32) / kOutputRate;
  std::lock_guard lock(lib.mutex);
  if (!lib.initialised) return 0;
  return Add(lib, std::move(c));
}

// The module of a file's bytes: the one loaded from the same bytes before,
// or a new one (decoded without the library's lock, which the mixing thread
// takes); nullptr when they are no module.
std::shared_ptr<LoadedModule> LoadModule(MusicLibrary& lib, const std::vector<uint8_t>& bytes) {
  const uint64_t hash = HashOf(bytes);
  {
    std::lock_guard lock(lib.mutex);
    for (const auto& m : lib.modules) {
      if (m->size == bytes.size() && m->hash == hash) return m;
    }
  }
  int error = 0;
  openmpt_module* module =
      openmpt_module_create_from_memory2(bytes.data(), bytes.size(), &openmpt_log_func_silent, nullptr,
                                         &openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
  if (!module) return nullptr;
  return std::make_shared<LoadedModule>(bytes.size(), hash, module);
}

MusicHandle MusicLoad(int fromMemory, const std::string& file, uint32_t offset, uint32_t length, uint32_t flags) {
  if (fromMemory != 0 || offset != 0 || length != 0) return 0;
  MusicLibrary& lib = Library();
  {
    std::lock_guard lock(lib.mutex);
    if (!lib.initialised) return 0;
  }
  const FileRead read = ReadRegularFile(file, kMaxModuleBytes);
  if (read.status != FileReadStatus::Ok || read.bytes.empty()) return 0;
  const std::vector<uint8_t>& data = read.bytes;
  std::shared_ptr<LoadedModule> module = LoadModule(lib, data);
  if (!module) return 0;
  auto c = std::make_unique<Channel>();
  c->isModule = true;
  c->module = module;
  c->loadLoop = c->loop = (flags & kMusicFlagLoop) != 0;
  std::lock_guard lock(lib.mutex);
  if (!lib.initialised) return 0;
  if (std::find(lib.modules.begin(), lib.modules.end(), module) == lib.modules.end()) lib.modules.push_back(module);
  return Add(lib, std::move(c));
}

uint32_t ChannelSetSync(MusicHandle channel, uint32_t type, MusicSyncProc proc, void* user) {
  MusicLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  Channel* c = Find(lib, channel);
  if (!c) return 0;
  const uint32_t handle = static_cast<uint32_t>(c->syncs.size() + 1);
  c->syncs.push_back({handle, type, proc, user});
  return handle;
}

int Start() {
  CatchUp();
  MusicLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  if (!lib.initialised) return 0;
  lib.outputStarted = true;
  return 1;
}

int StreamPlay(MusicHandle stream, uint32_t flags) {
  CatchUp();
  MusicLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  Channel* c = Find(lib, stream);
  if (!lib.initialised || !c || c->isModule) return 0;
  c->loop = (flags & kMusicFlagLoop) != 0;
  c->position = 0;
  c->frames.clear();
  c->firstFrame = 0;
  c->playing = true;
  c->started = ++lib.starts;
  return 1;
}

int MusicPlayEx(MusicHandle music, uint32_t position, int32_t flags) {
  CatchUp();
  MusicLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  Channel* c = Find(lib, music);
  if (!lib.initialised || !c || !c->isModule) return 0;
  c->loop = flags == -1 ? c->loadLoop : (static_cast<uint32_t>(flags) & kMusicFlagLoop) != 0;
  // The module plays for this handle now, no longer for another that shares it.
  for (auto& [other, oc] : lib.channels) {
    if (oc.get() != c && oc->module == c->module) oc->playing = false;
  }
  openmpt_module* player = c->module->player;
  openmpt_module_set_repeat_count(player, c->loop ? -1 : 0);
  const int32_t orders = openmpt_module_get_num_orders(player);
  const int32_t order = static_cast<int64_t>(position) < orders ? static_cast<int32_t>(position) : 0;
  openmpt_module_set_position_order_row(player, order, 0);
  ApplyLevel(lib, *c);
  c->playing = true;
  c->started = ++lib.starts;
  return 1;
}

int SetGlobalVolumes(int music, int sample, int stream) {
  CatchUp();
  MusicLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  if (!lib.initialised) return 0;
  lib.levels.music = std::clamp(music, 0, 100);
  lib.levels.sample = std::clamp(sample, 0, 100);
  lib.levels.stream = std::clamp(stream, 0, 100);
  for (auto& [handle, c] : lib.channels) ApplyLevel(lib, *c);
  return 1;
}

int Stop() {
  CatchUp();
  MusicLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  if (!lib.initialised) return 0;
  lib.outputStarted = false;
  for (auto& [handle, c] : lib.channels) c->playing = false;
  return 1;
}

int Free() {
  CatchUp();
  MusicLibrary& lib = Library();
  {
    std::lock_guard lock(lib.mutex);
    if (!lib.initialised) return 0;
  }
  // Detach from the mixer first: no mix runs with the channels afterwards.
  SetMusicSource(nullptr);
  std::map<MusicHandle, std::unique_ptr<Channel>> gone;
  std::vector<std::shared_ptr<LoadedModule>> goneModules;
  {
    std::lock_guard lock(lib.mutex);
    gone.swap(lib.channels);
    goneModules.swap(lib.modules);
    lib.initialised = false;
    lib.outputStarted = false;
  }
  return 1;
}

}  // namespace

MusicLevels CurrentMusicLevels() {
  std::lock_guard lock(Library().mutex);
  return Library().levels;
}

bool MusicInitialised() {
  std::lock_guard lock(Library().mutex);
  return Library().initialised;
}

bool MusicOutputStarted() {
  std::lock_guard lock(Library().mutex);
  return Library().initialised && Library().outputStarted;
}

MusicHandle PlayingMusic() {
  CatchUp();
  MusicLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  MusicHandle best = 0;
  uint64_t latest = 0;
  for (auto& [handle, c] : lib.channels) {
    if (c->playing && c->started > latest) {
      latest = c->started;
      best = handle;
    }
  }
  return best;
}

int LoadedModuleCount() {
  std::lock_guard lock(Library().mutex);
  return static_cast<int>(Library().modules.size());
}

int MusicOrderOf(MusicHandle music) {
  CatchUp();
  MusicLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  Channel* c = Find(lib, music);
  if (!c || !c->isModule) return -1;
  return openmpt_module_get_current_order(c->module->player);
}

int MusicOrderCount(MusicHandle music) {
  MusicLibrary& lib = Library();
  std::lock_guard lock(lib.mutex);
  Channel* c = Find(lib, music);
  if (!c || !c->isModule) return 0;
  return openmpt_module_get_num_orders(c->module->player);
}

}  // namespace plat
