// Why the status panel says what it says: its tooltip, and relay-play's message.
#include "board/port_handling.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using board::BoardStatus;
using board::StatusReason;

// One reason: the status as given, and the tooltip text its why() must return.
struct TipCase {
    const char* what;
    BoardStatus status;
    std::string tip;
};

class StatusWhyTest : public testing::TestWithParam<TipCase> {};

// Each case compares the whole tip string, so any change in wording fails here.
TEST_P(StatusWhyTest, SaysWhyInTheUsersWords) {
    EXPECT_EQ(GetParam().status.why(), GetParam().tip);
}

#if defined(__linux__)
// On Linux the permission tip adds how to join the dialout group; elsewhere it is the first
// sentence alone.
const std::string kNoPermission = "You may not use this port. Add your user to the dialout group "
                                  "(sudo usermod -aG dialout $USER), then log out and in again.";
#else
const std::string kNoPermission = "You may not use this port.";
#endif

// The system's own text is shown only for Other. Busy, NoPermission and NotFound give fixed
// wording whatever the system said. An open port without a reason says it is open, and a closed
// one that was never tried gives an empty tip. Non-ASCII bytes in the system text pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Reasons, StatusWhyTest,
    testing::Values(
        TipCase{"Open", {true, StatusReason::None, {}}, "The port is open."},
        TipCase{"NotTriedYet", {false, StatusReason::None, {}}, ""},
        TipCase{"NoPort", {false, StatusReason::NoPort, {}}, "This computer lists no serial port."},
        TipCase{"Busy",
                {false, StatusReason::Busy, "Permission error while locking the device"},
                "The port is used by another program."},
        TipCase{"NoPermission",
                {false, StatusReason::NoPermission, "Permission denied"},
                kNoPermission},
        TipCase{"NotFound",
                {false, StatusReason::NotFound, "No such file or directory"},
                "The port does not exist."},
        TipCase{"WentAway",
                {false, StatusReason::WentAway, {}},
                "The port went away while it was open."},
        TipCase{"Reconnected",
                {true, StatusReason::Reconnected, {}},
                "Reconnected: the port came back and is open again."},
        TipCase{"OtherWithText",
                {false, StatusReason::Other, "Input/output error \xc3\xa9"},
                "The port could not be opened: Input/output error \xc3\xa9"},
        TipCase{
            "OtherWithoutText", {false, StatusReason::Other, {}}, "The port could not be opened."}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
