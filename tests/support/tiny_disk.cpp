/*
 * Gives tests a small tmpfs that really runs out of space. The constructor stops at the first step
 * that fails and records why in error_, leaving mounted_ false. The destructor detaches the mount
 * and removes the folder, and Fill writes pages until the disk is full, then shrinks the filler to
 * leave the requested space free.
 */
#include "support/tiny_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace testsupport {

namespace {
constexpr std::size_t kPage = 4096;

std::string Reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}
} // namespace

TinyDisk::TinyDisk(std::size_t bytes) {
    // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed.
    std::string folder = "/tmp/tiny-disk-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        error_ = Reason("mkdtemp");
        return;
    }
    path_ = folder;
    // Only this process moves to the new namespace, and mounts made there stay there.
    if (::unshare(CLONE_NEWNS) != 0) {
        error_ = Reason("unshare(CLONE_NEWNS)");
        return;
    }
    // Making every mount under / private keeps the tmpfs mount from reaching the parent namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        error_ = Reason("making / private");
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        error_ = Reason("mount tmpfs");
        return;
    }
    mounted_ = true;
}

TinyDisk::~TinyDisk() {
    if (mounted_) {
        ::umount2(path_.c_str(), MNT_DETACH);
    }
    // path_ is set only after mkdtemp succeeded, so the folder is removed even when a later step
    // failed.
    if (!path_.empty()) {
        ::rmdir(path_.c_str());
    }
}

bool TinyDisk::Fill(std::size_t freeBytes) {
    const std::string filler = path_ + "/.filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const std::vector<char> page(kPage, 'f');
    off_t size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, page.data(), page.size());
        if (n <= 0) {
            break;
        }
        size += n;
    }
    // The loop ends on any failed or empty write; only ENOSPC counts as full.
    const bool full = errno == ENOSPC;
    // freeBytes is rounded up to whole pages: 5000 gives 8192, so two pages are cut from the
    // filler.
    const auto keep = static_cast<off_t>((freeBytes + kPage - 1) / kPage * kPage);
    // Asking to keep more than was written fails rather than truncating to a negative size.
    const bool ok = full && keep <= size && ::ftruncate(fd, size - keep) == 0;
    ::close(fd);
    return ok;
}

} // namespace testsupport
