#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/CastRegistry.h"
#include "engine/DrawOrder.h"
#include "engine/MovieServices.h"
#include "engine/ScoreSpan.h"
#include "values/Point.h"
#include "values/PropList.h"
#include "values/Rect.h"
#include "values/String.h"
#include "values/SymbolPropList.h"
#include "values/Value.h"

class IntImage;
class IntSprite;
class List;
class MediaEntry;
class Member;
class Movie;
class MovieObserver;
class MovieWindow;

// The codes of the host's input events: the event bits of the stylus and the
// keys, and the stylus move.
namespace input_code {
inline constexpr int32_t kStylusDown = 32;
inline constexpr int32_t kStylusUp = 64;
inline constexpr int32_t kStylusMove = 1000;
inline constexpr int32_t kKeyDown = 2048;
inline constexpr int32_t kKeyUp = 4096;
}  // namespace input_code

// The movie being played; null outside a movie's life. CurrentMovieScope
// sets it.
extern Movie* currentMovie;

// The runtime's central object: the stage, the tempo and frame counters, the
// score, the sprite channels and their draw order, the cast, the movie
// handlers, the markers, the media data and the main loop's timing. One per
// run; the compiled movie derives from it, fills in the operations left
// pure and stores its settings before Movie::load runs.
//
// A script may hold the movie in a Value. The host ends it explicitly with
// destroy(kDestroyFree): everything the movie holds is let go at once, and
// when Values still refer to it, the emptied object lives on until the last
// of them goes, so they never point at freed memory.
class Movie : public ValueObject {
  public:
    // The deepest a go may play frames inside the frame changes of other gos.
    static constexpr int32_t kMaxNestedGo = 16;
    // The deepest movie handler calls may nest.
    static constexpr int32_t kMaxHandlerDepth = 65;
    // The first symbol id after the built-in vocabulary; the movie's own
    // symbols and those made at run time follow it.
    static constexpr int32_t kFirstMovieSymbol = 365;

    Movie();
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;
    ~Movie() override;

    // ---- ValueObject operations ----
    void destroy(int32_t flags) override;
    String toString() override;
    ValueObject* duplicate() override;
    // The built-in functions that scripts reach by symbol; symbols that are
    // no built-in go to the movie handlers.
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;

    // ---- The operations the compiled movie supplies or refines ----
    // The behaviour instances of a score span's sprite: a List, or void for
    // none.
    virtual Value spanBehaviors(int32_t spanId, int32_t channel) = 0;
    virtual Value& newScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum) = 0;
    // Sizes the stage, makes the stage image, finds and checks the media
    // data. The compiled movie's build stores the settings and then calls it.
    virtual bool load();
    // One debug-log line with the value's text.
    virtual void put(Value value);
    virtual Value& clearGlobals(Value& result) = 0;
    virtual Value& emptyHook(Value& result) = 0;

    // The stage depth load chooses for the build's colorDepth on a display of
    // the given depth code.
    static int32_t resolveColorDepth(int32_t colorDepth, int32_t displayDepth);

    // ---- Current movie ----
    // Makes this the current movie: currentMovie, and the value and imaging
    // layers' way to it (services()). The constructor does it; ending the
    // movie undoes all of it.
    void makeCurrent();
    MovieServices& services() { return services_; }
    // The display size that load read; the rotation mapping uses it.
    int32_t screenWidth() const { return services_.screenWidth; }
    int32_t screenHeight() const { return services_.screenHeight; }
    void setWindow(MovieWindow* window) { window_ = window; }
    // Who is told of frame changes, sounds started and field texts; null for
    // nobody.
    void setObserver(MovieObserver* observer) { observer_ = observer; }
    MovieObserver* observer() const { return observer_; }
    // Asks the window to close. From then on the movie is not ticked again.
    void requestClose();
    // Ends the movie on every path that ends the game (the exit keys, quit,
    // the window closed): stopMovie runs, once, and only after startMovie,
    // since a game that never started has nothing to save and would write
    // its empty state over what it keeps; then the window closes.
    void endMovie();
    bool closeRequested() const { return closeRequested_; }
    // The destructor's work has run; the object is an empty shell.
    bool hasEnded() const { return ended_; }

    // ---- Time ----
    // The clock in milliseconds (the host's clock; the program clock when the
    // host services do not exist).
    static int32_t clockMilliseconds();
    // Ticks, 60 a second: the milliseconds x 0.06, truncated.
    static int32_t ticksNow();
    void startTimer();
    int32_t timer() const;

    // ---- Frame engine ----
    // One pass of the main loop: the frame when it is due, idle, rollover.
    void tick();
    void advanceFrame();
    // The script go to a frame: played at once, without exitFrame; ignored
    // while prepareMovie, endSprite or beginSprite is being sent.
    void goToFrame(int32_t frame);
    // The built-in go: a frame number, a marker label, or #next, #previous,
    // #loop.
    void go(const Value& target);
    void changeFrame(int32_t frame, bool sendExit);
    void playFrame(int32_t frame);
    // A frame event to the sprites, the frame script, then the movie handler.
    void sendFrameEvent(int32_t bit);
    // Draws the part of the stage image anew: the background, then every
    // visible sprite that reaches into it, in draw order. Nothing is
    // presented; the clip of the stage image becomes the area.
    void drawStage(const Rect& area);
    bool addScoreSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
                      const int32_t* program, int32_t wordCount);
    void addMarker(int32_t frame, String label);
    int32_t markerFrame(const Value& value);
    // The channel's sprite, made on demand; channels outside the score share
    // one placeholder sprite (dummySprite).
    IntSprite* getSprite(int32_t channel);
    void applySpriteChange(IntSprite* sprite, int32_t flags, bool force);
    void invalidateSprite(const IntSprite* sprite, bool force);
    void invalidateStageRect(const Rect& rect);
    void refreshSpritesOfMember(const Member* member);
    // The visibility byte of a channel; channels outside the table read as
    // invisible and take no writes.
    bool channelVisible(int32_t channel) const;
    void setChannelVisible(int32_t channel, bool visible);
    // The sprite a channel holds, or null (also for channels outside the table).
    IntSprite* channelSprite(int32_t channel) const;

    // ---- Movie handlers ----
    // Runs the movie script's handler of the symbol; result may be null (the
    // answer then goes to handlerResultSink). Answers whether it was handled.
    bool callMovieHandler(int32_t symbol, Value* result, Args args = {});
    bool registerMovieHandler(int32_t symbol, int32_t castLibNum, int32_t memberNum);

    // ---- Script services ----
    Value& makeSpriteRef(Value& result, int32_t channel);
    // The built-ins the compiled scripts call directly. Each answers result.
    // sprite(x): a reference to channel x (a number), channel 1 (any string)
    // or the member number's channel; x itself for a reference.
    Value& sprite(Value& result, const Value& x);
    // string(x): x itself for a String, a symbol's name, else x's printed form.
    Value& string(Value& result, const Value& x);
    // symbol(x): the symbol of a text (registered when new), x itself for a symbol.
    Value& symbol(Value& result, const Value& x);
    // point(x, y): an integer point unless x or y is a float.
    Value& point(Value& result, const Value& x, const Value& y);
    static Value& makeIntPoint(Value& result, int32_t x, int32_t y);
    static Value& makeFloatPoint(Value& result, double x, double y);
    // random(n): 1 to n; the raw 15-bit draw for n below 1.
    int32_t random(int32_t n);
    // field(x): the text of the field member x names; void for anything else.
    Value& field(Value& result, const Value& x);
    // put value after target: target is the caller's variable, which gets a
    // copy of its own first when the string is shared.
    Value& putAfter(Value& result, const Value& value, Value& target);
    // a & b.
    Value& concat(Value& result, const Value& a, const Value& b);
    // The built-in quit: endMovie.
    void quit();
    // Plays the sound member that sound names (a number in castLib 1, a name
    // or a member) on a mixer channel; the number 0 stops the channel.
    // result := the integer 0.
    Value& playSound(Value& result, int32_t channel, const Value& sound);

    // ---- What the built-ins and hit tests ask of the member kinds ----
    // Virtual, so that the engine's tests can answer them with a movie of
    // their own.
    // A new empty bitmap member at that place, of the stage's depth, for the
    // caller to add to the cast; null makes none (only a test movie does so).
    virtual Member* makeBitmapMember(int32_t memberNum, int32_t castLibNum);
    // A sound member's play on a mixer channel, and the mixer's stop.
    virtual void playSoundMember(Member& member, int32_t channel);
    virtual void stopSoundChannel(int32_t channel);
    // A bitmap member's 1-bit matte (made on first use); null for none.
    virtual IntImage* memberMatte(Member& member);

    // The symbol() built-in's registration of a name: its id, or a new one
    // from nextSymbolId.
    int32_t symbolFor(const String& name);

    // ---- The cast registry: the cast's own operations ----
    bool addMember(Member* member);
    void freeMemberNumber(int32_t& memberNum, int32_t& castLibNum) const;
    Member* memberByNumber(int32_t memberNum, int32_t castLibNum) const;
    Member* memberByValue(const Value& value) const;
    Value memberAt(int32_t memberNum, int32_t castLibNum) const;
    Value memberNamed(const String& name) const;
    Value member(const Value& value) const;
    Value memberInCastLib(const Value& value, const Value& castLib) const;
    bool addMemberName(Member* member, const String& name);
    bool removeMemberName(Member* member, const String& name);
    void unloadAllMembers();
    int32_t availableMemory() const;
    bool purgeMembers(int32_t goal);
    // What the frame engine asks of members: the sprite that suits a member
    // (a plain IntSprite for none), a member's type symbol (0 for none), and
    // the unloading of every member, forced, when the movie ends.
    Value spriteForMember(Member* member, const ScoreSpanRef& span);
    int32_t memberType(const Member* member) const;
    void unloadMembersAtEnd();

    // ---- The media data and saved text files ----
    // Finds the media data: the program's resource, else the media file.
    void findMedia();
    // Checks the media data once load has found it, asking the user where it
    // is missing, not ours or of another size; false: the program ends.
    bool validateMedia();
    // The unpacked bytes of an entry, in place or inflated; none when the
    // entry is empty, lies outside the data, does not inflate to exactly its
    // unpacked size, or its buffer cannot be had even after one purge.
    MediaEntry readMediaEntry(int32_t offset, int32_t packedSize, int32_t unpackedSize);
    // The saved text file of a name (a String of 1 to 64 letters, digits,
    // '_', '-' and '.', without ".."), as a String; void for any other name
    // or when the file cannot be read. A file that is there but cannot be
    // read (a folder, a pipe, too large, not readable) is the user's: it is
    // said once on the debugger output, and this movie never writes it.
    Value readTextFile(const Value& name);
    // Replaces the saved text file of the name by the text (both Strings),
    // whole; nothing happens for any other name or text, or for a file
    // readTextFile found unreadable. A write that fails, a text larger than
    // readTextFile takes back (16 MiB), and a saved files' folder that cannot
    // be found are said on the debugger output and kept in unsavedFiles; a
    // later write that succeeds takes the file out again.
    void writeTextFile(const Value& name, const Value& text);
    // A saved text file that could not be written, and why.
    struct UnsavedFile {
        std::string path;
        std::string reason;
    };
    // The files whose last write failed, in the order they first failed.
    const std::vector<UnsavedFile>& unsavedFiles() const { return unsavedFiles_; }
    // The file of a saved text's name in the saved files' folder (the
    // program's unless set elsewhere); none for a name the files refuse, or
    // when the folder cannot be found.
    static std::optional<std::string> textFilePath(const Value& name);
    // The file's name alone, lower-cased, with ".txt" unless it holds it.
    static std::optional<std::string> textFileName(const Value& name);

    // ---- Input and the stage's place on the display ----
    // The hardware keys that end the movie while exitLock is off.
    static constexpr int32_t kExitKeyCodes[] = {193, 195};
    // Dispatches one input event of the host (input_code); answers whether
    // a script handled it. The host stores the stylus position and the key
    // codes in the host services first.
    bool handleInput(int32_t code);
    // mouseEnter, mouseLeave and mouseWithin for the sprite under the stylus.
    void checkRollover();
    // The channel of the topmost sprite that holds the stage point and wants
    // one of mask's events (any event for mask 0), skipping invisible
    // channels when visibleOnly; 0 when there is none.
    int32_t spriteAt(int32_t x, int32_t y, int32_t mask, bool visibleOnly);
    // The last stylus position in stage coordinates.
    int32_t mouseH() const;
    int32_t mouseV() const;
    // Undoes the rotation for a display point; does it for a stage rect.
    Point displayToStagePoint(const Point& displayPoint) const;
    Rect stageToDisplayRect(const Rect& stageRect) const;
    // Copies that part of the display (display pixels) from the stage image
    // to the screen, through the window.
    void paint(const Rect& displayRect);

    // ---- Fields ----
    int32_t stageWidth = 0;
    int32_t stageHeight = 0;
    Rect stageRect;
    int32_t tempo = 0;  // frames a second; 1000 or more: a frame every tick
    int32_t bgColor = 0;
    int32_t lastFrame = 0;
    int32_t channelCount = 0;
    int32_t colorDepth = 16;
    uint8_t debugLog = 0;
    int32_t rotation = 0;
    String mediaFileName;
    int32_t expectedMediaSize = 0;
    uint8_t use565 = 1;
    uint8_t propListLiterals = 0;
    uint8_t exitLock = 0;
    std::vector<ScoreSpanRef> score;
    std::vector<Value> channels;  // entry 0 is the frame-script channel
    std::vector<uint8_t> visibility;
    DrawOrder drawOrder;
    Value stageImage;
    Rect dirtyRect;     // re-render and present with the next frame
    Rect presentRect;   // present again without re-rendering
    CastRegistry cast;  // the members by key and by name
    SymbolPropList handlerTable;
    const void* mediaResource = nullptr;
    // The media file's bytes, read whole at load: a file changed or cut
    // short while the movie plays cannot reach what it reads.
    std::string mediaFileBytes;
    const uint8_t* mediaData = nullptr;
    int32_t mediaSize = 0;
    PropList markers;  // frame number -> label, in the order added
    int32_t currentFrame = 0;
    // A List of its own rather than a part of the movie, so that a script
    // holding it never holds freed memory.
    Value actorList;
    int32_t lastAdvanceTime = 0;
    int32_t timerBase = 0;
    int32_t lastIdleTime = 0;
    int32_t idleHandlerPeriod = 1;
    int32_t lastRolloverTime = 0;
    int32_t rolloverPeriod = 1;
    int32_t rolloverSprite = 0;
    int32_t mouseDownSprite = 0;
    int32_t floatPrecision = 4;
    int32_t nextSymbolId = kFirstMovieSymbol;
    uint8_t prepareMovieSent = 0;
    uint8_t startMovieSent = 0;
    uint8_t frameChangedByGo = 0;
    uint8_t inEvent = 0;
    uint8_t inFrameUpdate = 0;
    String itemDelimiter;
    int32_t tickTime = 0;

    List& actors() const;
    IntImage* stage() const;

  private:
    // The destructor's steps, run once.
    void end();
    // The built-ins of callMethod that take more than a line.
    void newBitmap(Value& result, Args args);
    void sendAllSprites(Value& result, Args args);
    void sendSprite(Value& result, Args args);
    void callHandlerOn(Value& result, Args args);
    void callChunkMethod(int32_t symbol, Value& result, Args args);
    void render();
    void present();
    void startSpritesOfFrame(int32_t frame, std::vector<Value>& started);
    // Adds the spans from the score's end that cover the frame of
    // coveringSpans_; false when none was added.
    bool findMoreCoveringSpans();
    void replaceSprite(IntSprite* sprite, Member* newMember);
    // Says a saved text file could not be saved and why, and keeps it in
    // unsavedFiles.
    void keepUnsaved(const std::string& path, const std::string& reason);

    // Colour and image values of the stage.
    static Value colorValue(int32_t rgb);
    static bool colorRgb(const Value& color, int32_t& rgb);
    Value stageImageValue();

    MovieServices services_{*this};
    std::optional<CurrentMovieScope> currentScope_;
    MovieWindow* window_ = nullptr;
    MovieObserver* observer_ = nullptr;
    int32_t goDepth_ = 0;
    bool closeRequested_ = false;
    bool stopMovieSent_ = false;
    // Saved text files readTextFile found there but could not read.
    std::vector<std::string> unreadableFiles_;
    std::vector<UnsavedFile> unsavedFiles_;
    bool ended_ = false;
    // The score's spans that cover one frame, by index. A frame stays while
    // the movie loops on it, and the score's spans never change once made
    // (the score only grows, or empties as the movie ends), so the list is
    // found again only when the frame changes and grows with the score.
    struct CoveringSpans {
        int32_t frame = 0;
        std::size_t scannedUpTo = 0;
        std::vector<std::size_t> indices;
    } coveringSpans_;
};
