#pragma once

#include "sequencer/termination_signals.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

// Ends the program the way closing its window does (all relays off, the 250 ms pause, the port
// released) when it is killed (SIGTERM), Ctrl-C is pressed (SIGINT), its terminal goes away
// (SIGHUP), or the event loop is ended from outside, as when the desktop session ends. Made
// before the window, so a signal during start-up waits for the event loop instead of ending
// the program at once.
class OrderlyEnd : public QObject {
    Q_OBJECT
public:
    OrderlyEnd();

    // The window whose closing is the shut-down.
    void Watch(QWidget& window);
    // After the window is gone: ends the process by the signal that ended the program, if one
    // did, so whoever started it sees why. Returns when there was none.
    void PassOnSignal();

private:
    void CloseWindow();

    sequencer::TerminationSignals signals_;
    QPointer<QWidget> window_;
    int signal_ = 0;
};

} // namespace ui
