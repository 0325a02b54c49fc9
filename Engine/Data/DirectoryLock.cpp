/*
 * Takes a non-blocking exclusive flock on a file in the data directory and ties it to the life of
 * one object. Acquire hands out a DirectoryLock only once the lock is held, so having the object
 * means having the directory.
 */
#include "Engine/Data/DirectoryLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Engine {

std::unique_ptr<DirectoryLock> DirectoryLock::Acquire(const std::filesystem::path& directory, std::string* error) {
    const std::filesystem::path file = directory / "prefs.lock";
    // O_CLOEXEC: programs we start (the browser) must not inherit the hold.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno, and the message depends on it.
        const int code = errno;
        ::close(fd);
        if (error) {
            *error = code == EWOULDBLOCK
                         ? "another Potion Shop is running with the data directory " + directory.string() +
                               " (quit it first, or start this one with another --data-dir)"
                         : "cannot lock the data directory " + directory.string() + ": " + std::strerror(code);
        }
        return nullptr;
    }
    return std::unique_ptr<DirectoryLock>(new DirectoryLock(fd));
}

// Closing the descriptor drops the lock; the file stays for the next Acquire to open.
DirectoryLock::~DirectoryLock() { ::close(_fd); }

}  // namespace Engine
