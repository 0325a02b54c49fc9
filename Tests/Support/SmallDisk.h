#pragma once
// Runs a piece of a test in a child process that sees a tiny tmpfs disk, so that a full disk is
// real: the files written there fill it and writes fail with ENOSPC. The child gets its own mount
// namespace (and, when the machine refuses one to root or the user is not root, its own user
// namespace), so nothing is mounted for anyone else.
//
// Where no namespace can be made (a container without the right to make one), the disk is
// emulated: a plain temporary directory, and a full disk is a file-size limit of zero on the
// child and the programs it starts (every write then fails with EFBIG, as every growing write
// fails with ENOSPC on a full disk). POTIONSHOP_TEST_EMULATED_DISK=1 forces the emulation, to try
// that path on a machine that can mount.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace Engine::Testing {

// A directory on a small disk that a test can fill and make room on again.
class SmallDisk {
public:
    SmallDisk(std::filesystem::path path, bool real) : _path(std::move(path)), _real(real) {}
    const std::filesystem::path& path() const { return _path; }
    // A real tmpfs, or the emulation by a file-size limit.
    bool real() const { return _real; }

    // From now on nothing more fits: writes that need room fail. Room for `spare` bytes is left
    // on a real disk (the emulation has no shared room to leave).
    void Fill(size_t spare = 0) {
        if (_real) {
            const auto reserve = _path / "reserve";
            if (spare) std::ofstream(reserve, std::ios::binary) << std::string(spare, 'r');
            const auto file = _path / "filler";
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const std::string block(4096, 'x');
            for (size_t size = block.size(); fd >= 0 && size > 0; size /= 2)
                while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
                }
            if (fd >= 0) ::close(fd);
            std::filesystem::remove(reserve);
            return;
        }
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

    // Room again, as when the player frees space.
    void Free() {
        if (_real) {
            std::filesystem::remove(_path / "filler");
            return;
        }
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    std::filesystem::path _path;
    bool _real;
};

enum class DiskKind {
    RealOrEmulated,  // the body works with either
    RealOnly,        // the body mounts or remounts: skipped where no namespace can be made
};

// Runs body(disk) in a child with a tmpfs of `bytes` mounted at disk.path(). Returns what body
// returned ("" for success), or nothing when the body cannot run on this machine.
inline std::optional<std::string> RunOnSmallDisk(size_t bytes, const std::function<std::string(SmallDisk&)>& body,
                                                 DiskKind kind = DiskKind::RealOrEmulated) {
    const char* forced = std::getenv("POTIONSHOP_TEST_EMULATED_DISK");
    const bool emulate = forced && std::string(forced) == "1";
    if (emulate && kind == DiskKind::RealOnly) return std::nullopt;
    std::string pattern = (std::filesystem::temp_directory_path() / "potionshop-disk-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return std::string("cannot make a mount point");
    const std::filesystem::path mountPoint = pattern;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::string("no pipe");
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const auto report = [&](char status, const std::string& text) {
            (void)!::write(pipeFds[1], &status, 1);
            (void)!::write(pipeFds[1], text.data(), text.size());
            ::_exit(0);
        };
        const auto mountSmallDisk = [&]() -> bool {
            bool inUserNamespace = false;
            if (uid != 0 || ::unshare(CLONE_NEWNS) != 0) {
                if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
                inUserNamespace = true;
            }
            if (inUserNamespace) {
                std::ofstream("/proc/self/setgroups") << "deny";
                std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
                std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
            }
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
            const std::string options = "size=" + std::to_string(bytes);
            return ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) == 0;
        };
        const bool real = !emulate && mountSmallDisk();
        if (!real && kind == DiskKind::RealOnly) report('S', "no namespace for a tmpfs");
        SmallDisk disk(mountPoint, real);
        report('R', body(disk));
    }
    ::close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code ec;
    std::filesystem::remove_all(mountPoint, ec);
    if (output.empty()) return "the child stopped without a report (status " + std::to_string(status) + ")";
    if (output[0] == 'S') return std::nullopt;
    return output.substr(1);
}

}  // namespace Engine::Testing
