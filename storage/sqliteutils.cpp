/*
 * Runs each SQLite operation on its own CppSQLite3DB connection. The connection is opened on the
 * given path, or on the path getIconCachePath gives for icon-cache work. Table names enter SQL
 * text through withNames, which quotes them; values go in as bound parameters. Every catch hands
 * the wrapper exception to reportFileError or reportIconCacheError. These compare the failing file
 * with the icon cache path and either let setAsideDamagedIconCache deal with it or print the error
 * line. The BlockNameIndex is told whenever an icon table is cleared or written.
 */
#include "storage/sqliteutils.h"

#include "frame/commandlineprinter.h"
#include "frame/datapaths.h"
#include "storage/blocknameindex.h"
#include "storage/cppsqlite3db.h"
#include "storage/cppsqlite3exception.h"
#include "storage/decimaltext.h"
#include "storage/iconcachefile.h"
#include "storage/transaction.h"
#include "storage/utf16.h"

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// The queries below spell this name out literally as CacheDateStamp, so the constant and those
// texts must stay the same.
constexpr const wchar_t* kDateStampTable = L"CacheDateStamp";
constexpr const wchar_t* kHistoryTable = L"HISTORY";

// Fills each '%s' of an SQL text in order. Every '%s' there stands between single
// quotes, which SQLite reads as a table name; doubling the apostrophes of the name
// keeps any name, "O'Brien" too, one quoted name.
std::wstring withNames(std::wstring_view sql, std::initializer_list<std::wstring_view> names) {
    std::wstring out;
    const std::wstring_view* name = names.begin();
    for (std::size_t i = 0; i < sql.size(); ++i) {
        // A '%s' left over after the last name is copied as it stands, like every other character.
        // For example, "'%s' '%s' '%s'" with the names a and b gives "'a' 'b' '%s'".
        if (sql.substr(i, 2) != L"%s" || name == names.end()) {
            out += sql[i];
            continue;
        }
        for (const wchar_t c : *name++) out.append(c == L'\'' ? 2 : 1, c);
        // Skips the 's' of the placeholder just filled.
        ++i;
    }
    return out;
}

// Compares the strings exactly, without the lexical normalising that reportFileError applies.
bool isIconCache(const wchar_t* dbPath) {
    std::wstring path;
    getIconCachePath(path);
    return path == dbPath;
}

void reportStorageError(const CppSQLite3Exception& error, const wchar_t* operation, long line) {
    // Prints the wrapper's message, the operation name and the source line number the caller
    // passed.
    printToCommandLine(L"\nError %s %s %ld\n", error.message(), operation, line);
}

// An icon cache that is no database is set aside, and said so, instead of failing every
// operation after this one; the operation itself has failed and answers so.
void reportFileError(const CppSQLite3Exception& error, const wchar_t* dbPath, const wchar_t* operation, long line) {
    std::wstring cachePath;
    getIconCachePath(cachePath);
    // Both paths are lexically normalised, so spellings such as a/./b and a/b match without any
    // file system lookup.
    const bool isCache = filePath(cachePath).lexically_normal() == filePath(dbPath).lexically_normal();
    // The error line is printed in every case except one: when the file is the cache and
    // setAsideDamagedIconCache answers true.
    if (!isCache || !setAsideDamagedIconCache(error, cachePath)) reportStorageError(error, operation, line);
}

void reportIconCacheError(const CppSQLite3Exception& error, const wchar_t* operation, long line) {
    std::wstring cachePath;
    getIconCachePath(cachePath);
    reportFileError(error, cachePath.c_str(), operation, line);
}

void dropIfPresent(CppSQLite3DB& db, std::wstring_view table) {
    // Checking first makes dropping a missing table no error.
    if (db.hasTable(table)) db.exec(withNames(L"DROP TABLE '%s';", {table}));
}

// Whether the file exists does not matter: opening creates it.
void openIconCache(CppSQLite3DB& db) {
    std::wstring path;
    getIconCachePath(path);
    db.open(path);
}

void bindBlockInfo(CppSQLite3Statement& insert, const BlockInfo& record) {
    insert.bindText(2, record.name);
    const AcArray<Adesk::UInt8>& icon = record.previewIcon;
    // Only parameters 2 and 3 are bound; parameter 1 is the INTEGER PRIMARY KEY column. An empty
    // icon binds a null pointer instead of the array's pointer.
    insert.bindBlob(3, icon.isEmpty() ? nullptr : icon.asArrayPtr(), icon.length());
}

BlockInfo readBlockInfo(const CppSQLite3Query& row) {
    BlockInfo record;
    // Column 0 is name and column 1 is icon, in the order of the SELECT in getIconCacheRecords.
    record.name = row.textOr(0);
    int length = 0;
    // A null blob pointer leaves previewIcon empty.
    if (const unsigned char* icon = row.blob(1, length)) record.previewIcon.vector().assign(icon, icon + length);
    return record;
}

}  // namespace

std::wstring SQliteUtils::cleanTableName(std::wstring key) {
    // Every occurrence of each listed character is erased, so keys that differ only in these
    // characters share one table. For example, C:\Lib\a.dwg becomes CLibadwg.
    for (const wchar_t removed : std::wstring_view(L"\\:. ()-,;")) std::erase(key, removed);
    return key;
}

int SQliteUtils::listTables(const wchar_t* dbPath, std::vector<std::wstring>& tables) {
    if (!dbPath) return 0;
    try {
        CppSQLite3DB db;
        db.open(dbPath);
        int count = 0;
        // count covers only the rows this call appends, not names already in the vector.
        for (CppSQLite3Query q = db.query(L"SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;");
             !q.atEnd(); q.next(), ++count)
            tables.push_back(q.textOr(0));
        return count;
    } catch (const CppSQLite3Exception& e) {
        reportFileError(e, dbPath, L"SQliteUtils::listTables", __LINE__);
        return 0;
    }
}

bool SQliteUtils::DeleteTable(const wchar_t* dbPath, const wchar_t* tableName) {
    if (!dbPath || !tableName) return false;
    try {
        // Unlike dropTable, the name is cleaned first, so a raw key such as a drawing path can be
        // passed.
        const std::wstring table = cleanTableName(tableName);
        CppSQLite3DB db;
        db.open(dbPath);
        dropIfPresent(db, table);
        // The BlockNameIndex is updated only when the file is the icon cache.
        if (isIconCache(dbPath)) BlockNameIndex::tableCleared(db, table);
        return true;
    } catch (const CppSQLite3Exception& e) {
        reportFileError(e, dbPath, L"SQliteUtils::DeleteTable", __LINE__);
        return false;
    }
}

bool SQliteUtils::dropTable(const wchar_t* dbPath, const wchar_t* tableName) {
    if (!dbPath || !tableName) return false;
    try {
        CppSQLite3DB db;
        db.open(dbPath);
        dropIfPresent(db, tableName);
        return true;
    } catch (const CppSQLite3Exception& e) {
        reportFileError(e, dbPath, L"SQliteUtils::dropTable", __LINE__);
        return false;
    }
}

bool SQliteUtils::RenameTable(const wchar_t* dbPath, const wchar_t* oldName, const wchar_t* newName) {
    if (!dbPath || !oldName || !newName) return false;
    try {
        CppSQLite3DB db;
        db.open(dbPath);
        // Both names are quoted by withNames and used uncleaned, exactly as given.
        db.exec(withNames(L"ALTER TABLE '%s' RENAME TO '%s';", {oldName, newName}));
        return true;
    } catch (const CppSQLite3Exception& e) {
        reportFileError(e, dbPath, L"SQliteUtils::RenameTable", __LINE__);
        return false;
    }
}

bool SQliteUtils::createIconCacheTable(std::wstring key) {
    const std::wstring table = cleanTableName(std::move(key));
    // A key made only of removed characters leaves no name, and nothing is created.
    if (table.empty()) return false;
    try {
        CppSQLite3DB db;
        openIconCache(db);
        dropIfPresent(db, table);
        db.exec(withNames(L"CREATE TABLE '%s' (key INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT,icon BLOB);", {table}));
        // The index is told the table is now empty, matching the drop and re-create just done.
        BlockNameIndex::tableCleared(db, table);
        return true;
    } catch (const CppSQLite3Exception& e) {
        reportIconCacheError(e, L"SQliteUtils::createIconCacheTable", __LINE__);
        return false;
    }
}

bool SQliteUtils::createIconCacheDateStampTable() {
    try {
        CppSQLite3DB db;
        openIconCache(db);
        // Created only when absent, so stamps already stored survive repeated calls.
        if (!db.hasTable(kDateStampTable))
            db.exec(withNames(L"CREATE TABLE '%s' (name TEXT unique,cachedate TEXT);", {kDateStampTable}));
        return true;
    } catch (const CppSQLite3Exception& e) {
        reportIconCacheError(e, L"SQliteUtils::createIconCacheDateStampTable", __LINE__);
        return false;
    }
}

bool SQliteUtils::getIconCacheRecords(std::vector<BlockInfo>& records, std::wstring key,
                                      const std::function<void(const BlockInfo&)>& onRead) {
    try {
        const std::wstring table = cleanTableName(std::move(key));
        CppSQLite3DB db;
        openIconCache(db);
        // A missing table answers false without printing anything.
        if (!db.hasTable(table)) return false;
        for (CppSQLite3Query q = db.query(withNames(L"SELECT name, icon FROM '%s';", {table})); !q.atEnd(); q.next()) {
            records.push_back(readBlockInfo(q));
            // The callback sees the record after it is already in the vector.
            if (onRead) onRead(records.back());
        }
        return true;
    } catch (const CppSQLite3Exception& e) {
        reportIconCacheError(e, L"SQliteUtils::getIconCacheRecords", __LINE__);
        return false;
    }
}

bool SQliteUtils::setIconCacheRecords(const std::vector<BlockInfo>& records, std::wstring key) {
    try {
        const std::wstring table = cleanTableName(std::move(key));
        CppSQLite3DB db;
        openIconCache(db);
        // Each opens its own connection while this one holds no lock yet.
        createIconCacheDateStampTable();
        createIconCacheTable(table);
        // The table just replaced one whose key differs only in letter case; that key's
        // stamp would vouch for records that are no longer its own.
        db.exec(L"DELETE FROM CacheDateStamp WHERE name = ? COLLATE NOCASE AND name <> ?;", {table, table});
        insertInTransaction(db, withNames(L"insert into '%s' values (?, ?, ?);", {table}), records, bindBlockInfo);
        // The index is told only after every row went in; a throw before this skips it.
        BlockNameIndex::tableWritten(db, table);
        db.close();
        return true;
    } catch (const CppSQLite3Exception& e) {
        reportIconCacheError(e, L"SQliteUtils::setIconCacheRecords", __LINE__);
        return false;
    }
}

std::int64_t SQliteUtils::getIconCacheDateRecord(std::wstring key) {
    try {
        const std::wstring name = cleanTableName(std::move(key));
        CppSQLite3DB db;
        openIconCache(db);
        // The cleaned key is bound as a value and matched with SQLite's default, case-sensitive
        // comparison.
        CppSQLite3Query q = db.query(L"SELECT cachedate FROM CacheDateStamp WHERE name=?;", {name});
        // The stamp is stored as text and read back by its leading digits, so "12345" gives 12345.
        return q.atEnd() ? 0 : parseLeadingDecimal(q.textOr(0));
    } catch (const CppSQLite3Exception& e) {
        reportIconCacheError(e, L"SQliteUtils::getIconCacheDateRecord", __LINE__);
        return 137;
    }
}

bool SQliteUtils::setIconCacheDateRecord(std::int64_t stamp, std::wstring key) {
    try {
        const std::wstring name = cleanTableName(std::move(key));
        CppSQLite3DB db;
        openIconCache(db);
        // REPLACE relies on the unique name column: a second stamp for the same key replaces the
        // first instead of adding a row.
        db.exec(L"REPLACE INTO CacheDateStamp VALUES (?,?);", {name, std::to_wstring(stamp)});
        return true;
    } catch (const CppSQLite3Exception& e) {
        reportIconCacheError(e, L"SQliteUtils::setIconCacheDateRecord", __LINE__);
        return false;
    }
}

bool SQliteUtils::deleteIconCacheDateRecord(std::wstring key) {
    try {
        const std::wstring name = cleanTableName(std::move(key));
        CppSQLite3DB db;
        openIconCache(db);
        db.exec(L"DELETE FROM CacheDateStamp WHERE name = ?;", {name});
        return true;
    } catch (const CppSQLite3Exception& e) {
        // Its failures are silent; a damaged cache is still set aside and said so.
        std::wstring cachePath;
        getIconCachePath(cachePath);
        // Its answer is ignored, because the operation has failed either way.
        setAsideDamagedIconCache(e, cachePath);
        return false;
    }
}

bool SQliteUtils::createHistoryTable() {
    try {
        CppSQLite3DB db;
        openIconCache(db);
        // Any earlier history is dropped, so this leaves an empty list.
        dropIfPresent(db, kHistoryTable);
        db.exec(withNames(L"CREATE TABLE '%s' (ITEM TEXT);", {kHistoryTable}));
        return true;
    } catch (const CppSQLite3Exception& e) {
        reportIconCacheError(e, L"SQliteUtils::createHistoryTable", __LINE__);
        return false;
    }
}

std::vector<std::wstring> SQliteUtils::getHistory() {
    std::vector<std::wstring> entries;
    try {
        CppSQLite3DB db;
        openIconCache(db);
        // No table means no history yet: an empty list, not an error.
        if (!db.hasTable(kHistoryTable)) return entries;
        for (CppSQLite3Query q = db.query(withNames(L"SELECT ITEM FROM '%s';", {kHistoryTable})); !q.atEnd(); q.next())
            entries.push_back(q.textOr(0));
    } catch (const CppSQLite3Exception& e) {
        // Entries appended before the throw stay in the returned list.
        reportIconCacheError(e, L"SQliteUtils::getHistory", __LINE__);
    }
    return entries;
}

// The old list is dropped in the same transaction that stores the new one, so that a
// failure on the way (a busy file) leaves the user's history as it was.
bool SQliteUtils::putHistory(const std::vector<std::wstring>& entries) {
    try {
        CppSQLite3DB db;
        openIconCache(db);
        insertInTransaction(
            db, withNames(L"insert into '%s' values (?);", {kHistoryTable}), entries,
            [](CppSQLite3Statement& insert, const std::wstring& entry) { insert.bindText(1, entry); },
            [&db] {
                dropIfPresent(db, kHistoryTable);
                // Re-created with the single column that the insert statement expects.
                db.exec(withNames(L"CREATE TABLE '%s' (ITEM TEXT);", {kHistoryTable}));
            });
        db.close();
        return true;
    } catch (const CppSQLite3Exception& e) {
        reportIconCacheError(e, L"SQliteUtils::putHistory", __LINE__);
        return false;
    }
}
