/*
 * Copies each relay's profile name into the lane array, relay n going to slot n-1.
 */
#include "picture/lane_names.h"

namespace picture {

LaneNames LaneNamesOf(const board::BoardProfile& profile) {
    LaneNames names;
    for (int relay = 1; relay <= static_cast<int>(names.size()); ++relay) {
        names[static_cast<std::size_t>(relay - 1)] =
            QString::fromStdString(profile.relay(relay).name);
    }
    return names;
}

} // namespace picture
