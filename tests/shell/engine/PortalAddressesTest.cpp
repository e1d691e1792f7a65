// The built-in portal addresses are checked against the addresses they must
// name, written here as text: a changed view key or cipher leaves the main
// program without a portal, and only a test outside the program folder (which
// always writes its own "portal.ini") can see that.
#include "PortalAddresses.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "StringCipher.h"

namespace {

// What this thread writes with OutputDebugString while it lives: the system
// raises it as an exception that a vectored handler sees before anyone.
class DebugOutputRecorder
{
public:
    DebugOutputRecorder()
    {
        lines_ = &lines;
        handler_ = AddVectoredExceptionHandler(1, Record);
    }
    ~DebugOutputRecorder()
    {
        RemoveVectoredExceptionHandler(handler_);
        lines_ = nullptr;
    }
    std::string All() const
    {
        std::string all;
        for (const std::wstring& line : lines) all += std::string(line.begin(), line.end()) + "|";
        return all;
    }
    bool Has(const std::wstring& part) const
    {
        for (const std::wstring& line : lines)
            if (line.find(part) != std::wstring::npos) return true;
        return false;
    }
    std::vector<std::wstring> lines;

private:
    static LONG CALLBACK Record(EXCEPTION_POINTERS* info)
    {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        if (!lines_ || record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
        if (record->ExceptionCode == kWideText) {
            lines_->push_back(reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]));
        } else if (record->ExceptionCode == DBG_PRINTEXCEPTION_C) {
            // The narrow text follows the wide one for old debuggers; one copy is enough.
            const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
            std::wstring wide(text, text + strlen(text));
            if (lines_->empty() || lines_->back().size() != wide.size()) lines_->push_back(wide);
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }
    static const DWORD kWideText = 0x4001000A; // DBG_PRINTEXCEPTION_WIDE_C
    static std::vector<std::wstring>* lines_;
    PVOID handler_ = nullptr;
};

std::vector<std::wstring>* DebugOutputRecorder::lines_ = nullptr;

std::string Encipher(const std::string& address)
{
    return StringCipher(address, StringCipherKey("m!r+t#v$w%xyz^q&k*n(j"), CipherEncode);
}

// A program path in a folder that holds no "portal.ini".
std::wstring ProgramWithoutOverride()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"lumora_portal_builtin\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    DeleteFileW((folder + L"portal.ini").c_str());
    return folder + L"lumora.exe";
}

TEST(PortalAddresses, BuiltInAddressesNameTheLocalPortal)
{
    const wchar_t* const expected[PortalAddresses::kViewCount] = {
        L"http://127.0.0.1:8790/home.html",
        L"http://127.0.0.1:8790/tv.html",
        L"http://127.0.0.1:8790/playing.html",
    };
    const std::wstring program = ProgramWithoutOverride();
    for (int view = 0; view < PortalAddresses::kViewCount; ++view)
        EXPECT_EQ(expected[view], PortalAddresses::StartAddress(view, program)) << view;
    EXPECT_EQ("", PortalAddresses::Enciphered(PortalAddresses::kViewCount, program));
}

// Enciphered outside this code (tests/shell/cipher/cipher_reference.py) with the view key.
TEST(PortalAddresses, DeciphersAFixedVector)
{
    EXPECT_EQ(L"http://127.0.0.1:8790/home.html",
              PortalAddresses::Decipher(
                  "98764daVajLBsy6oKB1IAzdUGLWPLujTNKuzaVDDgJ5BF7pOH3p/sMNiEycPD/5W8Q4J0X32MRQI9RoAvt+"));
    EXPECT_EQ(L"",
              PortalAddresses::Decipher(
                  "98764daVajLBsy6oKB1IAzdUGLWPLujTNKuzaVDDgJ5BF7pOH3p/sMNiEycPD/5W8Q4J0X32MRQI9RoAvt-"));
}

} // namespace

namespace {

// A program folder whose "portal.ini" holds these values for the home view.
std::wstring ProgramWithHomeValue(const std::wstring& value)
{
    std::wstring program = ProgramWithoutOverride();
    std::wstring ini = program.substr(0, program.rfind(L'\\') + 1) + L"portal.ini";
    WritePrivateProfileStringW(L"portal", L"home", value.c_str(), ini.c_str());
    return program;
}

// A deployment's value that names no page keeps the view on its built-in page
// (never an empty address), and the log names the file and the key.
TEST(PortalAddresses, AValueThatDoesNotDecipherKeepsTheBuiltInAddressAndIsLogged)
{
    const std::string builtIn = "0970d49+JfzwZZq5mVLwPPf4Qt/gys5TNPokSB35LcvS7BHzwIwSE0k/9YKCahoowB/4/t8eXJSFySc9sNU";
    const struct
    {
        const char* what;
        std::string value;
    } cases[] = {
        { "plain text", "http://127.0.0.1:8791/home.html" }, { "damaged", builtIn.substr(0, builtIn.size() - 1) + "-" },
        { "no address", Encipher("not an address") },        { "a script", Encipher("javascript:alert(1)") },
        { "empty host", Encipher("http:///home.html") },
    };
    for (const auto& c : cases) {
        std::wstring program = ProgramWithHomeValue(std::wstring(c.value.begin(), c.value.end()));
        DebugOutputRecorder log;
        EXPECT_EQ(L"http://127.0.0.1:8790/home.html", PortalAddresses::StartAddress(0, program)) << c.what;
        EXPECT_TRUE(log.Has(L"portal.ini: the value of \"home\" does not decipher to a web address"))
            << c.what << ": " << log.All();
        EXPECT_EQ(L"http://127.0.0.1:8790/tv.html", PortalAddresses::StartAddress(1, program)) << c.what;
    }
    std::wstring nonAscii = ProgramWithHomeValue(L"门户地址");
    DebugOutputRecorder log;
    EXPECT_EQ(L"http://127.0.0.1:8790/home.html", PortalAddresses::StartAddress(0, nonAscii));
    EXPECT_TRUE(log.Has(L"the value of \"home\" does not decipher")) << log.All();
}

TEST(PortalAddresses, AValueThatNamesAPageIsUsedWithoutAWord)
{
    for (const char* address : { "http://127.0.0.1:8791/home.html", "file:///C:/portal/home.html" }) {
        std::string value = Encipher(address);
        std::wstring program = ProgramWithHomeValue(std::wstring(value.begin(), value.end()));
        DebugOutputRecorder log;
        std::string wide(address);
        EXPECT_EQ(std::wstring(wide.begin(), wide.end()), PortalAddresses::StartAddress(0, program));
        EXPECT_TRUE(log.lines.empty()) << log.All();
    }
    ProgramWithoutOverride(); // the next run starts without the file
}

} // namespace
