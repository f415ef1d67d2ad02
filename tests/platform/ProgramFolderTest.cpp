/*
 * Checks that programFolder is the running executable's directory, absolute and ending in '/'.
 * setProgramFolder overrides it and adds a missing trailing slash; an empty string brings back the
 * real folder.
 */
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform {
namespace {

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    // The folder plus the executable's file name must rebuild the exact /proc/self/exe target, so
    // no separator is lost or doubled.
    EXPECT_EQ(folder + self.filename().string(), self.string());
}

TEST(ProgramFolder, TestsCanChooseItAndGiveItBack) {
    const std::string real = programFolder();
    setProgramFolder("/tmp/board");
    EXPECT_EQ(programFolder(), "/tmp/board/");
    setProgramFolder("/tmp/media/");
    EXPECT_EQ(programFolder(), "/tmp/media/");
    setProgramFolder("");
    EXPECT_EQ(programFolder(), real);
}

}  // namespace
}  // namespace platform
