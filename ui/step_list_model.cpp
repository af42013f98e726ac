/*
 * Serves the sequencer's step texts to a list view without copying them, under a row count of its
 * own. SetRowCount announces every insertion and removal. RowChanged and AllRowsChanged announce
 * changed texts for the display role only. Once a profile is set, each row's tooltip names its
 * switched-on relays, and a row that breaks an interlock is drawn red.
 */
#include "ui/step_list_model.h"

#include "sequencer/interlocked_steps.h"
#include "sequencer/sequencer.h"

#include <QColor>

#include <QString>

namespace ui {

// Starting at the sequencer's count lets a view attached at once see the existing rows without an
// insert signal.
StepListModel::StepListModel(const sequencer::Sequencer& sequencer, QObject* parent)
    : QAbstractListModel(parent), sequencer_(sequencer),
      rows_(static_cast<int>(sequencer.rowCount())) {}

int StepListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant StepListModel::data(const QModelIndex& index, int role) const {
    // rows_ and the sequencer's count can differ until SetRowCount catches up, so a row past
    // either one gives an empty value.
    if (!index.isValid() || index.row() >= rows_ ||
        static_cast<std::size_t>(index.row()) >= sequencer_.rowCount()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: {
        // Rows hold a file's bytes as they were; show each byte as one character.
        const std::string& text = sequencer_.rowText(static_cast<std::size_t>(index.row()));
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::SizeHintRole:
        return kCellSize;
    case Qt::ToolTipRole:
        return profile_ ? RowHint(index.row()) : QVariant();
    case Qt::ForegroundRole:
        if (profile_ && sequencer::StepInterlock(
                            sequencer_.rowText(static_cast<std::size_t>(index.row())), *profile_)) {
            return QColor(0xff, 0x40, 0x40);
        }
        return {};
    default:
        return {};
    }
}

// Called only with profile_ set. The relay bits come from at most the first kRelayCount bytes. The
// "On:" line is put before the interlock line, and a row with neither line has no tooltip.
QVariant StepListModel::RowHint(int row) const {
    const std::string& text = sequencer_.rowText(static_cast<std::size_t>(row));
    QStringList lines;
    if (const auto interlock = sequencer::StepInterlock(text, *profile_)) {
        lines << QStringLiteral("Breaks an interlock, so it is not sent: %1")
                     .arg(QString::fromStdString(profile_->Describe(*interlock)));
    }
    const std::vector<std::string> names = profile_->NamesOn(board::BitsOfPattern(
        std::string_view(text.data(), std::min(text.size(), sequence::kRelayCount))));
    QStringList on;
    for (const std::string& name : names) {
        on << QString::fromStdString(name);
    }
    if (!on.isEmpty()) {
        lines.prepend(QStringLiteral("On: %1").arg(on.join(QStringLiteral(", "))));
    }
    if (lines.isEmpty()) {
        return {};
    }
    return lines.join(QLatin1Char('\n'));
}

Qt::ItemFlags StepListModel::flags(const QModelIndex& index) const {
    // Selectable but never editable in place.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Example: going from 3 rows to 5 inserts rows 3 to 4, and going from 5 to 2 removes rows 2 to 4.
// An equal count emits nothing.
void StepListModel::SetRowCount(int count) {
    if (count > rows_) {
        beginInsertRows(QModelIndex(), rows_, count - 1);
        rows_ = count;
        endInsertRows();
    } else if (count < rows_) {
        beginRemoveRows(QModelIndex(), count, rows_ - 1);
        rows_ = count;
        endRemoveRows();
    }
}

void StepListModel::RowChanged(int row) {
    if (row >= 0 && row < rows_) {
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

// An empty list emits nothing, since index(rows_ - 1) would not be valid.
void StepListModel::AllRowsChanged() {
    if (rows_ > 0) {
        emit dataChanged(index(0), index(rows_ - 1), {Qt::DisplayRole});
    }
}

} // namespace ui
