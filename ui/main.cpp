/*
 * Sets up the application, the dialogs and the shut-down watcher, then runs the window over the Qt
 * serial system until the event loop ends. Any exception is shown in an error box and the program
 * exits with EXIT_FAILURE.
 */
#include "board/qt_serial_system.h"
#include "ui/application.h"
#include "ui/orderly_end.h"
#include "ui/qt_dialogs.h"
#include "ui/tform1.h"

#include <QApplication>

#include <cstdlib>
#include <exception>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::SetUpApplication();
    ui::QtDialogs dialogs;
    try {
        ui::OrderlyEnd ending;
        int result = 0;
        {
            const auto system = board::MakeQtSerialSystem();
            ui::TForm1 form(*system, dialogs);
            dialogs.SetParent(&form);
            ending.Watch(form);
            form.show();
            result = QApplication::exec();
            // Cleared before the form is destroyed, so later boxes do not refer to it.
            dialogs.SetParent(nullptr);
        }
        ending.PassOnSignal();
        return result;
    } catch (const std::exception& error) {
        dialogs.SetParent(nullptr); // the window is gone by now
        dialogs.ShowError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        dialogs.SetParent(nullptr);
        dialogs.ShowError(QString());
    }
    return EXIT_FAILURE;
}
