/*
 * Checks and refreshes a drawing's cached block list through SQliteUtils. A copy counts as current
 * only when the records read succeeds and the drawing's status time equals the stored stamp.
 * Storing writes the stamp only after the records went in.
 */
#include "storage/blocklibrarycache.h"

#include "frame/datapaths.h"
#include "frame/hostapi.h"
#include "storage/sqliteutils.h"

std::optional<std::vector<BlockInfo>> BlockLibraryCache::currentBlocks(const std::wstring& drawing,
                                                                      const std::function<void(const BlockInfo&)>& onRead) {
    std::vector<BlockInfo> records;
    // The records are read before the stamps are compared, so onRead has already seen every block
    // even when a differing stamp then discards them.
    if (SQliteUtils::getIconCacheRecords(records, drawing, onRead) &&
        fileModifiedTime(drawing) == SQliteUtils::getIconCacheDateRecord(drawing))
        return records;
    return std::nullopt;
}

bool BlockLibraryCache::store(const std::wstring& drawing, const std::vector<BlockInfo>& blocks) {
    if (!SQliteUtils::setIconCacheRecords(blocks, drawing)) return false;
    SQliteUtils::setIconCacheDateRecord(fileModifiedTime(drawing), drawing);
    return true;
}

void BlockLibraryCache::deleteDrawingCache(const std::wstring& drawing) {
    std::wstring cachePath;
    getIconCachePath(cachePath);
    SQliteUtils::DeleteTable(cachePath.c_str(), drawing.c_str());
    SQliteUtils::deleteIconCacheDateRecord(drawing);
}

std::int64_t fileModifiedTime(const std::wstring& path) {
    struct _stat64 status {};
    // _wstat64 answers 0 on success; any other answer gives 0 instead of a time.
    return _wstat64(path.c_str(), &status) == 0 ? static_cast<std::int64_t>(status.st_mtime) : 0;
}
