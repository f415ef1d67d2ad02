#include "shell/HeadlessRunner.h"

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <ostream>

#include "engine/Member.h"
#include "engine/Movie.h"
#include "engine/MovieObserver.h"
#include "host/EscapedText.h"
#include "host/HostSystem.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/HeadlessDisplay.h"
#include "platform/MemoryStatus.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "platform/ShutdownSignals.h"
#include "platform/WaveOutput.h"
#include "platform/Windows1252.h"
#include "shell/HeadlessScript.h"
#include "shell/HostShell.h"
#include "sound/SoundMixer.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/SymbolTable.h"

namespace {

using platform::MessageKind;
using platform::WindowMessage;

constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;
// As much as the system's figure can tell: a desktop with room to spare.
constexpr int64_t kAvailableMemoryBytes = INT32_MAX;

// A key of the script: the virtual key of its key down and the character
// its press types (0 for none).
struct KeyName {
    std::string_view name;
    uint32_t virtualKey;
    char16_t character;
    bool extended;
};

constexpr KeyName kNamedKeys[] = {
    {"space", 0x20, u' ', false},  {"return", 0x0D, 13, false}, {"enter", 0x0D, 13, true},
    {"backspace", 0x08, 8, false}, {"tab", 0x09, 9, false},     {"escape", 0x1B, 27, false},
    {"delete", 0x2E, 0, true},     {"home", 0x24, 0, true},     {"end", 0x23, 0, true},
    {"pageup", 0x21, 0, true},     {"pagedown", 0x22, 0, true}, {"left", 0x25, 0, true},
    {"up", 0x26, 0, true},         {"right", 0x27, 0, true},    {"down", 0x28, 0, true},
    {"app1", 0xC1, 0, false},      {"app2", 0xC2, 0, false},    {"app3", 0xC3, 0, false},
    {"app4", 0xC4, 0, false},      {"app5", 0xC5, 0, false},
};

// Letters and digits are named by their character: a to z, 0 to 9.
std::optional<KeyName> keyNamed(std::string_view name) {
    for (const KeyName& key : kNamedKeys) {
        if (key.name == name) return key;
    }
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z')
            return KeyName{name, static_cast<uint32_t>(c - 'a' + 'A'), static_cast<char16_t>(c),
                           false};
        if (c >= '0' && c <= '9')
            return KeyName{name, static_cast<uint32_t>(c), static_cast<char16_t>(c), false};
    }
    return std::nullopt;
}

// The wave output of headless runs: it offers the mixer's formats but has no
// device, so the mixer's own thread never mixes and the runner mixes on
// the simulated clock instead (see SimulatedClock).
class DevicelessWaveOutput final : public platform::WaveOutput {
  public:
    int deviceCount() override { return 0; }
    platform::WaveOutputCaps capabilities() override {
        return {platform::kStereo8Bit11025 | platform::kStereo8Bit22050 |
                platform::kStereo8Bit44100};
    }
    std::unique_ptr<platform::WaveOutputDevice> open(int, const platform::WaveFormat&,
                                                     platform::AutoResetEvent&) override {
        return nullptr;
    }
};

// The simulated clock of headless runs: it starts at 0 and moves only when
// the program sleeps. The mixer has no device here, so its channels are
// played at the pace a device would take them, two blocks mixed ahead as the
// mixer keeps them with a device, on the game's clock: the host's, which is
// this one less the time the window was away. A sound thus ends (and its
// channel goes idle) at the same simulated moment on every run, also while a
// script waits for it, and an absence leaves the mixing where it stood.
class SimulatedClock final : public platform::Clock {
  public:
    uint32_t tickCount() override { return clock_.tickCount(); }
    int64_t counterFrequency() override { return clock_.counterFrequency(); }
    int64_t counter() override { return clock_.counter(); }
    void sleep(uint32_t ms) override {
        clock_.advance(ms);
        playSounds();
    }

    // Mixes what the channels have to play up to the clock's time.
    void playSounds() {
        if (!soundMixer) return;
        SoundMixer& mixer = *soundMixer;
        const auto gameMs = static_cast<uint32_t>(HostSystem::clockMilliseconds());
        const uint64_t now = uint64_t{gameMs} * static_cast<uint64_t>(mixer.outputRate()) / 1000;
        const uint64_t ahead = 2 * SoundMixer::kBlockFrames;
        while (mixedUntil_ < now + ahead) {
            bool anyBusy = false;
            {
                std::lock_guard guard(mixer.lock);
                anyBusy = mixer.mixChannels(SoundMixer::kBlockFrames, block_.data());
            }
            if (!anyBusy) {
                // Ran dry: the next sound starts from the clock.
                mixedUntil_ = now;
                return;
            }
            mixedUntil_ = std::max(mixedUntil_, now) + SoundMixer::kBlockFrames;
        }
    }

  private:
    platform::ManualClock clock_{0};
    uint64_t mixedUntil_ = 0;
    std::array<uint8_t, SoundMixer::kBlockBytes> block_{};
};

// A field's text on one trace line: escaped, then as UTF-8.
std::string traceText(std::string_view text) {
    return platform::windows1252ToUtf8(escapedText(text));
}

// Writes the trace lines, stamped with the simulated clock.
class TraceWriter final : public MovieObserver {
  public:
    TraceWriter(std::ostream& out, const Movie& movie) : out_(out), movie_(movie) {}

    void framePlayed(int32_t frame) override {
        if (frame == lastFrame_) return;
        lastFrame_ = frame;
        out_ << "t=" << now() << " frame=" << frame << " label=" << labelOf(frame) << '\n';
    }
    void soundStarted(int32_t channel, const Member& sound) override {
        out_ << "t=" << now() << " sound channel=" << channel
             << " member=" << platform::windows1252ToUtf8(sound.name.view()) << '\n';
    }
    void fieldTextSet(const Member& field, const String& text) override {
        out_ << "t=" << now() << " field " << platform::windows1252ToUtf8(field.name.view())
             << "=\"" << traceText(text.view()) << "\"\n";
    }

  private:
    static uint32_t now() { return platform::programClock().tickCount(); }

    // The label of the last marker at or before the frame.
    std::string labelOf(int32_t frame) const {
        const std::vector<Value>& frames = movie_.markers.keys();
        const std::vector<Value>& labels = movie_.markers.values();
        int32_t best = 0;
        std::string label;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const int32_t at = frames[i]->toInteger();
            if (at > frame || at < best || labels[i].ilk() != sym("string")) continue;
            best = at;
            label = platform::windows1252ToUtf8(labels[i].as<String>()->view());
        }
        return label;
    }

    std::ostream& out_;
    const Movie& movie_;
    int32_t lastFrame_ = 0;
};

// Sets a folder of the program for the life of a run, when one is given.
class ScopedFolder {
  public:
    ScopedFolder(void (*set)(std::string), const std::string& folder)
        : set_(folder.empty() ? nullptr : set) {
        if (set_) set_(folder);
    }
    ~ScopedFolder() {
        if (set_) set_("");
    }
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;

  private:
    void (*set_)(std::string);
};

WindowMessage stylusInside(MessageKind kind, const ScriptStep& step,
                           const platform::DisplayProperties& layout) {
    return platform::stylusMessage(kind,
                                   std::clamp(step.x, 0, static_cast<int32_t>(layout.width) - 1),
                                   std::clamp(step.y, 0, static_cast<int32_t>(layout.height) - 1));
}

}  // namespace

HeadlessRunner::HeadlessRunner(HeadlessOptions options, std::ostream& trace, std::ostream& errors)
    : options_(std::move(options)), trace_(trace), errors_(errors) {}

bool HeadlessRunner::isKeyName(std::string_view name) {
    return keyNamed(name).has_value();
}

int HeadlessRunner::run() {
    const std::optional<std::string> text =
        platform::readWholeFile(options_.scriptFile, kMaxScriptBytes);
    if (!text) {
        errors_ << "cannot read the script " << printableText(options_.scriptFile) << '\n';
        return kBadScript;
    }
    const ScriptParse parse = parseHeadlessScript(*text, &HeadlessRunner::isKeyName);
    if (const auto* error = std::get_if<ScriptError>(&parse)) {
        errors_ << error->message << '\n';
        return kBadScript;
    }
    const std::vector<ScriptStep>& steps = std::get<HeadlessScript>(parse).steps;
    if (!options_.boardFolder.empty()) {
        // A board that cannot be saved would be lost without a word.
        std::error_code error;
        std::filesystem::create_directories(options_.boardFolder, error);
        if (!std::filesystem::is_directory(options_.boardFolder, error)) {
            errors_ << "cannot make the board folder " << printableText(options_.boardFolder)
                    << '\n';
            return kBadScript;
        }
    }

    SimulatedClock clock;
    const platform::ScopedClock clockInstalled(clock);
    DevicelessWaveOutput output;
    const platform::ScopedWaveOutput outputInstalled(output);
    platform::HeadlessMessageBoxes boxes;
    const platform::ScopedMessageBoxes boxesInstalled(boxes);
    // The machine's free memory shows in the movie's fields and decides its
    // purges: a run is the same everywhere only with a figure of its own.
    const platform::FakeAvailableMemory memory(kAvailableMemoryBytes);
    const ScopedFolder board(platform::setSavedFilesFolder, options_.boardFolder);

    platform::HeadlessDisplay display;
    platform::HeadlessEventSource events;
    const platform::GameKeys gameKeys = platform::defaultGameKeys();
    HostShell shell(display, events,
                    DefaultKeys{gameKeys.vkA, gameKeys.vkB, gameKeys.vkC, gameKeys.vkStart});
    if (!shell.start()) {
        // The movie may have been made: its end empties the symbol table.
        shell.shutdown();
        symbolTable.registerBuiltins();
        return kStartFailed;
    }
    if (options_.seed) platform::seedRandom(*options_.seed);
    std::optional<TraceWriter> traceWriter;
    if (options_.trace) {
        traceWriter.emplace(trace_, *shell.movie());
        shell.movie()->setObserver(&*traceWriter);
    }

    int exitCode = 0;
    // Between a blur and its focus the window is in the background: as on
    // the desktop, where a click there only brings the window to the front,
    // the stylus and the keys do not reach the game.
    bool away = false;
    const auto reachesGame = [&](const ScriptStep& step) {
        switch (step.kind) {
            case ScriptStep::Kind::tap:
            case ScriptStep::Kind::down:
            case ScriptStep::Kind::up:
            case ScriptStep::Kind::key:
                return !away;
            default:
                return true;
        }
    };
    const auto perform = [&](const ScriptStep& step) {
        const platform::DisplayProperties& layout = display.properties();
        if (!reachesGame(step)) return;
        switch (step.kind) {
            case ScriptStep::Kind::tap:
                events.postMessage(stylusInside(MessageKind::kStylusDown, step, layout));
                events.postMessage(stylusInside(MessageKind::kStylusUp, step, layout));
                break;
            case ScriptStep::Kind::down:
                events.postMessage(stylusInside(MessageKind::kStylusDown, step, layout));
                break;
            case ScriptStep::Kind::up:
                // The stylus moves to where it is lifted.
                events.postMessage(stylusInside(MessageKind::kStylusMove, step, layout));
                events.postMessage(stylusInside(MessageKind::kStylusUp, step, layout));
                break;
            case ScriptStep::Kind::key: {
                const KeyName key = *keyNamed(step.argument);
                events.postMessage(
                    platform::keyMessage(MessageKind::kKeyDown, key.virtualKey, key.extended));
                if (key.character != 0)
                    events.postMessage(platform::characterMessage(key.character, key.extended));
                events.postMessage(
                    platform::keyMessage(MessageKind::kKeyUp, key.virtualKey, key.extended));
                break;
            }
            case ScriptStep::Kind::shot:
                // The screen as the steps before it left it.
                shell.dispatchPending();
                if (int error = 0; !display.writePng(step.argument, &error)) {
                    errors_ << "script line " << step.line << ": cannot write "
                            << echoedText(step.argument) << ": " << platform::fileErrorText(error)
                            << '\n';
                    exitCode = kShotNotWritten;
                }
                break;
            case ScriptStep::Kind::quit:
                events.postMessage(platform::plainMessage(MessageKind::kClose));
                break;
            case ScriptStep::Kind::blur:
                away = true;
                events.postMessage(platform::plainMessage(MessageKind::kFocusLost));
                break;
            case ScriptStep::Kind::focus:
                away = false;
                events.postMessage(platform::plainMessage(MessageKind::kFocusGained));
                break;
        }
    };

    // The window gets the focus when it is shown.
    events.postMessage(platform::plainMessage(MessageKind::kFocusGained));
    std::size_t next = 0;
    bool open = true;
    while (open) {
        const uint32_t now = clock.tickCount();
        while (next < steps.size() && steps[next].at <= now)
            perform(steps[next++]);
        if (next == steps.size()) {
            // The script is over: the window closes after its last step.
            events.postMessage(platform::plainMessage(MessageKind::kClose));
            ++next;
        }
        // A shutdown signal closes the window, as on the desktop.
        if (platform::shutdownRequested())
            events.postMessage(platform::plainMessage(MessageKind::kClose));
        clock.playSounds();
        open = shell.runPass();
        passPlayed(clock.tickCount());
    }
    if (shell.movie()) shell.movie()->setObserver(nullptr);
    shell.shutdown();
    // The movie's end empties the symbol table; whatever this process runs
    // next finds the built-in names again.
    symbolTable.registerBuiltins();
    // A trace that stopped reaching its reader (a full disk, a closed pipe)
    // fails the run only now: the game has played to its end and saved.
    if (options_.trace && !trace_.flush()) {
        errors_ << "cannot write the trace\n";
        exitCode = kTraceNotWritten;
    }
    // Lost data outweighs a missing screenshot or trace. The movie has said
    // which file and why on stderr.
    if (!shell.unsavedFiles().empty()) return kBoardNotSaved;
    return exitCode;
}
