// The main of every test that needs a Qt application object. RELAY_TEST_WIDGETS chooses the
// kind: a core one for notifiers and queued calls, or a widget one for windows and drawing.
#if RELAY_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Qt for Windows has no offscreen platform; its minimal one draws without a screen too.
#ifdef Q_OS_WIN
constexpr char kWindowlessPlatform[] = "minimal";
#else
constexpr char kWindowlessPlatform[] = "offscreen";
#endif

int main(int argc, char** argv) {
    // CTest selects the offscreen platform for the runs but not when it lists the cases at
    // build time, so windows stay off the screen here too.
    if (RELAY_TEST_WIDGETS && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", kWindowlessPlatform);
    }
    // The user's own settings (the board profiles) stay out of the tests, and out of the
    // programs they start.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
