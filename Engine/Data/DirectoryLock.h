#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

// An exclusive hold on a data directory, so that two running games never share one store. It is
// an flock on "prefs.lock" in the directory: the system drops it when the process ends, so a
// killed game never leaves a stale lock behind.
class DirectoryLock {
public:
    // nullptr with a message when the directory is held by another running instance (or by
    // another store of this process) or the lock file cannot be opened.
    static std::unique_ptr<DirectoryLock> Acquire(const std::filesystem::path& directory, std::string* error);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    explicit DirectoryLock(int fd) : _fd(fd) {}
    int _fd;
};

}  // namespace Engine
