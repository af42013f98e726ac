// How late relay-play's commands leave against the 50 ms grid, beside the machine's floor.
// Plays a show of 1-tick steps with --log into a pseudo-terminal and, at the same time, runs a
// bare clock_nanosleep loop on the same 50 ms grid with the same rule for a late tick (it is
// not made up; the next deadline is the next one on the grid after now). Prints, for both, the
// share of ticks more than 5 ms late, the median and worst lateness, and the drift at the end.
// Usage: relay_play_timing [steps]   (default 1000; 50 ms each)
#include "timing_figures.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace timing;

std::string StepText(int relay) {
    std::string pattern(16, '0');
    pattern[static_cast<std::size_t>(relay)] = '1';
    return pattern + " -    1    ";
}

} // namespace

int main(int argc, char* argv[]) {
    const long steps = argc > 1 ? std::max(1L, std::atol(argv[1])) : 1000;
    char dir[] = "/tmp/relay_play_timing.XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    // The board profile and its wear counts go to the scratch folder, not the user's settings.
    setenv("XDG_CONFIG_HOME", dir, 1);
    std::filesystem::create_directory(std::string(dir) + "/relay-sequencer");
    const std::string show = std::string(dir) + "/show.txt";
    const std::string log = std::string(dir) + "/run.csv";
    {
        std::ofstream out(show, std::ios::binary);
        for (long i = 0; i < steps; ++i) {
            out << StepText(static_cast<int>(i % 16)) << "\r\n";
        }
    }

    int master = -1;
    int slave = -1;
    std::array<char, 128> name{};
    if (openpty(&master, &slave, name.data(), nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    close(slave);
    // Drains the board's side so the line never fills.
    std::thread drain([master] {
        std::array<char, 256> buffer{};
        for (;;) {
            const ssize_t n = read(master, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && errno == EIO) {
                usleep(1000); // no slave open yet, or between opens
                continue;
            }
            if (n <= 0) {
                return;
            }
        }
    });
    drain.detach();

    const pid_t child = fork();
    if (child == 0) {
        execl(RELAY_PLAY_PATH, "relay-play", "--port", name.data(), "--log", log.c_str(),
              show.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The same number of ticks as the show: its last step runs out at tick `steps`.
    const std::vector<double> floor = NanosleepLoop(steps);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "relay-play failed (status %d)\n", status);
        return 1;
    }

    std::vector<double> late;
    std::ifstream in(log);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string field;
        std::vector<std::string> f;
        while (std::getline(fields, field, ',')) {
            f.push_back(field);
        }
        if (f.size() >= 6 && !f[5].empty()) {
            late.push_back(std::stod(f[5]));
        }
    }
    const Figures played = Summarise(late);
    const Figures bare = Summarise(floor);
    std::printf("%ld steps of 1 tick (50 ms), both run at the same time\n", steps);
    PrintHeader();
    Print("relay-play commands (log)", played);
    Print("clock_nanosleep 50 ms loop", bare);
    PrintRatio("relay-play", played, bare);
    std::filesystem::remove_all(dir);
    return 0;
}
