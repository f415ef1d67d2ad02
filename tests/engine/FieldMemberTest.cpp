/*
 * Tests FieldMember through the MediaMemberTest fixture. Each test adds its text entries, installs
 * the media, then builds fields over those entries. It checks the text and its lines,
 * case-insensitive writes, the observer's reports, alignment and word-wrap parsing, copy-on-edit,
 * chunk methods, and drawing with or without a render cache.
 */
#include <gtest/gtest.h>

#include "engine/FieldMember.h"
#include "engine/MovieObserver.h"
#include "imaging/IntImage.h"
#include "tests/engine/MediaMemberFixture.h"
#include "values/String.h"

namespace {

class FieldMemberTest : public MediaMemberTest {
  protected:
    // Builds a field of castLib 1 over the entry's offset and sizes, narrowed to int32_t. The 60
    // and 20 match the 60 x 20 box and the 60 * 20 size term of the drawing test. Defaults are
    // black text on white with word wrap on.
    FieldMember* field(const MediaWriter::Entry& entry, int32_t color = 0x000000,
                       int32_t bgColor = 0xFFFFFF, int32_t wordWrap = 1) {
        // Numbers run 1, 2, 4, 5, 6: from 2 the step jumps to 4, otherwise it adds one.
        number = number == 2 ? 4 : number + 1;  // member 3 is the movie's script
        return add(new FieldMember(
            number, 1, 60, 20, color, bgColor, 12, 0, 0, wordWrap, String("Tahoma"), 9,
            String("plain"), String("field"), static_cast<int32_t>(entry.offset),
            static_cast<int32_t>(entry.packedSize), static_cast<int32_t>(entry.unpackedSize)));
    }
    // Assumes the text property comes back as a String value.
    static std::string textOf(FieldMember* member) {
        Value text;
        member->getProp(text, sym("text"));
        return std::string(text.as<String>()->view());
    }
    static Value prop(FieldMember* member, int32_t id) {
        Value result;
        member->getProp(result, id);
        return result;
    }
    int32_t number = 0;
};

TEST_F(FieldMemberTest, TheTextIsTheEntryWithoutItsZeroByte) {
    const auto zero = addText("0");
    const auto empty = addText("");
    const auto lines = addText("one\rtwo\rthree");
    installMedia();
    EXPECT_EQ(textOf(field(zero)), "0");
    EXPECT_EQ(textOf(field(empty)), "");
    // The lines of a field not yet loaded are those of its text.
    FieldMember* unloaded = field(lines);
    // Asking for a property of the field loads it, as the next check shows.
    EXPECT_EQ(prop(unloaded, sym("lineCount"))->toInteger(), 3);
    EXPECT_TRUE(unloaded->loaded);
    // The 13 is the length of "one\rtwo\rthree".
    EXPECT_EQ(unloaded->size(), 180 + 13);
}

TEST_F(FieldMemberTest, AnUnreadableEntryGivesAnEmptyTextAndTriesAgainLater) {
    installMedia();
    MediaWriter::Entry missing;
    // An offset of 2^30 lies far past the installed media, so the read fails and the field stays
    // unloaded.
    missing.offset = 1u << 30;
    missing.packedSize = missing.unpackedSize = 5;
    FieldMember* member = field(missing);
    EXPECT_EQ(textOf(member), "");
    EXPECT_FALSE(member->loaded);
}

TEST_F(FieldMemberTest, WritingTheSameTextInAnotherCaseChangesNothing) {
    const auto entry = addText("abc");
    installMedia();
    FieldMember* member = field(entry);
    EXPECT_EQ(textOf(member), "abc");
    // The write reports success even though the text, equal but for case, is kept as it was and
    // the field is not marked modified.
    EXPECT_TRUE(member->setProp(sym("text"), Value::fromString(String("ABC"))));
    EXPECT_EQ(textOf(member), "abc");
    EXPECT_FALSE(member->modified);
    // A non-string value is stored as its text, here "42", which does mark the field modified.
    EXPECT_TRUE(member->setProp(sym("text"), Value::fromInteger(42)));
    EXPECT_EQ(textOf(member), "42");
    EXPECT_TRUE(member->modified);
}

// The texts the movie's observer hears of, in order.
class FieldTextLog final : public MovieObserver {
  public:
    void framePlayed(int32_t) override {}
    void soundStarted(int32_t, const Member&) override {}
    // Copies the text, since the String is only borrowed for the call.
    void fieldTextSet(const Member&, const String& text) override {
        texts.emplace_back(text.view());
    }
    std::vector<std::string> texts;
};

TEST_F(FieldMemberTest, EverySetOfTheTextIsReportedChangedOrNot) {
    const auto entry = addText("abc");
    installMedia();
    FieldMember* member = field(entry);
    FieldTextLog log;
    movie->setObserver(&log);
    member->setProp(sym("text"), Value::fromString(String("abc")));
    member->setProp(sym("text"), Value::fromString(String("ABC")));
    member->setProp(sym("text"), Value::fromInteger(42));
    member->setProp(sym("text"), Value::fromInteger(42));
    const Value addition = Value::fromString(String("!"));
    const Value* args[] = {&addition};
    Value result;
    member->callMethod(sym("putAfter"), result, Args(args, 1), false);
    movie->setObserver(nullptr);
    // The first two writes report the kept "abc", the repeated 42 is reported twice, and
    // putAfter's result is reported like a write.
    EXPECT_EQ(log.texts, (std::vector<std::string>{"abc", "abc", "42", "42", "42!"}));
}

TEST_F(FieldMemberTest, AlignmentAndWordWrapReadTheirWords) {
    const auto entry = addText("x");
    installMedia();
    FieldMember* member = field(entry, 0, 0xFFFFFF, 2);
    EXPECT_FALSE(member->wordWrap);  // only exactly 1 turns it on
    member->setProp(sym("alignment"), Value::fromString(String("CENTER")));
    // Alignment words match without regard to case, and the property reads back as a quoted
    // lowercase word.
    EXPECT_EQ(prop(member, sym("alignment"))->toString().view(), "\"center\"");
    member->setProp(sym("alignment"), Value::fromString(String("middle")));
    // A word that is not an alignment gives left.
    EXPECT_EQ(prop(member, sym("alignment"))->toString().view(), "\"left\"");
    member->setProp(sym("alignment"), Value::fromInteger(2));  // not a word: unchanged
    EXPECT_EQ(member->alignment, 0);
}

TEST_F(FieldMemberTest, AnEditOfASharedTextChangesOnlyTheFieldsCopy) {
    const auto entry = addText("one two");
    installMedia();
    FieldMember* member = field(entry);
    // Keeps the Value read before the edit, to show that the edit does not reach it.
    const Value shared = prop(member, sym("text"));
    Value result;
    const Value addition = Value::fromString(String(" three"));
    const Value* args[] = {&addition};
    EXPECT_TRUE(member->callMethod(sym("putAfter"), result, Args(args, 1), false));
    EXPECT_EQ(textOf(member), "one two three");
    EXPECT_EQ(shared.as<String>()->view(), "one two");
    EXPECT_TRUE(member->modified);

    // Chunk reads pass to the text; chars takes exactly two positions.
    EXPECT_TRUE(member->callMethod(sym("wordCount"), result, {}, false));
    EXPECT_EQ(result->toInteger(), 3);
    const Value from = Value::fromInteger(5);
    const Value to = Value::fromInteger(7);
    const Value* range[] = {&from, &to};
    // Positions are 1-based and inclusive: characters 5 to 7 of "one two three" are "two".
    EXPECT_TRUE(member->callMethod(sym("chars"), result, Args(range, 2), false));
    EXPECT_EQ(result.as<String>()->view(), "two");
    EXPECT_FALSE(member->callMethod(sym("chars"), result, Args(range, 1), false));
}

TEST_F(FieldMemberTest, DistinctColoursDrawFromACacheAndEqualOnesStraight) {
    const auto entry = addText("Hi");
    installMedia();
    clearStage(0x00FF00);
    // Text and background colours differ, so drawing goes through a render cache.
    FieldMember* cached = field(entry, 0x000000, 0xFF0000);
    cached->draw(*movie->stage(), Rect(10, 10, 70, 30), 0, 255);
    ASSERT_NE(cached->renderCache, nullptr);
    EXPECT_EQ(cached->renderCache->depthCode, -16);
    EXPECT_EQ(cached->size(), 60 * 20 + 1344 + 2);
    EXPECT_EQ(stagePixel(68, 28), pixel565(0xFF0000));  // the background inside the box
    EXPECT_EQ(stagePixel(71, 28), pixel565(0x00FF00));  // nothing outside it
    // Writing a font size drops the cache; it is not checked here whether the size itself changed.
    cached->setProp(sym("fontSize"), Value::fromInteger(12));
    EXPECT_EQ(cached->renderCache, nullptr);  // every write drops the cache

    // With the text and background colours equal, no cache is made and the box is filled with that
    // colour.
    FieldMember* straight = field(entry, 0x0000FF, 0x0000FF);
    straight->draw(*movie->stage(), Rect(100, 10, 160, 30), 0, 255);
    EXPECT_EQ(straight->renderCache, nullptr);
    EXPECT_EQ(stagePixel(158, 28), pixel565(0x0000FF));
}

}  // namespace
