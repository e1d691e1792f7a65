// The installing page's bar as the real installer drives it.
#include "InstallerRunFixture.h"

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace installer_run {

namespace {

const wchar_t kTraceVariable[] = L"LUMORA_SETUP_PROGRESS_TRACE";
const int kBarEnd = 30000;
// No step of the bar may pass over a sixth of it: the unpacking, the bulk of
// the work, moves it a file at a time. (The bar used to wait at about half
// way through the whole unpacking, then leap by a quarter.)
const int kLargestStep = kBarEnd / 6;

std::vector<int> PositionsIn(const std::wstring& trace)
{
    const std::vector<char> bytes = ReadAll(trace);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::vector<int> positions;
    int position = 0;
    while (lines >> position) positions.push_back(position);
    return positions;
}

std::string Listed(const std::vector<int>& positions)
{
    std::ostringstream text;
    for (int position : positions) text << position << ' ';
    return text.str();
}

// The installer started from here takes the variable with it.
class CProgressTraceFile
{
public:
    CProgressTraceFile() : m_path(TempFolder() + L"lumora_progress_trace.txt")
    {
        ::DeleteFileW(m_path.c_str());
        ::SetEnvironmentVariableW(kTraceVariable, m_path.c_str());
    }
    ~CProgressTraceFile()
    {
        ::SetEnvironmentVariableW(kTraceVariable, nullptr);
        ::DeleteFileW(m_path.c_str());
    }
    CProgressTraceFile(const CProgressTraceFile&) = delete;
    CProgressTraceFile& operator=(const CProgressTraceFile&) = delete;
    std::vector<int> Positions() const { return PositionsIn(m_path); }

private:
    std::wstring m_path;
};

} // namespace

// Every position the bar is given, in order: it rises in steps with the work
// and reaches its end before the finish page shows, never leaping from part
// of the way to the end.
TEST_F(InstallerRunTest, TheProgressBarRisesInStepsToItsEndBeforeTheFinishPage)
{
    CProgressTraceFile trace;
    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    ASSERT_TRUE(PressButton(driver, kQuickInstall, kQuickInstallEdge));
    ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
    const std::vector<int> positions = trace.Positions();
    ASSERT_FALSE(positions.empty()) << "the bar was given no position";
    SCOPED_TRACE("positions: " + Listed(positions));
    EXPECT_EQ(positions.back(), kBarEnd);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    int previous = 0;
    int largest = 0;
    for (int position : positions) {
        largest = std::max(largest, position - previous);
        previous = position;
    }
    EXPECT_LE(largest, kLargestStep);
    ExpectCompleteInstallation(Target());
    driver.Click(kFinish.x, kFinish.y);
    EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
    EXPECT_TRUE(MainProgramShowsFrom(Target()));
}

} // namespace installer_run
