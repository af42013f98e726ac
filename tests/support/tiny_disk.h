#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// A tmpfs of a few pages on a fresh folder, mounted in a mount namespace of this process's
// own so nothing outside sees it: a real full disk, with the system's own "No space left on
// device". Needs root; error() says why it could not be had.
class TinyDisk {
public:
    explicit TinyDisk(std::size_t bytes = 512 * 1024);
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

    // Takes up the disk with a filler file until only about `freeBytes` (whole pages) are
    // left. False when that failed.
    bool Fill(std::size_t freeBytes);

private:
    std::string path_;
    std::string error_;
    bool mounted_ = false;
};

} // namespace testsupport
