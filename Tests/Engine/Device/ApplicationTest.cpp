/*
 * Checks which links the application agrees to open and how it hands them to the opener program.
 * The first test only classifies strings. The second swaps in a script as opener and reads back
 * what it received. The opener is shared static state, so that test sets it again at its end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

#include "Engine/Device/Application.h"
#include "Tests/Engine/Data/TempDirectory.h"
#include "Tests/Support/StepUntil.h"

using namespace Engine;
using Engine::Testing::ReadFile;
using Engine::Testing::TempDirectory;

namespace {

TEST(Application, OnlyPlainWebLinksAreOpenable) {
    // Accepted links have an http or https scheme in either case, a host that is not empty, and
    // only printable ASCII without spaces; shell characters such as $( ) are allowed.
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://kappora.com/privacy", true},
        {"http://example.org/a?b=c&d=$(e)", true},
        {"HTTPS://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nrm", false},
        {"https://example.org/\t", false},
        {"https://example.org/\x7f", false},
        {"https://exämple.org", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"ftp://example.org", false},
        {"-https://example.org", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Application::IsOpenableURL(c.url), c.openable) << c.url;
}

// The opener is replaced by a script that records its arguments: a refused link starts nothing,
// an accepted one arrives as one argument, untouched by any shell.
TEST(Application, OpenURLStartsTheOpenerWithTheLinkAsItsOnlyArgument) {
    TempDirectory dir;
    const auto record = dir.path() / "opened";
    // The script writes to a temporary name and renames it, because the test waits only for the
    // file to exist and could otherwise read it half written.
    dir.Write("opener", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record.string() + ".tmp' && mv '" + record.string() + ".tmp' '" +
                            record.string() + "'\n");
    chmod((dir.path() / "opener").c_str(), 0755);
    Application::urlOpener((dir.path() / "opener").string());

    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "https://a.org/ x", "https://a.org/\nx"})
        EXPECT_FALSE(Application::OpenURL(refused)) << refused;

    const std::string link = "https://a.org/?q=$(touch%20x);echo&r='1'";
    // Success means the opener was started, not that it has finished, hence the wait that follows.
    ASSERT_TRUE(Application::OpenURL(link));
    ::Testing::WaitUntil([&] { return std::filesystem::exists(record); });
    EXPECT_EQ(ReadFile(record), "1|" + link);

    // A program that cannot be started must give false even for an acceptable link.
    Application::urlOpener(dir.path() / "missing-program");
    EXPECT_FALSE(Application::OpenURL("https://a.org/"));
    Application::urlOpener("xdg-open");
}

}  // namespace
