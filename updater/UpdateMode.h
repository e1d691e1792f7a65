// How a run shows itself: the user's own check, a silent one started with
// the main program, or a forced one that asks nothing until the restart.
#pragma once

enum UpdateModeValue : unsigned short {
    UpdateModeInteractive = 0,
    UpdateModeSilent = 1,
    UpdateModeForced = 2,
};
