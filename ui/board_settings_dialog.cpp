/*
 * Builds a dialog with one table row per profile relay (an editable name, an interlock group combo
 * box and a read-only count) and a spin box for the rated operations. All work is done on the copy
 * profile_. ResetSelectedCount zeroes one relay's operations in that copy and marks it in reset_.
 * ShowCounts rewrites every count cell against the spin box's current value. edited() takes counts
 * from the copy, and rating, names and groups from the widgets.
 */
#include "ui/board_settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace ui {

BoardSettingsDialog::BoardSettingsDialog(const QString& boardKey,
                                         const board::BoardProfile& profile, QWidget* parent)
    : QDialog(parent), profile_(profile) {
    setObjectName(QStringLiteral("BoardSettingsDialog"));
    setWindowTitle(QStringLiteral("Board settings: %1").arg(boardKey));

    // Row k-1 holds relay k, because relay() counts from 1; every loop below keeps that offset.
    table_ = new QTableWidget(board::kProfileRelays, 4, this);
    table_->setObjectName(QStringLiteral("RelayTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Relay"), QStringLiteral("Name"),
                                       QStringLiteral("Interlock group"),
                                       QStringLiteral("Switch count")});
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int k = 1; k <= board::kProfileRelays; ++k) {
        const int row = k - 1;
        const board::RelayProfile& relay = profile_.relay(k);
        auto* number = new QTableWidgetItem(QString::number(k));
        // The flags leave out ItemIsEditable, so the relay number cannot be typed over; the count
        // cell is set up the same way.
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table_->setItem(row, RelayColumn, number);
        table_->setItem(row, NameColumn, new QTableWidgetItem(QString::fromStdString(relay.name)));
        auto* group = new QComboBox(table_);
        group->setObjectName(QStringLiteral("Group%1").arg(k));
        group->addItem(QStringLiteral("none"));
        for (int g = 0; g < board::kInterlockGroups; ++g) {
            group->addItem(QString(QLatin1Char(board::GroupLetter(g))));
        }
        // Index 0 is "none" and index g+1 is group g, so a relay in group 0 shows index 1;
        // edited() subtracts the 1 again.
        group->setCurrentIndex(relay.group ? *relay.group + 1 : 0);
        table_->setCellWidget(row, GroupColumn, group);
        auto* count = new QTableWidgetItem();
        count->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table_->setItem(row, CountColumn, count);
    }
    table_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    table_->resizeColumnsToContents();

    rated_ = new QSpinBox(this);
    rated_->setObjectName(QStringLiteral("RatedOperations"));
    // The lower bound of 1 keeps the rating from being zero, which ShowCounts divides by.
    rated_->setRange(1, std::numeric_limits<int>::max());
    rated_->setGroupSeparatorShown(true);
    // QSpinBox holds an int, so a larger rating is shown, and returned by edited(), as the int
    // maximum.
    rated_->setValue(static_cast<int>(
        std::min<long long>(profile_.ratedOperations, std::numeric_limits<int>::max())));
    // Recomputing on every change keeps the percentages in step with the rating before it is
    // saved.
    connect(rated_, &QSpinBox::valueChanged, this, [this] { ShowCounts(); });

    auto* reset = new QPushButton(QStringLiteral("&Reset count of the selected relay"), this);
    reset->setObjectName(QStringLiteral("ResetCount"));
    reset->setToolTip(QStringLiteral("For a relay that was replaced: its count starts from 0"));
    connect(reset, &QPushButton::clicked, this, &BoardSettingsDialog::ResetSelectedCount);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Rated &operations per relay:"), rated_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(reset, 0, Qt::AlignLeft);
    layout->addLayout(form);
    layout->addWidget(new QLabel(
        QStringLiteral("Break times of the groups are set in the profile file (groupA\\breakMs)."),
        this));
    layout->addWidget(buttons);
    resize(720, 600);
    // The count items were created empty; this fills them for the first time.
    ShowCounts();
}

void BoardSettingsDialog::ShowCounts() {
    // Taken as long long so count * 100 is done in 64 bits. For example, count 250000 and rating
    // 1000000 shows "250000 of 1000000 (25 %)"; the division rounds down.
    const long long rated = rated_->value();
    for (int k = 1; k <= board::kProfileRelays; ++k) {
        const long long count = profile_.relay(k).operations;
        table_->item(k - 1, CountColumn)
            ->setText(QStringLiteral("%1 of %2 (%3 %)")
                          .arg(count)
                          .arg(rated)
                          .arg(rated > 0 ? count * 100 / rated : 0));
    }
    table_->resizeColumnToContents(CountColumn);
}

void BoardSettingsDialog::ResetSelectedCount() {
    const int row = table_->currentRow();
    // currentRow() is -1 when no row is current, and then nothing changes.
    if (row < 0 || row >= board::kProfileRelays) {
        return;
    }
    profile_.relay(row + 1).operations = 0;
    // Marks the row so WasReset can report it after the dialog closes.
    reset_.set(static_cast<std::size_t>(row));
    ShowCounts();
}

board::BoardProfile BoardSettingsDialog::edited() const {
    // Starting from profile_ carries over the reset counts and every field the dialog does not
    // show.
    board::BoardProfile result = profile_;
    result.ratedOperations = rated_->value();
    for (int k = 1; k <= board::kProfileRelays; ++k) {
        board::RelayProfile& relay = result.relay(k);
        // A name is one line: the file holds it as one value.
        relay.name = table_->item(k - 1, NameColumn)->text().simplified().toStdString();
        const int group =
            static_cast<QComboBox*>(table_->cellWidget(k - 1, GroupColumn))->currentIndex();
        relay.group = group > 0 ? std::optional<int>(group - 1) : std::nullopt;
    }
    return result;
}

} // namespace ui
