/*
 * Checks the symbol table, which maps names to integer ids, and the Symbol value kind. The
 * built-in vocabulary is given as rows of names, each row led by its first id. Every name must
 * round-trip through symbolId and symbolName, and the rows must run on without gaps. Further tests
 * cover case-insensitive lookup, refusal of duplicate registrations, run-time symbols added
 * through the movie context, and how Symbol values print, order and duplicate.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/TestMovieContext.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/SymbolTable.h"
#include "values/Value.h"

namespace {

// The vocabulary as published, ten names a row from the row's first id.
const char* const kRows[] = {
    "100 void integer float string point image list propList color symbol",
    "110 sprite window movie instance timeOut intImage intSprite intMember sound script",
    "120 shape text bitmap field put locH locV locZ width height",
    "130 loc rect top left bottom right stretch ink castLibNum memberNum",
    "140 blendLevel blend bgColor rotation skew flipH flipV lineSize puppet startFrame",
    "150 endFrame channel visible member scriptInstanceList intersects within add addAt addProp",
    "160 append count deleteAll deleteAt deleteOne deleteProp duplicate findPos findPosNear "
    "getAProp",
    "170 getAt getLast getOne getPos getProp getPropAt ilk listP setAt setProp",
    "180 setAProp sort compare prepareMovie startMovie stopMovie enterFrame exitFrame beginSprite "
    "endSprite",
    "190 prepareFrame mouseDown mouseUp mouseUpOutside mouseEnter mouseLeave mouseWithin keyDown "
    "keyUp idle",
    "200 new crop draw fill floodFill getPixel setPixel trimWhiteSpace extractAlpha setAlpha",
    "210 copyPixels createMatte createMask concat contains starts putAfter putBefore preload "
    "unload",
    "220 type name loaded empty subtract multiply divide mod min max",
    "230 rgb number actorList stepFrame time forget timeOutHandler period target persistent",
    "240 scriptType score parent paletteIndex red green blue colorType hexString depth",
    "250 sendAllSprites sendSprite spriteNum useAlpha shapeType roundRect oval line dither "
    "useFastQuads",
    "260 maskOffset maskImage copy transparent reverse ghost notCopy notTrans notReverse notGhost",
    "270 matte mask addPin backgroundTransparent subPin sub lightest darkest lighten darken",
    "280 modified intersect offset map inflate inside union currentSpriteNum stage mouseLoc",
    "290 rollover preloadMember unloadMember systemMac systemWin web216 grayscale call char chars",
    "300 length lineCount lineHeight scrollTop version idleHandlerPeriod rolloverPeriod font "
    "fontSize fontStyle",
    "310 start rowOffset lock unlock randomSeed word item itemDelimiter itemCount wordCount",
    "320 charCount lastLine lastChar lastWord lastItem regPoint getChunk setChunk delChunk "
    "putAfterChunk",
    "330 putBeforeChunk alignment wordWrap exitLock menu filename timer url state bytesSoFar",
    "340 bytesTotal error floatPrecision flash quad intList next previous loop dynamic",
    "350 mapStageToMember mapMemberToStage colorDepth internetConnected online offline unknown "
    "runMode platform deactiveApplication",
    "360 activateApplication appMinimize sxTransition size",
};

TEST(SymbolTable, EveryBuiltinNameHasItsPublishedId) {
    int32_t expectedId = 100;
    for (const char* row : kRows) {
        std::istringstream words(row);
        int32_t id = 0;
        // A row's leading number is its first id, and it must continue exactly where the previous
        // row stopped.
        words >> id;
        EXPECT_EQ(id, expectedId) << row;
        // Each following name takes the next id in turn, and the id after the row's last name is
        // carried into the next row.
        for (std::string name; words >> name; ++id) {
            EXPECT_EQ(symbolTable.symbolId(String(name.c_str())), id) << name;
            EXPECT_EQ(symbolTable.symbolName(id).view(), name);
        }
        expectedId = id;
    }
    // The rows hold 264 names, ids 100 to 363, so the next id is 364 and it has no name.
    EXPECT_EQ(expectedId, 364);
    EXPECT_EQ(kLastBuiltinSymbol, 363);
    EXPECT_EQ(symbolTable.symbolName(364).length(), 0);
    // sym() is usable at compile time and gives the same ids the table holds.
    static_assert(sym("mouseDown") == 191 && sym("add") == 157 && sym("size") == 363);
}

TEST(SymbolTable, NamesMatchWithoutRegardToCaseAndRegisterOnce) {
    // Lookup ignores case.
    EXPECT_EQ(symbolTable.symbolId(String("MOUSEDOWN")), 191);
    // A name already present, in any case, is refused, and the new id stays unnamed.
    EXPECT_FALSE(symbolTable.registerSymbol(900, "MouseDown"));
    // An id already in use is refused too, and the rejected name looks up as 0.
    EXPECT_FALSE(symbolTable.registerSymbol(191, "somethingElse"));
    EXPECT_EQ(symbolTable.symbolId(String("somethingElse")), 0);
    EXPECT_EQ(symbolTable.symbolName(900).length(), 0);
}

TEST(SymbolTable, RunTimeSymbolsShareOneIdAndKeepTheFirstSpelling) {
    const int32_t first = testMovie().symbolFor(String("PlayerName"));
    const int32_t second = testMovie().symbolFor(String("playername"));
    // Names that differ only in case share one id.
    EXPECT_EQ(first, second);
    // Run-time ids lie above the built-in range.
    EXPECT_GE(first, 373);
    // The symbol prints with the spelling of its first registration.
    EXPECT_EQ(Value::fromSymbol(second)->toString().view(), "#PlayerName");
}

TEST(Symbol, PrintsAndOrdersByName) {
    const int32_t apple = testMovie().symbolFor(String("apple"));
    const int32_t banana = testMovie().symbolFor(String("Banana"));
    const Value a = Value::fromSymbol(apple);
    const Value b = Value::fromSymbol(banana);
    // Symbols order by name and ignore case: apple comes before Banana in both modes.
    EXPECT_EQ(a->compare(b, false), kCompareLess);
    EXPECT_EQ(b->compare(a, true), kCompareGreater);

    // Same id: equal without fetching either name.
    const Value b1 = Value::fromSymbol(banana);
    const Value b2 = Value::fromSymbol(banana);
    EXPECT_EQ(b1->compare(b2, false), kCompareEqual);
    // hasCachedName confirms the equal ids were settled without any name lookup.
    EXPECT_FALSE(b1.as<Symbol>()->hasCachedName());
    EXPECT_FALSE(b2.as<Symbol>()->hasCachedName());

    // A symbol never equals the text of its name.
    EXPECT_EQ(a->compare(Value::fromCString("apple"), false), kNotComparable);
    EXPECT_FALSE(valuesEqual(a, Value::fromCString("apple")));

    // Id 0 and a default-constructed Symbol both print as a bare #.
    EXPECT_EQ(Value::fromSymbol(0)->toString().view(), "#");
    EXPECT_EQ(Value::adoptObject(new Symbol)->toString().view(), "#");
}

TEST(Symbol, IsSharedNotCopied) {
    Value symbol = Value::fromSymbol(sym("rect"));
    // duplicate answers the same object with one more reference, so the count of 2 covers symbol
    // and copy.
    Value copy = Value::adoptObject(symbol->duplicate());
    EXPECT_TRUE(copy.sameObject(symbol));
    EXPECT_EQ(symbol->refCount(), 2);
    Value ilk;
    // The ilk property of a symbol is #symbol itself.
    symbol->getProp(ilk, sym("ilk"));
    EXPECT_EQ(ilk->toString().view(), "#symbol");
}

}  // namespace
