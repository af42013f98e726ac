#pragma once

#include "sequencer/timing_recorder.h"

#include <QByteArray>

namespace sequencer {

// The recorded commands as the command log writes them: its header, then one line each,
// oldest first.
QByteArray TimingCsv(const TimingRecorder& recorder);

} // namespace sequencer
