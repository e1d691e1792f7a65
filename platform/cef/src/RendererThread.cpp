/*
 * Runs the renderer on its own thread and publishes the running instance through Current. Start
 * spawns Run and blocks until Run has set up its task window and page channel and notified the
 * handler. Run then pumps messages until BeginStop posts a quit. Afterwards it clears the entered
 * contexts, removes each browser with a destroyed notice, and tears down the channel and tasks.
 * Browsers are held by id, and entered V8 contexts form a stack.
 */
#include "RendererThread.h"

#include "MessagePump.h"

namespace cef_stand_in {

namespace {
RendererThread* runningRenderer = nullptr;
}

RendererThread* RendererThread::Current()
{
    return runningRenderer;
}

bool RendererThread::Start(CefRefPtr<CefRenderProcessHandler> handler, CefRefPtr<CefListValue> extraInfo)
{
    // A repeated Start does nothing and reports success.
    if (started_) return true;
    handler_ = handler;
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ready_) return false;
    // Set before the thread starts, so Current already returns this instance inside Run.
    runningRenderer = this;
    thread_ = std::thread(&RendererThread::Run, this, extraInfo);
    // Run sets this event on its failure path too, so the wait always ends.
    WaitForSingleObject(ready_, INFINITE);
    started_ = true;
    return true;
}

void RendererThread::BeginStop()
{
    // Guards against posting a second quit task.
    if (!thread_.joinable() || stopPosted_) return;
    // False when the thread could not make its task window: it has already ended.
    stopPosted_ = tasks_.Post([] { PostQuitMessage(0); });
}

void RendererThread::Stop()
{
    if (thread_.joinable()) {
        BeginStop();
        thread_.join();
    }
    // Resets every field so that Start may run the thread again.
    stopPosted_ = false;
    if (ready_) CloseHandle(ready_);
    ready_ = nullptr;
    started_ = false;
    threadId_ = 0;
    if (runningRenderer == this) runningRenderer = nullptr;
    handler_ = nullptr;
}

void RendererThread::Run(CefRefPtr<CefListValue> extraInfo)
{
    threadId_ = GetCurrentThreadId();
    bool ok = tasks_.Create();
    channel_.Create();
    if (ok && handler_) {
        handler_->OnRenderThreadCreated(extraInfo);
        handler_->OnWebKitInitialized();
    }
    SetEvent(ready_);
    // Without a task window no task can reach the thread, so the message loop is not run.
    if (!ok) return;
    RunMessagePump(L"renderer");
    enteredContexts_.clear();
    while (!browsers_.empty()) RemoveBrowser(browsers_.begin()->first);
    channel_.Destroy();
    tasks_.Destroy();
}

void RendererThread::AddBrowser(int id, bool popup)
{
    CefRefPtr<RendererBrowser> browser = new RendererBrowser(id, popup);
    // An id already present is overwritten by the new browser.
    browsers_[id] = browser;
    if (handler_) handler_->OnBrowserCreated(browser.get());
}

void RendererThread::RemoveBrowser(int id)
{
    auto it = browsers_.find(id);
    if (it == browsers_.end()) return;
    // A reference is held before erasing, so the browser stays alive through DropDocument and the
    // handler's notice.
    CefRefPtr<RendererBrowser> browser = it->second;
    browsers_.erase(it);
    browser->DropDocument();
    if (handler_) handler_->OnBrowserDestroyed(browser.get());
}

CefRefPtr<RendererBrowser> RendererThread::FindBrowser(int id) const
{
    // Id 0 stands for any browser and yields the first one held, or null when none are held.
    if (id == 0) return browsers_.empty() ? nullptr : browsers_.begin()->second;
    auto it = browsers_.find(id);
    return it == browsers_.end() ? nullptr : it->second;
}

std::vector<CefRefPtr<RendererBrowser>> RendererThread::Browsers() const
{
    std::vector<CefRefPtr<RendererBrowser>> all;
    for (const auto& entry : browsers_) all.push_back(entry.second);
    return all;
}

bool RendererThread::ExitContext(CefRefPtr<CefV8Context> context)
{
    // Pops only when the given context is the innermost one; an exit out of order returns false
    // and leaves the stack unchanged.
    if (enteredContexts_.empty() || !enteredContexts_.back()->IsSame(context)) return false;
    enteredContexts_.pop_back();
    return true;
}

CefRefPtr<CefV8Context> RendererThread::CurrentContext() const
{
    return enteredContexts_.empty() ? nullptr : enteredContexts_.back();
}

} // namespace cef_stand_in
