// The battlefield view: one complete picture of the battle in the back
// buffer, drawn once per frame of a round and behind the screens that show
// the battle (end of round, quit confirmation).
#pragma once

namespace torvane {

void DrawBattlefield();

}  // namespace torvane
