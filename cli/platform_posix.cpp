// velmora-cli on Linux and other POSIX systems: file descriptors, mkstemp and rename.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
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

// Files from this size up are mapped a window at a time; a smaller one gains nothing by it,
// and some files of the system's own (under /proc or /sys) cannot be mapped or say a wrong size.
constexpr off_t SmallestMapped = 1 << 20;

// A window's pages are read in at once where the system can (Linux), rather than a fault at a
// time as the work reaches them.
#if defined(MAP_POPULATE)
constexpr int Populate = MAP_POPULATE;
#else
constexpr int Populate = 0;
#endif

// The window in use, for the handler of SIGBUS, which the system raises where a page of a
// mapped file cannot be had: past the file's end when it was cut short under the window, or
// where the disk failed.
//
// The handler maps zeros over the rest of the window, so that the work on it runs to its end
// and the loop that reads the windows, seeing TheCutShort, stops and says so. POSIX lists
// fstat() among the functions safe in a handler but not mmap(), as it does not promise it to be
// one system call. Where velmora-cli is built it is: glibc's and musl's mmap on Linux, and
// libsystem_kernel's on macOS and the BSDs' libc, are a bare system call that sets errno,
// without a lock or memory of their own, so they cannot meet a lock that the interrupted code
// holds; errno is saved and put back. The signal comes
// only from this process's own reading of the window (or is passed on, below), on the thread
// that reads it. Jumping out of the handler instead would leave the stages' state and buffers
// half-written; zeros let them finish the piece, whose output is then not written.
// (Cli.ReportsAFileCutShortWhileItReadsIt cuts a file short under the window.)
struct WindowInUse {
    std::atomic<char*> start{nullptr}, end{nullptr};  // the window's pages
    std::atomic<char*> zeroedFrom{nullptr};           // where zeros stand in for the file (end: nowhere)
    std::atomic<int> fd{-1};
    std::atomic<std::uint64_t> offset{0};  // in the file, of `start`
};
WindowInUse TheWindow;
std::size_t ThePageSize = 4096;
volatile std::sig_atomic_t TheCutShort = 0;
struct sigaction ThePreviousBusAction{};

void OnBusError(int signal, siginfo_t* info, void* /*context*/) {
    const int savedErrno = errno;
    char* const start = TheWindow.start.load(std::memory_order_relaxed);
    char* const end = TheWindow.end.load(std::memory_order_relaxed);
    char* const zeroedFrom = TheWindow.zeroedFrom.load(std::memory_order_relaxed);
    if (start && info->si_code > 0) {
        // Where the file's pages can no longer be had: from its new end, if it was cut short;
        // else from the page of the fault (the address, which not every emulator gets right,
        // is not needed for the first).
        char* from = end;
        struct stat status{};
        if (::fstat(TheWindow.fd.load(std::memory_order_relaxed), &status) == 0) {
            const auto size = static_cast<std::uint64_t>(status.st_size), offset = TheWindow.offset.load();
            const std::uint64_t kept =
                size > offset ? (size - offset + ThePageSize - 1) / ThePageSize * ThePageSize : 0;
            if (kept < static_cast<std::uint64_t>(end - start)) from = start + kept;
        }
        char* const at = static_cast<char*>(info->si_addr);
        if (start <= at && at < from) from = start + static_cast<std::size_t>(at - start) / ThePageSize * ThePageSize;
        // Zeros take the place of the rest of the window. Had they been put there already,
        // the fault is no fault of the file's.
        if (from < zeroedFrom && ::mmap(from, static_cast<std::size_t>(end - from), PROT_READ,
                                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            TheWindow.zeroedFrom.store(from, std::memory_order_relaxed);
            TheCutShort = 1;
            errno = savedErrno;
            return;
        }
    }
    // Any other bus error is what it would have been without this handler.
    ::sigaction(SIGBUS, &ThePreviousBusAction, nullptr);
    if (info->si_code <= 0) ::raise(signal);  // one sent by a program; one from a fault comes again
    errno = savedErrno;
}

void HandleBusErrors() {
    static const bool installed = [] {
        ThePageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action{};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &ThePreviousBusAction) == 0;
    }();
    (void)installed;
}

}  // namespace

void WriteError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

Input::~Input() {
    Unmap();
    if (owned_)
        ::close(static_cast<int>(handle_));
    else if (maps_)
        ::lseek(static_cast<int>(handle_), static_cast<off_t>(position_), SEEK_SET);  // as reads would leave it
}

bool Input::Open(const std::string& name, std::string& reason) {
    if (name == "-")
        handle_ = STDIN_FILENO;
    else if (!OpenOwned(name, O_RDONLY, handle_, owned_, reason))
        return false;
    const int fd = static_cast<int>(handle_);
    struct stat status{};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= SmallestMapped) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at >= 0) {
            maps_ = true;
            position_ = static_cast<std::uint64_t>(at);
            HandleBusErrors();
        }
    }
    return true;
}

std::optional<Input::View> Input::Window(std::size_t size, std::string& reason) {
    Unmap();
    const int fd = static_cast<int>(handle_);
    struct stat status{};
    if (::fstat(fd, &status) != 0) {
        reason = Reason();
        return std::nullopt;
    }
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    if (position_ >= fileSize) return View{};
    const std::uint64_t base = position_ - position_ % ThePageSize;
    const std::size_t skip = static_cast<std::size_t>(position_ - base);
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, fileSize - position_));
    void* const view = ::mmap(nullptr, skip + count, PROT_READ, MAP_PRIVATE | Populate, fd, static_cast<off_t>(base));
    if (view == MAP_FAILED) {
        // A file system that maps no files: the rest is read.
        if (!ReadOn(reason)) return std::nullopt;
        return View{};
    }
#if defined(POSIX_FADV_WILLNEED)
    // From a disk, the next window comes in while this one is worked on.
    ::posix_fadvise(fd, static_cast<off_t>(position_ + count), static_cast<off_t>(size), POSIX_FADV_WILLNEED);
#endif
    view_ = static_cast<char*>(view);
    viewSize_ = skip + count;
    TheWindow.fd.store(fd, std::memory_order_relaxed);
    TheWindow.offset.store(base, std::memory_order_relaxed);
    TheWindow.end.store(view_ + viewSize_, std::memory_order_relaxed);
    TheWindow.zeroedFrom.store(view_ + viewSize_, std::memory_order_relaxed);
    TheWindow.start.store(view_, std::memory_order_relaxed);
    return View{{view_ + skip, count}, position_ + count == fileSize};
}

void Input::Unmap() {
    if (!view_) return;
    TheWindow.start.store(nullptr, std::memory_order_relaxed);
    ::munmap(view_, viewSize_);
    view_ = nullptr;
}

bool Input::ReadOn(std::string& reason) {
    Unmap();
    if (::lseek(static_cast<int>(handle_), static_cast<off_t>(position_), SEEK_SET) < 0) {
        reason = Reason();
        return false;
    }
    maps_ = false;
    return true;
}

bool Input::CutShort() {
    // Cut short inside the window's last page, a file reads as zeros from its new end to the
    // end of the page, where nothing faults: its size tells.
    if (!TheCutShort && TheWindow.start.load(std::memory_order_relaxed)) {
        struct stat status{};
        const std::uint64_t end = TheWindow.offset.load(std::memory_order_relaxed) +
                                  static_cast<std::uint64_t>(TheWindow.end.load(std::memory_order_relaxed) -
                                                             TheWindow.start.load(std::memory_order_relaxed));
        if (::fstat(TheWindow.fd.load(std::memory_order_relaxed), &status) == 0 &&
            static_cast<std::uint64_t>(status.st_size) < end)
            TheCutShort = 1;
    }
    return TheCutShort != 0;
}

std::optional<std::size_t> Input::Read(std::span<char> room, std::string& reason) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), room.data(), room.size());
        if (got >= 0) return static_cast<std::size_t>(got);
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
