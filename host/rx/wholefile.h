#pragma once

#include <filesystem>
#include <string_view>

namespace hostrx {

// How a whole-file write went: done only when every byte was written, flushed, synced
// and the file closed; notOpened when the file could not even be made (a missing
// folder, no permission), which callers report apart from a write that failed.
enum class WholeFileWrite { done, notOpened, failed };

// Writes bytes as the whole of a new file (or over one) and has them on the disk before
// it answers. The callers write such a file under a temporary name and rename it into
// place.
WholeFileWrite writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace hostrx
