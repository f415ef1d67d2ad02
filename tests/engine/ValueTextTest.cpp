/*
 * Checks that value() text naming sprites and members is resolved against the current test movie
 * and printed back. Each case pairs the text with its printed form, member lookups go by number,
 * name and castLib, and malformed text prints as void. The order a property list prints in depends
 * on the movie's propListLiterals.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/Movie.h"
#include "engine/SpriteRef.h"
#include "tests/engine/TestMovie.h"
#include "values/String.h"
#include "values/ValueParser.h"

namespace {

// value() with this movie current: sprites and members are the movie's.
using ValueTextTest = MovieTest;

std::string readBack(const char* text) {
    Value result;
    // The parsed Value is printed with toString, so a failed parse reads back as "<Void>".
    valueFromString(result, Value::fromCString(text));
    return std::string(result->toString().view());
}

TEST_F(ValueTextTest, SpritesAndMembersAreTheMoviesOwn) {
    movie->addMember(new KindMember(5, 1, "five", sym("bitmap")));
    movie->addMember(new KindMember(5, 2, "other five", sym("bitmap")));
    const struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"sprite 3", "(sprite 3)"},
        {"sprite(3)", "(sprite 3)"},
        {"sprite(3", "<Void>"},
        {"sprite \"x\"", "<Void>"},
        {"sprite(\"x\")", "(sprite 1)"},
        {"member 5", "(member 5 of castLib 1)"},
        {"member(5)", "(member 5 of castLib 1)"},
        {"member 5 of castLib 2", "(member 5 of castLib 2)"},
        {"MEMBER 5 OF CASTLIB 2", "(member 5 of castLib 2)"},
        {"member(5, 2)", "(member 5 of castLib 2)"},
        {"member(\"other five\")", "(member 5 of castLib 2)"},
        {"[member(5), 1]", "[(member 5 of castLib 1), 1]"},
        // A member that does not exist is an empty one with its numbers.
        {"member 9", "(member 9 of castLib 1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readBack(c.text), c.printed) << c.text;
    // With propListLiterals unset the pairs come back in another order; set to 1 they keep the
    // written order.
    EXPECT_EQ(readBack("[#name: 1, #type: 2]"), "[#type: 2, #name: 1]");
    movie->propListLiterals = 1;
    EXPECT_EQ(readBack("[#name: 1, #type: 2]"), "[#name: 1, #type: 2]");
}

}  // namespace
