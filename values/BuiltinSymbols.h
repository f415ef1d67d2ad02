/*
 * Fixes the id of every built-in name as its position in kBuiltinSymbolNames plus
 * kFirstBuiltinSymbol, so the table's order is the numbering: inserting or moving a name renumbers
 * everything after it. The 264 names take ids 100 to 363, with kLastBuiltinSymbol being 363. sym
 * turns a name into its id during compilation, which lets the ids serve as case labels in switches
 * such as those of Color.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The built-in vocabulary: every property, method, event, kind and chunk type
// of the player has a fixed id, compiled into every switch. The names are
// registered exactly as spelled here, letter case included, at ids 100 on.
inline constexpr int32_t kFirstBuiltinSymbol = 100;

// Rows of ten, as the vocabulary is published.
// clang-format off
inline constexpr std::array<std::string_view, 264> kBuiltinSymbolNames = {
    // 100
    "void", "integer", "float", "string", "point", "image", "list", "propList", "color", "symbol",
    // 110
    "sprite", "window", "movie", "instance", "timeOut", "intImage", "intSprite", "intMember", "sound", "script",
    // 120
    "shape", "text", "bitmap", "field", "put", "locH", "locV", "locZ", "width", "height",
    // 130
    "loc", "rect", "top", "left", "bottom", "right", "stretch", "ink", "castLibNum", "memberNum",
    // 140
    "blendLevel", "blend", "bgColor", "rotation", "skew", "flipH", "flipV", "lineSize", "puppet", "startFrame",
    // 150
    "endFrame", "channel", "visible", "member", "scriptInstanceList", "intersects", "within", "add", "addAt", "addProp",
    // 160
    "append", "count", "deleteAll", "deleteAt", "deleteOne", "deleteProp", "duplicate", "findPos", "findPosNear", "getAProp",
    // 170
    "getAt", "getLast", "getOne", "getPos", "getProp", "getPropAt", "ilk", "listP", "setAt", "setProp",
    // 180
    "setAProp", "sort", "compare", "prepareMovie", "startMovie", "stopMovie", "enterFrame", "exitFrame", "beginSprite", "endSprite",
    // 190
    "prepareFrame", "mouseDown", "mouseUp", "mouseUpOutside", "mouseEnter", "mouseLeave", "mouseWithin", "keyDown", "keyUp", "idle",
    // 200
    "new", "crop", "draw", "fill", "floodFill", "getPixel", "setPixel", "trimWhiteSpace", "extractAlpha", "setAlpha",
    // 210
    "copyPixels", "createMatte", "createMask", "concat", "contains", "starts", "putAfter", "putBefore", "preload", "unload",
    // 220
    "type", "name", "loaded", "empty", "subtract", "multiply", "divide", "mod", "min", "max",
    // 230
    "rgb", "number", "actorList", "stepFrame", "time", "forget", "timeOutHandler", "period", "target", "persistent",
    // 240
    "scriptType", "score", "parent", "paletteIndex", "red", "green", "blue", "colorType", "hexString", "depth",
    // 250
    "sendAllSprites", "sendSprite", "spriteNum", "useAlpha", "shapeType", "roundRect", "oval", "line", "dither", "useFastQuads",
    // 260
    "maskOffset", "maskImage", "copy", "transparent", "reverse", "ghost", "notCopy", "notTrans", "notReverse", "notGhost",
    // 270
    "matte", "mask", "addPin", "backgroundTransparent", "subPin", "sub", "lightest", "darkest", "lighten", "darken",
    // 280
    "modified", "intersect", "offset", "map", "inflate", "inside", "union", "currentSpriteNum", "stage", "mouseLoc",
    // 290
    "rollover", "preloadMember", "unloadMember", "systemMac", "systemWin", "web216", "grayscale", "call", "char", "chars",
    // 300
    "length", "lineCount", "lineHeight", "scrollTop", "version", "idleHandlerPeriod", "rolloverPeriod", "font", "fontSize", "fontStyle",
    // 310
    "start", "rowOffset", "lock", "unlock", "randomSeed", "word", "item", "itemDelimiter", "itemCount", "wordCount",
    // 320
    "charCount", "lastLine", "lastChar", "lastWord", "lastItem", "regPoint", "getChunk", "setChunk", "delChunk", "putAfterChunk",
    // 330
    "putBeforeChunk", "alignment", "wordWrap", "exitLock", "menu", "filename", "timer", "url", "state", "bytesSoFar",
    // 340
    "bytesTotal", "error", "floatPrecision", "flash", "quad", "intList", "next", "previous", "loop", "dynamic",
    // 350
    "mapStageToMember", "mapMemberToStage", "colorDepth", "internetConnected", "online", "offline", "unknown", "runMode", "platform", "deactiveApplication",
    // 360
    "activateApplication", "appMinimize", "sxTransition", "size",
};
// clang-format on

inline constexpr int32_t kLastBuiltinSymbol =
    kFirstBuiltinSymbol + static_cast<int32_t>(kBuiltinSymbolNames.size()) - 1;

// The id of a built-in name, resolved at compile time: sym("mouseDown") is 191.
// A name that is not in the vocabulary does not compile.
consteval int32_t sym(std::string_view name) {
    // A linear, case-sensitive search evaluated by the compiler; the first match wins. For example
    // "line" sits at index 157, so sym("line") is 257, and "char" at index 198 gives 298.
    for (std::size_t i = 0; i < kBuiltinSymbolNames.size(); ++i) {
        if (kBuiltinSymbolNames[i] == name) return kFirstBuiltinSymbol + static_cast<int32_t>(i);
    }
    // Because the function is consteval, this throw never runs: reaching it during constant
    // evaluation makes the call ill-formed, which is how an unknown name fails to compile.
    throw "not a built-in symbol name";
}
