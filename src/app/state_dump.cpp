/*
 * Turns the global game state into one JSON tree, which leaves here either as indented text for a
 * file or as a 64-bit hash for the lockstep of a network game. Both forms start from StateDump, so
 * a field added there reaches the file and, unless SharedStateHash erases it, the hash as well.
 * The hash works on its own copy of the tree, takes out what belongs to one computer alone, and
 * mixes in the battle afterwards.
 */
#include "app/state_dump.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "combat/battle_hash.h"
#include "game/round_loop.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/input.h"
#include "state/game_state.h"
#include "state/random.h"
#include "state/state_hash.h"

namespace torvane {

namespace {

// A value that can differ between computers playing the same game must be erased again in
// SharedStateHash. Otherwise the hashes differ although the games agree.
nlohmann::json StateDump() {
  using nlohmann::json;
  const GameState& g = game;
  json settings = {
      {"ScreenMode", g.ScreenMode},
      {"W", g.W},
      {"H", g.H},
      {"SkipRetraceWait", g.SkipRetraceWait},
      {"NoRefreshWarning", g.NoRefreshWarning},
      {"WeatherEnabled", g.WeatherEnabled},
      {"WindEnabled", g.WindEnabled},
      {"DoubleDraw", g.DoubleDraw},
      {"PlainSky", g.PlainSky},
      {"GameSpeed", g.GameSpeed},
      {"FrameScale", g.FrameScale},
      {"EffectsVolume", g.EffectsVolume},
      {"MusicVolume", g.MusicVolume},
      {"AmbientVolume", g.AmbientVolume},
      {"PixelLayout", g.PixelLayout},
      {"FontHeight", g.FontHeight},
  };
  json players = json::array();
  // The loop doesn't look at PlayerCount: slots without a player are written too, so what is left
  // in them also counts in the hash.
  for (const PlayerSlot& p : g.players) {
    // The name is held in Windows-1251, and the JSON library throws when it writes out a string
    // that isn't valid UTF-8, hence the conversion. StatusMessage needs the same.
    players.push_back({
        {"x", p.x},
        {"y", p.y},
        {"vx", p.vx},
        {"vy", p.vy},
        {"castleDesign", p.castleDesign},
        {"isComputer", p.isComputer},
        {"difficulty", p.difficulty},
        {"destroyed", p.destroyed},
        {"damage", p.damage},
        {"shieldCharges", p.shieldCharges},
        {"weaponCount", p.weaponCount},
        {"name", plat::Cp1251ToUtf8(p.name)},
        {"money", p.money},
        {"roundsWon", p.roundsWon},
        {"upgradeLevel", p.upgradeLevel},
        {"upgradePart", p.upgradePart},
        {"sightAngle", p.sightAngle},
    });
  }
  json sky = json::array();
  for (const SkyChannel& c : g.SkyColour) sky.push_back({{"value", c.value}, {"direction", c.direction}});
  json round = {
      {"LandscapeIndex", g.LandscapeIndex},
      {"TextureIndex", g.TextureIndex},
      {"WeatherKind", g.WeatherKind},
      {"CloudKind", g.CloudKind},
      {"Wind", g.Wind},
      {"WindSign", g.WindSign},
      {"SkyColour", sky},
      {"RoundTime", g.RoundTime},
      {"LightningFlash", g.LightningFlash},
      {"StatusMessage", plat::Cp1251ToUtf8(g.StatusMessage)},
      {"MessageTimer", g.MessageTimer},
      {"OrbitAngle", g.OrbitAngle},
      {"AirRaidCounter", g.AirRaidCounter},
  };
  // SeatsAway holds one bit per seat, as MarkSeatAway sets them: with seats 0 and 2 away it reads
  // 5.
  json turn = {
      {"CurrentPlayer", g.CurrentPlayer},
      {"SelectedWeapon", g.SelectedWeapon},
      {"Power", g.Power},
      {"ShotFired", g.ShotFired},
      {"SettleCountdown", g.SettleCountdown},
      {"MissileTargetSet", g.MissileTargetSet},
      {"MissileTarget", g.MissileTarget},
      {"TurnTime", g.TurnTime},
      {"SeatsAway", g.SeatsAway},
      {"AiSearchSpeed", g.AiSearchSpeed},
      {"AiSectorStart", g.AiSectorStart},
      {"AiDecided", g.AiDecided},
      {"AiBestMiss", g.AiBestMiss},
      {"AiShotVx", g.AiShotVx},
      {"AiShotVy", g.AiShotVy},
      {"AiShotPower", g.AiShotPower},
      {"AiShotResult", g.AiShotResult},
  };
  json camera = {{"CameraX", g.CameraX},
                 {"CameraY", g.CameraY},
                 {"FocusX", g.FocusX},
                 {"FocusY", g.FocusY},
                 {"CameraHold", g.CameraHold}};
  json input = {{"LastKey", g.LastKey.load()},
                {"SpaceHeld", g.SpaceHeld.load()},
                {"LeftButton", g.LeftButton.load()},
                {"RightButton", g.RightButton.load()},
                {"MousePos", g.MousePos}};
  // Repeated messages are folded into counts, and the order they appeared in is lost: "a", "b",
  // "a" becomes {"a": 2, "b": 1}.
  std::map<std::string, int> counts;
  for (const std::string& m : plat::MessagesShown()) counts[m] += 1;
  json messages = json::object();
  for (const auto& [text, n] : counts) messages[text] = n;
  // Starting from an explicit array makes an empty history come out as [] and not as null.
  json rounds = json::array();
  for (const RoundRecord& r : roundHistory)
    rounds.push_back({{"round", r.round}, {"ending", RoundEndingName(r.ending)}});
  // The library keeps object keys sorted, so the order of the entries here affects neither the
  // text nor the hash. Renaming a key changes both.
  json dump = {
      {"settings", settings},
      {"PlayerCount", g.PlayerCount},
      {"players", players},
      {"round", round},
      {"RoundNumber", RoundNumber},
      {"rounds", rounds},
      {"turn", turn},
      {"camera", camera},
      {"input", input},
      {"MenuHighlight", g.MenuHighlight},
      {"framesPresented", plat::FramesPresented()},
      {"seed", GameThreadSeed()},
      {"randomState", GameThreadRandomState()},
      {"messages", messages},
  };
  return dump;
}

}  // namespace

std::string StateDumpJson() { return StateDump().dump(2); }

uint64_t SharedStateHash() {
  nlohmann::json dump = StateDump();
  dump.erase("messages");
  // The lockstep compares the hashes at the same frame of the game; a game
  // from the network game screen starts at another presented frame on each
  // computer.
  dump.erase("framesPresented");
  dump["randomState"] = RandomState();
  // The volumes sit inside the nested "settings" object. Erasing them from the top level would
  // find no such key and silently leave them in the hash.
  for (const char* own : {"EffectsVolume", "MusicVolume", "AmbientVolume"}) dump["settings"].erase(own);
  const std::string text = dump.dump();
  StateHasher h;
  h.AddBytes(text.data(), text.size());
  // Goes into the same hasher as the text, so a single value covers both.
  HashBattleInto(h);
  return h.value;
}

// Replaces a file already at that path. If it cannot be opened, the writes do nothing and the
// stream tests false, which Stop turns into its "could not be written" message.
bool WriteStateDump(const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  out << StateDumpJson() << '\n';
  return static_cast<bool>(out);
}

}  // namespace torvane
