#pragma once
// Runs the game program as a child process and collects what it printed.
#include <filesystem>
#include <string>
#include <vector>

namespace EndToEnd {

struct Run {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with these arguments, waiting at most timeoutSeconds.
Run RunProgram(const std::vector<std::string>& arguments, int timeoutSeconds = 120);
// Runs any program: argv[0] is its path.
Run RunCommand(const std::vector<std::string>& argv, int timeoutSeconds = 120);

// A fresh, empty directory under the system's temporary folder, removed when it goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return _path; }
    std::string str() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

}  // namespace EndToEnd
