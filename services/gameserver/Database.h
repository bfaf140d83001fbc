// A small SQLite wrapper: one connection, statements with bound parameters
// (never text pasted into SQL), rows read by column name. Not thread-safe:
// the store above it serialises the calls. Each statement text is compiled
// once and kept (at most kKeptStatements of them) for its next use.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gameserver {

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

struct SqlRow {
    std::vector<std::string> names;
    std::vector<SqlValue> values;

    int64_t integer(const std::string& name, int64_t fallback = 0) const;
    double real(const std::string& name, double fallback = 0.0) const;
    std::string text(const std::string& name, const std::string& fallback = "") const;
    bool isNull(const std::string& name) const;

private:
    const SqlValue* find(const std::string& name) const;
};

class Database {
public:
    // ":memory:" for a database in memory; otherwise a file, created when
    // missing.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool isOpen() const { return mDb != nullptr; }
    const std::string& lastError() const { return mError; }

    // Runs every statement of the text (no parameters); false on an error.
    bool script(const std::string& sql);
    // One statement with parameters; answers the rows it produced. An error
    // leaves lastError set and answers no rows.
    std::vector<SqlRow> query(const std::string& sql, std::initializer_list<SqlValue> params = {});
    bool run(const std::string& sql, std::initializer_list<SqlValue> params = {});
    int64_t lastInsertId() const;

    static constexpr size_t kKeptStatements = 128;

private:
    sqlite3_stmt* statement(const std::string& sql);
    void forgetStatements();

    sqlite3* mDb = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> mStatements;
    std::string mError;
};

}  // namespace gameserver
