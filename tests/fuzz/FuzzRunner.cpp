/*
 * Runs a chosen target over every *.in file of a folder, in name order, on a worker thread while
 * the main thread watches it. The worker publishes the index and start tick of each input in the
 * shared state; the watcher polls every 100 ms for the failure event, the worker's exit, or an
 * input past the time limit. Faults, escaped exceptions, std::terminate, heap damage and wrong
 * results all record a reason, set the event and park the worker, and the watcher then saves the
 * input with a note. The process always ends through TerminateProcess, so a stuck worker never has
 * to return.
 */
#include "FuzzRunner.h"

#include <process.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace Fuzz {

namespace {

// Shared between the thread that runs the inputs and the watching main thread.
struct Shared
{
    const Target* target = nullptr;
    std::wstring resourceFolder;
    std::vector<std::wstring> inputs;
    size_t first = 0;
    // Stays -1 before the first input and after the last, which tells Watch and ExpectedResult
    // that nothing is running.
    volatile LONG current = -1;      // index of the input being run
    volatile LONGLONG startedAt = 0; // GetTickCount64 when it started
    volatile DWORD faultCode = 0;
    volatile ULONG_PTR faultAddress = 0;
    // Filled by Fail; DescribeFault uses it only when no fault code was recorded.
    char detail[512] = {};
    // Created in Main as a manual-reset event, so it stays signalled once set.
    HANDLE failed = nullptr; // set by the running thread on a failure
};

// Global because the exception filter and the terminate handler receive no context of their own.
Shared g_shared;

// Returns bare file names, sorted so that FIRST_INDEX names the same file on every run; a missing
// folder gives an empty list.
std::vector<std::wstring> ListInputs(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*.in").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

bool ReadInput(const std::wstring& path, std::vector<BYTE>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD size = GetFileSize(file, nullptr);
    bytes.assign(size, 0);
    DWORD read = 0;
    // An empty file succeeds without calling ReadFile; otherwise a short read counts as failure.
    bool ok = size == 0 || (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size);
    CloseHandle(file);
    return ok;
}

// Runs on the faulting thread, possibly with almost no stack left: it only records the
// fault and leaves the reporting to the main thread.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info)
{
    g_shared.faultCode = info->ExceptionRecord->ExceptionCode;
    g_shared.faultAddress = reinterpret_cast<ULONG_PTR>(info->ExceptionRecord->ExceptionAddress);
    SetEvent(g_shared.failed);
    // Parking the thread keeps it from unwinding further; the return is not reached, since the
    // watcher ends the process.
    Sleep(INFINITE);
    return EXCEPTION_CONTINUE_SEARCH;
}

void Fail(const char* detail)
{
    // The text is copied before the event is set, so the watcher reads it whole; Fail never
    // returns to its caller.
    snprintf(g_shared.detail, sizeof(g_shared.detail), "%s", detail);
    SetEvent(g_shared.failed);
    Sleep(INFINITE);
}

bool HeapsAreSound()
{
    HANDLE heaps[256];
    DWORD count = GetProcessHeaps(256, heaps);
    // GetProcessHeaps returns the total number of heaps, which can exceed the 256 handles stored,
    // hence the second bound.
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapValidate(heaps[i], 0, nullptr)) return false;
    }
    return true;
}

void RunOne(const std::vector<BYTE>& bytes)
{
    try {
        // Only C++ exceptions are caught here; access violations and other structured exceptions
        // reach OnUnhandledException.
        g_shared.target->run(bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        std::string text = std::string("exception escaped the reader: ") + e.what();
        Fail(text.c_str());
    } catch (...) {
        Fail("exception escaped the reader");
    }
}

unsigned __stdcall RunInputs(void*)
{
    SetUnhandledExceptionFilter(OnUnhandledException);
    std::set_terminate([] { Fail("std::terminate"); });
    // Runs once, before any input, with the resource folder, which is empty when none was given.
    if (g_shared.target->prepare != nullptr) g_shared.target->prepare(g_shared.resourceFolder);
    std::vector<BYTE> bytes;
    for (size_t i = g_shared.first; i < g_shared.inputs.size(); ++i) {
        // Reading counts for the input read: a slow read must not be blamed on the last one.
        g_shared.startedAt = (LONGLONG)GetTickCount64();
        InterlockedExchange(&g_shared.current, (LONG)i);
        // An unreadable input is skipped without any report.
        if (!ReadInput(g_shared.inputs[i], bytes)) continue;
        RunOne(bytes);
        // Messages the reader posted to its windows are dropped with the input.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        // Checking after every input ties heap damage to the input most recently run.
        if (!HeapsAreSound()) Fail("heap damaged");
    }
    InterlockedExchange(&g_shared.current, -1);
    return 0;
}

std::wstring BaseName(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void SaveFailure(const std::wstring& failureFolder, LONG index, const std::string& what)
{
    std::wstring input = g_shared.inputs[(size_t)index];
    // For target "xml" and input "in\a.in" this gives "FAILURE_FOLDER\xml-a.in", with the note in
    // "xml-a.in.txt".
    std::wstring saved = failureFolder + L"\\" + g_shared.target->name + L"-" + BaseName(input);
    // Fails harmlessly when the folder already exists.
    CreateDirectoryW(failureFolder.c_str(), nullptr);
    CopyFileW(input.c_str(), saved.c_str(), FALSE);
    FILE* note = _wfopen((saved + L".txt").c_str(), L"w");
    if (note != nullptr) {
        fprintf(note, "%s\n", what.c_str());
        fclose(note);
    }
    printf("FAIL %ls %ls: %s\n", g_shared.target->name, BaseName(input).c_str(), what.c_str());
    fflush(stdout);
}

std::string DescribeFault()
{
    char text[200];
    // A recorded fault code takes precedence over any detail text.
    if (g_shared.faultCode != 0) {
        snprintf(text, sizeof(text), "fault 0x%08lX at %p", (unsigned long)g_shared.faultCode,
                 (void*)g_shared.faultAddress);
        return text;
    }
    return g_shared.detail;
}

// Waits for the running thread to finish, fail or overrun the limit on one input.
int Watch(HANDLE runner, const std::wstring& failureFolder, DWORD limitMs)
{
    HANDLE waits[2] = { g_shared.failed, runner };
    for (;;) {
        DWORD which = WaitForMultipleObjects(2, waits, FALSE, 100);
        if (which == WAIT_OBJECT_0) {
            SaveFailure(failureFolder, g_shared.current, DescribeFault());
            return 2;
        }
        if (which == WAIT_OBJECT_0 + 1) return 0;
        LONG index = g_shared.current;
        LONGLONG elapsed = (LONGLONG)GetTickCount64() - g_shared.startedAt;
        // Rechecking current makes sure the start time belongs to the same input; with a limit of
        // 5000 ms, an input started at tick 1000 is reported at tick 6100, after 5100 ms.
        if (index >= 0 && elapsed > (LONGLONG)limitMs && g_shared.current == index) {
            char text[100];
            snprintf(text, sizeof(text), "hang: still running after %lld ms", elapsed);
            SaveFailure(failureFolder, index, text);
            return 2;
        }
    }
}

} // namespace

void ReportWrongResult(const char* what)
{
    Fail(what);
}

// For the input "x\a.in" this reads "x\a.ref"; it gives false when nothing runs, when the name
// does not end in ".in", or when no such file exists.
bool ExpectedResult(std::string& text)
{
    text.clear();
    LONG index = g_shared.current;
    if (index < 0) return false;
    std::wstring path = g_shared.inputs[(size_t)index];
    if (path.size() < 3 || path.compare(path.size() - 3, 3, L".in") != 0) return false;
    std::vector<BYTE> bytes;
    if (!ReadInput(path.substr(0, path.size() - 3) + L".ref", bytes)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

namespace {

std::string LineAt(const std::string& text, size_t start)
{
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Long lines are cut to 120 characters plus "...".
    return line.size() > 120 ? line.substr(0, 120) + "..." : line;
}

} // namespace

void CompareWithExpected(const std::string& expected, const std::string& actual, const char* what)
{
    if (expected == actual) return;
    size_t at = 0, line = 1;
    // Everything before at matches, so the line start found in expected is the same offset in
    // actual; for "ab\ncd" against "ab\nce", at is 4, line is 2 and start is 3, reporting "cd"
    // against "ce".
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        if (expected[at] == '\n') line++;
        at++;
    }
    size_t start = at;
    while (start > 0 && expected[start - 1] != '\n') start--;
    std::string text = std::string("wrong result: ") + what + ", line " + std::to_string(line) + " expected \"" +
        LineAt(expected, start) + "\", got \"" + LineAt(actual, start) + "\"";
    Fail(text.c_str());
}

int Main(int argc, wchar_t** argv, const Target* targets, size_t count)
{
    if (argc < 4) {
        printf("usage: TARGET INPUT_FOLDER FAILURE_FOLDER [LIMIT_MS [FIRST_INDEX [RESOURCE_FOLDER]]]\n");
        return 1;
    }
    for (size_t i = 0; i < count; ++i) {
        // On duplicate names the last matching target wins.
        if (wcscmp(targets[i].name, argv[1]) == 0) g_shared.target = &targets[i];
    }
    if (g_shared.target == nullptr) {
        printf("unknown target %ls\n", argv[1]);
        return 1;
    }
    std::wstring inputFolder = argv[2];
    std::wstring failureFolder = argv[3];
    DWORD limitMs = argc > 4 ? wcstoul(argv[4], nullptr, 10) : 5000;
    // A FIRST_INDEX beyond the last input runs nothing, and the PASS count below uses min so it
    // reports zero instead of wrapping.
    g_shared.first = argc > 5 ? wcstoul(argv[5], nullptr, 10) : 0;
    g_shared.resourceFolder = argc > 6 ? argv[6] : L"";
    for (const std::wstring& name : ListInputs(inputFolder)) g_shared.inputs.push_back(inputFolder + L"\\" + name);
    g_shared.failed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The stack of a program's main thread: a reader must fit in what it will have.
    HANDLE runner = (HANDLE)_beginthreadex(nullptr, 2 * 1024 * 1024, RunInputs, nullptr,
                                           STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    // If the thread cannot be started, nothing runs and the program returns 1 without ending
    // through TerminateProcess.
    if (runner == nullptr) return 1;
    DWORD started = GetTickCount();
    int result = Watch(runner, failureFolder, limitMs);
    if (result == 0) {
        printf("PASS %ls %u inputs in %lu ms\n", g_shared.target->name,
               (unsigned)(g_shared.inputs.size() - std::min(g_shared.first, g_shared.inputs.size())),
               GetTickCount() - started);
    }
    fflush(stdout);
    // A failed or hung reader cannot be unwound: end the process as it stands.
    TerminateProcess(GetCurrentProcess(), (UINT)result);
    return result;
}

} // namespace Fuzz
