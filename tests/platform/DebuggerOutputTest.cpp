/*
 * Checks that a DebugOutputCapture gathers writeDebuggerOutput text while it lives, that a nested
 * one takes the text until it ends, and that clear empties it.
 */
#include "platform/DebuggerOutput.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DebugOutputCapture, TakesTheOutputWhileItLastsAndNests) {
    DebugOutputCapture outer;
    writeDebuggerOutput("one\r\n");
    {
        DebugOutputCapture inner;
        writeDebuggerOutput(std::string_view("t\0o", 3));
        EXPECT_EQ(inner.text(), std::string("t\0o", 3));
    }
    writeDebuggerOutput("three");
    EXPECT_EQ(outer.text(), "one\r\nthree");
    outer.clear();
    writeDebuggerOutput("four");
    EXPECT_EQ(outer.text(), "four");
}

}  // namespace
}  // namespace platform
