// One game: rounds until the players leave. Each round is set up (texture,
// landscape, weather, wind, music, battlefield, castles, sky), played frame
// by frame in a fixed order of updates, and closed with the survival bonus,
// the end-of-round screen and the store.
#pragma once

#include <cstdint>
#include <vector>

namespace torvane {

// How a round frame left things.
enum class FrameResult { Playing, RoundOver, GameLeft };

// How each round of the game ended, for the state dump and the summaries.
enum class RoundEnding { Destruction, Time, Left };
struct RoundRecord {
  int32_t round = 0;  // from 1
  RoundEnding ending = RoundEnding::Destruction;
};
// The rounds started in the current game, and how the finished ones ended.
extern int32_t RoundNumber;
extern std::vector<RoundRecord> roundHistory;
const char* RoundEndingName(RoundEnding ending);

// The whole game; returns when the players leave it or, in a game of a set
// number of rounds, after the last round's results and the final standings.
void RoundLoop();

// The rounds a game lasts when it is not the options' count: -1 takes
// `preferences.rounds`; 0 plays on (a run of computer games from the
// command line keeps its own count of rounds).
extern int32_t roundsOverride;
// The rounds the game lasts; 0 for no end.
int32_t RoundsToPlay();

// Fast forward (with the additions on, outside network games): once the
// castles of all the game's human players are down, or while Tab is held in a computer's turn (unless
// the player gave Tab to an action), the battle is shown one frame in eight
// and runs without the retrace waits in between. Every frame is still
// stepped, counted and given its input; false shows every frame.
extern bool fastForward;
constexpr int32_t kKeyFastForward = 0x09;  // Tab

// The set-up of one round, up to its first frame.
void SetUpRound();
// The round's variables, counters, pools and scripts at their start values.
void ResetRound();
// One frame of a round: present and draw, then every update in order.
FrameResult RoundFrame();
// The updates of a frame after the drawing, with the end test and Escape.
FrameResult UpdateRoundFrame();
// The pause: P (unless the player gave P to an action) or the window losing
// the keyboard focus stops the battle at the frame the event came in: nothing
// moves and the timers stand until P or a click. Focus loss arrives as an
// input event (the main window's handler calls NoteFocusLost), so a recorded
// game pauses again at the same frame.
constexpr int32_t kKeyPause = 0x50;  // P
void NoteFocusLost();
// True when the current frame's input asks for a pause (and takes the focus
// loss that asked).
bool PauseAsked();
// Shows the paused battle until P or a click.
void RunPause();
// What follows a round that ended: the bonus and the silencing of every
// sound channel (the screens follow in RoundLoop).
void EndRound();

// 1 when at most one castle stands and nothing is in flight.
int RoundOverTest();
void PaySurvivalBonus();
void TurnOrbitAngles();
void AirRaid();

// The round's weather, clouds and wind, drawn again until there is weather
// or clouds (the draws are kept when weather is switched off, then cleared).
void DrawRoundWeather();
// The sky's base colours, red then blue then green, drawn again until at
// least one of them changes over the bands; each moves away from the end of
// the scale it is near.
void DrawSkyColours();

// The player the round's first turn goes to: RandomInt(PlayerCount), whose
// rare top value names the last player.
uint16_t DrawFirstPlayer();

}  // namespace torvane
