#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include "LumoraProcess.h"
#include "TestProgramFolder.h"

// One lumora.exe run shared by the tests of a suite, in their order, from a
// program folder of the suite's own with the three portal pages: every
// window destruction under Wine without a window manager costs seconds.
// Suite names the folder in its kProgramFolder.
// A case starts from a fresh run when a case before it failed since the run
// began (it may have left the program hidden, say) or the program has ended:
// one fault shows in its own case only, not again in every later case.
template <class Suite> class TLumoraProgramSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        failuresSeen_ = 0;
        StartRun();
    }
    static void TearDownTestSuite() { EndRun(); }
    // The program still runs, with its main window.
    void SetUp() override
    {
        if (RunNeedsReset()) {
            EndRun();
            StartRun();
        }
        ASSERT_TRUE(folder_->Ready()) << "the test program folder could not be made";
        main_ = process_->MainWindow();
        ASSERT_NE(main_, nullptr) << "lumora.exe showed no main window";
        ASSERT_TRUE(process_->Running()) << "lumora.exe ended with " << std::hex << process_->WaitExit(0);
    }
    // For suites whose tests start from the home page: SetUp, and the page is shown.
    void SetUpWithHomePage()
    {
        TLumoraProgramSuite::SetUp();
        if (HasFatalFailure()) return;
        RECT view;
        ASSERT_TRUE(WaitUntil([&] { return ShownBrowserRect(main_, &view); })) << "the home page was not shown";
    }

    static TestProgramFolder* folder_;
    static LumoraProcess* process_;
    HWND main_ = nullptr;

private:
    static void StartRun()
    {
        folder_ = new TestProgramFolder(Suite::kProgramFolder, { L"home.html", L"tv.html", L"playing.html" });
        process_ = new LumoraProcess();
        if (folder_->Ready() && process_->Start(folder_->Path())) process_->WaitForMainWindow();
    }
    static void EndRun()
    {
        delete process_;
        delete folder_;
        process_ = nullptr;
        folder_ = nullptr;
    }
    // A run that never showed its window is not started again for every case.
    static bool RunNeedsReset()
    {
        const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        int failures = suite != nullptr ? suite->failed_test_count() : 0;
        bool bEarlierCaseFailed = failures > failuresSeen_;
        failuresSeen_ = failures;
        HWND main = process_ != nullptr ? process_->MainWindow() : nullptr;
        if (main == nullptr) return false;
        return bEarlierCaseFailed || !process_->Running();
    }

    static int failuresSeen_;
};

template <class Suite> TestProgramFolder* TLumoraProgramSuite<Suite>::folder_ = nullptr;
template <class Suite> LumoraProcess* TLumoraProgramSuite<Suite>::process_ = nullptr;
template <class Suite> int TLumoraProgramSuite<Suite>::failuresSeen_ = 0;
