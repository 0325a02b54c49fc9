#pragma once
// Runs a piece of a test in a child process that sees a tiny tmpfs disk, so that a full disk is
// real: the files written there fill it and writes fail with ENOSPC. The child gets its own mount
// namespace (and, when not root, its own user namespace), so nothing is mounted for anyone else.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace Engine::Testing {

// Fills the disk holding directory with one file until no byte more fits; returns its path.
inline std::filesystem::path FillDisk(const std::filesystem::path& directory) {
    const auto file = directory / "filler";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(4096, 'x');
    for (size_t size = block.size(); fd >= 0 && size > 0; size /= 2)
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    if (fd >= 0) ::close(fd);
    return file;
}

// Runs body(mountPoint) in a child with a tmpfs of `bytes` mounted at mountPoint. Returns what
// body returned ("" for success), or nothing when this machine cannot make the namespace.
inline std::optional<std::string> RunOnSmallDisk(size_t bytes, const std::function<std::string(const std::filesystem::path&)>& body) {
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
        const int flags = uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        if (::unshare(flags) != 0) report('S', std::string("unshare: ") + std::strerror(errno));
        if (uid != 0) {
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0)
            report('S', std::string("mount tmpfs: ") + std::strerror(errno));
        report('R', body(mountPoint));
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
