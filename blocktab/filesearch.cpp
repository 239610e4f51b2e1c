/*
 * Answers two file-system questions: whether a pattern matches anything (FindFirstFileW), and
 * whether a path is a regular file (_wstat64).
 */
#include "blocktab/filesearch.h"

#include "frame/hostapi.h"

bool pathFindsAnything(const std::wstring& text) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(text.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

bool isExistingFile(const std::wstring& path) {
    struct _stat64 status {};
    return _wstat64(path.c_str(), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
}
