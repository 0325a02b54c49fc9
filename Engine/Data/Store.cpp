/*
 * Answers reads from an in-memory map and collects writes twice: in that map and in a set of
 * pending changes. CommitIfDirty hands the pending set to the database and empties it only after
 * success, so a failed write is offered again at the next commit. Open fills the map through the
 * database under a directory lock, while Snapshot fills it from a temporary copy and keeps no
 * database. The game reaches its store through one process-wide pointer, with an in-memory store
 * standing in when none is installed.
 */
#include "Engine/Data/Store.h"

#include <cstdlib>
#include <stdlib.h>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

#include "Engine/Core/Log.h"
#include "Engine/Data/DirectoryLock.h"
#include "Engine/Data/StoreDatabase.h"
#include "Engine/Data/StoreLog.h"

namespace Engine {
namespace {
// The pointer does not own the store: whoever installs one keeps it alive, and the destructor
// clears the pointer if it still refers to that store.
Store*& Installed() {
    static Store* store = nullptr;
    return store;
}
}  // namespace

Store::Store() = default;

Store::~Store() {
    // Members are destroyed after this body, so the database is still open for this commit. It
    // then closes before the lock is released, because _lock is declared first.
    if (dirty()) CommitIfDirty();
    if (Installed() == this) Installed() = nullptr;
}

std::unique_ptr<Store> Store::InMemory() { return std::unique_ptr<Store>(new Store()); }

std::unique_ptr<Store> Store::Open(const std::filesystem::path& directory, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec || !std::filesystem::is_directory(directory)) {
        if (error) *error = "cannot create the data directory " + directory.string() + ": " + (ec ? ec.message() : "not a directory");
        return nullptr;
    }
    std::unique_ptr<Store> store(new Store());
    store->_directory = directory;
    // The lock comes before the database because opening may move a damaged file or a foreign log
    // aside, which must not happen while another game uses them.
    store->_lock = DirectoryLock::Acquire(directory, error);
    if (!store->_lock) return nullptr;
    // The rows go straight into _entries without passing through Put, so a freshly opened store is
    // not dirty.
    store->_database = StoreDatabase::Open(directory / "prefs.sqlite", store->_entries, error);
    if (!store->_database) return nullptr;
    return store;
}

std::unique_ptr<Store> Store::Snapshot(const std::filesystem::path& directory, std::string* error) {
    std::unique_ptr<Store> store(new Store());
    store->_directory = directory;
    const std::filesystem::path file = directory / "prefs.sqlite";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return store;
    // A copy of the database and its log: reading them in place needs write access to the
    // directory, and the running game keeps its own log in use.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "potionshop-prefs-XXXXXX").string();
    // mkdtemp fills in the X's in place and returns a pointer into pattern, so pattern must
    // outlive every use of temporary.
    const char* temporary = ::mkdtemp(pattern.data());
    if (!temporary) {
        if (error) *error = "cannot read the store " + file.string() + ": no temporary directory";
        return nullptr;
    }
    const std::filesystem::path copy = std::filesystem::path(temporary) / "prefs.sqlite";
    std::filesystem::copy_file(file, copy, ec);
    std::error_code walError;
    std::string foreign;
    // A foreign log must stay out of the copy, or SQLite could lay its pages over the copied
    // database. A log that belongs is renamed after the copy, where SQLite looks for it.
    if (!StoreLog::LogBelongs(file, &foreign))
        Log::Warning("the log " + StoreLog::LogFile(file).string() + " does not belong to the store (" + foreign + "); it is left out");
    else if (!ec && std::filesystem::exists(StoreLog::LogFile(file), walError))
        std::filesystem::copy_file(StoreLog::LogFile(file), StoreLog::LogFile(copy), ec);
    std::string message = ec ? ec.message() : "";
    const bool read = !ec && StoreDatabase::ReadEntries(copy, store->_entries, &message);
    // This call overwrites ec, so the copy's outcome and message have to be taken before it.
    std::filesystem::remove_all(temporary, ec);
    if (!read) {
        if (error) *error = "cannot read the store " + file.string() + ": " + message;
        return nullptr;
    }
    return store;
}

template <class T>
T Store::Get(const std::string& key, const T& defaultValue) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

int Store::GetInt(const std::string& key, int defaultValue) const { return Get<int>(key, defaultValue); }
float Store::GetFloat(const std::string& key, float defaultValue) const { return Get<float>(key, defaultValue); }
std::string Store::GetString(const std::string& key, const std::string& defaultValue) const { return Get<std::string>(key, defaultValue); }

void Store::SetInt(const std::string& key, int value) { Put(key, value); }
void Store::SetFloat(const std::string& key, float value) { Put(key, value); }
void Store::SetString(const std::string& key, const std::string& value) { Put(key, value); }

void Store::Put(const std::string& key, StoreValue value) {
    auto it = _entries.find(key);
    // The comparison includes the stored type: int 1 replaced by float 1.0 counts as a change and
    // is written.
    if (it != _entries.end() && it->second == value) return;  // unchanged: nothing to commit
    _pending[key] = value;
    _entries.insert_or_assign(key, std::move(value));
}

bool Store::HasKey(const std::string& key) const { return _entries.count(key) != 0; }

void Store::DeleteKey(const std::string& key) {
    if (_entries.erase(key) == 0) return;
    // An empty optional makes the commit delete the row; it also replaces an uncommitted write to
    // the same key.
    _pending[key] = std::nullopt;
}

void Store::DeleteAll() {
    if (_entries.empty() && _pending.empty()) return;
    _entries.clear();
    // Earlier changes can go because the commit clears the table before applying what is pending.
    // Set a, DeleteAll, set b therefore commits as a clear followed by b alone.
    _pending.clear();
    _clearPending = true;
}

bool Store::Save() {
    CommitIfDirty();
    // CommitIfDirty also returns false when there was nothing to write, so dirty() is what tells a
    // failure apart.
    if (dirty()) return false;
    std::string error;
    if (_database && !_database->Checkpoint(&error)) Log::Warning("cannot checkpoint the store in " + _directory.string() + ": " + error);
    return true;
}

bool Store::CommitIfDirty() {
    if (!dirty()) return false;
    if (_database) {
        std::string error;
        bool committed = _database->Commit(_clearPending, _pending, &error);
        // On a full disk, emptying the log may leave room for the commit.
        std::string ignored;
        // The checkpoint's message goes to ignored, so that error keeps the reason the commit
        // failed.
        if (!committed && _database->Checkpoint(&ignored)) committed = _database->Commit(_clearPending, _pending, &error);
        if (!committed) {
            // Kept pending: the next frame tries again. Logged once per run of failures.
            if (!_failing) Log::Error("cannot save the store in " + _directory.string() + ": " + error);
            _failing = true;
            _failure = error;
            return false;
        }
        if (_failing) Log::Info("the store in " + _directory.string() + " is saved again");
        _failing = false;
        _failure.clear();
    }
    // A store without a database gets here directly, so its changes count as committed and it does
    // not stay dirty.
    _pending.clear();
    _clearPending = false;
    ++_commits;
    return true;
}

OrderedJson Store::ToJson() const {
    OrderedJson out = OrderedJson::object();
    for (const auto& entry : _entries) {
        const std::string& key = entry.first;
        const StoreValue& value = entry.second;
        std::visit([&](const auto& v) { out[key] = v; }, value);
        // Stored text that is not UTF-8 would make the dump throw; show it with replacement marks.
        if (const auto* text = std::get_if<std::string>(&value)) {
            try {
                (void)out[key].dump();
            } catch (const OrderedJson::type_error&) {
                out[key] = OrderedJson::parse(OrderedJson(*text).dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
            }
        }
    }
    return out;
}

std::filesystem::path Store::DefaultDirectory() {
#ifdef __EMSCRIPTEN__
    // The page mounts its persistent storage (IndexedDB) here before the program starts.
    return "/data";
#endif
    // A relative XDG_DATA_HOME is skipped; otherwise the store's place would depend on the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "potionshop";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || !home[0]) return std::filesystem::current_path() / ".potionshop";
    return std::filesystem::path(home) / ".local" / "share" / "potionshop";
}

Store& Store::Current() {
    if (Installed()) return *Installed();
    static std::unique_ptr<Store> memory = InMemory();
    return *memory;
}

// Only the pointer changes: the store installed before is neither committed nor destroyed here.
void Store::Current(Store* store) { Installed() = store; }

}  // namespace Engine
