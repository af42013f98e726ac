#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace sequencer {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered by the event loop, so a program
// can run its ordinary shut-down (all relays off, port released) when it is killed, when its
// terminal is closed or when Ctrl-C is pressed. The handler only writes to a pipe, which is all
// a signal handler may safely do. One instance at a time; the old handlers are back when it goes. A
// signal the program was started with ignored (nohup, a background job) stays ignored.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void Drain();

    struct Platform;
    std::unique_ptr<Platform> platform_;
};

} // namespace sequencer
