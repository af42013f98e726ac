// Why the status panel says what it says.
#include "ui/status_tooltip.h"

#include <gtest/gtest.h>

namespace {

using board::BoardStatus;
using board::StatusReason;

// One case: a name for the test instance, a status, and the exact tooltip it must produce.
struct TipCase {
    const char* what;
    // Written as {open, reason, detail}; only Open and Reconnected are open.
    BoardStatus status;
    QString tip;
};

class StatusToolTipTest : public testing::TestWithParam<TipCase> {};

TEST_P(StatusToolTipTest, SaysWhyInTheUsersWords) {
    EXPECT_EQ(ui::StatusToolTip(GetParam().status), GetParam().tip);
}

#if defined(Q_OS_LINUX)
// On Linux the text adds the dialout group advice; on other systems it keeps only the first
// sentence.
const QString kNoPermission =
    QStringLiteral("You may not use this port. Add your user to the dialout group "
                   "(sudo usermod -aG dialout $USER), then log out and in again.");
#else
const QString kNoPermission = QStringLiteral("You may not use this port.");
#endif

INSTANTIATE_TEST_SUITE_P(
    Reasons, StatusToolTipTest,
    testing::Values(
        TipCase{"Open", {true, StatusReason::None, {}}, QStringLiteral("The port is open.")},
        TipCase{"NotTriedYet", {false, StatusReason::None, {}}, QString()},
        TipCase{"NoPort",
                {false, StatusReason::NoPort, {}},
                QStringLiteral("This computer lists no serial port.")},
        TipCase{"Busy",
                {false, StatusReason::Busy, "Permission error while locking the device"},
                QStringLiteral("The port is used by another program.")},
        TipCase{"NoPermission",
                {false, StatusReason::NoPermission, "Permission denied"},
                kNoPermission},
        TipCase{"NotFound",
                {false, StatusReason::NotFound, "No such file or directory"},
                QStringLiteral("The port does not exist.")},
        TipCase{"WentAway",
                {false, StatusReason::WentAway, {}},
                QStringLiteral("The port went away while it was open.")},
        TipCase{"Reconnected",
                {true, StatusReason::Reconnected, {}},
                QStringLiteral("Reconnected: the port came back and is open again.")},
        TipCase{"OtherWithText",
                {false, StatusReason::Other, "Input/output error \xc3\xa9"},
                QStringLiteral("The port could not be opened: Input/output error \u00e9")},
        TipCase{"OtherWithoutText",
                {false, StatusReason::Other, {}},
                QStringLiteral("The port could not be opened.")}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
