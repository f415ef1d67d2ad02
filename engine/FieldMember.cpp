/*
 * Holds a text field's string as a counted Value read from the media entry on demand, plus its
 * layout and colours. draw renders through a cached image when it can; changes to text or layout
 * drop that cache and refresh the member's sprites. Chunk methods are passed to the string itself,
 * editing ones first copying a shared string, and each change of text is reported to the movie
 * observer.
 */
#include "engine/FieldMember.h"

#include <algorithm>
#include <climits>

#include "engine/MediaEntry.h"
#include "engine/Movie.h"
#include "engine/MovieObserver.h"
#include "engine/SpriteKinds.h"
#include "host/HostSystem.h"
#include "imaging/CopyPixels.h"
#include "imaging/IntImage.h"
#include "imaging/TextDrawing.h"
#include "values/Color.h"
#include "values/Image.h"
#include "values/Rect.h"

namespace {

// Allocated once and never freed, so the reference stays valid for every caller, even while
// statics are destroyed at exit.
const String& emptyText() {
    static const String* empty = new String();
    return *empty;
}

bool isString(const Value& value) {
    return value.ilk() == sym("string");
}

}  // namespace

FieldMember::FieldMember(int32_t memberNum, int32_t castLibNum, int32_t width, int32_t height,
                         int32_t color, int32_t bgColor, int32_t lineHeight, int32_t scrollTop,
                         int32_t alignment, int32_t wordWrap, const String& font, int32_t fontSize,
                         const String& fontStyle, const String& name, int32_t mediaOffset,
                         int32_t packedSize, int32_t unpackedSize)
    : Member(memberNum, castLibNum, name),
      width(width),
      height(height),
      color(color),
      bgColor(bgColor),
      mediaOffset(mediaOffset),
      packedSize(packedSize),
      unpackedSize(unpackedSize),
      lineHeight(lineHeight),
      scrollTop(scrollTop),
      font(font),
      fontSize(fontSize),
      fontStyle(fontStyle),
      alignment(alignment),
      wordWrap(wordWrap == 1) {
    type = sym("field");
}

// renderCache is a raw IntImage pointer, not a counted Value, so it has to be destroyed here.
FieldMember::~FieldMember() {
    dropRenderCache();
}

Value FieldMember::createSprite(Movie& movie, const ScoreSpanRef& span) {
    return Value::adoptObject(new FieldSprite(&movie, span));
}

// Anything in text that is not a string reads as the shared empty text, so callers always get a
// usable reference.
const String& FieldMember::textString() const {
    return isString(text) ? *text.as<String>() : emptyText();
}

void FieldMember::reportText() const {
    if (MovieObserver* observer = movieObserver()) observer->fieldTextSet(*this, textString());
}

void FieldMember::dropRenderCache() {
    if (renderCache != nullptr) renderCache->destroy(kDestroyFree);
    renderCache = nullptr;
}

// Without a current movie, or when the read fails, text becomes an empty string and loaded stays
// false. A 6-byte entry holding hello and its zero byte gives a 5-character text.
bool FieldMember::load() {
    if (loaded) return true;
    const MediaEntry entry =
        currentMovie ? currentMovie->readMediaEntry(mediaOffset, packedSize, unpackedSize)
                     : MediaEntry();
    if (!entry) {
        // The next use tries again.
        text = Value::fromString(String());
        return false;
    }
    // The terminating zero byte is left out.
    text = Value::fromString(String(reinterpret_cast<const char*>(entry.data()),
                                    static_cast<int32_t>(entry.size() - 1)));
    loaded = true;
    return true;
}

// The render cache is dropped even when a modified text is kept, since draw rebuilds it from text.
bool FieldMember::unload(bool force) {
    if (loaded) {
        if (!modified || force) {
            text = Value::fromString(String());
            loaded = false;
        }
        dropRenderCache();
    }
    return true;
}

// An estimate in bytes: width × height + 1344 with a render cache, 180 without, plus the text's
// length. A 200 × 100 field with a cache and 50 characters gives 20000 + 1344 + 50 = 21394.
int32_t FieldMember::size() {
    int64_t bytes = renderCache ? int64_t{width} * height + 1344 : 180;
    if (isString(text)) bytes += text.as<String>()->length();
    return static_cast<int32_t>(std::clamp<int64_t>(bytes, INT32_MIN, INT32_MAX));
}

void FieldMember::drawText(IntImage* image, const Rect& rect, int32_t ink) const {
    drawTextInImage(image, textString(), rect, ink, color, bgColor, font, fontSize, fontStyle,
                    alignment, wordWrap ? 1 : 0);
}

// A cache is built only for a field not marked dynamic whose colours differ; otherwise the text is
// drawn straight into destination at every draw with the ink asked for.
void FieldMember::draw(IntImage& destination, const Rect& destRect, int32_t ink,
                       int32_t blendLevel) {
    touch();
    load();
    if (!dynamic && renderCache == nullptr && color != bgColor) {
        // Rendered once at the screen's depth, then copied at every draw.
        renderCache = newImage(width, height, HostSystem::screenDepth(), 0, 0, Value());
        if (renderCache != nullptr) drawText(renderCache, Rect(0, 0, width, height), 0);
    }
    if (renderCache == nullptr) {
        drawText(&destination, destRect, ink);
        return;
    }
    // The cache was drawn at ink 0; the requested ink and blendLevel apply only in this copy, with
    // bgColor passed as the background colour.
    copyPixels(&destination, renderCache, destRect, Rect(0, 0, width, height), ink, blendLevel,
               0x000000, bgColor, nullptr, nullptr, nullptr);
}

// Editing chunk methods mark the field modified and drop its cache before the edit, even if the
// string then declines it; reading ones only load.
bool FieldMember::callMethod(int32_t symbol, Value& result, Args args, bool fromCall) {
    switch (symbol) {
        case sym("putAfter"):
        case sym("putBefore"):
        case sym("setChunk"):
        case sym("delChunk"):
        case sym("putAfterChunk"):
        case sym("putBeforeChunk"): {
            load();
            modified = true;
            if (currentMovie) currentMovie->refreshSpritesOfMember(this);
            dropRenderCache();
            if (!isString(text)) text = Value::fromString(String());
            // A text shared with another Value is copied first, so that only
            // the field's own text changes.
            if (text->refCount() >= 2) text = Value::adoptObject(text->duplicate());
            // A count of 2 or more means another holder, such as a script that read the text
            // property, which keeps the old text. held keeps the string alive for the whole call
            // even if text is replaced meanwhile.
            const Value held = text;
            const bool handled = held->callMethod(symbol, result, args, true);
            reportText();
            return handled;
        }
        case sym("line"):
        case sym("char"):
        case sym("length"):
        case sym("lineCount"):
        case sym("word"):
        case sym("item"):
        case sym("itemCount"):
        case sym("wordCount"):
        case sym("getChunk"): {
            load();
            if (!isString(text)) text = Value::fromString(String());
            const Value held = text;
            return held->callMethod(symbol, result, args, true);
        }
        // Exactly two arguments are needed, taken as integers and passed with the text to the
        // String constructor; any other count answers false.
        case sym("chars"):
            load();
            if (args.size() != 2) return false;
            result = Value::fromString(
                String(textString(), (*args[0])->toInteger(), (*args[1])->toInteger()));
            return true;
        default:
            return Member::callMethod(symbol, result, args, fromCall);
    }
}

Value& FieldMember::getProp(Value& result, int32_t id) {
    if (boxProperty(result, id, width, height)) return result;
    if (colorProperty(result, id, color, bgColor)) return result;
    switch (id) {
        // Each read renders anew into a new 32-bit image with no owner, at ink 0; the answer is
        // void if that image cannot be made.
        case sym("image"): {
            IntImage* picture = newImage(width, height, 32, 0, 0, Value());
            result.makeVoid();
            if (picture == nullptr) return result;
            load();
            drawText(picture, Rect(0, 0, width, height), 0);
            result = newImageValue(Value::adoptObject(picture));
            return result;
        }
        // Answers the field's own string Value, not a copy, so the editing methods above then see
        // it as shared.
        case sym("text"): {
            load();
            const Value shared = isString(text) ? text : Value::fromString(String());
            result = shared;
            return result;
        }
        case sym("lineCount"):
            // Loaded first, as the text itself is: a field not yet shown still
            // has its lines.
            load();
            result = Value::fromInteger(isString(text) ? text.as<String>()->lineCount() : 0);
            return result;
        case sym("lineHeight"):
            result = Value::fromInteger(lineHeight);
            return result;
        case sym("scrollTop"):
            result = Value::fromInteger(scrollTop);
            return result;
        case sym("fontSize"):
            result = Value::fromInteger(fontSize);
            return result;
        case sym("font"):
            result = Value::fromString(font);
            return result;
        case sym("fontStyle"):
            result = Value::fromString(fontStyle);
            return result;
        // 1 reads as center, 2 as right and anything else as left; setProp maps the words back,
        // unknown words becoming left.
        case sym("alignment"):
            result = Value::fromCString(alignment == 1   ? "center"
                                        : alignment == 2 ? "right"
                                                         : "left");
            return result;
        case sym("wordWrap"):
            result = Value::fromInteger(wordWrap ? 1 : 0);
            return result;
        case sym("dynamic"):
            result = Value::fromInteger(dynamic ? 1 : 0);
            return result;
        default:
            return Member::getProp(result, id);
    }
}

bool FieldMember::setProp(int32_t id, const Value& value) {
    switch (id) {
        // Only Color values are taken, stored as an RGB integer; anything else is ignored, yet the
        // cache is still dropped below.
        case sym("color"):
        case sym("bgColor"):
            if (value.ilk() == sym("color"))
                (id == sym("color") ? color : bgColor) = value.as<Color>()->toRgbInt();
            break;
        // A string is stored as the caller's own Value, shared with it; other values are converted
        // to a string. modified and loaded then keep load and unload(false) from replacing it.
        case sym("text"):
            if (isString(value)) {
                // The same text in another letter case changes nothing at all,
                // but it has been set: the observer still hears of it.
                if (isString(text) && text.as<String>()->equals(*value.as<String>())) {
                    reportText();
                    return true;
                }
                text = value;
            } else {
                text = Value::fromString(value->toString());
            }
            modified = true;
            loaded = true;
            reportText();
            break;
        case sym("width"):
            width = value->toInteger();
            break;
        case sym("height"):
            height = value->toInteger();
            break;
        case sym("lineHeight"):
            lineHeight = value->toInteger();
            break;
        case sym("scrollTop"):
            scrollTop = value->toInteger();
            break;
        case sym("fontSize"):
            fontSize = value->toInteger();
            break;
        case sym("font"):
            if (isString(value)) font = *value.as<String>();
            break;
        case sym("fontStyle"):
            if (isString(value)) fontStyle = *value.as<String>();
            break;
        case sym("alignment"):
            if (isString(value)) {
                const String& word = *value.as<String>();
                alignment = word.equals(String("center"))  ? 1
                            : word.equals(String("right")) ? 2
                                                           : 0;
            }
            break;
        case sym("wordWrap"):
            wordWrap = value->toInteger() != 0;
            break;
        case sym("dynamic"):
            dynamic = value->toInteger() != 0;
            break;
        default:
            return Member::setProp(id, value);
    }
    // Reached by every handled property except an unchanged text, so even an ignored value drops
    // the cache and refreshes the sprites.
    dropRenderCache();
    if (currentMovie) currentMovie->refreshSpritesOfMember(this);
    return true;
}
