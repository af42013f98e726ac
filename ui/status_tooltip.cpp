/*
 * Turns a board status into tooltip text by its reason. Other, and any reason the switch does not
 * list, fall through to the system's message.
 */
#include "ui/status_tooltip.h"

namespace ui {

namespace {

// Only Linux gets the dialout-group hint; other platforms get the short text.
QString NoPermissionText() {
#if defined(Q_OS_LINUX)
    return QStringLiteral("You may not use this port. Add your user to the dialout group "
                          "(sudo usermod -aG dialout $USER), then log out and in again.");
#else
    return QStringLiteral("You may not use this port.");
#endif
}

} // namespace

QString StatusToolTip(const board::BoardStatus& status) {
    using board::StatusReason;
    switch (status.reason) {
    case StatusReason::None:
        // None with found false gives an empty string, so no tooltip is shown.
        return status.found ? QStringLiteral("The port is open.") : QString();
    case StatusReason::NoPort:
        return QStringLiteral("This computer lists no serial port.");
    case StatusReason::Busy:
        return QStringLiteral("The port is used by another program.");
    case StatusReason::NoPermission:
        return NoPermissionText();
    case StatusReason::NotFound:
        return QStringLiteral("The port does not exist.");
    case StatusReason::WentAway:
        return QStringLiteral("The port went away while it was open.");
    case StatusReason::Reconnected:
        return QStringLiteral("Reconnected: the port came back and is open again.");
    case StatusReason::Other:
        break;
    }
    const QString systemText = QString::fromStdString(status.systemText);
    // Without a system message, the generic sentence stands alone.
    return systemText.isEmpty()
               ? QStringLiteral("The port could not be opened.")
               : QStringLiteral("The port could not be opened: %1").arg(systemText);
}

} // namespace ui
