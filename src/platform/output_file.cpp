// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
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

std::string Failure(const std::string& path, int e) { return PathForMessage(path) + ": " + Reason(e); }

// The longest name a folder entry may have on the usual file systems.
constexpr size_t kNameMax = 255;

std::string FolderOf(const std::string& path) {
    const std::filesystem::path target(path);
    return target.has_parent_path() ? target.parent_path().string() : std::string(".");
}

// A new private file in `folder` for the bytes of `name`, named so that the
// whole name fits in a folder entry; -1 with errno when none can be made.
int MakeTemporary(const std::string& folder, const std::string& name, std::string& temp) {
    constexpr std::string_view kSuffix = ".XXXXXX";
    const size_t keep = std::min(name.size(), kNameMax - 1 - kSuffix.size());
    temp = folder + "/." + name.substr(0, keep) + std::string(kSuffix);
    return ::mkstemp(temp.data());
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes, flushes to disk and closes `fd`; false with errno on the first failure.
bool FillAndClose(int fd, std::string_view bytes) {
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    errno = e;
    return ok;
}

// Into whatever the path is (a device, a FIFO, a file that cannot be
// replaced): opened, written and closed, never removed.
bool WriteThrough(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = Failure(path, errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) error = Failure(path, e);
    return ok;
}

// Into a regular file (or a new one) at `target`: a temporary file beside
// it, renamed over it once every byte is on disk. `path` is what the user
// named, for the message. A folder that takes no new file, holding a file
// that may be written, gets the bytes in place.
bool ReplaceFile(const std::string& path, const std::string& target, std::string_view bytes, const struct stat* old,
                 std::string& error) {
    std::string temp;
    const int fd = MakeTemporary(FolderOf(target), std::filesystem::path(target).filename().string(), temp);
    if (fd < 0) {
        const int e = errno;
        if (old != nullptr && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) {
            return WriteThrough(target, bytes, error);
        }
        error = Failure(path, e);
        return false;
    }
    // mkstemp makes the file private and ours: give it the old file's owner
    // (root replacing a user's file) and permissions, without the set-id and
    // sticky bits, or the usual mode for a new file. An owner that cannot be
    // given (not root) leaves the file ours, as any editor's save does.
    if (old != nullptr && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
            errno = 0;
        }
    }
    bool ok = ::fchmod(fd, old != nullptr ? old->st_mode & 0777 : NewFileMode()) == 0;
    int e = errno;
    if (ok) {
        ok = FillAndClose(fd, bytes);
        e = errno;
    } else {
        ::close(fd);
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = Failure(path, e);
    }
    return ok;
}

// Renames `from` to `to` unless `to` exists (EEXIST then).
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system (or a system) without it: a hard link does not replace either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Where a chain of symbolic links ends: the path it names, made or not;
// `path` itself when it is no link. False with errno for a loop.
bool FollowLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::string next(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.c_str(), next.data(), next.size());
        if (n < 0) return false;
        next.resize(static_cast<size_t>(n));
        target = next.starts_with('/') ? next : FolderOf(target) + "/" + next;
    }
    errno = ELOOP;
    return false;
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
    // A symbolic link's target is replaced like any file; the link stays.
    std::string target;
    if (!FollowLinks(path, target)) {
        error = Failure(path, errno);
        return false;
    }
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            error = Failure(path, errno);
            return false;
        }
        return ReplaceFile(path, target, bytes, nullptr, error);
    }
    if (S_ISREG(info.st_mode)) return ReplaceFile(path, target, bytes, &info, error);
    if (S_ISDIR(info.st_mode)) {
        error = Failure(path, EISDIR);
        return false;
    }
    return WriteThrough(path, bytes, error);
}

bool WriteNewFile(const std::string& folder, const std::string& name, std::string_view bytes, std::string& made,
                  std::string& error) {
    const std::string place = folder.empty() ? std::string(".") : folder;
    const size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    made = (std::filesystem::path(folder) / name).string();
    std::string temp;
    const int fd = MakeTemporary(place, name, temp);
    if (fd < 0) {
        error = Failure(made, errno);
        return false;
    }
    if (::fchmod(fd, NewFileMode()) != 0 || !FillAndClose(fd, bytes)) {
        error = Failure(made, errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Moved to the first free name without replacing anything there: not a
    // file another run has just made, nor a link someone planted.
    for (int n = 1; n <= 100000; ++n) {
        const std::string candidate = n == 1 ? name : stem + "-" + std::to_string(n) + extension;
        made = (std::filesystem::path(folder) / candidate).string();
        const std::string at = place + "/" + candidate;
        if (MoveWithoutReplacing(temp, at)) return true;
        if (errno != EEXIST) break;
    }
    error = Failure(made, errno);
    ::unlink(temp.c_str());
    return false;
}

std::string PathForMessage(const std::string& path) {
    std::string shown;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    return shown;
}

bool OutputCanBeRewritten(const std::string& path) {
    if (path == "-") return false;
    const std::optional<struct stat> info = StatOf(path);
    return !info || S_ISREG(info->st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
    const std::optional<struct stat> sa = StatOf(a);
    const std::optional<struct stat> sb = StatOf(b);
    if (sa && sb) return sa->st_dev == sb->st_dev && sa->st_ino == sb->st_ino;
    if (sa || sb || a == "-" || b == "-") return false;
    // A dangling link names the file it would make.
    std::string ta;
    std::string tb;
    if (!FollowLinks(a, ta) || !FollowLinks(b, tb)) return a == b;
    std::error_code ea;
    std::error_code eb;
    const auto ca = std::filesystem::weakly_canonical(ta, ea);
    const auto cb = std::filesystem::weakly_canonical(tb, eb);
    return !ea && !eb && ca == cb;
}

}  // namespace velunis
