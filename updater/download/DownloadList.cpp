#include "DownloadList.h"

#include "AnsiText.h"

// The list keeps JsonCpp's classic reader and styled writer: the file format
// is the styled writer's text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>

namespace {

// JsonCpp reads and writes UTF-8 and escapes other bytes wrongly: the
// addresses, 8-bit text in the ANSI code page like every request the engine
// makes, are carried as UTF-8 (the same bytes for ASCII). Paths and names are
// wide in the engine and UTF-8 here.
std::string AnsiToUtf8(const std::string& text)
{
    return WideToUtf8(FromAnsi(text));
}

std::string Utf8ToAnsi(const std::string& text)
{
    return ToAnsi(Utf8ToWide(text));
}

Json::Value TaskToJson(const DownloadTask& task)
{
    Json::Value item(Json::objectValue);
    item["url"] = AnsiToUtf8(task.url);
    item["utype"] = static_cast<Json::Int>(task.kind);
    CDownloadPublic* d = task.downloader;
    // The probe may be renaming the download meanwhile: its names are read
    // together under its own lock.
    CDownloadPublic::Names names;
    if (d) names = d->GetNames();
    item["downloadPath"] = WideToUtf8(d ? d->folder : std::wstring());
    item["copyPath"] = WideToUtf8(d ? d->copyPath : std::wstring());
    item["fileName"] = WideToUtf8(d ? names.fileName : task.name);
    item["version"] = WideToUtf8(d ? d->version : std::wstring());
    item["cfgFile"] = WideToUtf8(names.cfgFile);
    item["percent"] = static_cast<Json::UInt>(d ? d->percent.load() : 0);
    item["fileLength"] = static_cast<Json::UInt>(d ? d->contentLength.load() : 0);
    return item;
}

Json::Value CompletedToJson(const std::string& url, const CompletedDownload& done)
{
    Json::Value item(Json::objectValue);
    item["url"] = AnsiToUtf8(url);
    item["fileSize"] = static_cast<Json::UInt>(done.fileSize);
    item["downloadPath"] = WideToUtf8(done.downloadPath);
    item["copyPath"] = WideToUtf8(done.copyPath);
    item["listName"] = WideToUtf8(done.listName);
    item["version"] = WideToUtf8(done.version);
    return item;
}

// Member readers: false when the member has a type the writer never produces.
bool ReadAddress(const Json::Value& item, const char* name, std::string& out)
{
    const Json::Value& value = item[name];
    if (value.isNull()) {
        out.clear();
        return true;
    }
    if (!value.isString()) return false;
    out = Utf8ToAnsi(value.asString());
    return true;
}

bool ReadWide(const Json::Value& item, const char* name, std::wstring& out)
{
    const Json::Value& value = item[name];
    out.clear();
    if (value.isNull()) return true;
    if (!value.isString()) return false;
    out = Utf8ToWide(value.asString());
    return true;
}

bool ReadUnsigned(const Json::Value& item, const char* name, DWORD limit, DWORD& out)
{
    const Json::Value& value = item[name];
    out = 0;
    if (value.isNull()) return true;
    if (!value.isIntegral() || !value.isUInt() || value.asUInt() > limit) return false;
    out = value.asUInt();
    return true;
}

bool ReadTask(const Json::Value& item, DownloadRequest& request)
{
    DWORD kind = 0;
    bool ok = item.isObject() && ReadAddress(item, "url", request.url) && ReadUnsigned(item, "utype", 0xFFFF, kind) &&
        ReadWide(item, "downloadPath", request.downloadPath) && ReadWide(item, "copyPath", request.copyPath) &&
        ReadWide(item, "fileName", request.fileName) && ReadWide(item, "version", request.version) &&
        ReadWide(item, "cfgFile", request.cfgFile) && ReadUnsigned(item, "percent", 100, request.percent) &&
        ReadUnsigned(item, "fileLength", 0xFFFFFFFF, request.fileLength);
    request.kind = static_cast<WORD>(kind);
    return ok && !request.url.empty();
}

bool ReadCompleted(const Json::Value& item, std::string& url, CompletedDownload& done)
{
    return item.isObject() && ReadAddress(item, "url", url) && !url.empty() &&
        ReadUnsigned(item, "fileSize", 0xFFFFFFFF, done.fileSize) &&
        ReadWide(item, "downloadPath", done.downloadPath) && ReadWide(item, "copyPath", done.copyPath) &&
        ReadWide(item, "listName", done.listName) && ReadWide(item, "version", done.version);
}

// An absent list is empty; a present one must be an array.
bool ListMember(const Json::Value& root, const char* name, const Json::Value*& list)
{
    list = &root[name];
    return list->isNull() || list->isArray();
}

} // namespace

std::string BuildDownloadListText(const DownloadTaskMap& tasks, const CompletedDownloadMap& finished)
{
    Json::Value root(Json::objectValue);
    root["downloadSize"] = static_cast<Json::UInt>(tasks.size());
    Json::Value& taskList = root["downloadlist"] = Json::Value(Json::arrayValue);
    for (const auto& entry : tasks) taskList.append(TaskToJson(entry.second));
    root["completeSize"] = static_cast<Json::UInt>(finished.size());
    Json::Value& completeList = root["completelist"] = Json::Value(Json::arrayValue);
    for (const auto& entry : finished) completeList.append(CompletedToJson(entry.first, entry.second));
    Json::StyledWriter writer;
    return writer.write(root);
}

namespace {

// A list is an object of arrays of objects: nesting deeper than this is
// damage, refused before JsonCpp (which recurses once a level) reads it.
const int kMaxListDepth = 16;

bool NestingWithin(const std::string& text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth; // a closer without its opener counts nothing away
        }
    }
    return true;
}

// JsonCpp throws where nesting passes its stack limit, and from accessors on
// values of unexpected types: a damaged list must load nothing, never end
// the updater, whatever is thrown.
bool ParseListRoot(const std::string& text, Json::Value& root)
{
    if (text.empty() || !NestingWithin(text, kMaxListDepth)) return false;
    try {
        Json::Reader reader;
        return reader.parse(text, root, true) && root.isObject();
    } catch (...) {
        return false;
    }
}

bool ParseDownloadListItems(const std::string& text, std::vector<DownloadRequest>& tasks,
                            std::vector<std::pair<std::string, CompletedDownload>>& finished);

} // namespace

bool ParseDownloadListText(const std::string& text, std::vector<DownloadRequest>& tasks,
                           std::vector<std::pair<std::string, CompletedDownload>>& finished)
{
    tasks.clear();
    finished.clear();
    try {
        return ParseDownloadListItems(text, tasks, finished);
    } catch (const std::exception&) {
        tasks.clear();
        finished.clear();
        return false;
    }
}

namespace {

bool ParseDownloadListItems(const std::string& text, std::vector<DownloadRequest>& tasks,
                            std::vector<std::pair<std::string, CompletedDownload>>& finished)
{
    Json::Value root;
    if (!ParseListRoot(text, root)) return false;
    const Json::Value* taskList = nullptr;
    const Json::Value* completeList = nullptr;
    if (!ListMember(root, "downloadlist", taskList) || !ListMember(root, "completelist", completeList)) return false;

    std::vector<DownloadRequest> readTasks;
    for (const Json::Value& item : *taskList) {
        DownloadRequest request;
        if (!ReadTask(item, request)) return false;
        readTasks.push_back(request);
    }
    std::vector<std::pair<std::string, CompletedDownload>> readFinished;
    for (const Json::Value& item : *completeList) {
        std::pair<std::string, CompletedDownload> entry;
        if (!ReadCompleted(item, entry.first, entry.second)) return false;
        readFinished.push_back(entry);
    }
    tasks.swap(readTasks);
    finished.swap(readFinished);
    return true;
}

} // namespace

#pragma GCC diagnostic pop
