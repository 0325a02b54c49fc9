/*
 * Keeps sessions, devices, promotions, event counts and settings in one SQLite file, over a single
 * connection shared by the calling threads. A query or update takes the lock, builds a Statement,
 * binds its values in the order of the question marks, steps it and reads the columns. The lock is
 * held to the end of the method, because the change count and error message belong to the
 * connection and would otherwise mix between callers. Open applies the schema before anyone
 * receives the store. Methods with an error parameter report a failure through it; those that feed
 * the page return what they could read.
 */
#include "Tools/devbackend/BackendStore.h"

#include <sqlite3.h>

namespace DevBackend {
namespace {

// Run at every Open. IF NOT EXISTS leaves existing tables as they are, so a column added here does
// not reach a file created earlier. The synchronous setting belongs to the connection and has to
// be given each time. SQLite uses the sessions_day index only for a query with the same
// expression, so the substr in Days must match it. The primary keys of ad_events and settings and
// the unique keys of sessions and devices are what the ON CONFLICT clauses below name; changing
// one means changing the other.
const char* const SCHEMA = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS sessions (
  id INTEGER PRIMARY KEY,
  session_key TEXT NOT NULL UNIQUE,
  received_at TEXT NOT NULL,
  game_key TEXT,
  device_key TEXT,
  games INTEGER NOT NULL,
  wins INTEGER NOT NULL,
  losses INTEGER NOT NULL,
  fps INTEGER NOT NULL,
  fps_no_ads INTEGER NOT NULL,
  fps_ads INTEGER NOT NULL,
  events TEXT NOT NULL,
  document TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_day ON sessions (substr(received_at, 1, 10));
CREATE TABLE IF NOT EXISTS devices (
  id INTEGER PRIMARY KEY,
  device_key TEXT NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS promos (
  video_id INTEGER PRIMARY KEY,
  game_key TEXT NOT NULL,
  game_id INTEGER NOT NULL,
  link TEXT NOT NULL,
  video TEXT NOT NULL,
  name TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS ad_events (
  video_id INTEGER NOT NULL,
  device_id INTEGER NOT NULL,
  event TEXT NOT NULL CHECK (event IN ('request', 'display', 'click')),
  count INTEGER NOT NULL,
  PRIMARY KEY (video_id, device_id, event)
);
CREATE TABLE IF NOT EXISTS settings (
  game_key TEXT NOT NULL,
  app_id TEXT NOT NULL,
  record TEXT NOT NULL,
  PRIMARY KEY (game_key, app_id)
);
)sql";

// A prepared statement, finalised when it goes; binds count from 1 in call order.
class Statement {
public:
    // The first failure stays in _rc: later binds are skipped and Step returns false, so a caller
    // can chain the calls and look at the result once.
    Statement(sqlite3* db, const char* sql) : _db(db) { _rc = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr); }
    // Finalising a null statement, left by a failed prepare, does nothing.
    ~Statement() { sqlite3_finalize(_statement); }
    // A copy would finalise the same statement a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the text. SaveSession needs that: the string from events
    // dump() is gone before Run is called.
    Statement& Bind(const std::string& text) {
        if (_rc == SQLITE_OK)
            _rc = sqlite3_bind_text(_statement, ++_bound, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(std::int64_t value) {
        if (_rc == SQLITE_OK) _rc = sqlite3_bind_int64(_statement, ++_bound, value);
        return *this;
    }
    // Anything but a string is stored as NULL. It still uses up a parameter number, so the binds
    // after it keep their places.
    Statement& BindNullable(const nlohmann::json& value) {
        if (value.is_string()) return Bind(value.get<std::string>());
        if (_rc == SQLITE_OK) _rc = sqlite3_bind_null(_statement, ++_bound);
        return *this;
    }

    // True while rows come; false at the end or on a failure (then ok() is false).
    bool Step() {
        // _rc is SQLITE_OK before the first step and SQLITE_ROW between rows; any other value is
        // an earlier failure and is kept for ok().
        if (_rc != SQLITE_OK && _rc != SQLITE_ROW) return false;
        _rc = sqlite3_step(_statement);
        if (_rc == SQLITE_ROW) return true;
        // The normal end becomes SQLITE_OK, which lets ok() tell it from a failure. Stepping once
        // more after the end would run the statement again, so callers stop at the first false.
        if (_rc == SQLITE_DONE) _rc = SQLITE_OK;
        return false;
    }
    bool Run() {
        while (Step()) {
        }
        return ok();
    }
    // Meaningful only before the first Step or after one returned false: while a row is held, _rc
    // is SQLITE_ROW and this is false.
    bool ok() const { return _rc == SQLITE_OK; }
    // The message is the connection's latest, not this statement's own, so it must be read before
    // anything else uses the connection.
    std::string Error() const { return sqlite3_errmsg(_db); }

    int Int(int column) const { return sqlite3_column_int(_statement, column); }
    // SQL NULL reads as an empty string. The text is fetched before its length, so that the length
    // is that of the UTF-8 form.
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(_statement, column))) : std::string();
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
    int _rc;
    int _bound = 0;
};

// Returns false in every case, so that "Run() || Fail(...)" is the whole result of an update.
// Where the result is not a bool, the caller drops the false with a comma and returns its own
// failure value.
bool Fail(const Statement& statement, std::string* error) {
    if (error) *error = "store: " + statement.Error();
    return false;
}

// Relies on the query listing video_id, game_key, game_id, link, video and name first, in that
// order; Promos puts its counts after them, from column 6.
Promo ReadPromo(const Statement& row) {
    return Promo{row.Int(0), row.Text(1), row.Int(2), row.Text(3), row.Text(4), row.Text(5)};
}

}  // namespace

std::unique_ptr<BackendStore> BackendStore::Open(const std::filesystem::path& file, std::string* error) {
    // Owned from the start, so the early returns below close the connection through the
    // destructor. SQLite usually hands out a handle even when opening fails, and that one has to
    // be closed too.
    std::unique_ptr<BackendStore> store(new BackendStore());
    const int rc = sqlite3_open_v2(file.c_str(), &store->_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = "cannot open " + file.string() + ": " + (store->_db ? store->LastError() : sqlite3_errstr(rc));
        return nullptr;
    }
    // Waits up to five seconds when another connection has the file locked. Set before the schema
    // runs, as that may already need the lock.
    sqlite3_busy_timeout(store->_db, 5000);
    std::string why;
    if (!store->Execute(SCHEMA, &why)) {
        if (error) *error = "cannot use " + file.string() + " as the backend's store: " + why;
        return nullptr;
    }
    return store;
}

// sqlite3_close refuses while statements are open; they are locals of the methods here and are
// finalised by the time those return.
BackendStore::~BackendStore() { sqlite3_close(_db); }

std::string BackendStore::LastError() const { return sqlite3_errmsg(_db); }

// sqlite3_exec runs a script of several statements, where a Statement would prepare only the
// first. It takes no lock because Open calls it before the store is shared. SQLite allocates the
// message, so sqlite3_free must release it.
bool BackendStore::Execute(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = message ? message : LastError();
    sqlite3_free(message);
    return false;
}

BackendStore::Saved BackendStore::SaveSession(const nlohmann::json& document, const std::string& text,
                                              const std::string& receivedAt, std::string* error) {
    const auto& session = document.at("session");
    const std::string key = session.at("key").get<std::string>();
    int wins = 0, losses = 0;
    // Counted before taking the lock, as only the document is read. A game with another status is
    // in neither sum but still in the games column: two WIN, one LOSE and one other give 4 games,
    // 2 wins and 1 loss.
    for (const auto& game : session.at("games")) {
        wins += game.at("status") == "WIN";
        losses += game.at("status") == "LOSE";
    }
    std::lock_guard guard(_lock);
    Statement insert(_db,
                     "INSERT INTO sessions (session_key, received_at, game_key, device_key, games, wins, losses, fps, "
                     "fps_no_ads, fps_ads, events, document) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                     "ON CONFLICT (session_key) DO NOTHING");
    // Twelve binds in the order of the column list; moving one shifts the values after it into the
    // wrong columns.
    insert.Bind(key)
        .Bind(receivedAt)
        .BindNullable(document.at("game_key"))
        .BindNullable(document.at("device_key"))
        .Bind(static_cast<std::int64_t>(session.at("games").size()))
        .Bind(wins)
        .Bind(losses)
        .Bind(session.at("fps").get<std::int64_t>())
        .Bind(session.at("fps_no_ads").get<std::int64_t>())
        .Bind(session.at("fps_ads").get<std::int64_t>())
        .Bind(session.at("events").dump())
        .Bind(text);
    if (!insert.Run()) return Fail(insert, error), Saved::Failed;
    // A key already present makes the insert succeed with 0 changes, so 1 means that this call
    // stored the row.
    if (sqlite3_changes(_db) == 1) return Saved::Stored;

    Statement stored(_db, "SELECT document FROM sessions WHERE session_key = ?");
    stored.Bind(key);
    if (!stored.Step()) return Fail(stored, error), Saved::Failed;
    // Compares the text as received, so the same data with different spacing or field order is a
    // Conflict.
    return stored.Text(0) == text ? Saved::Repeated : Saved::Conflict;
}

int BackendStore::DeviceId(const std::string& deviceKey, std::string* error) {
    std::lock_guard guard(_lock);
    // Inserting first and selecting afterwards gives the id for new and known keys alike. SQLite
    // numbers the rows from 1, which leaves 0 free to mean failure.
    Statement insert(_db, "INSERT INTO devices (device_key) VALUES (?) ON CONFLICT (device_key) DO NOTHING");
    if (!insert.Bind(deviceKey).Run()) return Fail(insert, error), 0;
    Statement select(_db, "SELECT id FROM devices WHERE device_key = ?");
    if (!select.Bind(deviceKey).Step()) return Fail(select, error), 0;
    return select.Int(0);
}

std::optional<Promo> BackendStore::ChoosePromo(const std::string& gameKey, int deviceId, std::string* error) {
    std::lock_guard guard(_lock);
    // The device and event conditions stand in the join, not in WHERE, so that a promo never shown
    // to the device stays in the result and counts as 0. With videos 5, 7 and 9 shown 2, 0 and 0
    // times, 7 is chosen. Requests do not affect the order: asking again without a display gives
    // the same promo.
    Statement select(_db,
                     "SELECT p.video_id, p.game_key, p.game_id, p.link, p.video, p.name FROM promos p "
                     "LEFT JOIN ad_events e ON e.video_id = p.video_id AND e.device_id = ? AND e.event = 'display' "
                     "WHERE p.game_key <> ? ORDER BY coalesce(e.count, 0), p.video_id LIMIT 1");
    // The device id comes first because its question mark is in the join, ahead of the one for the
    // game.
    select.Bind(deviceId).Bind(gameKey);
    if (!select.Step()) {
        // Step is false both for no row and for a failure; only the failure may fill error, as the
        // server tells a 404 from a 500 by it.
        if (!select.ok()) Fail(select, error);
        return std::nullopt;
    }
    Promo promo = ReadPromo(select);
    // CountAdEvent cannot be used here: it would lock the mutex this method already holds, and it
    // refuses "request".
    if (!CountEventLocked(promo.videoId, deviceId, "request", error)) return std::nullopt;
    return promo;
}

std::optional<Promo> BackendStore::FindPromo(int videoId, std::string* error) {
    std::lock_guard guard(_lock);
    Statement select(_db, "SELECT video_id, game_key, game_id, link, video, name FROM promos WHERE video_id = ?");
    if (!select.Bind(videoId).Step()) {
        if (!select.ok()) Fail(select, error);
        return std::nullopt;
    }
    return ReadPromo(select);
}

bool BackendStore::CountAdEvent(int videoId, int deviceId, const std::string& event, std::string* error) {
    // The table also allows "request", but ChoosePromo counts that by itself, so callers may add
    // only these two.
    if (event != "display" && event != "click") {
        if (error) *error = "unknown advertisement event \"" + event + "\"";
        return false;
    }
    std::lock_guard guard(_lock);
    return CountEventLocked(videoId, deviceId, event.c_str(), error);
}

// The caller must hold _lock. The first event of a kind inserts a row with 1, and later ones add
// to it, so three displays leave a single row with 3.
bool BackendStore::CountEventLocked(int videoId, int deviceId, const char* event, std::string* error) {
    Statement upsert(_db,
                     "INSERT INTO ad_events (video_id, device_id, event, count) VALUES (?, ?, ?, 1) "
                     "ON CONFLICT (video_id, device_id, event) DO UPDATE SET count = count + 1");
    return upsert.Bind(videoId).Bind(deviceId).Bind(std::string(event)).Run() || Fail(upsert, error);
}

std::optional<std::string> BackendStore::Settings(const std::string& gameKey, const std::string& appId,
                                                  std::string* error) {
    std::lock_guard guard(_lock);
    Statement select(_db, "SELECT record FROM settings WHERE game_key = ? AND app_id = ?");
    if (!select.Bind(gameKey).Bind(appId).Step()) {
        if (!select.ok()) Fail(select, error);
        return std::nullopt;
    }
    // An empty record that exists is still a value, distinct from the nullopt of a missing one.
    return select.Text(0);
}

// Replaces the promo with the same video id. Its counts stay, since they are in ad_events under
// that id.
bool BackendStore::PutPromo(const Promo& promo, std::string* error) {
    std::lock_guard guard(_lock);
    Statement put(_db,
                  "INSERT INTO promos (video_id, game_key, game_id, link, video, name) VALUES (?, ?, ?, ?, ?, ?) "
                  "ON CONFLICT (video_id) DO UPDATE SET game_key = excluded.game_key, game_id = excluded.game_id, "
                  "link = excluded.link, video = excluded.video, name = excluded.name");
    put.Bind(promo.videoId).Bind(promo.gameKey).Bind(promo.gameId).Bind(promo.link).Bind(promo.video).Bind(promo.name);
    return put.Run() || Fail(put, error);
}

// The record is not parsed here, and the server sends it out labelled as JSON, so the caller has
// to pass JSON text.
bool BackendStore::PutSettings(const std::string& gameKey, const std::string& appId, const std::string& record,
                               std::string* error) {
    std::lock_guard guard(_lock);
    Statement put(_db,
                  "INSERT INTO settings (game_key, app_id, record) VALUES (?, ?, ?) "
                  "ON CONFLICT (game_key, app_id) DO UPDATE SET record = excluded.record");
    return put.Bind(gameKey).Bind(appId).Bind(record).Run() || Fail(put, error);
}

int BackendStore::SessionCount() {
    std::lock_guard guard(_lock);
    Statement count(_db, "SELECT count(*) FROM sessions");
    // A failed query reads as 0, like an empty table.
    return count.Step() ? count.Int(0) : 0;
}

std::vector<SessionRow> BackendStore::RecentSessions(int limit) {
    std::lock_guard guard(_lock);
    // Sorted by id rather than received_at, which has whole seconds and cannot order sessions that
    // arrive within the same one.
    Statement select(_db,
                     "SELECT session_key, received_at, games, wins, losses, fps, fps_no_ads, fps_ads, events "
                     "FROM sessions ORDER BY id DESC LIMIT ?");
    select.Bind(limit);
    std::vector<SessionRow> rows;
    // Fills SessionRow by position, so the select list must follow the order of its fields.
    while (select.Step())
        rows.push_back({select.Text(0), select.Text(1), select.Int(2), select.Int(3), select.Int(4), select.Int(5),
                        select.Int(6), select.Int(7), select.Text(8)});
    return rows;
}

std::vector<DayRow> BackendStore::Days(int limit) {
    std::lock_guard guard(_lock);
    // The inner query keeps the latest days, the outer one turns them round. With sessions on
    // Monday, Tuesday and Wednesday and a limit of 2, the inner gives Wednesday, Tuesday and the
    // outer Tuesday, Wednesday. A day without sessions has no row.
    Statement select(_db,
                     "SELECT day, sessions, wins FROM (SELECT substr(received_at, 1, 10) AS day, count(*) AS sessions, "
                     "sum(wins) AS wins FROM sessions GROUP BY day ORDER BY day DESC LIMIT ?) ORDER BY day");
    select.Bind(limit);
    std::vector<DayRow> rows;
    while (select.Step()) rows.push_back({select.Text(0), select.Int(1), select.Int(2)});
    return rows;
}

std::vector<PromoCounts> BackendStore::Promos() {
    std::lock_guard guard(_lock);
    // The join yields a row for each device and event of a promo; each CASE is NULL for other
    // events, and sum skips those. Display rows of 3 and 1 and a click row of 2 give 0 requests, 4
    // displays and 2 clicks. The left join keeps promos without any events.
    Statement select(_db,
                     "SELECT p.video_id, p.game_key, p.game_id, p.link, p.video, p.name, "
                     "coalesce(sum(CASE e.event WHEN 'request' THEN e.count END), 0), "
                     "coalesce(sum(CASE e.event WHEN 'display' THEN e.count END), 0), "
                     "coalesce(sum(CASE e.event WHEN 'click' THEN e.count END), 0) "
                     "FROM promos p LEFT JOIN ad_events e ON e.video_id = p.video_id "
                     "GROUP BY p.video_id ORDER BY p.video_id");
    std::vector<PromoCounts> rows;
    while (select.Step()) rows.push_back({ReadPromo(select), select.Int(6), select.Int(7), select.Int(8)});
    return rows;
}

std::string BackendStore::SessionDocuments() {
    std::lock_guard guard(_lock);
    Statement select(_db, "SELECT document FROM sessions ORDER BY id");
    // Joined as text without parsing, which works because PostSession lets only parsed documents
    // through. The lock is held while the whole array is built in memory.
    std::string out = "[";
    while (select.Step()) {
        // True once a document follows the opening bracket; an empty table gives "[]".
        if (out.size() > 1) out += ",\n";
        out += select.Text(0);
    }
    return out + "]";
}

}  // namespace DevBackend
