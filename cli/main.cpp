// velmora-cli: Convert, Clean and Spaces for files and corpora.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cpu.h"
#include "text_stages.h"
#include "utf8_reader.h"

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
    "Line breaks of any kind (CR LF, CR, LF) count as line breaks. The text streams\n"
    "through in pieces, so a corpus of any size takes a few megabytes of memory.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written or is not\n"
    "UTF-8 (the message gives the offset of the first bad byte, counted from 0),\n"
    "2 for a wrong command line. On an error, standard output holds the result up to\n"
    "that point; OUTPUT is left as it was.\n";

using velmora::Operation;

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

constexpr std::size_t ReadSize = 256 * 1024;

// Where the result goes: standard output; or, for an OUTPUT that is a regular file or does
// not exist yet, a new file beside it that replaces it only when the whole result is in it,
// so that OUTPUT holds either all of it or what it held before; or, for an OUTPUT that is
// something else (a device such as /dev/null, a named pipe), OUTPUT itself.
class Output {
public:
    explicit Output(std::string path) : path_(std::move(path)) {}
    ~Output() {
        if (fd_ > STDOUT_FILENO) ::close(fd_);
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
    }

    bool Open() {
        if (path_.empty()) return true;
        struct stat existing {};
        const bool exists = ::stat(path_.c_str(), &existing) == 0;
        if (exists && !S_ISREG(existing.st_mode)) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            return fd_ >= 0 || Failed();
        }
        const std::size_t slash = path_.rfind('/');
        temporary_ = (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + ".velmora-cli-XXXXXX";
        fd_ = ::mkstemp(temporary_.data());
        if (fd_ < 0) {
            temporary_.clear();
            return Failed();
        }
        // A replaced file keeps its permissions; a new one gets the usual ones.
        mode_t mode = existing.st_mode & 07777;
        if (!exists) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        return ::fchmod(fd_, mode) == 0 || Failed();
    }

    // Writes nothing more after a failure.
    void Write(std::string_view data) {
        if (good_ && !WriteAll(fd_, data)) good_ = Failed();
    }
    bool Good() const { return good_; }

    bool Commit() {
        if (temporary_.empty()) return true;
        if (::fsync(fd_) != 0) return Failed();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) return Failed();
        temporary_.clear();
        return true;
    }

private:
    // Reports the failure, but for a reader that went away: a filter then ends quietly.
    bool Failed() {
        if (errno != EPIPE) Fail(path_.empty() ? "standard output" : path_, std::strerror(errno));
        return false;
    }

    std::string path_;
    std::string temporary_;  // the new file while it is being written
    int fd_ = STDOUT_FILENO;
    bool good_ = true;
};

// Streams the file `name` ("-": standard input) through `pipeline` into `output`;
// false after reporting a problem.
bool Stream(const std::string& name, velmora::Pipeline& pipeline, Output& output) {
    const bool standardInput = name == "-";
    const std::string shown = standardInput ? "standard input" : name;
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(shown, std::strerror(errno));
        return false;
    }
    velmora::Utf8Reader reader(ReadSize);
    bool ok = true;
    for (;;) {
        const std::span<char> room = reader.Room();
        const ssize_t got = ::read(fd, room.data(), room.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(shown, std::strerror(errno));
            ok = false;
            break;
        }
        const std::string_view piece = reader.Filled(static_cast<std::size_t>(got));
        if (const auto bad = reader.Invalid()) {
            Fail(shown, "invalid UTF-8 at byte " + std::to_string(*bad));
            ok = false;
            break;
        }
        pipeline.Feed(piece);
        if (!output.Good()) {
            ok = false;
            break;
        }
        if (got == 0) break;
    }
    if (!standardInput) ::close(fd);
    return ok;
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
            operations.push_back(Operation::Convert);
        } else if (arg == "--clean") {
            operations.push_back(Operation::Clean);
        } else if (arg == "--spaces") {
            operations.push_back(Operation::Spaces);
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
    if (operations.empty()) operations.push_back(Operation::Convert);
    if (inputs.empty()) inputs.emplace_back("-");

    std::string pathError;
    if (!velmora::PathFromEnvironment(&pathError)) {
        Say(std::string(Program) + ": " + pathError + "\n");
        return 2;
    }

    Output result(output);
    if (!result.Open()) return 1;
    velmora::Pipeline pipeline([&result](std::string_view piece) { result.Write(piece); });
    velmora::AddOperations(pipeline, operations, crlf ? velmora::LineBreak::CrLf : velmora::LineBreak::Lf);

    for (const std::string& name : inputs) {
        if (!Stream(name, pipeline, result)) return 1;
    }
    pipeline.Finish();
    return result.Good() && result.Commit() ? 0 : 1;
}
