#include "ui/orderly_end.h"

#include <QCoreApplication>
#include <QWidget>

#include <csignal>

namespace ui {

OrderlyEnd::OrderlyEnd() {
    connect(&signals_, &sequencer::TerminationSignals::received, this, [this](int number) {
        if (signal_ == 0) {
            signal_ = number;
        }
        CloseWindow();
        // Also ends the loop of a dialog that is open at the time.
        QCoreApplication::exit(0);
    });
    // The session manager's end, and quit(), close the windows themselves; this catches a loop
    // ended without that.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &OrderlyEnd::CloseWindow);
}

void OrderlyEnd::Watch(QWidget& window) {
    window_ = &window;
}

void OrderlyEnd::CloseWindow() {
    // A closed window has shut down already; closing it again would send "off//" again.
    if (window_ != nullptr && window_->isVisible()) {
        window_->close();
    }
}

void OrderlyEnd::PassOnSignal() {
    if (signal_ != 0) {
        std::signal(signal_, SIG_DFL);
        std::raise(signal_);
    }
}

} // namespace ui
