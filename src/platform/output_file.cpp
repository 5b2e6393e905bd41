// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace velunis {

namespace {

// Writes output to a path in a way chosen by what stands there. A regular file or a missing path
// goes through ReplaceFile, so the name shows the old content or the complete new one; standard
// output and special files are written directly. WriteAll serves all of these, continuing after
// short or interrupted writes, and leaves the cause of a failure in errno for its caller to read
// at once.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so the message needs one supplied.
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string Reason(int e) { return std::strerror(e); }

// Into a regular file (or a new one): a temporary file beside it, renamed
// over it once every byte is on disk.
bool ReplaceFile(const std::string& path, std::string_view bytes, const struct stat* old, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Kept in the target's own folder because rename cannot cross file systems.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = path + ": " + Reason(errno);
        return false;
    }
    // mkstemp makes the file private; keep the mode the file had, or the
    // usual one for a new file.
    mode_t mode = 0;
    if (old != nullptr) {
        mode = old->st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once; with 022 a new file
        // gets mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The data must be on disk before the rename puts it under the real name.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved before close and unlink can change errno; a close error counts only when nothing
    // failed earlier.
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = path + ": " + Reason(e);
    }
    return ok;
}

// Into whatever the path is (a device, a FIFO, a link's target): opened,
// written and closed, never removed.
bool WriteThrough(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = path + ": " + Reason(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) error = path + ": " + Reason(e);
    return ok;
}

std::optional<struct stat> StatOf(const std::string& path) {
    struct stat info {};
    const int r = path == "-" ? ::fstat(STDOUT_FILENO, &info) : ::stat(path.c_str(), &info);
    if (r != 0) return std::nullopt;
    return info;
}

}  // namespace

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error) {
    if (path == "-") {
        if (WriteAll(STDOUT_FILENO, bytes)) return true;
        error = "standard output: " + Reason(errno);
        return false;
    }
    struct stat info {};
    // lstat does not follow links, so a symbolic link reaches WriteThrough and stays a link while
    // its target is written.
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            error = path + ": " + Reason(errno);
            return false;
        }
        return ReplaceFile(path, bytes, nullptr, error);
    }
    if (S_ISREG(info.st_mode)) return ReplaceFile(path, bytes, &info, error);
    if (S_ISDIR(info.st_mode)) {
        error = path + ": " + Reason(EISDIR);
        return false;
    }
    return WriteThrough(path, bytes, error);
}

bool OutputCanBeRewritten(const std::string& path) {
    if (path == "-") return false;
    const std::optional<struct stat> info = StatOf(path);
    return !info || S_ISREG(info->st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
    // Device and inode match for two names of one file, also when "-" is redirected to it.
    const std::optional<struct stat> sa = StatOf(a);
    const std::optional<struct stat> sb = StatOf(b);
    if (sa && sb) return sa->st_dev == sb->st_dev && sa->st_ino == sb->st_ino;
    if (sa || sb || a == "-" || b == "-") return false;
    std::error_code ea;
    std::error_code eb;
    // Neither path could be examined, so the names are compared after resolving whatever leading
    // part of each exists.
    const auto ca = std::filesystem::weakly_canonical(a, ea);
    const auto cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

}  // namespace velunis
