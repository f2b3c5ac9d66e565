/*
 * Turns the argument list into a CommandLine in two stages: one left-to-right pass that checks
 * each option's own value, then a set of tests on how the options combine. The combination tests
 * wait until the pass is over, so the order of the options makes no difference to them. The first
 * problem found ends the parse with a message and no result. ResolvePathsFromHere is a separate
 * step for the caller, to be run on the finished result before the current folder changes.
 */
#include "app/command_line.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace torvane {

std::string Usage() {
  return "usage: torvane [--window] [--renderer auto|gl|software] [--data DIR] [--record FILE | --replay FILE]\n"
         "       torvane --headless [--frames N] [--input FILE] [--shot FRAME:PATH]...\n"
         "               [--dump-state PATH] [--audio-out WAV] [--layout 565|555]\n"
         "       torvane [--headless] --new-game human,easy,normal,hard[,...]\n"
         "               [--rounds R] [--summary FILE] [--seed N]\n"
         "       torvane [--headless] --host PORT [--wait-for-players] --new-game human,remote,hard[,...] [...]\n"
         "       torvane [--headless] --join HOST:PORT [--name NAME] [...]\n"
         "       for tests, with any of these: [--say-frame N]... [--kill-at-frame N]\n";
}

namespace {

// Decimal digits with at most a leading '-', nothing around them, and in
// range of a long long.
bool ToNumber(const std::string& s, long long* v) {
  // from_chars stops at the first character it cannot use, so the end test is what refuses "12x";
  // an empty string or a number out of range comes back as an error. For "12x" *v has already
  // become 12, so callers must look at the result first.
  const char* const end = s.data() + s.size();
  const auto [stop, error] = std::from_chars(s.data(), end, *v);
  return error == std::errc() && stop == end;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error) {
  CommandLine cl;
  auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. The text is taken as it stands: after --data, "--window" is a folder name.
    // At the end of the list it returns false and leaves *out alone.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    // Numbers are range-checked as long long before they are narrowed: --host 70000 is refused,
    // where a bare cast to uint16_t would give 4464.
    long long n = 0;
    if (a == "--window") {
      cl.window = true;
    } else if (a == "--renderer") {
      if (!value(&v) || (v != "auto" && v != "gl" && v != "software"))
        return fail("--renderer is auto, gl or software");
      cl.renderer = v;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--data") {
      if (!value(&cl.dataDir)) return fail("--data needs a folder");
    } else if (a == "--frames") {
      if (!value(&v) || !ToNumber(v, &n) || n < 0 || n > kMostFrames)
        return fail("--frames needs a count from 0 to " + std::to_string(kMostFrames));
      cl.frames = n;
    } else if (a == "--input") {
      if (!value(&cl.inputScript)) return fail("--input needs a file");
    } else if (a == "--record") {
      if (!value(&cl.recordPath)) return fail("--record needs a file");
    } else if (a == "--replay") {
      if (!value(&cl.replayPath)) return fail("--replay needs a file");
    } else if (a == "--shot") {
      if (!value(&v)) return fail("--shot needs FRAME:PATH");
      // The first colon splits, so the path may hold colons itself: "120:C:/a.png" is frame 120
      // and path "C:/a.png".
      const auto colon = v.find(':');
      Shot shot;
      if (colon == std::string::npos || !ToNumber(v.substr(0, colon), &shot.frame) || shot.frame < 0 ||
          colon + 1 == v.size())
        return fail("--shot needs FRAME:PATH, got " + v);
      shot.path = v.substr(colon + 1);
      cl.shots.push_back(shot);
    } else if (a == "--dump-state") {
      if (!value(&cl.dumpStatePath)) return fail("--dump-state needs a file");
    } else if (a == "--new-game") {
      if (!value(&cl.newGame) || cl.newGame.empty()) return fail("--new-game needs a list of players");
    } else if (a == "--rounds") {
      if (!value(&v) || !ToNumber(v, &n) || n < 1 || n > 1000000) return fail("--rounds needs a count");
      cl.rounds = static_cast<int>(n);
    } else if (a == "--summary") {
      if (!value(&cl.summaryPath)) return fail("--summary needs a file");
    } else if (a == "--audio-out") {
      if (!value(&cl.audioOutPath)) return fail("--audio-out needs a file");
    } else if (a == "--seed") {
      if (!value(&v) || !ToNumber(v, &n) || n < 0 || n > 0xFFFFFFFFLL)
        return fail("--seed needs a number 0 to 4294967295");
      cl.seed = static_cast<uint32_t>(n);
    } else if (a == "--layout") {
      if (!value(&v) || (v != "565" && v != "555")) return fail("--layout is 565 or 555");
      cl.layout = v == "555" ? 555 : 565;
    } else if (a == "--host") {
      if (!value(&v) || !ToNumber(v, &n) || n < 0 || n > 65535) return fail("--host needs a port 0 to 65535");
      cl.hostPort = static_cast<uint16_t>(n);
    } else if (a == "--wait-for-players") {
      cl.waitForPlayers = true;
    } else if (a == "--join") {
      if (!value(&v)) return fail("--join needs HOST:PORT");
      // The last colon splits here, so the host may contain colons: "::1:4000" is host "::1" and
      // port 4000.
      const auto colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0 || !ToNumber(v.substr(colon + 1), &n) || n < 1 || n > 65535)
        return fail("--join needs HOST:PORT, got " + v);
      cl.joinHost = v.substr(0, colon);
      cl.joinPort = static_cast<uint16_t>(n);
    } else if (a == "--name") {
      if (!value(&cl.name) || cl.name.empty()) return fail("--name needs a name");
    } else if (a == "--say-frame") {
      if (!value(&v) || !ToNumber(v, &n) || n < 1) return fail("--say-frame needs a frame from 1");
      cl.marks.say.insert(n);
    } else if (a == "--kill-at-frame") {
      if (!value(&v) || !ToNumber(v, &n) || n < 1) return fail("--kill-at-frame needs a frame from 1");
      cl.marks.killAt = n;
    } else if (a == "--help" || a == "-h") {
      // Help leaves by the error path with an empty message, which lets the caller tell it from a
      // real error.
      return fail("");
    } else {
      return fail("unknown option " + a);
    }
  }
  // Recording without a window is allowed just for a network game, and not together with a replay.
  if (!cl.recordPath.empty() && ((cl.headless && !cl.Networked()) || !cl.replayPath.empty()))
    return fail("--record plays a live game in a window or a network game");
  // hostPort is tested for being present, not for its value, so port 0 counts as hosting.
  if (cl.hostPort && !cl.joinHost.empty()) return fail("--host and --join: one or the other");
  if (cl.waitForPlayers && !cl.hostPort) return fail("--wait-for-players goes with --host");
  if (cl.hostPort && cl.newGame.find("remote") == std::string::npos)
    return fail("--host needs --new-game with a remote seat (human,remote,hard)");
  // The seed is an optional, so --seed 0 is refused here as well.
  if (!cl.joinHost.empty() && (!cl.newGame.empty() || cl.seed))
    return fail("--join takes the players and the seed from the host");
  if (!cl.name.empty() && cl.joinHost.empty()) return fail("--name goes with --join");
  if (cl.Networked() && !cl.replayPath.empty()) return fail("a replay plays on one computer");
  if (cl.headless && !cl.replayPath.empty()) return fail("use --input to replay without a window");
  // With --input, the rounds are those of a game the script sets up from
  // the menu (a network game from the lobby, say).
  if ((cl.rounds >= 0 || !cl.summaryPath.empty()) && cl.newGame.empty() && cl.joinHost.empty() &&
      cl.inputScript.empty())
    return fail("--rounds and --summary go with --new-game, --join or --input");
  return cl;
}

// An empty path means the option was not given and stays empty, so later tests for that still
// work. If the absolute form cannot be worked out, the path is kept as typed. dataDir is not among
// the paths changed.
void ResolvePathsFromHere(CommandLine& cl) {
  auto resolve = [](std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (!ec) path = absolute.string();
  };
  for (std::string* path :
       {&cl.inputScript, &cl.recordPath, &cl.replayPath, &cl.dumpStatePath, &cl.summaryPath, &cl.audioOutPath})
    resolve(*path);
  for (Shot& shot : cl.shots) resolve(shot.path);
}

}  // namespace torvane
