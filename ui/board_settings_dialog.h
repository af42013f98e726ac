#pragma once

#include "board/board_profile.h"

#include <QDialog>

#include <bitset>

class QSpinBox;
class QTableWidget;

namespace ui {

// "Board settings…": the 16 relays of the open port's board with name, interlock group and
// switch count against the rating, and the rating itself. A replaced relay's count can be
// reset. The profile it was opened with is changed only in the copy edited() gives.
class BoardSettingsDialog : public QDialog {
    Q_OBJECT
public:
    enum Column { RelayColumn, NameColumn, GroupColumn, CountColumn };

    BoardSettingsDialog(const QString& boardKey, const board::BoardProfile& profile,
                        QWidget* parent = nullptr);

    board::BoardProfile edited() const;
    // Sets the selected relay's count to 0.
    void ResetSelectedCount();
    // Whether relay (1-16) was reset here; the others keep counting while the dialog is open.
    bool WasReset(int relay) const { return reset_.test(static_cast<std::size_t>(relay - 1)); }

private:
    void ShowCounts();

    board::BoardProfile profile_;
    std::bitset<board::kProfileRelays> reset_;
    QTableWidget* table_ = nullptr;
    QSpinBox* rated_ = nullptr;
};

} // namespace ui
