#include "UpdateServer.h"

#include "DownloadPublic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef LUMORA_UPDATE_HOST
#define LUMORA_UPDATE_HOST "update.lumora.cn"
#endif
#ifndef LUMORA_UPDATE_PORT
#define LUMORA_UPDATE_PORT 80
#endif
#ifndef LUMORA_UPDATE_SECURE
#define LUMORA_UPDATE_SECURE 0
#endif

#ifdef LUMORA_UPDATE_SERVER_FROM_ENV
namespace {

// A program the desktop shell starts (the setup starts the newer main program
// that way) has the shell's environment, not the test's: the test names its
// server in this file under TEMP as well. Without either, a port on the
// loopback that nobody serves: a test build never asks the deployment's host.
std::string TestUpdateServerText()
{
    char value[300];
    DWORD length = GetEnvironmentVariableA("LUMORA_UPDATE_SERVER", value, sizeof(value));
    // A value that does not fit makes the call return the size it needs, which is not below
    // sizeof(value), so the file is tried next.
    if (length > 0 && length < sizeof(value)) return std::string(value, length);
    char path[MAX_PATH + 40] = {};
    DWORD folder = GetTempPathA(MAX_PATH, path);
    if (folder > 0 && folder < MAX_PATH) {
        strcat(path, "lumora_update_server_for_tests.txt");
        if (FILE* file = fopen(path, "rb")) {
            size_t read = fread(value, 1, sizeof(value) - 1, file);
            fclose(file);
            std::string text(value, read);
            // Text that is only spaces and line breaks gives npos, and npos + 1 is 0, so all of it
            // is erased and the loopback fallback is used.
            text.erase(text.find_last_not_of(" \r\n") + 1);
            if (!text.empty()) return text;
        }
    }
    return "127.0.0.1:9";
}

} // namespace
#endif

UpdateServerAddress CurrentUpdateServer()
{
    UpdateServerAddress server;
#ifndef LUMORA_UPDATE_SERVER_FROM_ENV
    server.host = LUMORA_UPDATE_HOST;
    server.port = LUMORA_UPDATE_PORT;
    server.secure = LUMORA_UPDATE_SECURE != 0;
#else
    std::string text = TestUpdateServerText();
    const std::string securePrefix = "https://";
    server.secure = text.compare(0, securePrefix.size(), securePrefix) == 0;
    if (server.secure) text.erase(0, securePrefix.size());
    const WORD defaultPort = server.secure ? 443 : 80;
    server.port = defaultPort;
    size_t colon = text.rfind(':');
    server.host = text.substr(0, colon);
    if (colon != std::string::npos) {
        long port = strtol(text.c_str() + colon + 1, nullptr, 10);
        server.port = port > 0 && port <= 0xFFFF ? static_cast<WORD>(port) : defaultPort;
    }
#endif
    return server;
}

std::string BuildManifestUrl(const UpdateServerAddress& server, DWORD tickCount)
{
    std::string url = (server.secure ? "https://" : "http://") + server.host;
    // The scheme's default port is left out of the URL.
    if (server.port != (server.secure ? 443 : 80)) url += ":" + std::to_string(server.port);
    char tick[16];
    // The tick is printed as a signed int, so a count above 2^31 shows as negative.
    snprintf(tick, sizeof(tick), "%d", static_cast<int>(tickCount));
    return url + "/lumo/2014/newupdate.ini?" + tick;
}

DWORD DownloadStepDeadlineMs()
{
#ifdef LUMORA_STEP_DEADLINE_FROM_ENV
    char value[16];
    DWORD length = GetEnvironmentVariableA("LUMORA_UPDATE_STEP_MS", value, sizeof(value));
    if (length > 0 && length < sizeof(value)) {
        long stepMs = strtol(value, nullptr, 10);
        // A zero, negative or unparsable value falls back to the built-in deadline.
        if (stepMs > 0) return static_cast<DWORD>(stepMs);
    }
#endif
    return CDownloadPublic::kStepDeadlineMs;
}
