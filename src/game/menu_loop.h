// The game thread's whole life: the start-up picture, loading the data, the
// wait for a key and the main menu.
#pragma once

namespace torvane {

void MainMenuLoop();

}  // namespace torvane
