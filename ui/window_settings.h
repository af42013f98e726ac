#pragma once

#include <QSettings>

namespace ui {

// Where the windows beside the main one keep their places across runs:
// ~/.config/relay-sequencer/windows.ini (%APPDATA%\relay-sequencer\windows.ini on Windows),
// one group per window.
QSettings WindowSettings();

} // namespace ui
