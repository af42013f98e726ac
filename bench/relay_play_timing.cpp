// How late relay-play's commands leave against the 50 ms grid, beside the machine's floor.
// Plays a show of 1-tick steps with --log into a pseudo-terminal and, at the same time, runs a
// bare clock_nanosleep loop on the same 50 ms grid with the same rule for a late tick (the
// next deadline is a period after the late one, as Qt's timer does; a late tick is not made
// up). Prints, for both, the share of ticks more than 5 ms late, the median and worst
// lateness, and the drift at the end.
// Usage: relay_play_timing [steps]   (default 1000; 50 ms each)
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
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr long kPeriodNs = 50'000'000;
constexpr double kLateMs = 5.0;

struct Figures {
    std::size_t count = 0;
    double shareLate = 0.0; // of count, more than kLateMs late
    double medianMs = 0.0;
    double worstMs = 0.0;
    double driftMs = 0.0; // the last one's lateness
};

Figures Summarise(std::vector<double> late) {
    Figures f;
    if (late.empty()) {
        return f;
    }
    f.count = late.size();
    f.driftMs = late.back();
    f.shareLate = static_cast<double>(std::count_if(late.begin(), late.end(),
                                                    [](double ms) { return ms > kLateMs; })) /
                  static_cast<double>(late.size());
    std::sort(late.begin(), late.end());
    f.medianMs = late[late.size() / 2];
    f.worstMs = late.back();
    return f;
}

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// The floor: sleeps to absolute deadlines on the grid; lateness of each wake-up.
std::vector<double> NanosleepLoop(long ticks) {
    std::vector<double> late;
    late.reserve(static_cast<std::size_t>(ticks));
    const long long start = Now();
    long long deadline = start + kPeriodNs;
    for (long k = 1; k <= ticks; ++k) {
        const timespec at{static_cast<time_t>(deadline / 1'000'000'000LL),
                          static_cast<long>(deadline % 1'000'000'000LL)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        const long long woke = Now();
        late.push_back(static_cast<double>(woke - start - k * kPeriodNs) / 1e6);
        deadline += kPeriodNs;
        if (deadline < woke) {
            deadline = woke + kPeriodNs;
        }
    }
    return late;
}

std::string StepText(int relay) {
    std::string pattern(16, '0');
    pattern[static_cast<std::size_t>(relay)] = '1';
    return pattern + " -    1    ";
}

void Print(const char* what, const Figures& f) {
    std::printf("%-34s %6zu  %8.2f %%  %8.3f  %8.3f  %9.3f\n", what, f.count, 100.0 * f.shareLate,
                f.medianMs, f.worstMs, f.driftMs);
}

} // namespace

int main(int argc, char* argv[]) {
    const long steps = argc > 1 ? std::max(1L, std::atol(argv[1])) : 1000;
    char dir[] = "/tmp/relay_play_timing.XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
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
    std::printf("%-34s %6s  %10s  %8s  %8s  %9s\n", "", "count", "> 5 ms late", "median", "worst",
                "drift end");
    Print("relay-play commands (log)", played);
    Print("clock_nanosleep 50 ms loop", bare);
    if (bare.medianMs > 0.0) {
        std::printf("median lateness ratio relay-play / floor: %.2f\n",
                    played.medianMs / bare.medianMs);
    }
    std::remove(show.c_str());
    std::remove(log.c_str());
    rmdir(dir);
    return 0;
}
