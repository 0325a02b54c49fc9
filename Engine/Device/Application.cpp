/*
 * Reports the build's name and version and hands web links to the system's browser. A link is
 * checked first; then the page opens it, or a separate launcher process is started and not waited
 * for. The ids of started launchers stay in a shared list, and the next accepted link collects
 * those that have finished.
 */
#include "Engine/Device/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

#include "Engine/Core/Log.h"
#ifdef __EMSCRIPTEN__
#include "Engine/Device/Browser.h"
#endif

extern char** environ;

namespace Engine {
namespace {
std::string& Opener() {
    static std::string program = "xdg-open";
    return program;
}
#ifndef __EMSCRIPTEN__
// Browser launchers started so far that have not been waited for yet.
std::vector<pid_t>& Launched() {
    static std::vector<pid_t> pids;
    return pids;
}
void ReapFinished() {
    // With WNOHANG, waitpid returns 0 while the child still runs, so that pid stays. An exited
    // child gives its pid and an error gives -1; both drop out of the list.
    std::erase_if(Launched(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}
#endif
bool StartsWith(const std::string& text, const char* prefix) {
    const std::string p = prefix;
    // The scheme is case-insensitive; prefix is lowercase.
    return text.size() >= p.size() && std::equal(p.begin(), p.end(), text.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}
}  // namespace

std::string Application::version() { return POTIONSHOP_VERSION; }
std::string Application::identifier() { return "com.kappora.potionshop"; }
std::string Application::productName() { return "Potion Shop"; }

bool Application::isDebugBuild() {
#ifdef POTIONSHOP_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

bool Application::IsOpenableURL(const std::string& url) {
    size_t schemeLength = 0;
    if (StartsWith(url, "https://")) schemeLength = 8;
    else if (StartsWith(url, "http://")) schemeLength = 7;
    else return false;
    if (url.size() <= schemeLength || url[schemeLength] == '/' || url.size() > 8192) return false;
    // Bytes from 0x80 up fail whether char is signed (negative, so below the space) or unsigned
    // (above 0x7e).
    return std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

void Application::urlOpener(std::string program) { Opener() = std::move(program); }

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        std::string shown = url.substr(0, 200);
        for (char& c : shown)
            if (c < ' ' || c >= 0x7f) c = '?';  // the log stays one line
        Log::Warning("refused to open the link \"" + shown + "\": only http:// and https:// links of printable characters open");
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The page opens it in a new tab; a blocked pop-up is the one failure it can see.
    if (!Browser::OpenWindow(url)) {
        Log::Error("the browser did not open " + url);
        return false;
    }
    return true;
#else
    ReapFinished();
    std::string program = Opener();
    // argv needs writable characters, so the link is copied out of the const reference.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Returns the error number itself; 0 means that pid now holds the child.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("cannot start " + program + " to open " + url);
        return false;
    }
    Launched().push_back(pid);
    return true;
#endif
}

}  // namespace Engine
