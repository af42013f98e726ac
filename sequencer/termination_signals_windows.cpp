#include "sequencer/termination_signals.h"

namespace sequencer {

// Windows ends a window program through its window messages, which close the window the
// ordinary way; there is nothing to catch here.
struct TerminationSignals::Platform {};

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent), platform_(std::make_unique<Platform>()) {}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::Drain() {}

} // namespace sequencer
