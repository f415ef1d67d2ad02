#include "shell/HostShell.h"

#include "host/HostSystem.h"
#include "movie/CompiledMovie.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/MessageBox.h"
#include "platform/Windows1252.h"
#include "sound/SoundMixer.h"
#include "values/Rect.h"
#include "values/Symbol.h"

namespace {

using platform::MessageKind;
using platform::WindowMessage;

// The depth code of a display as the host services report it: bits per
// pixel, -16 for 5-6-5.
int32_t depthOf(const platform::DisplayProperties& layout) {
    const auto bits = static_cast<int32_t>(layout.bitsPerPixel);
    if (bits == 16 && (layout.format & platform::kDisplayDirect565)) return -16;
    return bits;
}

}  // namespace

// Messages without a row have nothing of their own to do.
const HostShell::Route HostShell::kRoutes[] = {
    {MessageKind::kStylusDown, &HostShell::onStylus},
    {MessageKind::kStylusMove, &HostShell::onStylus},
    {MessageKind::kStylusUp, &HostShell::onStylus},
    {MessageKind::kKeyDown, &HostShell::onKeyDown},
    {MessageKind::kKeyUp, &HostShell::onKeyUp},
    {MessageKind::kCharacter, &HostShell::onCharacter},
    {MessageKind::kFocusGained, &HostShell::onFocusGained},
    {MessageKind::kFocusLost, &HostShell::onFocusLost},
    {MessageKind::kPaint, &HostShell::onPaint},
    {MessageKind::kClose, &HostShell::onClose},
    {MessageKind::kLowMemory, &HostShell::onLowMemory},
};

Movie* HostShell::makeCompiledMovie() {
    CompiledMovie* movie = createMovie();
    if (movie) movie->buildMovie();
    return movie;
}

HostShell::HostShell(platform::Display& display, platform::EventSource& events, DefaultKeys keys,
                     MovieMaker makeMovie)
    : display_(display), events_(events), keys_(keys), makeMovie_(std::move(makeMovie)) {}

HostShell::~HostShell() {
    shutdown();
}

bool HostShell::start() {
    mixer_ = std::make_unique<SoundMixer>(kMixerRate, true);
    soundMixer = mixer_.get();
    hostSystem = new HostSystem(this, nullptr);
    const int32_t depth = depthOf(display_.properties());
    if (depth != -16 && depth < 16) {
        platform::showMessageBox({.text = kDepthMessage, .caption = u""});
        return false;
    }
    movie_ = makeMovie_();
    if (!movie_ || movie_->closeRequested()) return false;
    window_ = std::make_unique<StageWindow>(*movie_, display_, events_);
    movie_->setWindow(window_.get());
    return true;
}

bool HostShell::runPass() {
    dispatchPending();
    platform::Clock& clock = platform::programClock();
    if (!inactive_ && movie_) {
        movie_->tick();
        // Paused from here, the pass sleeps as the game's passes in the
        // background do.
        if (awayBeforeFirstFrame_ && firstFramePlayed()) {
            awayBeforeFirstFrame_ = false;
            goAway();
        }
    }
    clock.sleep(inactive_ ? kInactiveSleepMs : kActiveSleepMs);
    return !closed_;
}

int32_t HostShell::run(const std::function<void()>& beforePass) {
    do {
        if (beforePass) beforePass();
    } while (runPass());
    shutdown();
    return 0;
}

void HostShell::dispatchPending() {
    WindowMessage message;
    while (!closed_ && events_.nextMessage(message))
        windowProcedure(message);
}

void HostShell::windowProcedure(const WindowMessage& message) {
    for (const Route& route : kRoutes) {
        if (route.kind == message.kind) {
            (this->*route.handler)(message);
            return;
        }
    }
}

void HostShell::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    if (movie_) {
        unsavedFiles_ = movie_->unsavedFiles();
        Value scratch;
        movie_->clearGlobals(scratch);
        movie_->setWindow(nullptr);
        movie_->destroy(kDestroyFree);
        movie_ = nullptr;
    }
    window_.reset();
    if (hostSystem) hostSystem->destroy(1);
    hostSystem = nullptr;
    if (mixer_) mixer_->close();
    soundMixer = nullptr;
    mixer_.reset();
}

void HostShell::tellUnsavedFiles() const {
    for (const Movie::UnsavedFile& file : unsavedFiles_) {
        platform::showMessageBox({.text = u"The high-score board could not be saved to " +
                                          platform::utf8ToUtf16(file.path) + u": " +
                                          platform::utf8ToUtf16(file.reason) + u".",
                                  .caption = kUnsavedCaption});
    }
}

void HostShell::invalidate(const platform::PixelRect& rect) {
    WindowMessage paint = platform::plainMessage(MessageKind::kPaint);
    paint.paintRect = rect;
    events_.postMessage(paint);
}

void HostShell::onStylus(const WindowMessage& message) {
    if (!movie_ || !hostSystem) return;
    hostSystem->mouseX = message.x;
    hostSystem->mouseY = message.y;
    const int32_t code = message.kind == MessageKind::kStylusDown ? input_code::kStylusDown
                         : message.kind == MessageKind::kStylusUp ? input_code::kStylusUp
                                                                  : input_code::kStylusMove;
    movie_->handleInput(code);
}

void HostShell::onKeyDown(const WindowMessage& message) {
    // Keys beyond the virtual key table are the platform's own.
    if (message.virtualKey >= 256) return;
    const int32_t rotation = movie_ ? movie_->rotation : 0;
    if (const std::optional<KeyCodes> codes =
            keys_.keyDown(static_cast<int32_t>(message.virtualKey), rotation)) {
        sendKeyDown(*codes);
    }
}

void HostShell::onKeyUp(const WindowMessage&) {
    // The codes stay those of the last key down or character.
    if (movie_ && hostSystem) movie_->handleInput(input_code::kKeyUp);
}

void HostShell::onCharacter(const WindowMessage& message) {
    sendKeyDown(KeyMapper::character(message.character, message.extended));
}

void HostShell::sendKeyDown(KeyCodes codes) {
    if (!movie_ || !hostSystem) return;
    hostSystem->charCode = codes.charCode;
    hostSystem->keyCode = codes.keyCode;
    movie_->handleInput(input_code::kKeyDown);
}

bool HostShell::firstFramePlayed() const {
    return movie_ && movie_->currentFrame != 0;
}

void HostShell::onFocusGained(const WindowMessage&) {
    awayBeforeFirstFrame_ = false;
    inactive_ = false;
    if (hostSystem) hostSystem->releaseClock();
    // The sounds cut on leaving stay unheard but run out on the game's
    // clock, so the scripts find their channels as they would have.
    if (mixer_) mixer_->resumeChannels();
    display_.resume();
    if (movie_) {
        Value scratch;
        movie_->call(scratch, sym("activateApplication"), {});
    }
}

void HostShell::onFocusLost(const WindowMessage&) {
    // A window that loses the focus before the game's first frame (as when a
    // window manager starting with the game takes it back) still shows that
    // frame: the game pauses on it, as after any absence, once it is played.
    if (movie_ && !firstFramePlayed()) {
        awayBeforeFirstFrame_ = true;
        return;
    }
    goAway();
}

void HostShell::goAway() {
    if (movie_) {
        Value scratch;
        movie_->call(scratch, sym("deactiveApplication"), {});
    }
    // Silence, but each channel stays where it stood, busy, while the clock
    // stands still too.
    if (mixer_) mixer_->suspendChannels();
    inactive_ = true;
    // The game pauses: no countdown runs on while nobody can see it.
    if (hostSystem) hostSystem->holdClock();
    display_.suspend();
}

void HostShell::onPaint(const WindowMessage& message) {
    // In the background the game may not draw, but the desktop still asks
    // for the window's picture (uncovered, restored, resized): it is the
    // game's last frame, which the frame buffer holds.
    if (display_.suspended()) {
        display_.update();
        return;
    }
    if (movie_) movie_->paint(Rect(message.paintRect));
}

void HostShell::onClose(const WindowMessage&) {
    // Closing ends the movie the way an exit key does.
    if (movie_) movie_->endMovie();
    closed_ = true;
}

void HostShell::onLowMemory(const WindowMessage&) {
    if (movie_) movie_->unloadAllMembers();
}
