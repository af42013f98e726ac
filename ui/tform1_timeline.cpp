// View > Timeline: the show as 16 lanes over time, in a window of its own; and File > Export
// picture, which writes the same picture of the whole show.
#include "ui/tform1.h"

#include "board/profile_session.h"
#include "picture/lane_names.h"
#include "picture/picture_export.h"
#include "ui/timeline_window.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace ui {

// Puts Timeline at the end of the given View menu and Export picture on the File menu. File1 and
// Close1 are found by object name, so both must exist first; the new entry is inserted just before
// Close.
void TForm1::AddTimelineEntries(QMenu* view) {
    QAction* timeline = view->addAction(QStringLiteral("&Timeline"));
    timeline->setObjectName(QStringLiteral("Timeline1"));
    connect(timeline, &QAction::triggered, this, &TForm1::TimelineClick);

    // File > Export picture…, right before Close.
    QMenu* file = findChild<QMenu*>(QStringLiteral("File1"));
    QAction* close = findChild<QAction*>(QStringLiteral("Close1"));
    auto* exportPicture = new QAction(QStringLiteral("&Export picture…"), file);
    exportPicture->setObjectName(QStringLiteral("ExportPicture1"));
    file->insertAction(close, exportPicture);
    connect(exportPicture, &QAction::triggered, this, &TForm1::ExportPictureClick);
}

// Creates the window on first use and hands back the same one after that. The step-click link and
// the lane names are set up only here, at creation, so callers never repeat them.
TimelineWindow& TForm1::MakeTimeline() {
    if (timeline_ == nullptr) {
        timeline_ = new TimelineWindow(sequencer_, this);
        // A click on a step is a click on its row: the selection action runs and sends.
        connect(timeline_, &TimelineWindow::StepClicked, this,
                [this](std::size_t row) { StringGrid1Click(static_cast<int>(row)); });
        // A window made after the board profile is known starts with its lane names; without a
        // profile this does nothing and the lanes keep their default names.
        ShowTimelineNames();
    }
    return *timeline_;
}

void TForm1::TimelineClick() {
    TimelineWindow& timeline = MakeTimeline();
    timeline.show();
    timeline.raise();
    timeline.activateWindow();
}

// The window is built even when it stays hidden, so its saved geometry is applied; it is shown
// only when the settings say it was open at the end of the last run.
void TForm1::RestoreTimeline() {
    TimelineWindow& timeline = MakeTimeline();
    if (timeline.RestoreState()) {
        timeline.show();
    }
}

// Nothing is saved for a window that was never made.
void TForm1::SaveTimelineState() {
    if (timeline_ != nullptr) {
        timeline_->SaveState(timeline_->isVisible());
    }
}

void TForm1::ShowTimelineNames() {
    if (timeline_ != nullptr && boardProfile_) {
        timeline_->SetNames(picture::LaneNamesOf(boardProfile_->profile()));
    }
}

void TForm1::ExportPictureClick() {
    RunGuarded([this] {
        // The last chosen name is suggested; before that, the title's base name with .png, so a
        // title of "show.seq" suggests "show.png".
        const QString initial =
            lastPictureName_.isEmpty()
                ? QFileInfo(windowTitle()).completeBaseName() + QStringLiteral(".png")
                : lastPictureName_;
        const std::optional<QString> chosen = dialogs_.AskPictureFileName(initial);
        if (!chosen) {
            return;
        }
        // Kept even if writing fails, so the next export suggests it again.
        lastPictureName_ = *chosen;
        // A fresh summary of the sequencer's rows, independent of the timeline window, so export
        // works whether or not that window exists.
        const sequence::ShowSummary summary(sequencer_.steps().rows());
        const picture::LaneNames names =
            boardProfile_ ? picture::LaneNamesOf(boardProfile_->profile()) : picture::LaneNames{};
        // An empty result means the file was written; otherwise the returned text is shown.
        if (const auto problem = picture::WritePicture(*chosen, summary, names)) {
            dialogs_.ShowFileProblem(QStringLiteral("Export picture"), *problem);
        }
    });
}

} // namespace ui
