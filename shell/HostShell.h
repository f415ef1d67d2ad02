#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Movie.h"
#include "platform/EventSource.h"
#include "platform/InvalidationSink.h"
#include "shell/KeyMapper.h"
#include "shell/StageWindow.h"

class SoundMixer;

namespace platform {
class Display;
}

// The program's shell around the one movie, on whatever window and display
// it is given (the desktop window or the headless stand-ins): it makes the
// sound mixer, the host services and the movie in that order, hands the
// window's messages to the movie, runs the main loop and tears everything
// down in the order movie, host services, mixer. User-interface thread only.
class HostShell final : private platform::InvalidationSink {
  public:
    static constexpr int32_t kMixerRate = 22050;
    // The main loop's sleeps: a short one between ticks, a long one while
    // the program is in the background and only drains its messages.
    static constexpr uint32_t kActiveSleepMs = 1;
    static constexpr uint32_t kInactiveSleepMs = 100;
    static constexpr char16_t kDepthMessage[] =
        u"Sorry, this application requires a 16-bit or 32-bit color screen.";

    // Makes and builds the movie; null when it cannot be made.
    using MovieMaker = std::function<Movie*()>;

    // The player's own movie: the compiled movie, built from its tables.
    static Movie* makeCompiledMovie();

    HostShell(platform::Display& display, platform::EventSource& events, DefaultKeys keys,
              MovieMaker makeMovie = makeCompiledMovie);
    ~HostShell() override;
    HostShell(const HostShell&) = delete;
    HostShell& operator=(const HostShell&) = delete;

    // The start-up after the window exists: the mixer, the host services,
    // the depth check (a display the stage cannot use is told so in a
    // message box) and the movie's build. False: the program ends; the
    // display was refused, the movie could not be made, or it refused its
    // media while it was built (the user has been told).
    bool start();

    // One pass of the main loop: every pending message to the window
    // procedure, then a tick and a short sleep, or only the long sleep while
    // inactive. False once the window has closed; that pass still does its
    // tick or sleep.
    bool runPass();
    // The main loop until the window closes, then the shutdown. Answers 0,
    // the program's exit code however the movie ended: an unsaved board is
    // told by the caller (see tellUnsavedFiles). beforePass runs at the start
    // of each pass.
    int32_t run(const std::function<void()>& beforePass = {});
    // Hands every pending message to the window procedure, stopping after
    // the one that closes the window.
    void dispatchPending();

    // The window procedure: one message of the window to the movie.
    void windowProcedure(const platform::WindowMessage& message);

    // The movie, host services and mixer go, in that order. Runs once; the
    // destructor calls it too.
    void shutdown();
    // The files the movie could not save, as it left them at the shutdown.
    const std::vector<Movie::UnsavedFile>& unsavedFiles() const { return unsavedFiles_; }
    // A message box for each of them, naming the file and the reason.
    void tellUnsavedFiles() const;
    static constexpr char16_t kUnsavedCaption[] = u"The board was not saved";

    Movie* movie() const { return movie_; }
    bool inactive() const { return inactive_; }
    bool closed() const { return closed_; }

  private:
    using Handler = void (HostShell::*)(const platform::WindowMessage&);
    struct Route {
        platform::MessageKind kind;
        Handler handler;
    };
    static const Route kRoutes[];

    void invalidate(const platform::PixelRect& rect) override;

    void onStylus(const platform::WindowMessage& message);
    void onKeyDown(const platform::WindowMessage& message);
    void onKeyUp(const platform::WindowMessage& message);
    void onCharacter(const platform::WindowMessage& message);
    void onFocusGained(const platform::WindowMessage& message);
    void onFocusLost(const platform::WindowMessage& message);
    // The game pauses: silent, its clock held, its display suspended.
    void goAway();
    bool firstFramePlayed() const;
    void onPaint(const platform::WindowMessage& message);
    void onClose(const platform::WindowMessage& message);
    void onLowMemory(const platform::WindowMessage& message);

    // Hands key codes to the movie as a key down.
    void sendKeyDown(KeyCodes codes);

    platform::Display& display_;
    platform::EventSource& events_;
    KeyMapper keys_;
    MovieMaker makeMovie_;
    std::unique_ptr<SoundMixer> mixer_;
    Movie* movie_ = nullptr;
    std::unique_ptr<StageWindow> window_;
    bool inactive_ = false;
    // The focus went before the first frame: the game pauses once it is played.
    bool awayBeforeFirstFrame_ = false;
    bool closed_ = false;
    bool shutDown_ = false;
    std::vector<Movie::UnsavedFile> unsavedFiles_;
};
