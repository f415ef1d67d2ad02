// The program's start-up and its memory, each measured in a process of its
// own so that the figures are a fresh start's:
//   case=startup_exec ms=<median> best_ms=<n>
//                           the whole program, from its exec to the first
//                           frame it presents in a headless run (the dynamic
//                           loader, the static initialisers, the movie's
//                           build, the media file's check, the first frame):
//                           what a user waits for
//   case=startup_runner ms=<median> best_ms=<n>
//                           from the runner's start to its first presented
//                           frame, in a forked child whose libraries are
//                           already loaded: the program's own part of it
//   case=peak_rss kib=<n>   the peak resident memory of the program itself
//                           playing the whole test headless; the largest of
//                           the rounds
// The figures are medians over the rounds, the best beside them; they have
// no reference but wall time. The first argument sets the rounds (5 by
// default); a line per round comes first.

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/WholeTest.h"
#include "tests/support/HeadlessTestRun.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// The script of both start-ups, the title's first second, written into the
// round's folder; answers its path.
std::string writeQuitScript(const std::string& folder) {
    const std::string script = folder + "quit.txt";
    std::ofstream(script) << "at 1000 quit\n";
    return script;
}

// The child's part: a run whose first trace line is its first frame, which
// the pass that played it has presented. The child ends there.
[[noreturn]] void startUpAndReport(int reportFd, const std::string& folder,
                                   const std::string& script) {
    std::ostringstream trace;
    std::ostringstream errors;
    const auto start = std::chrono::steady_clock::now();
    const HeadlessTestRun run{
        .options = {.scriptFile = script,
                    .trace = true,
                    .boardFolder = folder,
                    .seed = kWholeTestSeed},
        .mediaFolder = mediaFolder(),
        .afterPass = [&](uint32_t) {
            if (trace.tellp() <= 0) return;
            const double ms = millisecondsSince(start);
            const bool written = write(reportFd, &ms, sizeof ms) == sizeof ms;
            _exit(written && trace.str().find(" frame=") != std::string::npos ? 0 : 1);
        }};
    runHeadless(run, trace, errors);
    _exit(1);  // the run ended without a frame
}

std::optional<double> startupMs(const std::string& folder, const std::string& script) {
    int report[2];
    if (pipe(report) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        startUpAndReport(report[1], folder, script);
    }
    close(report[1]);
    double ms = 0;
    const bool read = child > 0 && ::read(report[0], &ms, sizeof ms) == sizeof ms;
    close(report[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return ms;
}

// The program itself, from the moment it is started to the first trace line
// of a frame. It runs on a pseudo-terminal, whose output is written line by
// line, so the line arrives when the frame is presented, not at exit.
std::optional<double> execStartupMs(const std::string& folder, const std::string& script) {
    const std::string seed = std::to_string(kWholeTestSeed);
    const auto start = std::chrono::steady_clock::now();
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        execl(ORVEL_PROGRAM, ORVEL_PROGRAM, "--headless", "--script", script.c_str(), "--trace",
              "--board-dir", folder.c_str(), "--seed", seed.c_str(), nullptr);
        _exit(127);
    }
    if (child < 0) return std::nullopt;
    std::optional<double> ms;
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<size_t>(n));
        if (!ms && output.find(" frame=") != std::string::npos) ms = millisecondsSince(start);
    }
    close(terminal);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return ms;
}

// The program playing the whole test, with its trace thrown away; its
// screenshots and board go to the folder.
std::optional<long> wholeTestPeakKib(const std::string& folder) {
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet < 0 || dup2(quiet, STDOUT_FILENO) < 0 || chdir(folder.c_str()) != 0) _exit(127);
        const std::string seed = std::to_string(kWholeTestSeed);
        execl(ORVEL_PROGRAM, ORVEL_PROGRAM, "--headless", "--script", kWholeTestScript.c_str(),
              "--trace", "--board-dir", folder.c_str(), "--seed", seed.c_str(), nullptr);
        _exit(127);
    }
    if (child < 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return usage.ru_maxrss;  // KiB on Linux
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> execMs;
    std::vector<double> runnerMs;
    long peakKib = 0;
    for (int i = 1; i <= rounds; ++i) {
        const platform::TemporaryFolder folder;
        const std::string script = writeQuitScript(folder.path());
        const std::optional<double> exec = execStartupMs(folder.path(), script);
        const std::optional<double> runner = startupMs(folder.path(), script);
        if (!exec || !runner) {
            std::fprintf(stderr, "round %d: the program presented no frame\n", i);
            return 1;
        }
        const std::optional<long> kib = wholeTestPeakKib(folder.path());
        if (!kib) {
            std::fprintf(stderr, "round %d: the whole test did not run to its end\n", i);
            return 1;
        }
        std::printf("run startup round=%d exec_ms=%.1f runner_ms=%.1f peak_rss_kib=%ld\n", i, *exec,
                    *runner, *kib);
        execMs.push_back(*exec);
        runnerMs.push_back(*runner);
        peakKib = std::max(peakKib, *kib);
    }
    std::printf("case=startup_exec ms=%.1f best_ms=%.1f\n", median(execMs),
                *std::min_element(execMs.begin(), execMs.end()));
    std::printf("case=startup_runner ms=%.1f best_ms=%.1f\n", median(runnerMs),
                *std::min_element(runnerMs.begin(), runnerMs.end()));
    std::printf("case=peak_rss kib=%ld\n", peakKib);
    return 0;
}
