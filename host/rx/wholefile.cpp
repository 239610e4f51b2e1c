/*
 * Writes a whole file in one go, answering done only once every byte is written, synced to disk
 * and the file closed.
 */
#include "wholefile.h"

#include <cstdio>
#include <unistd.h>

namespace hostrx {

WholeFileWrite writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return WholeFileWrite::notOpened;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    // The file is closed even after a failed write or sync, so the handle is released on every
    // path.
    const bool closed = std::fclose(f) == 0;
    return written && flushed && closed ? WholeFileWrite::done : WholeFileWrite::failed;
}

}  // namespace hostrx
