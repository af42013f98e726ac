// View > Timing: how late each command of the last playback left, in a window of its own.
#include "ui/tform1.h"

#include <QMenu>

namespace ui {

void TForm1::AddTimingEntries(QMenu* /*view*/) {}

} // namespace ui
