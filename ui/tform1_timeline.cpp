// View > Timeline: the show as 16 lanes over time, in a window of its own.
#include "ui/tform1.h"

#include <QMenu>

namespace ui {

void TForm1::AddTimelineEntries(QMenu* /*view*/) {}

} // namespace ui
