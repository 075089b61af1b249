// velmora-cli on Windows: the wide (UTF-16) entry point and file functions, handles read
// and written as they are (none of the C runtime's text mode: no CR added before LF, no end
// of text at a Ctrl-Z), and the new output file put in OUTPUT's place with ReplaceFileW.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "cli/platform.h"

// The mingw-w64 runtime expands wildcards in the arguments (*.txt, ?.txt), as Windows
// users expect of a command-line program, since the command prompt leaves that to each.
extern "C" {
int _dowildcard = -1;
}

namespace velmora::cli {

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

std::wstring Wide(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    std::string text(
        static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)),
        '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
    return text;
}

// The reason for a failure in words: the usual ones as on other systems, the rest as
// Windows words them.
std::string Reason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return "No such file or directory";
        case ERROR_ACCESS_DENIED: return "Permission denied";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "No space left on device";
        case ERROR_WRITE_PROTECT: return "Read-only file system";
        case ERROR_INVALID_NAME: return "Invalid file name";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return "The file is in use by another program";
        default: break;
    }
    wchar_t* words = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::string reason = length ? Narrow(std::wstring_view(words, length)) : std::string();
    if (words) ::LocalFree(words);
    while (!reason.empty() &&
           (reason.back() == '.' || reason.back() == ' ' || reason.back() == '\r' || reason.back() == '\n'))
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

// The reason when `path` cannot be opened: a folder is named as such.
std::string OpenReason(DWORD error, const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "Is a directory";
    return Reason(error);
}

bool IsConsole(HANDLE handle) {
    DWORD mode;
    return ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode);
}

// Bytes at the end of `text` that begin a UTF-8 character not yet complete.
std::size_t IncompleteTail(std::string_view text) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Writes all of `data` to `handle`; a console gets it as UTF-16, the rest as bytes. On a
// console `pending` keeps a character cut in two until its end comes.
Written WriteAll(HANDLE handle, std::string_view data, std::string& pending, std::string& reason) {
    if (IsConsole(handle)) {
        pending.append(data);
        const std::size_t tail = IncompleteTail(pending);
        const std::wstring wide = Wide(std::string_view(pending).substr(0, pending.size() - tail));
        pending.erase(0, pending.size() - tail);
        for (std::size_t done = 0; done < wide.size();) {
            DWORD written = 0;
            const DWORD size = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16 * 1024));
            if (!::WriteConsoleW(handle, wide.data() + done, size, &written, nullptr)) {
                reason = Reason(::GetLastError());
                return Written::Failed;
            }
            done += written;
        }
        return Written::Ok;
    }
    while (!data.empty()) {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1 << 30));
        if (!::WriteFile(handle, data.data(), size, &written, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED)
                return Written::ReaderGone;
            reason = Reason(error);
            return Written::Failed;
        }
        data.remove_prefix(written);
    }
    return Written::Ok;
}

// Something that is not a file on disk (NUL, CON, a pipe such as \\.\pipe\name), open for
// writing; INVALID_HANDLE_VALUE for anything else.
HANDLE OpenDevice(const std::wstring& path) {
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) == FILE_TYPE_DISK) {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

}  // namespace

void WriteError(std::string_view text) {
    std::string pending, reason;
    WriteAll(::GetStdHandle(STD_ERROR_HANDLE), text, pending, reason);
}

Input::~Input() {
    if (owned_) ::CloseHandle(AsHandle(handle_));
}

bool Input::Open(const std::string& name, std::string& reason) {
    if (name == "-") {
        handle_ = FromHandle(::GetStdHandle(STD_INPUT_HANDLE));
        NoteFileSize();
        return true;
    }
    const std::wstring path = Wide(name);
    const HANDLE handle =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = OpenReason(::GetLastError(), path);
        return false;
    }
    handle_ = FromHandle(handle);
    owned_ = true;
    NoteFileSize();
    return true;
}

void Input::NoteFileSize() {
    const HANDLE handle = AsHandle(handle_);
    LARGE_INTEGER size{}, at{};
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK &&
        ::GetFileSizeEx(handle, &size) && ::SetFilePointerEx(handle, LARGE_INTEGER{}, &at, FILE_CURRENT)) {
        sizeAtOpen_ = static_cast<std::uint64_t>(size.QuadPart);
        position_ = static_cast<std::uint64_t>(at.QuadPart);
    }
}

bool Input::CutShort() const {
    LARGE_INTEGER size{};
    return sizeAtOpen_ && position_ < *sizeAtOpen_ && ::GetFileSizeEx(AsHandle(handle_), &size) &&
           static_cast<std::uint64_t>(size.QuadPart) < *sizeAtOpen_;
}

std::optional<std::size_t> Input::Read(std::span<char> room, std::string& reason) {
    const HANDLE handle = AsHandle(handle_);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return 0;  // started without standard input
    if (IsConsole(handle)) {
        // Typed text comes as UTF-16; a line that begins with Ctrl-Z ends it, as in every
        // console program. A character takes at most 3 bytes per UTF-16 unit.
        std::wstring wide(std::max<std::size_t>(room.size() / 3, 2), L'\0');
        DWORD got = 0;
        if (!::ReadConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size() - 1), &got, nullptr)) {
            reason = Reason(::GetLastError());
            return std::nullopt;
        }
        wide.resize(got);
        if (wide.empty() || wide[0] == L'\x1A') return 0;
        // Keep a surrogate pair together: read its second half now.
        if (wide.back() >= 0xD800 && wide.back() < 0xDC00) {
            wchar_t low = 0;
            DWORD more = 0;
            if (::ReadConsoleW(handle, &low, 1, &more, nullptr) && more == 1) wide.push_back(low);
        }
        const std::string text = Narrow(wide);
        std::copy(text.begin(), text.end(), room.begin());
        return text.size();
    }
    DWORD got = 0;
    if (!::ReadFile(handle, room.data(), static_cast<DWORD>(std::min<std::size_t>(room.size(), 1 << 30)), &got,
                    nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;  // the writer is done
        reason = Reason(error);
        return std::nullopt;
    }
    position_ += got;
    return got;
}

Output::~Output() {
    if (owned_) ::CloseHandle(AsHandle(handle_));
    if (!temporary_.empty()) ::DeleteFileW(Wide(temporary_).c_str());
}

bool Output::Open(const std::string& path, std::string& reason) {
    path_ = path;
    if (path_.empty()) {
        handle_ = FromHandle(::GetStdHandle(STD_OUTPUT_HANDLE));
        return true;
    }
    const std::wstring wide = Wide(path_);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = "Is a directory";
        return false;
    }
    if (const HANDLE device = OpenDevice(wide); device != INVALID_HANDLE_VALUE) {
        handle_ = FromHandle(device);
        owned_ = true;
        return true;
    }
    // The new file goes beside OUTPUT, in the same folder, whichever separator names it.
    const std::filesystem::path folder = std::filesystem::path(wide).parent_path();
    std::random_device seed;
    std::mt19937 random(seed());
    constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = L".velmora-cli-";
        for (int i = 0; i < 6; ++i) name += static_cast<wchar_t>(Letters[random() % (sizeof Letters - 1)]);
        const std::filesystem::path temporary = folder.empty() ? std::filesystem::path(name) : folder / name;
        const HANDLE handle =
            ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = FromHandle(handle);
            owned_ = true;
            temporary_ = Narrow(temporary.native());
            return true;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            reason = Reason(error);
            return false;
        }
    }
    reason = "no free name for a temporary file";
    return false;
}

Written Output::Write(std::string_view data, std::string& reason) {
    return WriteAll(AsHandle(handle_), data, pending_, reason);
}

bool Output::Commit(std::string& reason) {
    if (temporary_.empty()) return true;
    const HANDLE handle = AsHandle(handle_);
    owned_ = false;
    const bool flushed = ::FlushFileBuffers(handle);
    const DWORD flushError = ::GetLastError();
    ::CloseHandle(handle);
    if (!flushed) {
        reason = Reason(flushError);
        return false;
    }
    const std::wstring target = Wide(path_), temporary = Wide(temporary_);
    // ReplaceFileW keeps what the replaced file had (attributes, permissions); where it
    // cannot be used, or OUTPUT is new, the new file is moved into place.
    bool done =
        ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    if (!done)
        done = ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!done) {
        reason = Reason(::GetLastError());
        return false;
    }
    temporary_.clear();
    return true;
}

}  // namespace velmora::cli

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(velmora::cli::Narrow(argv[i]));
    return velmora::cli::Main(args);
}
