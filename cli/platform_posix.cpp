// velmora-cli on Linux and other POSIX systems: file descriptors, mkstemp and rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/platform.h"

namespace velmora::cli {

namespace {

std::string Reason() { return std::strerror(errno); }

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Opens `name` with `flags` into `handle`, owned; false, with the reason, when it cannot.
template <typename Handle>
bool OpenOwned(const std::string& name, int flags, Handle& handle, bool& owned, std::string& reason) {
    const int fd = ::open(name.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        reason = Reason();
        return false;
    }
    handle = fd;
    owned = true;
    return true;
}

}  // namespace

void WriteError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

Input::~Input() {
    if (owned_) ::close(static_cast<int>(handle_));
}

bool Input::Open(const std::string& name, std::string& reason) {
    if (name == "-")
        handle_ = STDIN_FILENO;
    else if (!OpenOwned(name, O_RDONLY, handle_, owned_, reason))
        return false;
    NoteFileSize();
    return true;
}

void Input::NoteFileSize() {
    const int fd = static_cast<int>(handle_);
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0) return;
    sizeAtOpen_ = static_cast<std::uint64_t>(status.st_size);
    position_ = static_cast<std::uint64_t>(at);
#if defined(POSIX_FADV_SEQUENTIAL)
    // From a disk, it is read on ahead of what is asked for.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

bool Input::CutShort() const {
    // Some files of the system's own (under /sys) say a size they do not hold: a file counts
    // as cut short only when it is smaller now too.
    struct stat status{};
    return sizeAtOpen_ && position_ < *sizeAtOpen_ && ::fstat(static_cast<int>(handle_), &status) == 0 &&
           static_cast<std::uint64_t>(status.st_size) < *sizeAtOpen_;
}

std::optional<std::size_t> Input::Read(std::span<char> room, std::string& reason) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), room.data(), room.size());
        if (got >= 0) {
            position_ += static_cast<std::uint64_t>(got);
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            reason = Reason();
            return std::nullopt;
        }
    }
}

Output::~Output() {
    if (owned_) ::close(static_cast<int>(handle_));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool Output::Open(const std::string& path, std::string& reason) {
    path_ = path;
    if (path_.empty()) {
        handle_ = STDOUT_FILENO;
        return true;
    }
    struct stat existing{};
    const bool exists = ::stat(path_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return OpenOwned(path_, O_WRONLY, handle_, owned_, reason);
    // A link is followed: the file it names is replaced, and the link stays a link.
    struct stat link{};
    if (exists && ::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* const real = ::realpath(path_.c_str(), nullptr)) {
            path_ = real;
            std::free(real);
        }
    }
    const std::size_t slash = path_.rfind('/');
    std::string temporary =
        (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + ".velmora-cli-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        reason = Reason();
        return false;
    }
    handle_ = fd;
    owned_ = true;
    temporary_ = std::move(temporary);
    // A replaced file keeps its permissions; a new one gets the usual ones.
    mode_t mode = existing.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        reason = Reason();
        return false;
    }
    return true;
}

Written Output::Write(std::string_view data, std::string& reason) {
    if (WriteAll(static_cast<int>(handle_), data)) return Written::Ok;
    if (errno == EPIPE) return Written::ReaderGone;
    reason = Reason();
    return Written::Failed;
}

bool Output::Commit(std::string& reason) {
    if (temporary_.empty()) return true;
    const int fd = static_cast<int>(handle_);
    owned_ = false;
    if (::fsync(fd) != 0) {
        reason = Reason();
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        reason = Reason();
        return false;
    }
    temporary_.clear();
    return true;
}

}  // namespace velmora::cli

int main(int argc, char** argv) { return velmora::cli::Main(std::vector<std::string>(argv + 1, argv + argc)); }
