#pragma once

#include "recording_dialogs.h"
#include "support/listed_ports_system.h"
#include "ui/tform1.h"

#include "board/qt_serial_system.h"

#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ui::testing {

// The whole window against boards on pseudo-terminals, through the real serial back end.
class PtyWindowTest : public ::testing::Test {
protected:
    // A shown window whose system lists `names`; the first one opens `routedTo` when given, so
    // a board that gets a new pseudo-terminal on every plug keeps its name.
    void Open(std::vector<std::string> names, const std::string& routedTo = {}) {
        system = std::make_unique<testsupport::ListedPortsSystem>(*real, names);
        if (!routedTo.empty()) {
            system->Route(names.front(), routedTo);
        }
        form = std::make_unique<TForm1>(*system, dialogs);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    template <typename Widget> Widget* Find(const char* name) const {
        return form->findChild<Widget*>(QString::fromLatin1(name));
    }
    void Click(const char* name) const { QTest::mouseClick(Find<QWidget>(name), Qt::LeftButton); }

    std::unique_ptr<board::SerialSystem> real = board::MakeQtSerialSystem();
    std::unique_ptr<testsupport::ListedPortsSystem> system;
    RecordingDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

} // namespace ui::testing
