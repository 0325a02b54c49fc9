// Folders listed from the index the build writes into the resources folder, as where the folders
// themselves cannot be listed (an Android package's assets), and what a missing, bad or out-of-date
// index does.
#include <gtest/gtest.h>

#include "Engine/Core/Log.h"
#include "Engine/Data/ResourceIndex.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/TextAsset.h"
#include "Engine/Scene/SceneFile.h"
#include "TempDirectory.h"

using namespace Engine;
using Engine::Testing::TempDirectory;

namespace {

using Listing = Resources::FolderListing;
const std::string Header = std::string(ResourceIndex::Header) + "\n";

// Keeps the order of the assets, so comparing the result checks the sorting as well as the
// content.
std::vector<std::string> Names(const std::vector<std::shared_ptr<TextAsset>>& assets) {
    std::vector<std::string> names;
    for (const auto& asset : assets) names.push_back(asset->name());
    return names;
}

class ResourceIndexTest : public ::testing::Test {
protected:
    // Writes the files but no index; each test that needs one writes its own. Unlisted.txt is in
    // none of those, so whether it turns up tells if an answer came from the folder or from the
    // index.
    ResourceIndexTest() {
        _dir.Write("Resources/Texts/Hello.txt", "hello");
        _dir.Write("Resources/Texts/Apple.json", R"({"a": 1})");
        _dir.Write("Resources/Top.txt", "top");
        _dir.Write("Resources/Texts/Unlisted.txt", "only in the folder");
    }
    // Adds nothing to the text, not even the header, so that broken indexes can be written too.
    void WriteIndex(const std::string& text) const { _dir.Write(std::string("Resources/") + ResourceIndex::FileName, text); }
    std::filesystem::path root() const { return _dir.path() / "Resources"; }
    // In the form in which the log messages begin, so tests can compare with it directly.
    std::string indexFile() const { return (root() / ResourceIndex::FileName).string(); }

private:
    TempDirectory _dir;
};

TEST_F(ResourceIndexTest, WithoutFolderListingTheIndexAloneTellsWhatEachFolderHolds) {
    // The entries are out of order on purpose: Apple comes after Hello here but before it in what
    // LoadAll returns.
    WriteIndex(Header + "Texts/Hello.txt\nTop.txt\nTexts/Apple.json\n");
    LogCapture log;
    Resources resources(root(), Listing::None);
    auto hello = resources.Load<TextAsset>("Texts/Hello");
    ASSERT_TRUE(hello) << resources.lastError();
    EXPECT_EQ(hello->text(), "hello");
    ASSERT_TRUE(resources.Load<TextAsset>("Top"));
    EXPECT_EQ(Names(resources.LoadAll<TextAsset>("Texts")), (std::vector<std::string>{"Apple", "Hello"}));
    // The empty path means the root folder itself. Files in Texts are not included, as subfolders
    // are not walked.
    EXPECT_EQ(Names(resources.LoadAll<TextAsset>("")), (std::vector<std::string>{"Top"}));
    // In the folder but not in the index: not there, as in a package that cannot list it.
    EXPECT_FALSE(resources.Load<TextAsset>("Texts/Unlisted"));
    // Asking for a file the index does not have logs nothing. The message after << is evaluated
    // only on failure, so front() is not called on an empty list.
    EXPECT_EQ(log.lines().size(), 0u) << log.lines().front().text;
}

TEST_F(ResourceIndexTest, AMissingOrBadIndexIsReportedOnceAndTheFoldersAreListedWhereTheyCanBe) {
    // expected is what follows the index file's path in the message. level applies where folders
    // can be listed; without that, each of these cases is an error.
    const struct {
        const char* index;  // nullptr: none
        const char* expected;
        LogLevel level;
    } cases[] = {
        {nullptr, ": cannot be read", LogLevel::Info},
        {"", " line 1: the file is empty", LogLevel::Error},
        {"a list of files\nTop.txt\n", " line 1: not a resource index", LogLevel::Error},
        {"H\nTop.txt\nTexts/Hello.txt", " line 3: the last line has no end", LogLevel::Error},
        {"H\nTop.txt\n\n", " line 3: \"\" is refused: it is empty", LogLevel::Error},
        {"H\nTexts/../Top.txt\n", " line 2: \"Texts/../Top.txt\" is refused: it may not contain \".\" or \"..\" components", LogLevel::Error},
        {"H\n/Top.txt\n", " line 2: \"/Top.txt\" is refused: it must be relative", LogLevel::Error},
        {"H\nTexts//Hello.txt\n", " line 2: \"Texts//Hello.txt\" is refused: it has an empty component", LogLevel::Error},
        {"H\nTexts\\Hello.txt\n", " line 2: the file name holds a control character or a backslash", LogLevel::Error},
        {"H\nTop.txt\r\n", " line 2: the file name holds a control character", LogLevel::Error},
        {"H\nTop.txt\nTexts/Hello.txt\nTop.txt\n", " line 4: \"Top.txt\" is listed twice", LogLevel::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index ? c.index : "(no index)");
        if (c.index) {
            std::string text = c.index;
            // Only a leading "H\n" stands for the real header. The empty text and the one with a
            // wrong first line are written as they are.
            if (text.rfind("H\n", 0) == 0) text = Header + text.substr(2);
            WriteIndex(text);
        } else {
            // The case without an index comes first, when there is no file yet; remove then just
            // returns false.
            std::filesystem::remove(indexFile());
        }
        // New resources for each mode, so the index is read and reported afresh.
        for (const Listing listing : {Listing::Allowed, Listing::None}) {
            LogCapture log;
            Resources resources(root(), listing);
            const auto texts = resources.LoadAll<TextAsset>("Texts");
            // A second request after LoadAll: the single log line below shows that the report is
            // not repeated.
            resources.Load<TextAsset>("Top");
            // Reported once, naming the file and the line.
            const LogLevel level = listing == Listing::None ? LogLevel::Error : c.level;
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].level, level);
            // rfind from position 0 that returns 0 means the line starts with this text.
            EXPECT_EQ(log.lines()[0].text.rfind(indexFile() + c.expected, 0), 0u) << log.lines()[0].text;
            if (listing == Listing::Allowed) {
                // A bad index is dropped as a whole: the one that lists Top.txt twice also has a
                // good line for Hello.txt, yet all three files come from the folder.
                EXPECT_EQ(Names(texts), (std::vector<std::string>{"Apple", "Hello", "Unlisted"}));
                EXPECT_NE(log.lines()[0].text.find("the folders are listed instead"), std::string::npos);
            } else {
                EXPECT_TRUE(texts.empty());
                EXPECT_NE(log.lines()[0].text.find("without it no folder can be listed"), std::string::npos);
            }
        }
    }
}

TEST_F(ResourceIndexTest, AnOutOfDateIndexNamesTheFileItListsInVainAndStillFindsNewFilesWhereFoldersList) {
    WriteIndex(Header + "Texts/Apple.json\nTexts/Gone.txt\nTexts/Hello.txt\nTop.txt\n");
    {
        // The block ends this capture and these resources before the second half makes its own.
        LogCapture log;
        Resources resources(root(), Listing::Allowed);
        EXPECT_FALSE(resources.Load<TextAsset>("Texts/Gone"));
        EXPECT_EQ(resources.lastError(), (root() / "Texts/Gone.txt").string() + ": listed in " + indexFile() +
                                             " line 3 but cannot be read: the index is out of date (the build writes it anew)");
        // A file added since the index was written is found, with a warning, once.
        EXPECT_EQ(Names(resources.LoadAll<TextAsset>("Texts")), (std::vector<std::string>{"Apple", "Hello", "Unlisted"}));
        EXPECT_TRUE(resources.Load<TextAsset>("Texts/Unlisted"));
        // Unlisted was met twice, by LoadAll and by Load, but warned about once.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains(indexFile() + ": does not list Texts/Unlisted.txt, which is in its folder: the index is out of date"));
        // Unlike the warning, a failed load is reported each time: once for Load and once for
        // LoadAll, which skips the file and returns the others.
        EXPECT_EQ(log.Count(LogLevel::Error), 2u) << "Gone, asked alone and with its folder";
    }
    LogCapture log;
    Resources resources(root(), Listing::None);
    // The same index without folder listing: Unlisted is no longer found, and Gone is the one
    // error.
    EXPECT_EQ(Names(resources.LoadAll<TextAsset>("Texts")), (std::vector<std::string>{"Apple", "Hello"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(resources.lastError().find("line 3 but cannot be read"), std::string::npos);
}

// The build's index of a resources folder (cmake/ResourceIndex.cmake), which the tests share
// with the game.
TEST_F(ResourceIndexTest, TheBuildWritesTheIndexOfEveryPackagedFile) {
    // A directory of its own, because the fixture's already holds files that the script would list
    // as well.
    const TempDirectory made;
    made.Write("Res/Texts/Hello.txt", "hello");
    made.Write("Res/B.txt", "b");
    made.Write("Res/Deep/Er/C.json", "{}");
    made.Write("Res/.hidden", "left out");
    made.Write("Res/Secrets/Key.txt", "never packaged");
    made.Write("Res/Texts/.gitkeep", "");
    // Runs the script in a separate process, so cmake has to be on the search path of whoever runs
    // the tests.
    const std::string command =
        "cmake \"-DROOT=" + (made.path() / "Res").string() + "\" -P \"" POTIONSHOP_SOURCE_DIR "/cmake/ResourceIndex.cmake\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string text = Testing::ReadFile(made.path() / "Res" / ResourceIndex::FileName);
    // Names starting with a dot and the Secrets folder are left out; the rest are relative to the
    // root, with forward slashes, and sorted by path.
    EXPECT_EQ(text, Header + "B.txt\nDeep/Er/C.json\nTexts/Hello.txt\n");
    const ResourceIndex index = ResourceIndex::Parse(text, "index");
    EXPECT_EQ(index.size(), 3u);
    ASSERT_TRUE(index.FilesIn("Deep/Er"));
    EXPECT_EQ(index.FilesIn("Deep/Er")->at(0).name, "C.json");
    // Deep holds only a folder and no file of its own, so the index has no list for it.
    EXPECT_FALSE(index.FilesIn("Deep"));

    // Run again over a changed folder, it follows; the index itself is never listed.
    std::filesystem::remove(made.path() / "Res/B.txt");
    made.Write("Res/A.txt", "a");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(Testing::ReadFile(made.path() / "Res" / ResourceIndex::FileName), Header + "A.txt\nDeep/Er/C.json\nTexts/Hello.txt\n");
}

}  // namespace
