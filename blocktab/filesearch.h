#pragma once

#include <string>

// Whether a file-system search for the text finds at least one file or folder; a text
// with wildcards counts when they match something.
bool pathFindsAnything(const std::wstring& text);

// Whether the path names an existing regular file (not a folder, pipe or device).
bool isExistingFile(const std::wstring& path);
