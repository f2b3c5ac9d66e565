// The game's four pieces of music, written here and stored as tracker
// modules: the menu theme ("data2.ddm"), the march of the round's intro
// ("data1.ddm", sixteen two-bar orders, each a fitting place to begin), the
// battle ("data5.ddm") and the armourer's shop ("data3.ddm").
#include <cstdio>
#include <string>

#include "assetgen.h"
#include "audio/instruments.h"
#include "audio/score.h"
#include "audio/xm.h"
#include "state/data_files.h"

namespace assetgen {
namespace {

using namespace music;
namespace ins = instruments;

constexpr int kBar = kRowsPerBar;

// ---------------------------------------------------------------------------
// The menu: "The Castles of Torvane". D minor, 96 beats a minute. A harp
// opening, the recorder's tune over lute and strings, the brass joining, a
// second tune, a quiet bridge and the tune once more with everyone.
// ---------------------------------------------------------------------------
xm::Module MenuTheme() {
  enum { kStrings = 1, kLute, kRecorder, kBrass, kBass, kKick, kSnare, kHat, kTimpani, kHarp, kCrash, kShaker };
  enum { cMelody, cEcho, cCounter, cPad1, cPad2, cPad3, cArp, cBass, cKick, cSnare, cHat, cTimp, cHarp, cCount };
  Score s(cCount);
  const Part melody{cMelody, kRecorder, 50, 118};
  const Part counter{cCounter, kBrass, 36, 150};
  const Part lute{cArp, kLute, 28, 160};
  const Part harp{cHarp, kHarp, 30, 90};
  const Part bass{cBass, kBass, 50};
  const Part kick{cKick, kKick, 46};
  const Part snare{cSnare, kSnare, 34};
  const Part shaker{cHat, kShaker, 24};
  const Part hat{cHat, kHat, 24};
  const std::vector<int> pad = {cPad1, cPad2, cPad3};

  const std::string tuneA =
      "D5:4 A4:4 D5:4 E5:4 | F5:6 E5:2 D5:4 C5:4 | A4:8 C5:4 F5:4 | E5:12 r:4 | "
      "D5:4 A4:4 D5:4 F5:4 | G5:6 F5:2 E5:4 D5:4 | Bb5:4 A5:4 G5:4 F5:4 | E5:8 C#5:4 A4:4";
  const std::string chordsA = "Dm Bb F C Dm Bb Gm A";
  const std::string counterA = "F4:16 | F4:8 D4:8 | C4:16 | G4:16 | A4:16 | F4:8 G4:8 | G4:8 Bb4:8 | A4:16";
  const std::string tuneB =
      "F5:8 D5:4 F5:4 | C6:8 A5:4 F5:4 | G5:6 A5:2 G5:4 E5:4 | F5:8 D5:8 | "
      "D5:4 F5:4 Bb5:4 A5:4 | A5:4 G5:4 F5:4 C5:4 | D5:4 Bb4:4 G5:4 F5:4 | E5:4 C#5:4 E5:4 A5:4";
  const std::string chordsB = "Bb F C Dm Bb F Gm A";
  const std::vector<int> lutePattern = {0, 1, 2, 3, 4, 3, 2, 1};
  const std::vector<int> harpPattern = {0, 2, 4, 5, 6, 5, 4, 2};

  int bar = 0;
  // Opening: the harp and the strings; a timpani stroke on each chord.
  {
    auto chords = Progression("Dm Bb Gm A", bar * kBar);
    HeldChords(s, pad, kStrings, 22, chords, 62);
    Arpeggio(s, harp, chords, harpPattern, 2, 50);
    BassLine(s, bass, chords, "1:16", 36);
    s.Note(cTimp, 0, 38, kTimpani, 40);
    s.Note(cTimp, 3 * kBar, 45, kTimpani, 36);
    s.Note(cTimp, 3 * kBar + 12, 45, kTimpani, 24);
    s.Note(cTimp, 3 * kBar + 14, 45, kTimpani, 30);
    bar += 4;
  }
  // The tune, first with lute and shaker.
  for (int pass = 0; pass < 2; ++pass) {
    auto chords = Progression(chordsA, bar * kBar);
    Melody(s, melody, bar * kBar, tuneA);
    Echo(s, {cEcho, kRecorder, 50, 200}, bar * kBar, tuneA, 3);
    HeldChords(s, pad, kStrings, pass ? 22 : 18, chords, 60);
    Arpeggio(s, lute, chords, lutePattern, 2, 50);
    BassLine(s, bass, chords, pass ? "1:6 1:2 5:4 8:4" : "1:8 5:4 8:4", 36);
    Drums(s, kick, bar * kBar, 8, "X.......x.......");
    Drums(s, shaker, bar * kBar, 8, "x.o.x.o.x.o.x.oo");
    if (pass == 1) {
      Melody(s, counter, bar * kBar, counterA);
      Drums(s, snare, bar * kBar, 8, "....x.......x...");
    }
    bar += 8;
  }
  // The second tune: recorder and brass in octaves, the drums fuller.
  {
    auto chords = Progression(chordsB, bar * kBar);
    Melody(s, melody, bar * kBar, tuneB);
    Melody(s, {cCounter, kBrass, 34, 150}, bar * kBar, tuneB, -12);
    HeldChords(s, pad, kStrings, 22, chords, 58);
    Arpeggio(s, lute, chords, lutePattern, 2, 50);
    BassLine(s, bass, chords, "1:4 1:4 5:4 8:4", 36);
    s.Note(cTimp, bar * kBar, 60, kCrash, 40);
    Drums(s, kick, bar * kBar, 8, "X.....x.X.......");
    Drums(s, snare, bar * kBar, 7, "....X.......X...");
    Drums(s, snare, (bar + 7) * kBar, 1, "....X.......XoXX");
    Drums(s, hat, bar * kBar, 8, "x.o.x.o.x.o.x.o.");
    bar += 8;
  }
  // The bridge: strings, harp and a quiet recorder; the timpani roll back in.
  {
    auto chords = Progression("Gm Dm Bb,C A7", bar * kBar);
    HeldChords(s, pad, kStrings, 24, chords, 62);
    Arpeggio(s, harp, chords, harpPattern, 2, 48);
    BassLine(s, bass, chords, "1:16", 36);
    Melody(s, {cMelody, kRecorder, 36, 118}, bar * kBar, "D5:8 Bb4:8 | A4:16 | F4:8 G4:8 | A4:8 C#5:8");
    for (int r = 0; r < 16; r += 2) s.Note(cTimp, (bar + 3) * kBar + r, 45, kTimpani, 16 + r * 2);
    bar += 4;
  }
  // The tune once more with everyone.
  {
    auto chords = Progression(chordsA, bar * kBar);
    Melody(s, melody, bar * kBar, tuneA);
    Melody(s, {cCounter, kBrass, 32, 150}, bar * kBar, tuneA, -12);
    Echo(s, {cEcho, kRecorder, 50, 200}, bar * kBar, tuneA, 3);
    HeldChords(s, pad, kStrings, 24, chords, 60);
    Arpeggio(s, lute, chords, lutePattern, 2, 50);
    BassLine(s, bass, chords, "1:6 1:2 5:4 8:4", 36);
    s.Note(cTimp, bar * kBar, 60, kCrash, 44);
    Drums(s, kick, bar * kBar, 8, "X.....x.X.......");
    Drums(s, snare, bar * kBar, 7, "....X.......X...");
    Drums(s, snare, (bar + 7) * kBar, 1, "....X...X.XoXoXX");
    Drums(s, hat, bar * kBar, 8, "x.o.x.o.x.o.x.o.");
    bar += 8;
  }
  return s.ToModule("Castles of Torvane", 6, 96, 64, bar * kBar,
                    {ins::Strings(), ins::Lute(), ins::Recorder(), ins::Brass(), ins::Bass(), ins::Kick(), ins::Snare(),
                     ins::HatClosed(), ins::Timpani(), ins::Harp(), ins::Crash(), ins::Shaker()});
}

// ---------------------------------------------------------------------------
// The round intro: "March to the Walls". D minor, 116 beats a minute, in
// two-bar orders. Every order opens on a strong beat with the whole march
// going, so the round may start the music at any of them.
// ---------------------------------------------------------------------------
xm::Module IntroMarch() {
  enum { kPizz = 1, kBrass, kChoir, kBass, kWarDrum, kSnare, kSnareRoll, kTimpani, kCrash };
  enum { cCall, cCall2, cChoir1, cChoir2, cChoir3, cOstinato, cBass, cWar, cSnare, cRoll, cTimp, cCount };
  Score s(cCount);
  const Part call{cCall, kBrass, 44, 140};
  const Part call2{cCall2, kBrass, 34, 110};
  const Part ostinato{cOstinato, kPizz, 30, 150};
  const Part bass{cBass, kBass, 50};
  const Part war{cWar, kWarDrum, 52};
  const Part snare{cSnare, kSnare, 34, 110};
  const Part roll{cRoll, kSnareRoll, 30, 150};
  const std::vector<int> choir = {cChoir1, cChoir2, cChoir3};

  // Sixteen orders of two bars; the last leads back to the first.
  const char* orders[16] = {"Dm Dm", "Bb C", "Dm Dm", "Gm A", "Dm F", "C Dm", "Bb Gm", "A A",
                            "Dm Bb", "F C",  "Gm Dm", "Bb A", "Dm C", "Bb A", "Gm A",  "Dm A7"};
  // The brass calls, in chord degrees, one per bar.
  const char* calls[6] = {"1:3 1:1 5:4 8:8",     "8:4 5:4 3:4 1:4", "5:6 3:2 1:8",
                          "1:2 3:2 5:4 8:4 5:4", "r:8 5:4 8:4",     "8:12 5:4"};
  for (int o = 0; o < 16; ++o) {
    const int row = o * 2 * kBar;
    auto chords = Progression(orders[o], row);
    // A strong first beat on every order.
    s.Note(cTimp, row, 38 + (chords[0].chord.root + 10) % 12, kTimpani, 48);
    if (o % 4 == 0) s.Note(cTimp, row + 1, 60, kCrash, 30);
    Drums(s, war, row, 2, "X.....x.X.....x.");
    Drums(s, snare, row, 2, "x.oox.o.x.oox.xo");
    if (o % 4 == 3) Drums(s, roll, row + kBar, 1, "........oooxxxXX");
    Arpeggio(s, ostinato, chords, {0, 0, 2, 0, 1, 0, 2, 1}, 1, 50);
    BassLine(s, bass, chords, "1:4 1:2 1:2 5:4 1:4", 33);
    if (o >= 2) HeldChords(s, choir, kChoir, o >= 8 ? 26 : 20, chords, 62);
    if (o >= 1) {
      // Calls answering each other between the two brass voices.
      for (size_t b = 0; b < chords.size(); ++b) {
        const char* c = calls[(o * 2 + static_cast<int>(b)) % 6];
        BassLine(s, b % 2 ? call2 : call, {chords[b]}, c, b % 2 ? 50 : 60);
      }
    }
  }
  return s.ToModule("March to the Walls", 6, 116, 32, 16 * 2 * kBar,
                    {ins::Pizzicato(), ins::Brass(), ins::Choir(), ins::Bass(), ins::WarDrum(), ins::Snare(),
                     ins::SnareRoll(), ins::Timpani(), ins::Crash()});
}

// ---------------------------------------------------------------------------
// The battle: "Siege". E minor, 120 beats a minute. A driving bass, the
// brass theme, the recorder's second tune, a drum break and the theme with
// choir and strings.
// ---------------------------------------------------------------------------
xm::Module BattleTheme() {
  enum {
    kSynthBass = 1,
    kBrass,
    kStrings,
    kChoir,
    kLute,
    kKick,
    kSnare,
    kHat,
    kHatOpen,
    kCrash,
    kTom,
    kRecorder,
    kTimpani
  };
  enum { cLead, cLead2, cEcho, cPad1, cPad2, cPad3, cArp, cBass, cKick, cSnare, cHat, cPerc, cCount };
  Score s(cCount);
  const Part brass{cLead, kBrass, 46, 120};
  const Part recorder{cLead2, kRecorder, 44, 150};
  const Part lute{cArp, kLute, 26, 170};
  const Part bass{cBass, kSynthBass, 48};
  const Part kick{cKick, kKick, 50};
  const Part snare{cSnare, kSnare, 40};
  const Part hat{cHat, kHat, 26};
  const Part hatOpen{cHat, kHatOpen, 22};
  const Part tom{cPerc, kTom, 44};
  const std::vector<int> pad = {cPad1, cPad2, cPad3};

  const std::string themeA =
      "E4:6 B4:2 B4:4 A4:2 G4:2 | C5:8 B4:4 G4:4 | D5:6 C5:2 B4:4 A4:4 | F#4:12 r:4 | "
      "E4:6 B4:2 B4:4 C5:2 D5:2 | E5:8 D5:4 C5:4 | A4:4 C5:4 E5:4 D5:4 | D#5:8 F#4:8";
  const std::string chordsA = "Em C G D Em C Am B";
  const std::string counterA = "B5:16 | G5:16 | B5:8 A5:8 | A5:16 | G5:16 | G5:8 E5:8 | E5:8 F#5:8 | F#5:16";
  const std::string themeB =
      "E5:4 G5:4 C6:8 | A5:4 F#5:4 D5:8 | F#5:6 G5:2 F#5:4 D5:4 | E5:8 B4:8 | "
      "C5:4 E5:4 G5:4 C6:4 | B5:4 A5:4 F#5:4 D5:4 | D#5:8 F#5:4 A5:4 | B5:12 r:4";
  const std::string chordsB = "C D Bm Em C D B7 B7";
  const std::string driving = "1:2 1:2 1:2 1:2 1:2 1:2 8:2 1:2";

  int bar = 0;
  // The call to arms: bass and drums gather.
  {
    auto chords = Progression("Em C D B", bar * kBar);
    BassLine(s, bass, chords, driving, 28);
    HeldChords(s, pad, kStrings, 20, chords, 59);
    Drums(s, kick, bar * kBar, 4, "X...x...X...x...");
    Drums(s, hat, bar * kBar, 2, "..x...x...x...x.");
    Drums(s, hat, (bar + 2) * kBar, 2, "x.x.x.x.x.x.x.x.");
    Drums(s, snare, (bar + 3) * kBar, 1, "........x.x.XxXX");
    bar += 4;
  }
  // The theme twice, the second time with the recorder above and the choir.
  for (int pass = 0; pass < 2; ++pass) {
    auto chords = Progression(chordsA, bar * kBar);
    s.Note(cPerc, bar * kBar, 60, kCrash, 44);
    Melody(s, brass, bar * kBar, themeA);
    Echo(s, {cEcho, kBrass, 46, 200}, bar * kBar, themeA, 3);
    if (pass == 1) Melody(s, recorder, bar * kBar, counterA);
    HeldChords(s, pad, pass ? kChoir : kStrings, pass ? 24 : 20, chords, 59);
    BassLine(s, bass, chords, driving, 28);
    Drums(s, kick, bar * kBar, 8, "X...x...X...x...");
    Drums(s, snare, bar * kBar, 7, "....X.......X...");
    Drums(s, snare, (bar + 7) * kBar, 1, "....X.......XoXx");
    Drums(s, hat, bar * kBar, 8, "xoxoxoxoxoxoxo..");
    Drums(s, hatOpen, bar * kBar + 14, 8, "x...............");
    bar += 8;
  }
  // The second tune on the recorder over lute and strings.
  {
    auto chords = Progression(chordsB, bar * kBar);
    s.Note(cPerc, bar * kBar, 60, kCrash, 40);
    Melody(s, recorder, bar * kBar, themeB);
    Echo(s, {cEcho, kRecorder, 44, 60}, bar * kBar, themeB, 3);
    HeldChords(s, pad, kStrings, 24, chords, 62);
    Arpeggio(s, lute, chords, {0, 1, 2, 3, 4, 3, 2, 1}, 2, 52);
    BassLine(s, bass, chords, "1:4 1:2 5:2 8:4 5:4", 28);
    Drums(s, kick, bar * kBar, 8, "X.....x...X.....");
    Drums(s, snare, bar * kBar, 8, "....X.......X..o");
    Drums(s, hat, bar * kBar, 8, "x.x.x.x.x.x.x.x.");
    bar += 8;
  }
  // The drum break: toms and timpani under the choir.
  {
    auto chords = Progression("Am Em Am B", bar * kBar);
    HeldChords(s, pad, kChoir, 26, chords, 60);
    BassLine(s, bass, chords, "1:12 5:4", 28);
    Drums(s, tom, bar * kBar, 3, "X..x..X.x.X.x...");
    Drums(s, tom, (bar + 3) * kBar, 1, "X.x.X.x.XxXxXXXX");
    for (int b = 0; b < 4; ++b) s.Note(cLead2, (bar + b) * kBar, b % 2 ? 40 : 45, kTimpani, 44);
    Drums(s, kick, bar * kBar, 4, "X.......X.......");
    bar += 4;
  }
  // The theme once more with everyone.
  {
    auto chords = Progression(chordsA, bar * kBar);
    s.Note(cPerc, bar * kBar, 60, kCrash, 48);
    Melody(s, brass, bar * kBar, themeA);
    Melody(s, recorder, bar * kBar, themeA, 12);
    Echo(s, {cEcho, kBrass, 46, 200}, bar * kBar, themeA, 3);
    HeldChords(s, pad, kChoir, 26, chords, 60);
    Arpeggio(s, lute, chords, {0, 2, 4, 2}, 2, 52);
    BassLine(s, bass, chords, driving, 28);
    Drums(s, kick, bar * kBar, 8, "X...x...X...x...");
    Drums(s, snare, bar * kBar, 7, "....X.......X...");
    Drums(s, snare, (bar + 7) * kBar, 1, "....X...X.XxXxXX");
    Drums(s, hat, bar * kBar, 8, "xoxoxoxoxoxoxo..");
    Drums(s, hatOpen, bar * kBar + 14, 8, "x...............");
    bar += 8;
  }
  return s.ToModule(
      "Siege", 6, 120, 64, bar * kBar,
      {ins::SynthBass(), ins::Brass(), ins::Strings(), ins::Choir(), ins::Lute(), ins::Kick(), ins::Snare(),
       ins::HatClosed(), ins::HatOpen(), ins::Crash(), ins::Tom(), ins::Recorder(), ins::Timpani()});
}

// ---------------------------------------------------------------------------
// The store: "The Armourer's Shop". G major, 104 beats a minute. Marimba
// and recorder over a walking pizzicato bass, lute off the beat, a shaker.
// ---------------------------------------------------------------------------
xm::Module StoreTheme() {
  enum { kMarimba = 1, kPizz, kLute, kBass, kShaker, kRim, kKick, kGlock, kStrings, kRecorder };
  enum { cMelody, cMelody2, cEcho, cPad1, cPad2, cPad3, cOff, cBass, cKick, cRim, cShaker, cCount };
  Score s(cCount);
  const Part marimba{cMelody, kMarimba, 48, 110};
  const Part recorder{cMelody2, kRecorder, 42, 150};
  const Part glock{cEcho, kGlock, 26, 180};
  const Part lute{cOff, kLute, 26, 160};
  const Part bass{cBass, kPizz, 50};
  const Part kick{cKick, kKick, 40};
  const Part rim{cRim, kRim, 32};
  const Part shaker{cShaker, kShaker, 24};
  const std::vector<int> pad = {cPad1, cPad2, cPad3};

  const std::string tuneA =
      "B4:2 D5:2 G5:4 F#5:2 E5:2 D5:4 | E5:2 G5:2 B5:4 A5:2 G5:2 E5:4 | C5:2 E5:2 G5:4 E5:2 G5:2 C6:4 | "
      "A5:6 G5:2 F#5:4 D5:4 | B4:2 D5:2 G5:4 A5:2 B5:2 G5:4 | E5:4 B5:4 G5:4 E5:4 | "
      "C5:2 E5:2 A5:4 G5:2 E5:2 C5:4 | D5:4 F#5:4 A5:4 F#5:4";
  const std::string chordsA = "G Em C D G Em Am D";
  const std::string tuneB =
      "E5:8 G5:4 E5:4 | F#5:8 A5:4 F#5:4 | D5:4 F#5:4 B5:8 | G5:8 E5:8 | "
      "E5:4 G5:4 C6:4 B5:4 | A5:4 F#5:4 D5:4 E5:2 F#5:2 | G5:12 D5:4 | G5:16";
  const std::string chordsB = "C D Bm Em C D G G";
  const std::string walk = "1:4 5:4 8:4 5:4";
  const std::vector<int> offbeat = {-1, 1, -1, 2, -1, 1, -1, 2};

  int bar = 0;
  // A little opening on lute, bass and shaker.
  {
    auto chords = Progression("G Em C D", bar * kBar);
    BassLine(s, bass, chords, walk, 36);
    Arpeggio(s, lute, chords, offbeat, 2, 55);
    Drums(s, shaker, bar * kBar, 4, "x.o.x.o.x.o.x.oo");
    Drums(s, kick, bar * kBar, 4, "X.......X.......");
    bar += 4;
  }
  for (int section = 0; section < 3; ++section) {
    const bool b = section == 1;
    auto chords = Progression(b ? chordsB : chordsA, bar * kBar);
    if (b) {
      Melody(s, recorder, bar * kBar, tuneB);
      Melody(s, glock, bar * kBar, tuneB);
      HeldChords(s, pad, kStrings, 18, chords, 60);
    } else {
      Melody(s, marimba, bar * kBar, tuneA);
      if (section == 2) {
        Melody(s, {cEcho, kGlock, 22, 180}, bar * kBar, tuneA, 12);
        HeldChords(s, pad, kStrings, 16, chords, 60);
      }
    }
    BassLine(s, b ? Part{cBass, kBass, 46} : bass, chords, walk, 36);
    Arpeggio(s, lute, chords, offbeat, 2, 55);
    Drums(s, kick, bar * kBar, 8, "X.......X.......");
    Drums(s, rim, bar * kBar, 7, "....x.......x...");
    Drums(s, rim, (bar + 7) * kBar, 1, "....x.......x.xx");
    Drums(s, shaker, bar * kBar, 8, "x.o.x.o.x.o.x.oo");
    bar += 8;
  }
  return s.ToModule("The Armourer's Shop", 6, 104, 64, bar * kBar,
                    {ins::Marimba(), ins::Pizzicato(), ins::Lute(), ins::Bass(), ins::Shaker(), ins::Rim(), ins::Kick(),
                     ins::Glockenspiel(), ins::Strings(), ins::Recorder()});
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

int RunMusic(const std::string& outDir) {
  const std::pair<const char*, xm::Module (*)()> pieces[] = {
      {torvane::kMenuMusic, &MenuTheme},
      {torvane::kIntroMusic, &IntroMarch},
      {torvane::kBattleMusic, &BattleTheme},
      {torvane::kStoreMusic, &StoreTheme},
  };
  for (const auto& [file, compose] : pieces) {
    const std::string path = outDir + "/" + file;
    if (!WriteBytes(path, xm::Encode(compose()))) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

const bool registered = Register({"music", "the four music modules data1/2/3/5.ddm", &RunMusic});

}  // namespace
}  // namespace assetgen
