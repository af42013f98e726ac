/*
 * Shows how late each recorded command left, as a chart and a line of figures, and exports the
 * record as CSV. It reads a TimingRecorder it does not own; while the window is visible a timer
 * calls Refresh, which recomputes the figures only when the run count, the ring's added count or
 * the recording flag changed since it last looked. Geometry is restored at construction and saved
 * on hide and, if still visible, on destruction. The file chooser is kept in chooser_, so export
 * asks for a name through that one function object.
 */
#include "ui/timing_window.h"

#include "sequencer/timing_csv.h"
#include "ui/dialogs.h"
#include "ui/lateness_chart.h"
#include "ui/window_settings.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {

const QString kGeometryKey = QStringLiteral("timing/geometry");

QString Figure(double ms) {
    // Three decimals: 1.23456 ms shows as "1.235".
    return QString::number(ms, 'f', 3);
}

} // namespace

TimingWindow::TimingWindow(const sequencer::TimingRecorder& recorder, Dialogs& dialogs,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), recorder_(recorder), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TimingWindow"));
    setWindowTitle(QStringLiteral("Timing"));
    chooser_ = [this](const QString& suggested) -> std::optional<QString> {
        const QString name =
            QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), suggested,
                                         QStringLiteral("CSV files (*.csv);;All files (*)"));
        // A cancelled dialog returns an empty name, which becomes no choice.
        return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    };

    chart_ = new LatenessChart(this);
    chart_->setObjectName(QStringLiteral("LatenessChart"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("TimingSummary"));
    summary_->setWordWrap(true);
    // Selectable so the figures can be copied.
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    export_ = new QPushButton(QStringLiteral("&Export CSV…"), this);
    export_->setObjectName(QStringLiteral("ExportCsv1"));
    connect(export_, &QPushButton::clicked, this, &TimingWindow::ExportClick);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(summary_, 1);
    bottom->addWidget(export_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chart_, 1);
    layout->addLayout(bottom);

    refresh_ = new QTimer(this);
    refresh_->setObjectName(QStringLiteral("TimingRefresh"));
    // Started on show and stopped on hide, so a hidden window polls nothing.
    refresh_->setInterval(kRefreshMs);
    connect(refresh_, &QTimer::timeout, this, &TimingWindow::Refresh);

    // No saved geometry, as on a first run, leaves the default 640 by 360.
    if (!restoreGeometry(WindowSettings().value(kGeometryKey).toByteArray())) {
        resize(640, 360);
    }
    // Fills the chart and the text before the first show.
    Refresh();
}

TimingWindow::~TimingWindow() {
    // Geometry is otherwise saved by hideEvent; a window destroyed while still shown saves it
    // here.
    if (isVisible()) {
        SaveGeometry();
    }
}

void TimingWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Refreshes at once instead of waiting for the first interval.
    Refresh();
    refresh_->start();
}

void TimingWindow::hideEvent(QHideEvent* event) {
    refresh_->stop();
    SaveGeometry();
    QWidget::hideEvent(event);
}

void TimingWindow::SaveGeometry() const {
    WindowSettings().setValue(kGeometryKey, saveGeometry());
}

void TimingWindow::Refresh() {
    const sequencer::TimingRing& ring = recorder_.ring();
    // added() counts every command ever added, including dropped ones, so new commands are noticed
    // even when a full ring keeps the same size.
    if (recorder_.runs() == seenRuns_ && ring.added() == seenAdded_ &&
        recorder_.recording() == seenRecording_) {
        return;
    }
    seenRuns_ = recorder_.runs();
    seenAdded_ = ring.added();
    seenRecording_ = recorder_.recording();
    // Figures are computed with scratch_ as working space.
    figures_ = sequencer::FiguresOf(ring, scratch_);
    chart_->Show(&ring, figures_);
    summary_->setText(Summary());
    // There is nothing to export while the ring is empty.
    export_->setEnabled(!ring.empty());
}

QString TimingWindow::Summary() const {
    const sequencer::TimingRing& ring = recorder_.ring();
    if (ring.empty()) {
        return recorder_.recording()
                   ? QStringLiteral("Playing: nothing sent yet.")
                   : QStringLiteral("Nothing recorded yet. Play the list and each command's "
                                    "lateness against its planned time shows here.");
    }
    QString text =
        recorder_.recording() ? QStringLiteral("Playing: ") : QStringLiteral("Last run: ");
    text += QStringLiteral("%1 commands").arg(ring.size());
    // Example: a ring holding 1000 of 1500 added gives "1000 commands (the last 1000; 500 earlier
    // ones dropped)".
    if (ring.added() > ring.size()) {
        text += QStringLiteral(" (the last %1; %2 earlier ones dropped)")
                    .arg(ring.size())
                    .arg(ring.added() - ring.size());
    }
    // Without commands on the grid there are no lateness figures to give.
    if (figures_.timed == 0) {
        return text + QStringLiteral(", none on the step timer's grid.");
    }
    return text +
           QStringLiteral(", %1 on the grid. Lateness: median %2 ms, 99th percentile "
                          "%3 ms, worst %4 ms.")
               .arg(figures_.timed)
               .arg(Figure(figures_.medianMs), Figure(figures_.p99Ms), Figure(figures_.worstMs));
}

void TimingWindow::ExportClick() {
    // Suggests the last name exported, empty the first time.
    const std::optional<QString> chosen = chooser_(lastExport_);
    if (!chosen) {
        return;
    }
    // Kept even when writing fails.
    lastExport_ = *chosen;
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was.
    QSaveFile file(*chosen);
    const QByteArray csv = sequencer::TimingCsv(recorder_);
    // A failed open, a short write or a failed commit all show the file's error with native
    // separators.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        dialogs_.ShowFileProblem(QStringLiteral("Export CSV"),
                                 QStringLiteral("Could not write \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(*chosen), file.errorString()));
    }
}

} // namespace ui
