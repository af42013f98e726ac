/*
 * Draws the show's timeline into the --plot file without opening any port. With --port, it reads
 * that board's profile from --profile or the default store and uses its relay names as lane
 * labels. The steps go through a StepList, as in the window, before the summary is drawn.
 */
#include "player/plot_show.h"

#include "board/port_handling.h"
#include "board/profile_store.h"
#include "picture/lane_names.h"
#include "picture/picture_export.h"
#include "sequence/show_summary.h"
#include "sequencer/step_list.h"

namespace player {

std::optional<QString> PlotShow(const PlayOptions& options, const std::vector<std::string>& steps,
                                board::SerialSystem& system) {
    picture::LaneNames names{};
    // Without --port the lanes keep the default LaneNames and no profile is read.
    if (!options.port.isEmpty()) {
        const board::PortChoice port =
            board::PortChoiceFor(system.Naming(), options.port.toStdString());
        const board::ProfileStore store(options.profilePath.isEmpty()
                                            ? board::ProfileStore::DefaultPath()
                                            : options.profilePath);
        board::LoadedProfile stored = store.Load(board::BoardKey(port, system.Details(port.name)));
        // A profile that cannot be read stops the picture, and its problem is returned.
        if (stored.problem) {
            return stored.problem;
        }
        names = picture::LaneNamesOf(stored.profile);
    }
    // The list exactly as File > Open puts it in the window.
    sequencer::StepList list;
    list.Replace(steps);
    const sequence::ShowSummary summary(list.rows());
    return picture::WritePicture(options.plotPath, summary, names, options.plotSize);
}

} // namespace player
