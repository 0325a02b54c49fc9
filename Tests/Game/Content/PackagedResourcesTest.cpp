// The shipped resources read as an Android package reads them: folders listed from the index the
// build writes, every file opened by name through SDL's file abstraction.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/ResourceFile.h"
#include "Engine/Data/ResourceIndex.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/Mesh.h"
#include "Engine/UI/Font.h"

namespace {

namespace fs = std::filesystem;
using Engine::Resources;

// What packaging takes, by folder ("" the root): every file but hidden ones, local secrets and the
// index itself.
std::map<std::string, std::set<std::string>> PackagedFiles(const fs::path& root) {
    std::map<std::string, std::set<std::string>> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (name.front() == '.' || name.find("Secrets") != std::string::npos) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || name == Engine::ResourceIndex::FileName) continue;
        const std::string folder = fs::relative(it->path().parent_path(), root).generic_string();
        files[folder == "." ? "" : folder].insert(name);
    }
    return files;
}

TEST(PackagedResources, TheIndexListsExactlyThePackagedFiles) {
    const fs::path root = Resources::DefaultRoot();
    const auto onDisk = PackagedFiles(root);
    size_t files = 0;
    for (const auto& [folder, names] : onDisk) files += names.size();
    Engine::LogCapture log;
    Resources resources(root, Resources::FolderListing::None);
    // Any asset at all reads the index; a bad or missing one is an error here.
    resources.LoadAll<Engine::Font>("Fonts");
    EXPECT_EQ(log.lines().size(), 0u) << log.lines().front().text;
    // The index is read through Resources; its entries are checked folder by folder.
    const auto index = Engine::ResourceIndex::Parse(Engine::ReadResourceFile(root / Engine::ResourceIndex::FileName), "index");
    EXPECT_EQ(index.size(), files);
    for (const auto& [folder, names] : onDisk) {
        const auto* entries = index.FilesIn(folder);
        ASSERT_TRUE(entries) << folder;
        std::set<std::string> listed;
        for (const auto& entry : *entries) listed.insert(entry.name);
        EXPECT_EQ(listed, names) << folder;
    }
}

TEST(PackagedResources, FontsSoundsAndModelsReadWithoutListingAFolder) {
    Engine::LogCapture log;
    Resources resources(Resources::DefaultRoot(), Resources::FolderListing::None);

    auto font = resources.Load<Engine::Font>("Fonts/Quicksand-Bold");
    ASSERT_TRUE(font) << resources.lastError();
    // Each size opens anew from the bytes the font keeps.
    EXPECT_GT(font->Measure("Potion", 24), 0);
    EXPECT_GT(font->Measure("Potion", 48), font->Measure("Potion", 24));

    const auto effects = resources.LoadAll<Engine::AudioClip>("Sounds/Effects");
    EXPECT_GE(effects.size(), 10u);
    for (const auto& clip : effects) EXPECT_GT(clip->seconds(), 0.0) << clip->path();
    auto theme = resources.Load<Engine::AudioClip>("Sounds/Musics/Theme");
    ASSERT_TRUE(theme) << resources.lastError();
    EXPECT_GT(theme->seconds(), 10.0);

    auto cauldron = resources.Load<Engine::Mesh>("Shop/Cauldron");
    ASSERT_TRUE(cauldron) << resources.lastError();
    EXPECT_FALSE(cauldron->indices.empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u) << resources.lastError();
}

// Whatever a folder holds loads from the index alone, with nothing listed.
TEST(PackagedResources, EveryPackagedFolderLoadsWithoutListingIt) {
    Engine::LogCapture log;
    Resources resources(Resources::DefaultRoot(), Resources::FolderListing::None);
    size_t loaded = 0;
    for (const auto& [folder, names] : PackagedFiles(resources.root())) loaded += resources.LoadAll<Engine::Asset>(folder).size();
    EXPECT_GT(loaded, 250u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u) << resources.lastError();
}

}  // namespace
