// Keys, tooltips and accessible names. They sit beside the controls and reach the same
// handlers the mouse does; no control changes what it shows or does.
#include "ui/tform1.h"

#include "ui/step_grid.h"
#include "ui/up_down.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace ui {

namespace {

// The picture buttons take no focus, as speed buttons do not; each gets a key of its own
// that works wherever the focus is in the window. Esc stops: a stop key must be easy to hit.
struct PictureKey {
    QToolButton* TForm1::*button;
    const char* word; // as on the button, for screen readers
    const char* what;
    QKeySequence key;
};

struct MenuKey {
    const char* action;
    QKeySequence key;
};

QString KeyText(const QKeySequence& key) {
    return key.toString(QKeySequence::NativeText);
}

QString PortTip(const std::string& name, const board::PortDetails& details) {
    QStringList lines{QString::fromStdString(name)};
    if (!details.description.empty()) {
        lines.append(QString::fromStdString(details.description));
    }
    if (!details.manufacturer.empty()) {
        lines.append(QString::fromStdString(details.manufacturer));
    }
    if (!details.usbId.empty()) {
        lines.append(QStringLiteral("USB %1").arg(QString::fromStdString(details.usbId)));
    }
    return lines.join(QLatin1Char('\n'));
}

// The closed selector names the chosen port the same way.
void ShowChosenPort(QComboBox* selector) {
    const QString general = QStringLiteral("The port the relay board is on");
    const QVariant chosen = selector->currentData(Qt::ToolTipRole);
    selector->setToolTip(chosen.isValid() ? general + QStringLiteral(":\n") + chosen.toString()
                                          : general);
}

// An open drop-down or menu takes Esc first and closes, as one expects; the window's STOP key
// would otherwise match as well (the port selector's list counts as part of the window) and
// stop the show too. The key is claimed for the popup before any shortcut is looked for.
class PopupsTakeEsc : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            QApplication::activePopupWidget() != nullptr) {
            event->accept();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TForm1::BuildShortcuts() {
    qApp->installEventFilter(new PopupsTakeEsc(this));
    const PictureKey pictureKeys[] = {
        {&TForm1::SpeedButton1, "START", "plays the list from the first step", Qt::Key_F5},
        {&TForm1::SpeedButton2, "STOP",
         "stops playing, selects the first step and switches "
         "every relay off",
         Qt::Key_Escape},
        {&TForm1::SpeedButton3, "ADD", "adds a copy of the last step", Qt::ALT | Qt::Key_A},
        {&TForm1::SpeedButton5, "REMOVE", "removes the last step", Qt::ALT | Qt::Key_R},
        {&TForm1::SpeedButton4, "CLEAR", "clears the list to one step with every relay off",
         Qt::ALT | Qt::Key_C},
    };
    for (const PictureKey& entry : pictureKeys) {
        QToolButton* button = this->*entry.button;
        const QString word = QString::fromLatin1(entry.word);
        button->setAccessibleName(word);
        button->setToolTip(QStringLiteral("%1: %2 (%3)")
                               .arg(word, QString::fromLatin1(entry.what), KeyText(entry.key)));

        auto* action = new QAction(word, this);
        action->setObjectName(button->objectName() + QStringLiteral("Key"));
        action->setShortcut(entry.key);
        action->setShortcutContext(Qt::WindowShortcut);
        // Through the button, so the key and the mouse cannot drift apart.
        connect(action, &QAction::triggered, button, &QToolButton::click);
        addAction(action);
    }

    const MenuKey menuKeys[] = {
        {"New1", Qt::CTRL | Qt::Key_N},
        {"Open1", Qt::CTRL | Qt::Key_O},
        {"Save1", Qt::CTRL | Qt::Key_S},
        {"Close1", Qt::CTRL | Qt::Key_Q},
    };
    for (const MenuKey& entry : menuKeys) {
        // The menu shows the key beside the entry.
        findChild<QAction*>(QString::fromLatin1(entry.action))->setShortcut(entry.key);
    }
}

QString TForm1::RelayButtonHint(int relay) {
    return QStringLiteral("Switches relay %1 in the current step (up: on, down: off)").arg(relay);
}

void TForm1::BuildHints() {
    for (int relay = 1; relay <= 16; ++relay) {
        QPushButton* button = relayButtons_[static_cast<std::size_t>(relay - 1)];
        button->setToolTip(RelayButtonHint(relay));
        lamps_[static_cast<std::size_t>(relay - 1)]->setToolTip(
            QStringLiteral("Relay %1: green when on, red when off").arg(relay));
    }
    const QString delayTip =
        QStringLiteral("Delay of the current step in ticks of 50 ms, 1 to 9999");
    Edit1->setToolTip(delayTip);
    Edit1->setAccessibleName(QStringLiteral("Delay"));
    UpDown1->setToolTip(delayTip);
    StringGrid1->setToolTip(
        QStringLiteral("The steps: relays 1 to 16 (1 = on) and the delay in ticks.\n"
                       "Click a step or move with the arrow keys to select it and send it to "
                       "the board."));
    StringGrid1->setAccessibleName(QStringLiteral("Steps"));
    CheckBox1->setToolTip(QStringLiteral("Plays the list again from the first step after the "
                                         "last one; unticked, the last step is held"));
    const QString countdownTip = QStringLiteral("Ticks of 50 ms left in the current step");
    GroupBox1->setToolTip(countdownTip);
    Label4->setToolTip(countdownTip);
    const QString secondsTip = QStringLiteral("Seconds since START");
    GroupBox2->setToolTip(secondsTip);
    Label2->setToolTip(secondsTip);
    Panel1->setToolTip(
        QStringLiteral("Whether the chosen port opened (it does not check that a board answers)"));
    ComboBox1->setAccessibleName(QStringLiteral("Port"));
    ShowChosenPort(ComboBox1);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { ShowChosenPort(ComboBox1); });
}

// Each entry of the port selector names its port with what the system knows of it.
void TForm1::ShowPortDetails() {
    for (int i = 0; i < ComboBox1->count() && static_cast<std::size_t>(i) < entries_.size(); ++i) {
        const board::PortChoice& port = entries_[static_cast<std::size_t>(i)].port;
        ComboBox1->setItemData(i, PortTip(port.name, system_.Details(port.name)), Qt::ToolTipRole);
    }
    ShowChosenPort(ComboBox1);
}

} // namespace ui
