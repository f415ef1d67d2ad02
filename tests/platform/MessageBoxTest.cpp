/*
 * Checks the message box front end. showMessageBox goes to whichever backend the innermost
 * ScopedMessageBoxes installed. HeadlessMessageBoxes answers from its queue first, then from each
 * request's headlessAnswer; it records every box and prints the caption and text to stderr.
 * SdlMessageBoxes falls back to headlessAnswer when it cannot show the box.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;
using platform::MessageBoxRequest;

MessageBoxRequest yesNo(MessageBoxAnswer headless) {
    MessageBoxRequest request;
    request.text = u"Continue playback?";
    request.caption = u"Wrong Mediafile";
    request.buttons = MessageBoxButtons::kYesNo;
    request.headlessAnswer = headless;
    return request;
}

TEST(MessageBoxTest, HeadlessBoxesAnswerFromTheQueueThenTheirDefault) {
    platform::HeadlessMessageBoxes boxes;
    const platform::ScopedMessageBoxes installed(boxes);
    boxes.queueAnswer(MessageBoxAnswer::kNo);
    boxes.queueAnswer(MessageBoxAnswer::kYes);
    testing::internal::CaptureStderr();
    // The two queued answers are used first, in order, and override each request's own answer. The
    // third box finds the queue empty and gets its own kNo.
    EXPECT_EQ(platform::showMessageBox(yesNo(MessageBoxAnswer::kYes)), MessageBoxAnswer::kNo);
    EXPECT_EQ(platform::showMessageBox(yesNo(MessageBoxAnswer::kNo)), MessageBoxAnswer::kYes);
    EXPECT_EQ(platform::showMessageBox(yesNo(MessageBoxAnswer::kNo)), MessageBoxAnswer::kNo);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes.shown().size(), 3u);
    // The headless backend prints the caption, a colon and space, the text, and a newline.
    EXPECT_NE(printed.find("Wrong Mediafile: Continue playback?\n"), std::string::npos);
}

TEST(MessageBoxTest, ScopesPutThePreviousBackendBack) {
    platform::HeadlessMessageBoxes outer;
    platform::HeadlessMessageBoxes inner;
    const platform::ScopedMessageBoxes outerInstalled(outer);
    {
        const platform::ScopedMessageBoxes innerInstalled(inner);
        testing::internal::CaptureStderr();
        platform::showMessageBox(yesNo(MessageBoxAnswer::kYes));
        testing::internal::GetCapturedStderr();
    }
    // Leaving the inner scope put outer back, so this box reaches outer and inner keeps its single
    // record.
    testing::internal::CaptureStderr();
    platform::showMessageBox(yesNo(MessageBoxAnswer::kYes));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(inner.shown().size(), 1u);
    EXPECT_EQ(outer.shown().size(), 1u);
}

// Without a display SDL cannot show the box: the box's own answer stands.
TEST(MessageBoxTest, AnSdlBoxThatCannotBeShownGivesItsHeadlessAnswer) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::SdlMessageBoxes boxes;
    // Checking both kNo and kYes shows that the answer comes from the request, not from a fixed
    // default.
    EXPECT_EQ(boxes.show(yesNo(MessageBoxAnswer::kNo)), MessageBoxAnswer::kNo);
    EXPECT_EQ(boxes.show(yesNo(MessageBoxAnswer::kYes)), MessageBoxAnswer::kYes);
}

}  // namespace
