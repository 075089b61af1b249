// velmora-cli: Convert, Clean and Spaces for files and corpora.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "text_operations.h"
#include "utf8.h"

namespace {

constexpr std::string_view Program = "velmora-cli";

constexpr std::string_view Usage = "Usage: velmora-cli [--convert] [--clean] [--spaces] [--crlf] [-o OUTPUT] [FILE...]\n";

constexpr std::string_view Help =
    "Turns Greek text with accents, breathings, diaeresis and iota subscript into bare\n"
    "capital letters.\n"
    "\n"
    "Reads the FILEs in turn as one text, or standard input when there is no FILE or\n"
    "FILE is -, applies the operations in the order given, and writes the result.\n"
    "\n"
    "  --convert    replace every accented or lower-case Greek letter by its capital\n"
    "               (the default when no operation is named)\n"
    "  --clean      turn everything but Greek letters into spaces, keeping the lines\n"
    "  --spaces     reduce every run of spaces to one space\n"
    "  --crlf       write line breaks as CR LF (the default is LF)\n"
    "  -o OUTPUT    write to OUTPUT instead of standard output; OUTPUT is replaced only\n"
    "               when the whole result is ready, and may be one of the FILEs\n"
    "  --help       show this help\n"
    "  --version    show the version\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written or is not\n"
    "UTF-8 (the message gives the offset of the first bad byte, counted from 0),\n"
    "2 for a wrong command line.\n";

using Operation = std::string (*)(std::string_view);

void Say(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void Fail(std::string_view name, std::string_view reason) {
    std::string line;
    line.append(Program).append(": ").append(name).append(": ").append(reason).append("\n");
    Say(line);
}

int UsageError(std::string_view problem) {
    std::string line;
    line.append(Program).append(": ").append(problem).append("\n").append(Usage);
    line.append("Try 'velmora-cli --help' for more.\n");
    Say(line);
    return 2;
}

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

bool ReadAll(int fd, std::string& text) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        text.reserve(text.size() + static_cast<std::size_t>(info.st_size) + 1);
    constexpr std::size_t Chunk = 1 << 20;
    for (;;) {
        const std::size_t before = text.size();
        text.resize(before + Chunk);
        const ssize_t got = ::read(fd, text.data() + before, Chunk);
        text.resize(before + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got == 0) return true;
        if (got < 0 && errno != EINTR) return false;
    }
}

// Appends the file `name` ("-": standard input) to `text`; false after reporting a problem.
bool ReadInput(const std::string& name, std::string& text) {
    const bool standardInput = name == "-";
    const std::string shown = standardInput ? "standard input" : name;
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(shown, std::strerror(errno));
        return false;
    }
    const std::size_t start = text.size();
    const bool read = ReadAll(fd, text);
    const int readError = errno;
    if (!standardInput) ::close(fd);
    if (!read) {
        Fail(shown, std::strerror(readError));
        return false;
    }
    const std::size_t bad = velmora::FindInvalidUtf8(std::string_view(text).substr(start));
    if (bad != std::string_view::npos) {
        Fail(shown, "invalid UTF-8 at byte " + std::to_string(bad));
        return false;
    }
    return true;
}

// Writes `data` to a new file beside `path` and renames it into place, so that `path`
// holds either the whole of `data` or what it held before.
bool ReplaceFile(const std::string& path, std::string_view data) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    std::string temporary = folder + ".velmora-cli-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Fail(path, std::strerror(errno));
        return false;
    }
    struct stat existing {};
    mode_t mode;
    if (::stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
    const int writeError = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    Fail(path, std::strerror(ok ? errno : writeError));
    ::unlink(temporary.c_str());
    return false;
}

// The result with its CR LF line breaks as LF.
std::string WithLfLineBreaks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Operation> operations;
    std::vector<std::string> inputs;
    std::string output;
    bool crlf = false;
    bool optionsEnded = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            inputs.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--convert") {
            operations.push_back(velmora::Converted);
        } else if (arg == "--clean") {
            operations.push_back(velmora::Cleaned);
        } else if (arg == "--spaces") {
            operations.push_back(velmora::SpacesCollapsed);
        } else if (arg == "--crlf") {
            crlf = true;
        } else if (arg == "-o") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return UsageError("option -o needs a file name");
            output = argv[++i];
        } else if (arg.starts_with("-o")) {
            output = arg.substr(2);
        } else if (arg == "--help") {
            std::string text(Usage);
            text.append(Help);
            return WriteAll(STDOUT_FILENO, text) ? 0 : 1;
        } else if (arg == "--version") {
            return WriteAll(STDOUT_FILENO, "velmora-cli " VELMORA_VERSION "\n") ? 0 : 1;
        } else {
            return UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (operations.empty()) operations.push_back(velmora::Converted);
    if (inputs.empty()) inputs.emplace_back("-");

    std::string text;
    for (const std::string& name : inputs) {
        if (!ReadInput(name, text)) return 1;
    }
    // The text as a text area would hold it: line breaks as CR LF.
    text = velmora::NormalizeLineBreaks(text);
    for (const Operation operation : operations) text = operation(text);
    if (!crlf) text = WithLfLineBreaks(std::move(text));

    if (!output.empty()) return ReplaceFile(output, text) ? 0 : 1;
    if (!WriteAll(STDOUT_FILENO, text)) {
        Fail("standard output", std::strerror(errno));
        return 1;
    }
    return 0;
}
