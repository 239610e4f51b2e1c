#pragma once

#include <filesystem>
#include <string_view>

namespace hostrx {

// Writes bytes as the whole of a new file (or over one) and has them on the disk before
// it answers: true only when every byte was written, flushed, synced and the file closed.
// The callers write such a file under a temporary name and rename it into place.
bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace hostrx
