/*
 * Opens the per-user INI store that the side windows share.
 */
#include "ui/window_settings.h"

namespace ui {

QSettings WindowSettings() {
    // IniFormat keeps a plain file on Windows too, not the registry.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("relay-sequencer"),
                     QStringLiteral("windows"));
}

} // namespace ui
