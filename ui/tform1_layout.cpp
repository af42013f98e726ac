// Where every control of the window sits and how it looks.
#include "ui/tform1.h"

#include "ui/application.h"
#include "ui/art/art.h"
#include "ui/step_grid.h"
#include "ui/step_list_model.h"
#include "ui/up_down.h"
#include "ui/window_fonts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace ui {

namespace {

// Lime on black is used for the delay field and the step list. Purple and red are the colours of
// the two time displays.
constexpr QColor kLime{0x00, 0xff, 0x00};
constexpr QColor kBlack{0x00, 0x00, 0x00};
constexpr QColor kPurple{0x80, 0x00, 0x80};
constexpr QColor kRed{0xff, 0x00, 0x00};

// Lamps and buttons sit 48 pixels apart from x 32, so relay 1 is at 32, relay 2 at 80 and relay 16
// at 752.
constexpr int RelayLeft(int relay) {
    return 32 + 48 * (relay - 1);
}

// The buttons' names do not follow the relay numbers.
struct RelayButtonDesign {
    const char* name;
    void (TForm1::*click)();
};
// The index is the relay number minus one, so relay 4 uses Button3 and relay 9 uses Button19. The
// size is fixed to kRelayCount, so there is one entry per relay.
constexpr std::array<RelayButtonDesign, sequence::kRelayCount> kRelayButtons{{
    {"Button4", &TForm1::Button4Click},
    {"Button5", &TForm1::Button5Click},
    {"Button6", &TForm1::Button6Click},
    {"Button3", &TForm1::Button3Click},
    {"Button7", &TForm1::Button7Click},
    {"Button8", &TForm1::Button8Click},
    {"Button9", &TForm1::Button9Click},
    {"Button10", &TForm1::Button10Click},
    {"Button19", &TForm1::Button19Click},
    {"Button18", &TForm1::Button18Click},
    {"Button16", &TForm1::Button16Click},
    {"Button17", &TForm1::Button17Click},
    {"Button15", &TForm1::Button15Click},
    {"Button14", &TForm1::Button14Click},
    {"Button13", &TForm1::Button13Click},
    {"Button12", &TForm1::Button12Click},
}};

// Returns the same pointer with its own type, so a widget can be created, named and placed in one
// expression. The findChild lookups elsewhere rely on these object names.
template <typename Widget> Widget* Place(Widget* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// Labels size themselves to their text.
QLabel* AutoSizeLabel(QWidget* parent, const char* name, const QString& text, QPoint at) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    // Sized for the current font. Callers that change the font afterwards must call adjustSize
    // again, as the time displays and the credits do.
    label->adjustSize();
    return label;
}

// Text covers editable text, WindowText covers labels, and Base is the background of fields and
// views. The window's own background is left as it was.
void SetColours(QWidget* widget, QColor text, QColor background) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, background);
    widget->setPalette(palette);
}

// Only label text changes. The group box and window backgrounds stay as they are.
void SetTextColour(QWidget* widget, QColor text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

// The face is drawn from word at exactly the icon size, so it is not rescaled. NoFocus means a
// click leaves the keyboard focus where it was.
QToolButton* PictureButton(QWidget* parent, const char* name, const QString& word,
                           const QRect& geometry, QSize face) {
    auto* button = Place(new QToolButton(parent), name, geometry);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(QIcon(art::PictureButtonFace(word, face)));
    button->setIconSize(face);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The client area has a fixed size, and SetFixedSize then ties the window to it, so the window
// cannot be resized.
void TForm1::BuildControls() {
    setObjectName(QStringLiteral("Form1"));
    setFont(FormFont());
    setWindowIcon(art::ProgramIcon());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    // Creation order is stacking order: the chart backdrop lies under the relay buttons,
    // and the labels under the fields they touch.
    BuildRelayPanel(client);
    BuildEditingControls(client);
    BuildDisplays(client);
    BuildPortControls(client);
    // BuildMenu must come first, because the Edit, Play and Board menus each insert themselves
    // before Help1 and so appear in that order. The Edit menu also needs StringGrid1 and Edit1,
    // which must already exist.
    BuildMenu();
    BuildEditMenu();
    BuildPlayMenu();
    BuildBoardMenu();
    BuildViewMenu();
    BuildTimers();
    BuildShortcuts();
    BuildHints();

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(kLeft, kTop);
    // Focus starts in the delay field.
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm1::BuildRelayPanel(QWidget* client) {
    PerformanceGraph1 =
        Place(new art::PerformanceGraph(client), "PerformanceGraph1", QRect(16, 33, 785, 161));

    // Both lamps start hidden.
    Image1 = Place(new QLabel(client), "Image1", QRect(0, 240, 33, 33));
    Image1->setPixmap(QPixmap::fromImage(art::GreenLamp()));
    Image1->hide();
    Image2 = Place(new QLabel(client), "Image2", QRect(8, 409, 33, 33));
    Image2->setPixmap(QPixmap::fromImage(art::RedLamp()));
    Image2->hide();

    // For each relay, the lamp is named Image plus the relay number plus two, and it sits in the
    // top row. The numbered button sits below it at kRelayButtonTopOff. Relay 1 gets Image3 at x
    // 32, and relay 16 gets Image18 at x 752.
    for (int relay = 1; relay <= static_cast<int>(sequence::kRelayCount); ++relay) {
        const QByteArray lampName = "Image" + QByteArray::number(relay + 2);
        QLabel* lamp =
            Place(new QLabel(client), lampName.constData(), QRect(RelayLeft(relay), 0, 33, 33));
        lamp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lamps_[relay - 1] = lamp;

        const RelayButtonDesign& design = kRelayButtons[relay - 1];
        QPushButton* button = Place(new QPushButton(QString::number(relay), client), design.name,
                                    QRect(RelayLeft(relay), kRelayButtonTopOff, 41, 25));
        connect(button, &QPushButton::clicked, this, design.click);
        relayButtons_[relay - 1] = button;
    }
}

void TForm1::BuildEditingControls(QWidget* client) {
    // The names do not follow the screen order: ADD is SpeedButton3, REMOVE is 5, CLEAR is 4,
    // START is 1 and STOP is 2. Each one is wired to the handler with its own number.
    SpeedButton3 = PictureButton(client, "SpeedButton3", QStringLiteral("ADD"),
                                 QRect(16, 200, 129, 33), QSize(115, 21));
    SpeedButton5 = PictureButton(client, "SpeedButton5", QStringLiteral("REMOVE"),
                                 QRect(152, 200, 129, 33), QSize(115, 21));
    SpeedButton4 = PictureButton(client, "SpeedButton4", QStringLiteral("CLEAR"),
                                 QRect(288, 200, 129, 33), QSize(115, 21));
    SpeedButton1 = PictureButton(client, "SpeedButton1", QStringLiteral("START"),
                                 QRect(356, 392, 185, 41), QSize(173, 33));
    SpeedButton2 = PictureButton(client, "SpeedButton2", QStringLiteral("STOP"),
                                 QRect(356, 440, 185, 41), QSize(173, 33));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);

    Label3 = AutoSizeLabel(client, "Label3", QStringLiteral("Delay"), QPoint(460, 232));

    Edit1 = Place(new QLineEdit(client), "Edit1", QRect(448, 204, 93, 32));
    Edit1->setText(QString::fromStdString(sequencer_.delayField()));
    SetColours(Edit1, kLime, kBlack);
    // textEdited fires only for typing, not for setText, so filling the field above does not call
    // Edit1Change.
    connect(Edit1, &QLineEdit::textEdited, this, &TForm1::Edit1Change);

    // Sits flush right of Edit1, since 448 plus 93 is 541.
    UpDown1 = Place(new UpDown(client), "UpDown1", QRect(541, 204, 16, 32));
    connect(UpDown1, &UpDown::stepped, this, &TForm1::UpDown1Click);

    Label1 =
        AutoSizeLabel(client, "Label1", QStringLiteral("1 = approximate 50 ms"), QPoint(572, 208));

    StringGrid1 = Place(new StepGrid(client), "StringGrid1", QRect(16, 236, 305, 253));
    // The model reads sequencer_ and is parented to the grid, so it is deleted along with the
    // grid.
    stepModel_ = new StepListModel(sequencer_, StringGrid1);
    StringGrid1->setModel(stepModel_);
    SetColours(StringGrid1, kLime, kBlack);
    StringGrid1->ShowCurrentRow(static_cast<int>(sequencer_.currentRow()));
    connect(StringGrid1, &StepGrid::rowClicked, this, &TForm1::StringGrid1Click);
    connect(StringGrid1, &StepGrid::rowMoved, this, &TForm1::StringGrid1SelectCell);

    // Zero width, read-only and hidden, holding "0".
    Edit2 = Place(new QLineEdit(client), "Edit2", QRect(4, 348, 0, 32));
    Edit2->setReadOnly(true);
    Edit2->setText(QStringLiteral("0"));
    Edit2->hide();
}

// Each display label is placed inside its group box. It is sized again after the larger
// DisplayFont is set.
void TForm1::BuildDisplays(QWidget* client) {
    GroupBox1 = Place(new QGroupBox(QStringLiteral("Current Time"), client), "GroupBox1",
                      QRect(359, 252, 180, 137));
    Label4 = AutoSizeLabel(GroupBox1, "Label4", QString::fromStdString(sequencer_.countdownText()),
                           QPoint(11, 32));
    Label4->setFont(DisplayFont());
    SetTextColour(Label4, kPurple);
    Label4->adjustSize();

    GroupBox2 = Place(new QGroupBox(QStringLiteral("Total Time (sec)"), client), "GroupBox2",
                      QRect(576, 256, 233, 133));
    Label2 = AutoSizeLabel(GroupBox2, "Label2", QString::fromStdString(sequencer_.secondsText()),
                           QPoint(10, 32));
    Label2->setFont(DisplayFont());
    SetTextColour(Label2, kRed);
    Label2->adjustSize();
}

void TForm1::BuildPortControls(QWidget* client) {
    ComboBox1 = Place(new QComboBox(client), "ComboBox1", QRect(576, 400, 233, 32));
    ComboBox1->setEditable(false);
    ComboBox1->setFont(SelectorFont());
    // activated fires only when the user picks an entry, not when code changes the index.
    connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);

    CheckBox1 = Place(new QCheckBox(QStringLiteral("Repeat"), client), "CheckBox1",
                      QRect(576, 438, 89, 30));
    CheckBox1->setFont(SelectorFont());
    // toggled fires for any change of state, including setChecked from code.
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);

    // ShowRefusal and PausedChanged write their text into this panel's tooltip.
    Panel1 = Place(new QLabel(QStringLiteral("Status"), client), "Panel1", QRect(0, 500, 541, 29));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);

    // The two credit lines sit at y 10 and y 32 inside the frame. The frame is stored in Panel2
    // only after it has been filled.
    auto* credits = Place(new QFrame(client), "Panel2", QRect(576, 472, 233, 57));
    credits->setFrameStyle(QFrame::Panel | QFrame::Raised);
    const QStringList lines{CreditLine(), QStringLiteral("for 16-relay USB boards")};
    for (int line = 0; line < lines.size(); ++line) {
        QLabel* text = AutoSizeLabel(credits, line == 0 ? "Credit1" : "Credit2", lines[line],
                                     QPoint(8, line == 0 ? 10 : 32));
        text->setFont(CreditFont());
        text->adjustSize();
    }
    Panel2 = credits;
}

void TForm1::BuildMenu() {
    // menuBar() creates the bar on its first call. Only File and Help are added here; the other
    // menus go in front of Help1.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Menus keep the system's own font, not the window's large one.
    MainMenu1->setFont(QFont());

    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    const auto addEntry = [this](QMenu* menu, const QString& text, const char* name,
                                 void (TForm1::*handler)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    addEntry(file, QStringLiteral("&New"), "New1", &TForm1::New1Click);
    addEntry(file, QStringLiteral("&Open"), "Open1", &TForm1::Open1Click);
    addEntry(file, QStringLiteral("&Save"), "Save1", &TForm1::Save1Click);
    addEntry(file, QStringLiteral("&Close"), "Close1", &TForm1::Close1Click);

    QMenu* help = MainMenu1->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    addEntry(help, QStringLiteral("&About us"), "Aboutus2", &TForm1::Aboutus2Click);
}

// The step clock ticks every 50 ms, to match the "1 = approximate 50 ms" label. Timer2 is the
// one-second count.
void TForm1::BuildTimers() {
    Timer1 = new sequencer::StepClock(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    connect(Timer1, &sequencer::StepClock::timeout, this, &TForm1::Timer1Timer);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    // A precise timer keeps millisecond accuracy. The default coarse type may drift by up to 5% of
    // the interval.
    Timer2->setTimerType(Qt::PreciseTimer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
}

} // namespace ui
