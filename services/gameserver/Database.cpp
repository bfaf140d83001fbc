/*
 * Runs SQL through one SQLite connection and copies the results into rows that own their values. A
 * call to query finds or compiles the statement, binds the parameters, steps through the result
 * and resets the statement, which stays in mStatements for the next call with the same text.
 * mError is the shared error state: query clears it on entry, and run reads it for its yes or no.
 * Statements must not outlive the connection, so they are finalized before it closes.
 */
#include "Database.h"

#include <sqlite3.h>

#include <cstdio>

namespace gameserver {

const SqlValue* SqlRow::find(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return &values[i];
    return nullptr;
}

// A REAL value is cut towards zero, so 2.9 gives 2. NULL, text and a missing column give the
// fallback; text is not parsed.
int64_t SqlRow::integer(const std::string& name, int64_t fallback) const {
    const SqlValue* v = find(name);
    if (!v) return fallback;
    if (const auto* i = std::get_if<int64_t>(v)) return *i;
    if (const auto* d = std::get_if<double>(v)) return static_cast<int64_t>(*d);
    return fallback;
}

double SqlRow::real(const std::string& name, double fallback) const {
    const SqlValue* v = find(name);
    if (!v) return fallback;
    if (const auto* d = std::get_if<double>(v)) return *d;
    if (const auto* i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
    return fallback;
}

// An integer is turned into its decimal digits, but a REAL gives the fallback.
std::string SqlRow::text(const std::string& name, const std::string& fallback) const {
    const SqlValue* v = find(name);
    if (!v) return fallback;
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    if (const auto* i = std::get_if<int64_t>(v)) return std::to_string(*i);
    return fallback;
}

bool SqlRow::isNull(const std::string& name) const {
    const SqlValue* v = find(name);
    return !v || std::holds_alternative<std::nullptr_t>(*v);
}

Database::Database(const std::string& path) {
    // NOMUTEX switches off SQLite's own locking of the connection, so callers must not use one
    // Database from two threads at once.
    if (sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message lives in it, so
        // it is copied before the close; the null mDb is then what isOpen tests.
        mError = mDb ? sqlite3_errmsg(mDb) : "out of memory";
        sqlite3_close(mDb);
        mDb = nullptr;
        return;
    }
    sqlite3_busy_timeout(mDb, 2000);
    // The write-ahead log is not folded into the database when the
    // connection closes: the next open reads it as it stands, and a process
    // that ends does not wait for the disk.
    sqlite3_db_config(mDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

Database::~Database() {
    // sqlite3_close refuses to close a connection that still has statements, so these go first.
    forgetStatements();
    if (mDb) sqlite3_close(mDb);
}

void Database::forgetStatements() {
    for (auto& [sql, stmt] : mStatements) sqlite3_finalize(stmt);
    mStatements.clear();
}

sqlite3_stmt* Database::statement(const std::string& sql) {
    auto it = mStatements.find(sql);
    if (it != mStatements.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(mDb, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
        mError = sqlite3_errmsg(mDb);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (!stmt) {  // only blanks or a comment
        mError = "no statement";
        return nullptr;
    }
    // The whole store is emptied when full, before the new statement is added, so the one just
    // compiled survives. A pointer from an earlier call must not be kept past this point.
    if (mStatements.size() >= kKeptStatements) forgetStatements();
    mStatements.emplace(sql, stmt);
    return stmt;
}

bool Database::script(const std::string& sql) {
    if (!mDb) return false;
    // A script may change the schema: the kept statements are compiled anew.
    forgetStatements();
    char* message = nullptr;
    if (sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        mError = message ? message : "error";
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::vector<SqlRow> Database::query(const std::string& sql, std::initializer_list<SqlValue> params) {
    std::vector<SqlRow> rows;
    mError.clear();
    if (!mDb) {
        mError = "not open";
        return rows;
    }
    sqlite3_stmt* stmt = statement(sql);
    if (!stmt) return rows;
    // SQLite numbers parameters from 1, not 0.
    int index = 1;
    for (const SqlValue& p : params) {
        if (const auto* i = std::get_if<int64_t>(&p)) sqlite3_bind_int64(stmt, index, *i);
        else if (const auto* d = std::get_if<double>(&p)) sqlite3_bind_double(stmt, index, *d);
        else if (const auto* s = std::get_if<std::string>(&p))
            sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else sqlite3_bind_null(stmt, index);
        ++index;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        SqlRow row;
        const int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c) {
            row.names.emplace_back(sqlite3_column_name(stmt, c));
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: row.values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c))); break;
            case SQLITE_FLOAT: row.values.emplace_back(sqlite3_column_double(stmt, c)); break;
            case SQLITE_NULL: row.values.emplace_back(nullptr); break;
            default: {
                // Text and blobs both land here. The text call comes before the byte count, so the
                // count is that of the UTF-8 form, and zero bytes inside the value are kept.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.values.emplace_back(std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) mError = sqlite3_errmsg(mDb);
    // The statement is kept, so it is rewound for the next call. A reset leaves the bound values
    // in place, which is why they are cleared separately.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rows;
}

bool Database::run(const std::string& sql, std::initializer_list<SqlValue> params) {
    query(sql, params);
    return mError.empty();
}

int64_t Database::lastInsertId() const { return mDb ? sqlite3_last_insert_rowid(mDb) : 0; }

}  // namespace gameserver
