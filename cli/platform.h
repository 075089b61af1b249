// What differs between operating systems for velmora-cli, and nothing else: the command
// line, reading files and standard input, writing standard output and standard error, and
// the output file that replaces OUTPUT in one step. platform_posix.cpp and
// platform_windows.cpp hold the two versions; CMake builds the one for the target.
//
// Names are UTF-8 everywhere, data are plain bytes (no translation of line breaks, no end
// of text at a Ctrl-Z), and a failure comes back as its reason in words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// The program itself (main.cpp), given its arguments after the program's name, in UTF-8.
// The system's entry point calls it; on Windows the arguments come from UTF-16, with the
// wildcards in them expanded.
int Main(const std::vector<std::string>& args);

// Writes a message to standard error as it is.
void WriteError(std::string_view text);

// A file, or standard input, read from start to end by Read. Reading starts where the input
// stands (standard input may have been read in part by another program before), and leaves it
// standing where reading stopped.
class Input {
public:
    Input() = default;
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Opens the file `name`, or standard input for "-"; false with `reason` on failure.
    bool Open(const std::string& name, std::string& reason);
    // Reads up to room.size() bytes: how many came, 0 at the end; nothing, with `reason`,
    // on failure.
    std::optional<std::size_t> Read(std::span<char> room, std::string& reason);
    // At the end: whether the input is a file that was cut short while it was read (another
    // program truncated it), so that reading ended before the end it had when it was opened.
    bool CutShort() const;

private:
    void NoteFileSize();

    std::intptr_t handle_ = -1;
    bool owned_ = false;
    // For a file on a disk: its size when it was opened, and where reading stands in it.
    std::optional<std::uint64_t> sizeAtOpen_;
    std::uint64_t position_ = 0;
};

enum class Written { Ok, Failed, ReaderGone };

// Where the result goes: standard output; or, for an OUTPUT that is a regular file or does
// not exist yet, a new file beside it that replaces OUTPUT only on Commit, so that OUTPUT
// holds either all of the result or what it held before (a replaced file keeps its
// permissions); or, for an OUTPUT that is something else (a device such as /dev/null or
// NUL, a named pipe), OUTPUT itself.
class Output {
public:
    Output() = default;
    ~Output();  // closes, and removes the new file when it was not committed
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Opens OUTPUT `path`, or standard output when it is empty.
    bool Open(const std::string& path, std::string& reason);
    // ReaderGone: the reader of a pipe went away (`velmora-cli ... | head`).
    Written Write(std::string_view data, std::string& reason);
    // Puts the new file in OUTPUT's place, safely on disk first; nothing to do otherwise.
    bool Commit(std::string& reason);

private:
    std::string path_;
    std::string temporary_;  // the new file while it is being written
    std::intptr_t handle_ = -1;
    bool owned_ = false;
    std::string pending_;  // on a Windows console: the start of a character cut off by the last write
};

}  // namespace velmora::cli
