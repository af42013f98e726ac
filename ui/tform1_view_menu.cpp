// The View menu: windows that show the show beside the main window, which stays as it is.
#include "ui/tform1.h"

#include <QMenu>
#include <QMenuBar>

namespace ui {

void TForm1::BuildViewMenu() {
    // Right after Edit: before the Play menu, built before it.
    QMenu* view = new QMenu(QStringLiteral("&View"), MainMenu1);
    view->setObjectName(QStringLiteral("View1"));
    QMenu* play = findChild<QMenu*>(QStringLiteral("Play1"));
    MainMenu1->insertMenu(play->menuAction(), view);
    AddTimelineEntries(view);
    AddTimingEntries(view);
}

} // namespace ui
