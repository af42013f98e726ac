#pragma once

#include <QObject>

#include <memory>

namespace player {

// Single keys from standard input while a show plays, when standard input is a terminal this
// program may read (not a background job's): no echo and no waiting for Enter until the object
// goes, when the terminal's own settings come back. Ctrl-C and the like still send their
// signals.
class TerminalKeys : public QObject {
    Q_OBJECT
public:
    // Null when standard input is no such terminal.
    static std::unique_ptr<TerminalKeys> FromStandardInput();
    ~TerminalKeys() override;
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

Q_SIGNALS:
    void pressed(char key);

private:
    struct Platform;
    explicit TerminalKeys(std::unique_ptr<Platform> platform);
    void Read();

    std::unique_ptr<Platform> platform_;
};

} // namespace player
