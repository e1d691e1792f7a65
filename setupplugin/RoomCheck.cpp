/*
 * Decides whether a target folder has room for the install. QueryFreeBytes walks the path back to
 * its nearest existing folder, adds a trailing backslash and asks the process-wide s_query, which
 * is GetDiskFreeSpaceExW unless SetFreeSpaceQuery replaced it. Judge turns the answer into the
 * page's text, colour and verdict, and Check chains the two for the page. FailureText runs the
 * same query and the same Judge rule, so the install refuses exactly the folders the page marks,
 * but it words the refusal as an error sentence.
 */
#include "RoomCheck.h"

#include <cwchar>

#include "InstallFolder.h"

namespace {

const ULONGLONG kMiB = 1048576ULL;

// The count passed to vswprintf keeps the formatted text within the 600-character buffer.
std::wstring Format(const wchar_t* pstrFormat, ...)
{
    wchar_t text[600] = {};
    va_list args;
    va_start(args, pstrFormat);
    vswprintf(text, sizeof(text) / sizeof(text[0]), pstrFormat, args);
    va_end(args);
    return text;
}

} // namespace

CRoomCheck::TFreeSpaceQuery CRoomCheck::s_query = &CRoomCheck::QueryVolume;

// Whole mebibytes, rounded up: the text never promises less than is needed.
ULONGLONG CRoomCheck::RequiredMegabytes(ULONGLONG requiredBytes)
{
    // Rounds up. For example, 1 byte gives (1 + 1048575) / 1048576 = 1, 1048576 gives 1, and
    // 1048577 gives 2.
    return (requiredBytes + kMiB - 1) / kMiB;
}

CRoomCheck::TVerdict CRoomCheck::Judge(bool bQueried, ULONGLONG freeBytes, ULONGLONG requiredBytes)
{
    if (!bQueried) return { L"所选目录无法安装，请选择其他目录", kShortColor, false };
    std::wstring text = Format(L"所需空间：%llu MB（磁盘剩余空间：%.2lf MB）", RequiredMegabytes(requiredBytes),
                               static_cast<double>(freeBytes) / static_cast<double>(kMiB));
    // The comparison is strict. A volume with exactly requiredBytes free is judged short.
    if (freeBytes > requiredBytes) return { text, kOkColor, true };
    return { text + L"请选择其他目录！", kShortColor, false };
}

bool CRoomCheck::QueryFreeBytes(const std::wstring& path, ULONGLONG& freeBytes)
{
    // Zeroed first, so every false return leaves 0.
    freeBytes = 0;
    std::wstring folder = CInstallFolder::NearestExisting(path);
    if (folder.empty()) return false;
    // The query expects the backslash form, so C:\Games becomes C:\Games\.
    if (folder.back() != L'\\') folder += L'\\';
    return s_query(folder, freeBytes);
}

bool CRoomCheck::QueryVolume(const std::wstring& folder, ULONGLONG& freeBytes)
{
    ULARGE_INTEGER available = {};
    if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return false;
    // These are the bytes available to this caller, which can be fewer than the volume's total
    // free bytes.
    freeBytes = available.QuadPart;
    return true;
}

CRoomCheck::TFreeSpaceQuery CRoomCheck::SetFreeSpaceQuery(TFreeSpaceQuery query)
{
    TFreeSpaceQuery previous = s_query;
    // Passing null restores the default query.
    s_query = query != nullptr ? query : &CRoomCheck::QueryVolume;
    return previous;
}

CRoomCheck::TVerdict CRoomCheck::Check(const std::wstring& path, ULONGLONG requiredBytes)
{
    ULONGLONG freeBytes = 0;
    bool bQueried = QueryFreeBytes(path, freeBytes);
    return Judge(bQueried, freeBytes, requiredBytes);
}

std::wstring CRoomCheck::FailureText(const std::wstring& path, ULONGLONG requiredBytes)
{
    ULONGLONG freeBytes = 0;
    if (!QueryFreeBytes(path, freeBytes)) return Format(L"无法安装到 %ls：该位置不存在或无法访问。", path.c_str());
    // Judge is called only for its rule; its text is dropped here.
    if (Judge(true, freeBytes, requiredBytes).bEnough) return std::wstring();
    return Format(L"磁盘空间不足：安装需要 %llu MB，所选位置只剩 %.2lf MB。请选择其他目录。",
                  RequiredMegabytes(requiredBytes), static_cast<double>(freeBytes) / static_cast<double>(kMiB));
}
