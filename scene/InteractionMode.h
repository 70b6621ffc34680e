#pragma once
// The names of the application's interaction modes, as the movements dialog
// shows the current target.

#include <string>

// 0 "Camera", 1 "Object", 2 "Light"; std::runtime_error for any other mode.
std::wstring interactionModeToString(int interactionMode);
