// The page's side of the block library cache: which drawing to show from it, when to
// read a drawing again, and the history menu's two entries that clear it.

#include "blocktab/blockmanagertabdlg.h"
#include "blocktab/icondecodingqueue.h"
#include "frame/commandlineprinter.h"
#include "storage/blocklibrarycache.h"

#include <iterator>

void CBlockManagerTabDlg::loadDrawingBlocks() {
    IconDecodingQueue decoding;
    // The queue copies each icon's bytes, so decoding can go on on its thread while the rows are
    // filled.
    const auto decode = [&decoding](const BlockInfo& block) {
        decoding.add(block.previewIcon.asArrayPtr(), static_cast<std::size_t>(block.previewIcon.length()));
    };
    if (std::optional<std::vector<BlockInfo>> records = BlockLibraryCache::currentBlocks(drawingPath, decode)) {
        BlockInfoArray cached;
        for (BlockInfo& record : *records) cached.append(std::move(record));
        // fillBlockList calls this once its rows are in. finish() returns the bitmaps in the order
        // the icons were added.
        fillBlockList(cached, [&decoding] { return decoding.finish(); });
        return;
    }
    // The cache entry is stale or missing. The queue is finished and its bitmaps dropped, then the
    // entry is deleted and the drawing is read again.
    decoding.finish();
    BlockLibraryCache::deleteDrawingCache(drawingPath);
    cacheDrawingBlocks();
}

void CBlockManagerTabDlg::cacheDrawingBlocks() {
    // Only paths ending in ".DWG" are read.
    if (!isDrawingPath(drawingPath)) return;
    BlockWorker worker = makeWorker(drawingPath, nullptr);
    BlockInfoArray blocks;
    if (worker.getBlockInfoFromdDb(blocks) != Acad::eOk) return;
    // The list is filled before the records are moved out below, while they still hold their data.
    // It also shows the blocks even when storing fails.
    fillBlockList(blocks);
    const std::vector<BlockInfo> records(std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
    // A failed store is silent: no message is printed.
    if (!BlockLibraryCache::store(drawingPath, records)) return;
    printToCommandLine(L"\nDone Caching %s", drawingPath.c_str());
}

void CBlockManagerTabDlg::clearItem() {
    if (MessageBoxW(GetSafeHwnd(), L"This will clear the Icon cache for this drawing\n\t do you wish Continue?", L"Cache",
                    MB_YESNO) != IDYES)
        return;
    BlockLibraryCache::deleteDrawingCache(drawingPath);
    // Only the row under the selection mark is removed, and only if there is one.
    if (const int mark = m_historyList.GetSelectionMark(); mark >= 0) m_historyList.DeleteItem(mark);
    saveHistory();
    printToCommandLine(L"\nDone deleting Cache ");
    refreshSearch();
}

void CBlockManagerTabDlg::clearAllItems() {
    if (MessageBoxW(GetSafeHwnd(), L"This will clear the Icon cache, do you wish Continue?", L"Cache", MB_YESNO) != IDYES)
        return;
    for (int i = 0; i < m_historyList.GetItemCount(); ++i) {
        const std::wstring entry = m_historyList.GetItemText(i, 0);
        // Rows with no text are skipped.
        if (!entry.empty()) BlockLibraryCache::deleteDrawingCache(entry);
    }
    m_historyList.DeleteAllItems();
    saveHistory();
    printToCommandLine(L"\nDone deleting Cache ");
    refreshSearch();
}

// A search on shows no block whose cache entry was just cleared.
void CBlockManagerTabDlg::refreshSearch() {
    // With no search on there is nothing to refresh. Otherwise the searchable drawings are found
    // again, so cleared entries drop out before the search reruns.
    if (!m_searching) return;
    findSearchableDrawings();
    runSearch();
}
