// The updater's run driven as states alone: a fake wizard answers its
// questions from a script and a fake work records what was set going, so
// each journey (success, each failure, each way out) is followed state by
// state.
#include "UpdateFlow.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using S = UpdateFlowState;
using Box = UpdateFlowBox;

const char* Name(S state)
{
    switch (state) {
    case S::Idle: return "Idle";
    case S::Checking: return "Checking";
    case S::Offering: return "Offering";
    case S::Newest: return "Newest";
    case S::Downloading: return "Downloading";
    case S::Installing: return "Installing";
    case S::Finishing: return "Finishing";
    case S::HandingOver: return "HandingOver";
    case S::Failed: return "Failed";
    case S::Closing: return "Closing";
    case S::Closed: return "Closed";
    }
    return "?";
}

const char* Name(Box box)
{
    switch (box) {
    case Box::RetryCheck: return "RetryCheck";
    case Box::RetryDownload: return "RetryDownload";
    case Box::StopDownload: return "StopDownload";
    case Box::LeaveInstall: return "LeaveInstall";
    case Box::LeaveInstallFromPage: return "LeaveInstallFromPage";
    case Box::SetupEndedEarly: return "SetupEndedEarly";
    }
    return "?";
}

// The wizard and the work at once, as the real wizard is: every call is
// written to one log, so the order of what is shown and what is set going
// can be checked together.
class FakeWizard : public IUpdateFlowView, public IUpdateFlowWork
{
public:
    std::vector<std::string> log;
    // Each box's answers in turn; a box asked more often than scripted says no.
    std::map<Box, std::vector<bool>> answers;
    UpdateModeValue mode = UpdateModeInteractive;
    bool queued = true;
    bool installRunning = false;
    bool updateStarted = false;

    void ShowPage(WizardPage page) override { Note("page " + std::to_string(page)); }
    void ShowCheckingActivity(bool moving) override { Note(moving ? "activity on" : "activity off"); }
    void ShowFoundVersion() override { Note("found version"); }
    void ShowNewFeatures() override { Note("features"); }
    void ShowDownloadPercent(int percent) override { Note("percent " + std::to_string(percent)); }
    void ShowStopping() override { Note("stopping"); }
    void StandAlone() override { Note("stand alone"); }
    void ShowWizard() override { Note("show"); }
    void ShowTopmost() override { Note("topmost"); }
    void TakeBackFromSetup() override { Note("take back"); }
    void MinimizeMainProgram() override { Note("minimize main"); }
    void RestoreMainProgram() override { Note("restore main"); }
    bool Ask(Box box) override
    {
        std::vector<bool>& left = answers[box];
        const bool yes = !left.empty() && left.front();
        if (!left.empty()) left.erase(left.begin());
        Note(std::string("ask ") + Name(box) + (yes ? " yes" : " no"));
        return yes;
    }
    void CloseWizard() override { Note("close"); }

    UpdateModeValue Mode() override { return mode; }
    void StartCheck() override { Note("start check"); }
    void StopCheck() override { Note("stop check"); }
    void StopCheckAndClose() override { Note("stop check and close"); }
    bool DownloadsQueued() override { return queued; }
    int SetupDownloadPercent() override { return 40; }
    void StartDownloads() override { Note("start downloads"); }
    void StopDownloadsAndSave() override { Note("stop downloads and save"); }
    void GiveUpDownloads() override { Note("give up downloads"); }
    void StartInstall() override { Note("start install"); }
    bool InstallRunning() override { return installRunning; }
    bool UpdateStarted() override { return updateStarted; }
    void MarkUpdateStarted(bool started) override
    {
        updateStarted = started;
        Note(started ? "update started" : "update not started");
    }
    void WaitInstallAndCleanUp() override { Note("wait install and clean up"); }
    void CleanUpFiles() override { Note("clean up"); }
    void StartMainProgram() override { Note("start main"); }
    void ForgetUnfinishedSetup() override { Note("forget setup"); }
    void GiveMainProgramBack() override { Note("main back"); }
    void StartHandOver() override { Note("hand over"); }
    void StartFinishCleanup() override { Note("finish cleanup"); }

    void Note(const std::string& what) { log.push_back(what); }
};

// What happens to the run, one event at a time.
enum class Event {
    CheckFails,
    NewVersion,
    AlreadyNewest,
    DownloadFails,
    DownloadFailsUnowned,
    DownloadsDone,
    SetupReportsDone,
    SetupEnds,
    SetupEndsExplained,
    ConnectCancel,
    Update,
    NextTime,
    Close,
    DownloadCancel,
    Success,
    NewestOk,
    WindowCloses,
    InstallStartsRunning,
};

struct Journey
{
    const char* name;
    UpdateModeValue mode;
    bool installFromDownload;
    bool quietWhenNewest;
    bool queued;
    std::map<Box, std::vector<bool>> answers;
    std::vector<Event> events;
    std::vector<S> states;
    // Calls that must show in the log, in this order (others may come between).
    std::vector<std::string> effects;
    // Calls that must not show at all.
    std::vector<std::string> never;
};

void Drive(UpdateFlow& flow, FakeWizard& fake, Event event)
{
    switch (event) {
    case Event::CheckFails: flow.CheckFailed(); break;
    case Event::NewVersion: flow.NewVersionFound(); break;
    case Event::AlreadyNewest: flow.AlreadyNewest(); break;
    case Event::DownloadFails: flow.DownloadFailed(true, [&fake]() { fake.Note("retry download"); }); break;
    case Event::DownloadFailsUnowned: flow.DownloadFailed(false, [&fake]() { fake.Note("retry download"); }); break;
    case Event::DownloadsDone: flow.DownloadsDone(); break;
    case Event::SetupReportsDone: flow.SetupReportedDone(); break;
    case Event::SetupEnds: flow.SetupEnded(false); break;
    case Event::SetupEndsExplained: flow.SetupEnded(true); break;
    case Event::ConnectCancel: flow.ConnectCancelClicked(); break;
    case Event::Update: flow.UpdateClicked(); break;
    case Event::NextTime: flow.NextTimeClicked(); break;
    case Event::Close: flow.CloseClicked(false); break;
    case Event::DownloadCancel: flow.CloseClicked(true); break;
    case Event::Success: flow.SuccessClicked(); break;
    case Event::NewestOk: flow.NewestClicked(); break;
    case Event::WindowCloses: flow.Closed(); break;
    case Event::InstallStartsRunning: fake.installRunning = true; break;
    }
}

std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::vector<std::string> Names(const std::vector<S>& states)
{
    std::vector<std::string> names;
    for (S state : states) names.push_back(Name(state));
    return names;
}

// The steps a run may take; a journey that goes any other way skipped a state.
const std::set<std::pair<S, S>>& Allowed()
{
    static const std::set<std::pair<S, S>> steps = {
        { S::Idle, S::Checking },
        { S::Idle, S::Installing },
        { S::Checking, S::Offering },
        { S::Checking, S::Newest },
        { S::Checking, S::Downloading },
        { S::Checking, S::Installing },
        { S::Checking, S::Failed },
        { S::Checking, S::Closing },
        { S::Offering, S::Downloading },
        { S::Offering, S::Closing },
        { S::Newest, S::Closing },
        { S::Downloading, S::Installing },
        { S::Downloading, S::Failed },
        { S::Downloading, S::Closing },
        { S::Installing, S::Finishing },
        { S::Installing, S::Failed },
        { S::Installing, S::Closing },
        { S::Failed, S::Checking },
        { S::Failed, S::Downloading },
        { S::Failed, S::HandingOver },
        { S::Failed, S::Closing },
        { S::Closing, S::Closed },
        // The installation and the hand-over close the wizard themselves.
        { S::Installing, S::Closed },
        { S::Finishing, S::Closed },
        { S::HandingOver, S::Closed },
    };
    return steps;
}

class UpdateFlowJourneyTest : public ::testing::TestWithParam<Journey>
{ };

TEST_P(UpdateFlowJourneyTest, GoesThroughItsStatesInOrderAndSetsItsWorkGoing)
{
    const Journey& journey = GetParam();
    FakeWizard fake;
    fake.mode = journey.mode;
    fake.queued = journey.queued;
    fake.answers = journey.answers;
    UpdateFlow flow(fake, fake);
    flow.Configure(journey.installFromDownload, journey.quietWhenNewest);
    std::vector<S> seen;
    flow.OnStateChange([&seen, &fake](S state) {
        seen.push_back(state);
        fake.Note(std::string("state ") + Name(state));
    });

    flow.Start();
    for (Event event : journey.events) Drive(flow, fake, event);

    EXPECT_EQ(Names(journey.states), Names(seen)) << "log: " << Join(fake.log);
    EXPECT_EQ(journey.states.empty() ? S::Idle : journey.states.back(), flow.State());
    S from = S::Idle;
    for (S to : seen) {
        EXPECT_TRUE(Allowed().count({ from, to })) << Name(from) << " -> " << Name(to) << "; log: " << Join(fake.log);
        from = to;
    }
    size_t at = 0;
    for (const std::string& effect : journey.effects) {
        while (at < fake.log.size() && fake.log[at] != effect) ++at;
        EXPECT_LT(at, fake.log.size()) << "\"" << effect << "\" missing or out of order; log: " << Join(fake.log);
        ++at;
    }
    for (const std::string& call : journey.never) {
        for (const std::string& logged : fake.log) EXPECT_NE(call, logged) << "log: " << Join(fake.log);
    }
}

const bool Yes = true;
const bool No = false;
const UpdateModeValue Interactive = UpdateModeInteractive;
const UpdateModeValue Silent = UpdateModeSilent;
const UpdateModeValue Forced = UpdateModeForced;
using E = Event;

const Journey kJourneys[] = {
    // Success.
    { "InteractiveUpdate",
      Interactive,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::Update, E::DownloadsDone, E::SetupReportsDone, E::WindowCloses },
      { S::Checking, S::Offering, S::Downloading, S::Installing, S::Finishing, S::Closed },
      { "activity on", "start check", "activity off", "found version", "minimize main", "features", "page 1",
        "update started", "percent 40", "page 2", "start downloads", "percent 100", "start install", "finish cleanup" },
      { "close" } },
    { "SilentUpdateShowsTheWizardOnlyWithTheOffer",
      Silent,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::Update, E::DownloadsDone, E::SetupReportsDone, E::WindowCloses },
      { S::Checking, S::Offering, S::Downloading, S::Installing, S::Finishing, S::Closed },
      { "stand alone", "features", "page 1", "show", "minimize main", "page 2" },
      {} },
    { "ForcedUpdateShowsNoPage",
      Forced,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::DownloadsDone, E::SetupReportsDone, E::WindowCloses },
      { S::Checking, S::Downloading, S::Installing, S::Finishing, S::Closed },
      { "update started", "start downloads", "start install" },
      { "page 1", "page 2", "features" } },
    { "EverythingAlreadyDownloadedGoesToTheInstallation",
      Interactive,
      false,
      false,
      false,
      {},
      { E::NewVersion, E::SetupReportsDone, E::WindowCloses },
      { S::Checking, S::Installing, S::Finishing, S::Closed },
      { "found version", "start install" },
      { "page 1", "start downloads" } },
    { "PostponedInstallationIsReplayedWithoutACheck",
      Forced,
      true,
      false,
      true,
      {},
      { E::WindowCloses },
      { S::Installing, S::Closed },
      { "start install" },
      { "start check" } },
    { "AlreadyNewest",
      Interactive,
      false,
      false,
      true,
      {},
      { E::AlreadyNewest, E::NewestOk, E::WindowCloses },
      { S::Checking, S::Newest, S::Closing, S::Closed },
      { "activity off", "found version", "topmost", "page 5", "close" },
      {} },
    { "SilentAlreadyNewestShowsItself",
      Silent,
      false,
      false,
      true,
      {},
      { E::AlreadyNewest },
      { S::Checking, S::Newest },
      { "stand alone", "page 5", "show", "topmost" },
      { "close" } },
    { "QuietSilentAlreadyNewestJustCloses",
      Silent,
      false,
      true,
      true,
      {},
      { E::AlreadyNewest, E::WindowCloses },
      { S::Checking, S::Closing, S::Closed },
      { "close" },
      { "page 5", "show" } },
    // The check fails.
    { "CheckFailsAndTheUserGivesUp",
      Interactive,
      false,
      false,
      true,
      {},
      { E::CheckFails, E::WindowCloses },
      { S::Checking, S::Failed, S::Closing, S::Closed },
      { "stop check", "activity off", "ask RetryCheck no", "close" },
      {} },
    { "CheckFailsAndARetryFindsTheNewest",
      Interactive,
      false,
      false,
      true,
      { { Box::RetryCheck, { Yes } } },
      { E::CheckFails, E::AlreadyNewest },
      { S::Checking, S::Failed, S::Checking, S::Newest },
      { "start check", "stop check", "ask RetryCheck yes", "activity on", "start check", "page 5" },
      { "close" } },
    { "SilentCheckFailsWithoutAQuestion",
      Silent,
      false,
      false,
      true,
      {},
      { E::CheckFails },
      { S::Checking, S::Failed, S::Closing },
      { "stop check", "close" },
      { "ask RetryCheck no" } },
    { "LateCheckReportsAfterTheCancelAreNoAnswer",
      Interactive,
      false,
      false,
      true,
      {},
      { E::ConnectCancel, E::CheckFails, E::NewVersion, E::AlreadyNewest },
      { S::Checking, S::Closing },
      { "stopping", "stop check and close" },
      { "ask RetryCheck no", "page 1", "page 5", "close" } },
    // A download fails.
    { "DownloadFailsAndTheUserGivesUp",
      Interactive,
      false,
      false,
      true,
      { { Box::RetryDownload, { No } } },
      { E::NewVersion, E::Update, E::DownloadFails, E::WindowCloses },
      { S::Checking, S::Offering, S::Downloading, S::Failed, S::Closing, S::Closed },
      { "ask RetryDownload no", "give up downloads", "close" },
      { "retry download" } },
    { "DownloadFailsAndIsRetried",
      Interactive,
      false,
      false,
      true,
      { { Box::RetryDownload, { Yes } } },
      { E::NewVersion, E::Update, E::DownloadFails, E::DownloadsDone },
      { S::Checking, S::Offering, S::Downloading, S::Failed, S::Downloading, S::Installing },
      { "ask RetryDownload yes", "retry download", "start install" },
      { "give up downloads", "close" } },
    { "ForcedDownloadFailsWithoutAQuestion",
      Forced,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::DownloadFails },
      { S::Checking, S::Downloading, S::Failed, S::Closing },
      { "give up downloads", "close" },
      { "ask RetryDownload no" } },
    { "FailureOfADownloadNoLongerOwnedIsLeftAlone",
      Interactive,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::Update, E::DownloadFailsUnowned },
      { S::Checking, S::Offering, S::Downloading },
      {},
      { "ask RetryDownload no", "give up downloads", "close" } },
    // The installation fails.
    { "SetupEndsBeforeItsFinish",
      Interactive,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::Update, E::DownloadsDone, E::SetupEnds, E::WindowCloses },
      { S::Checking, S::Offering, S::Downloading, S::Installing, S::Failed, S::HandingOver, S::Closed },
      { "forget setup", "take back", "page 3", "ask SetupEndedEarly no", "main back", "hand over" },
      { "close" } },
    { "SetupThatSaidWhyItFailedIsNotExplainedAgain",
      Interactive,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::Update, E::DownloadsDone, E::SetupEndsExplained },
      { S::Checking, S::Offering, S::Downloading, S::Installing, S::Failed, S::HandingOver },
      { "forget setup", "page 3", "main back", "hand over" },
      { "ask SetupEndedEarly no" } },
    { "SetupEndingAfterItsFinishIsNoFailure",
      Interactive,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::Update, E::DownloadsDone, E::SetupReportsDone, E::SetupEnds },
      { S::Checking, S::Offering, S::Downloading, S::Installing, S::Finishing },
      { "finish cleanup" },
      { "forget setup", "hand over" } },
    { "InstallationThatClosesTheWizardItself",
      Interactive,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::Update, E::DownloadsDone, E::WindowCloses },
      { S::Checking, S::Offering, S::Downloading, S::Installing, S::Closed },
      { "start install" },
      {} },
    // The user leaves at each page.
    { "CancelWhileConnecting",
      Interactive,
      false,
      false,
      true,
      {},
      { E::ConnectCancel, E::WindowCloses },
      { S::Checking, S::Closing, S::Closed },
      { "stopping", "stop check and close" },
      { "close" } },
    { "CloseWhileConnectingGivesTheMainProgramBack",
      Interactive,
      false,
      false,
      true,
      {},
      { E::Close },
      { S::Checking, S::Closing },
      { "restore main", "close" },
      {} },
    { "NextTimeOnTheOffer",
      Interactive,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::NextTime, E::WindowCloses },
      { S::Checking, S::Offering, S::Closing, S::Closed },
      { "restore main", "close" },
      { "start downloads" } },
    { "CloseOnTheOfferAsksNothing",
      Interactive,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::Close },
      { S::Checking, S::Offering, S::Closing },
      { "restore main", "close" },
      { "ask StopDownload no" } },
    { "DownloadCancelledAndConfirmed",
      Interactive,
      false,
      false,
      true,
      { { Box::StopDownload, { Yes } } },
      { E::NewVersion, E::Update, E::DownloadCancel, E::WindowCloses },
      { S::Checking, S::Offering, S::Downloading, S::Closing, S::Closed },
      { "ask StopDownload yes", "stop downloads and save", "close" },
      {} },
    { "DownloadCancelNotConfirmedGoesOn",
      Interactive,
      false,
      false,
      true,
      {},
      { E::NewVersion, E::Update, E::Close, E::DownloadsDone },
      { S::Checking, S::Offering, S::Downloading, S::Installing },
      { "ask StopDownload no", "start install" },
      { "stop downloads and save", "close" } },
    { "RunningInstallationCannotBeLeft",
      Interactive,
      false,
      false,
      true,
      { { Box::LeaveInstallFromPage, { Yes } } },
      { E::NewVersion, E::Update, E::DownloadsDone, E::InstallStartsRunning, E::DownloadCancel },
      { S::Checking, S::Offering, S::Downloading, S::Installing },
      { "ask LeaveInstallFromPage yes" },
      { "wait install and clean up", "close" } },
    { "InstallationLeftOnceConfirmed",
      Interactive,
      false,
      false,
      true,
      { { Box::LeaveInstall, { Yes } } },
      { E::NewVersion, E::Update, E::DownloadsDone, E::Close },
      { S::Checking, S::Offering, S::Downloading, S::Installing, S::Closing },
      { "ask LeaveInstall yes", "wait install and clean up", "close" },
      {} },
    { "ReplayClosedBeforeItStartedCleansUp",
      Forced,
      true,
      false,
      true,
      {},
      { E::Close },
      { S::Installing, S::Closing },
      { "clean up", "close" },
      { "restore main" } },
    { "SuccessPageStartsTheMainProgram",
      Interactive,
      false,
      false,
      false,
      {},
      { E::NewVersion, E::Success },
      { S::Checking, S::Installing, S::Closing },
      { "start main", "clean up", "close" },
      {} },
};

INSTANTIATE_TEST_SUITE_P(Journeys, UpdateFlowJourneyTest, ::testing::ValuesIn(kJourneys),
                         [](const ::testing::TestParamInfo<Journey>& info) { return std::string(info.param.name); });

} // namespace
