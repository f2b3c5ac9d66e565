// Every full-screen screen of the game, for the menu and the round loop.
#pragma once

#include "screens/controls_screen.h"
#include "screens/end_of_round.h"
#include "screens/help_credits.h"
#include "screens/new_game_setup.h"
#include "screens/options.h"
#include "screens/quit_confirmation.h"
#include "screens/settings_screen.h"
#include "screens/store.h"
#include "screens/widgets.h"
