#pragma once

#include <QString>

namespace ui {

// Names the program to Qt and the desktop: application name and version, the desktop entry
// (which the window class matches) and the window icon. Call once, right after the
// application object exists.
void SetUpApplication();

// The credit line and the about box.
QString CreditLine();
QString AboutTitle();
QString AboutText();

} // namespace ui
