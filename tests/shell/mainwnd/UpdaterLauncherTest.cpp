// The updater's start from beside the program, in a folder whose name has a
// space and Chinese characters, with the arguments that say who asks.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "LumoraProcess.h"
#include "ProgramPathScope.h"
#include "TestProgramFolder.h"
#include "UpdaterLauncher.h"

namespace {

TEST(UpdaterLauncher, StartsTheUpdaterBesideTheProgramWithWhoAsks)
{
    TestProgramFolder folder(L"updater launcher 更新", {});
    ASSERT_TRUE(folder.Ready());
    ProgramPathScope program(folder.File(L"lumora.exe"));
    CUpdaterLauncher launcher;

    launcher.StartAtLaunch();
    ASSERT_TRUE(WaitUntil([&] { return folder.UpdaterCalls().size() >= 1; }))
        << "the updater beside the program did not run";
    launcher.StartForUser();
    ASSERT_TRUE(WaitUntil([&] { return folder.UpdaterCalls().size() >= 2; }))
        << "the user's start did not run; seen: " << testing::PrintToString(folder.UpdaterCalls());
    EXPECT_EQ(folder.UpdaterCalls(), (std::vector<std::string>{ "S A", "S" }));
}

} // namespace
