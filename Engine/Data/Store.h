#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Engine/Core/Type.h"
#include "Engine/Data/StoreValue.h"

namespace Engine {

class DirectoryLock;
class StoreDatabase;

// The persistent key-value store: int, float and string values under string keys. Reads come
// from memory; writes are kept in memory and committed to the SQLite database prefs.sqlite of the
// data directory in one transaction at CommitIfDirty (the end of every frame that wrote, through
// the StoreCommitter), at Save, at pause and at quit. A process killed between two commits keeps
// everything committed before.
class Store {
public:
    // The store of a data directory (created when missing). A damaged database is moved aside and
    // the store starts empty; nullptr with a message in error when the directory cannot be used or
    // another running game holds it.
    static std::unique_ptr<Store> Open(const std::filesystem::path& directory, std::string* error);
    // The entries of a data directory read from a copy of its files: neither a read-only directory
    // nor a game running on it stops this, and nothing there is changed. nullptr with a message
    // in error when the store cannot be read.
    static std::unique_ptr<Store> Snapshot(const std::filesystem::path& directory, std::string* error);
    // A store that keeps everything in memory only (tests, and the fallback of Prefs).
    static std::unique_ptr<Store> InMemory();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A key written with another type reads as the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Commits the writes made since the last commit now and checkpoints the log; false when the
    // writes could not be committed (they stay pending).
    bool Save();
    // Commits the writes made since the last commit, if any, in one transaction; true when it did.
    // A failed commit (a full disk) checkpoints the log and tries once more; what still fails stays
    // pending for the next commit.
    bool CommitIfDirty();
    // Whether the last commit failed (nothing is being saved right now), and why.
    bool failing() const { return _failing; }
    const std::string& failure() const { return _failure; }
    bool dirty() const { return _clearPending || !_pending.empty(); }
    // Transactions written so far (a frame that wrote nothing adds none).
    uint64_t commitCount() const { return _commits; }

    // Every entry, keys sorted: ints as JSON integers, floats as numbers, strings as strings.
    OrderedJson ToJson() const;
    // The data directory; empty for a store in memory.
    const std::filesystem::path& directory() const { return _directory; }

    // $XDG_DATA_HOME/potionshop, else ~/.local/share/potionshop.
    static std::filesystem::path DefaultDirectory();

    // The store the game uses: the one installed, else a process-wide store in memory.
    static Store& Current();
    // Installs a store (nullptr uninstalls); a store uninstalls itself when destroyed.
    static void Current(Store* store);

private:
    Store();
    void Put(const std::string& key, StoreValue value);
    template <class T>
    T Get(const std::string& key, const T& defaultValue) const;

    std::filesystem::path _directory;
    std::map<std::string, StoreValue, std::less<>> _entries;
    StoreChanges _pending;
    bool _clearPending = false;
    bool _failing = false;  // the last commit failed; logged once until one succeeds
    std::string _failure;
    uint64_t _commits = 0;
    std::unique_ptr<DirectoryLock> _lock;
    std::unique_ptr<StoreDatabase> _database;
};

}  // namespace Engine
