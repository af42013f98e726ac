#pragma once

#include "sequencer/timing_recorder.h"

#include <QByteArray>

#include <string>

namespace sequencer {

// One recorded command as the command log writes it, with its line break.
QByteArray TimingCsvLine(const TimedCommand& timed, const std::string& note);

// The recorded commands as the command log writes them: its header, then one line each,
// oldest first.
QByteArray TimingCsv(const TimingRecorder& recorder);

} // namespace sequencer
