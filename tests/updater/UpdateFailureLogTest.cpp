// The failure record's own rules: bounded, one line per record, no query,
// a link in its place replaced rather than written through.
#include "UpdateFailureLog.h"

#include "FolderLink.h"
#include "UpdaterTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

size_t CountLines(const std::string& text)
{
    size_t lines = 0;
    for (char ch : text) lines += ch == '\n';
    return lines;
}

TEST(UpdateFailureLogTest, TheRecordNeverGrowsPastItsBoundAndLosesItsOldestLinesFirst)
{
    std::string text;
    for (int i = 0; i < 500; ++i) {
        text = CUpdateFailureLog::Appended(text, "record " + std::to_string(i) + std::string(40, '.') + "\r\n", 1000);
        ASSERT_LE(text.size(), 1000u) << "after record " << i;
    }
    // Whole lines only, the newest last, the oldest gone.
    EXPECT_EQ(0u, text.find("record "));
    EXPECT_NE(std::string::npos, text.find("record 499"));
    EXPECT_EQ(std::string::npos, text.find("record 0."));
    EXPECT_EQ(text.size() / 51, CountLines(text)) << text;
    // A record longer than the whole bound is cut to it, never past it.
    EXPECT_LE(CUpdateFailureLog::Appended(text, std::string(5000, 'x') + "\r\n", 1000).size(), 1000u);
}

TEST(UpdateFailureLogTest, AnAddressLosesItsQueryFragmentAndCredentials)
{
    const struct
    {
        const char* url;
        const char* address;
    } cases[] = {
        { "http://127.0.0.1:8080/lumo/2014/newupdate.ini?12345", "http://127.0.0.1:8080/lumo/2014/newupdate.ini" },
        { "https://host/setup.exe?token=secret#part", "https://host/setup.exe" },
        { "https://user:password@host/a.dat", "https://host/a.dat" },
        { "https://host/a@b.dat?x=y@z", "https://host/a@b.dat" },
        { "https://host", "https://host" },
    };
    for (const auto& c : cases) EXPECT_EQ(c.address, CUpdateFailureLog::AddressWithoutQuery(c.url)) << c.url;
}

TEST(UpdateFailureLogTest, AWindowsErrorGivesItsNumberAndWords)
{
    for (DWORD error : { DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_INTERNET_CANNOT_CONNECT) }) {
        const std::string text = CUpdateFailureLog::WindowsError(error);
        EXPECT_EQ(0u, text.find("Windows error " + std::to_string(error) + " (")) << text;
        EXPECT_EQ(std::string::npos, text.find('\n')) << text;
        EXPECT_GT(text.size(), ("Windows error " + std::to_string(error) + " ()").size()) << text;
    }
}

class UpdateFailureLogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_program = std::wstring(temp) + L"lumora_failure_log_test_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        RemoveTree(m_program);
        ASSERT_TRUE(CreateDirectoryW(m_program.c_str(), nullptr));
        CUpdateFailureLog::SetProgramFolder(m_program);
    }
    void TearDown() override
    {
        CUpdateFailureLog::SetProgramFolder(std::wstring());
        RemoveTree(m_program);
    }
    std::wstring m_program;
};

TEST_F(UpdateFailureLogFileTest, EachFailureIsOneLineWithTimeAddressAndCause)
{
    CUpdateFailureLog::Record("http://127.0.0.1:1/lumo/2014/setup.exe?q=1", std::string("HTTP status 404"));
    CUpdateFailureLog::Record("http://127.0.0.1:1/a.dat", std::string("a cause\r\nwith a line break"));
    const std::string text = ReadWholeFile(m_program + L"Log\\update.log");
    EXPECT_EQ(2u, CountLines(text)) << text;
    const size_t second = text.find("\r\n") + 2;
    const std::string first = text.substr(0, second);
    // "YYYY-MM-DD HH:MM:SS UTC | address | cause"
    ASSERT_GT(first.size(), 23u) << first;
    EXPECT_EQ(" UTC | http://127.0.0.1:1/lumo/2014/setup.exe | HTTP status 404\r\n", first.substr(19)) << first;
    EXPECT_NE(std::string::npos, text.find("| a cause  with a line break\r\n", second)) << text;
}

TEST_F(UpdateFailureLogFileTest, NothingIsWrittenBeforeTheProgramFolderIsKnown)
{
    CUpdateFailureLog::SetProgramFolder(std::wstring());
    CUpdateFailureLog::Record("http://127.0.0.1:1/a.dat", std::string("HTTP status 404"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_program + L"Log").c_str()));
}

TEST_F(UpdateFailureLogFileTest, ALogFolderThatIsALinkIsNeverWrittenThrough)
{
    const std::wstring outside = m_program.substr(0, m_program.size() - 1) + L"_outside\\";
    RemoveTree(outside);
    ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr));
    // Not empty: Wine's removal of the link would otherwise take an empty target with it.
    WriteWholeFile(outside + L"keep.txt", "the user's file");
    ASSERT_TRUE(CFolderLink::Make(m_program + L"Log", outside)) << "no link can be made here";
    CUpdateFailureLog::Record("http://127.0.0.1:1/a.dat", std::string("HTTP status 404"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((outside + L"update.log").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((outside + L"update.log.new").c_str()));
    CFolderLink::Remove(m_program + L"Log");
    RemoveTree(outside);
}

} // namespace
