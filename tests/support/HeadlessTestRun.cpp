/*
 * Plays a headless run for a test. A script given as text is written to a file in a fresh
 * temporary folder, and the media folder is installed as the program's folder for the duration of
 * the run. A runner subclass forwards each played pass to the test's callback.
 */
#include "tests/support/HeadlessTestRun.h"

#include <fstream>
#include <optional>
#include <utility>

#include "platform/ProgramFolder.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class WatchedRunner final : public HeadlessRunner {
  public:
    WatchedRunner(HeadlessOptions options, std::ostream& trace, std::ostream& errors,
                  const std::function<void(uint32_t)>& afterPass)
        : HeadlessRunner(std::move(options), trace, errors), afterPass_(afterPass) {}

  private:
    void passPlayed(uint32_t simulatedMs) override {
        if (afterPass_) afterPass_(simulatedMs);
    }

    // This holds a reference to the run's callback, which stays valid because the runner lives
    // only inside runHeadless while run is borrowed for the whole call.
    const std::function<void(uint32_t)>& afterPass_;
};

// The program's folder for the life of a run, when one is given.
class ScopedProgramFolder {
  public:
    explicit ScopedProgramFolder(const std::string& folder) : set_(!folder.empty()) {
        if (set_) platform::setProgramFolder(folder);
    }
    ~ScopedProgramFolder() {
        // Setting an empty folder on destruction gives the program back its own folder.
        if (set_) platform::setProgramFolder("");
    }
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;

  private:
    bool set_;
};

}  // namespace

int runHeadless(const HeadlessTestRun& run, std::ostream& trace, std::ostream& errors) {
    HeadlessOptions options = run.options;
    // The folder lives until runHeadless returns, so the script file outlasts the run.
    std::optional<platform::TemporaryFolder> scriptFolder;
    if (!run.script.empty()) {
        // Without a folder there is no file: the run says it cannot read
        // the script.
        scriptFolder.emplace();
        options.scriptFile.clear();
        if (!scriptFolder->path().empty()) {
            options.scriptFile = scriptFolder->path() + "script.txt";
            std::ofstream(options.scriptFile, std::ios::binary) << run.script;
        }
    }
    // The program folder is set only after the script is written, stays set for the whole of
    // run(), and is reset when runHeadless returns.
    const ScopedProgramFolder media(run.mediaFolder);
    WatchedRunner runner(std::move(options), trace, errors, run.afterPass);
    return runner.run();
}
