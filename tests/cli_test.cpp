// velmora-cli through the real executable: the one built beside these tests, or the one
// named by VELMORA_CLI, run through the words in VELMORA_CLI_RUNNER when it is set. So the
// same cases hold a cross-built velmora-cli to the same results: a Windows one under Wine
// (VELMORA_CLI=.../velmora-cli.exe VELMORA_CLI_RUNNER=wine), an s390x one under qemu-user.
// Cases that depend on what only one kind of system has say so.
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "conversion/loops/paths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
    int exit = -1;
    std::string out, err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void WriteFile(const fs::path& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

// The command that runs velmora-cli: the runner's words, then the executable.
const std::vector<std::string>& Command() {
    static const std::vector<std::string> command = [] {
        std::vector<std::string> words;
        if (const char* runner = std::getenv("VELMORA_CLI_RUNNER")) {
            std::istringstream in(runner);
            for (std::string word; in >> word;) words.push_back(word);
        }
        const char* cli = std::getenv("VELMORA_CLI");
        words.push_back(fs::absolute(cli && *cli ? cli : VELMORA_CLI).string());
        // Wine turns arguments and file names into UTF-16 by the locale's character set.
        if (words.back().ends_with(".exe")) ::setenv("LC_ALL", "C.UTF-8", 1);
        return words;
    }();
    return command;
}

// `text` as one word for a shell.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command for a shell, ending in a blank.
std::string ShellCommand() {
    std::string line;
    for (const std::string& word : Command()) line += ShellQuote(word) + " ";
    return line;
}

// True when the executable is a Windows one, false for a POSIX one.
bool ForWindows() { return Command().back().ends_with(".exe"); }

#define POSIX_ONLY() \
    if (ForWindows()) GTEST_SKIP() << "a case for POSIX systems"
#define WINDOWS_ONLY() \
    if (!ForWindows()) GTEST_SKIP() << "a case for Windows"

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

class Cli : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("velmora-cli-test-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path File(const std::string& name, std::string_view content) {
        const fs::path path = folder_ / name;
        WriteFile(path, content);
        return path;
    }

    // Starts velmora-cli with `args` in `workingFolder_` (when set), with `input` as its
    // standard input (an open descriptor) and files named for the other two.
    pid_t Start(std::vector<std::string> args, int input, const char* output, const char* errors) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!workingFolder_.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder_.c_str());
        args.insert(args.begin(), Command().begin(), Command().end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    static int Wait(pid_t pid) {
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
        return ExitStatus(status);
    }

    // Runs velmora-cli with `args`, `input` on its standard input, `output` as its
    // standard output (a file of the test's own by default).
    Result Run(std::vector<std::string> args, std::string_view input = "", const char* output = nullptr) {
        const fs::path in = File(".stdin", input), out = folder_ / ".stdout", err = folder_ / ".stderr";
        Result result;
        // Wine now and then loses its server as a program starts ("wine client error"): the
        // run says nothing of velmora-cli, and goes again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int fd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
            result.exit = Wait(Start(args, fd, output ? output : out.c_str(), err.c_str()));
            ::close(fd);
            result.out = output ? "" : ReadFile(out);
            result.err = ReadFile(err);
            if (!ForWindows() || result.err.find("wine client error") == std::string::npos) break;
        }
        return result;
    }

    // Runs velmora-cli with `args` and `input` coming through a pipe, as from another program.
    Result RunPiped(std::vector<std::string> args, std::string_view input) {
        const fs::path out = folder_ / ".stdout", err = folder_ / ".stderr";
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return {};
        const pid_t pid = Start(std::move(args), fds[0], out.c_str(), err.c_str());
        ::close(fds[0]);
        std::thread writer([&] {
            for (std::string_view left = input; !left.empty();) {
                const ssize_t written = ::write(fds[1], left.data(), left.size());
                if (written <= 0) break;
                left.remove_prefix(static_cast<std::size_t>(written));
            }
            ::close(fds[1]);
        });
        Result result;
        result.exit = Wait(pid);
        writer.join();
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    // Files in `folder` (the test's by default), its own standard streams left out.
    std::vector<std::string> Listing(fs::path folder = {}) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.empty() ? folder_ : folder)) {
            const std::string name = entry.path().filename();
            if (name[0] != '.' || name.starts_with(".velmora")) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
    fs::path workingFolder_;
};

const std::string Passage = "ἐν ἀρχῇ ἦν ὁ λόγος,\r\nκαὶ ὁ λόγος ἦν πρὸς τὸν θεόν.\n";

TEST_F(Cli, ConvertsStandardInputByDefault) {
    const Result result = Run({}, Passage);
    EXPECT_EQ(result.exit, 0);
    EXPECT_EQ(result.out, "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ,\nΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ.\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(Cli, AppliesTheOperationsInTheOrderGiven) {
    const struct {
        std::vector<std::string> args;
        std::string in, out;
    } rows[] = {
        {{"--convert", "--clean", "--spaces"}, Passage, "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ \n ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ"},
        {{"--clean"}, "ἀρχή, ἦν.", "ἀρχή  ἦν"},
        {{"--clean", "--spaces"}, "Α, Β", "Α Β"},
        {{"--spaces", "--clean"}, "Α, Β", "Α  Β"},
        {{"--spaces"}, "α   β\r\rγ", "α β\n\nγ"},
        {{"--clean", "--convert"}, "ὦ φίλε,", "Ω ΦΙΛΕ"},
        {{"--convert", "--convert"}, "ᾧ", "Ω"},
        {{}, "λόγῳ\rτέλος", "ΛΟΓΩ\nΤΕΛΟΣ"},
        {{}, "", ""},
        {{}, "ά\x1A\r\nβ\x1A", "Α\x1A\nΒ\x1A"},  // a Ctrl-Z is a byte like any other
        {{"--clean"}, "ά\x1Aβ", "ά β"},
    };
    for (const auto& row : rows) {
        const Result result = Run(row.args, row.in);
        EXPECT_EQ(result.exit, 0) << row.in;
        EXPECT_EQ(result.out, row.out) << row.in;
    }
}

// Greek as it often comes: accents written apart from their letters (here the NFD form of
// "Ἐν ἀρχῇ ἦν ὁ λόγος"), and the letter forms of printed editions.
TEST_F(Cli, TakesGreekWrittenApartAndPrintedLetterForms) {
    const std::string apart =
        "\u0395\u0313\u03BD \u03B1\u0313\u03C1\u03C7\u03B7\u0342\u0345 \u03B7\u0342\u03BD "
        "\u03BF\u0314 \u03BB\u03BF\u0301\u03B3\u03BF\u03C2";
    const struct {
        std::vector<std::string> args;
        std::string in, out;
    } rows[] = {
        {{"--convert", "--clean", "--spaces"}, apart, "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ"},
        {{"--convert"}, apart, "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ"},
        {{"--clean"}, apart + ".", apart},  // the accents stay with their letters
        {{"--convert", "--clean", "--spaces"}, "ϲοφία ϑεός ἐϐόηϲε", "ΣΟΦΙΑ ΘΕΟΣ ΕΒΟΗΣΕ"},
        {{"--clean", "--spaces"}, "Cafe\u0301, nai\u0308ve ἀρχή", "ἀρχή"},  // Latin letters with accents apart go whole
    };
    for (const auto& row : rows) {
        const Result result = Run(row.args, row.in);
        EXPECT_EQ(result.exit, 0) << row.in;
        EXPECT_EQ(result.out, row.out) << row.in;
    }
}

// The styles: what --convert writes. A style and options over it in any order; with no
// operation named they convert.
TEST_F(Cli, WritesTheStyleAndTheOptionsGiven) {
    const std::string text = "Ἰησοῦς Χριστὸς θεοῦ υἱός, ἐν ἀρχῇ\n\nή Νεράιδα προΐστημι";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {{}, "ΙΗΣΟΥΣ ΧΡΙΣΤΟΣ ΘΕΟΥ ΥΙΟΣ, ΕΝ ΑΡΧΗ\n\nΗ ΝΕΡΑΙΔΑ ΠΡΟΙΣΤΗΜΙ"},
        {{"--style=bare"}, "ΙΗΣΟΥΣ ΧΡΙΣΤΟΣ ΘΕΟΥ ΥΙΟΣ, ΕΝ ΑΡΧΗ\n\nΗ ΝΕΡΑΙΔΑ ΠΡΟΙΣΤΗΜΙ"},
        {{"--style=codex"}, "Ι̅Ϲ̅Χ̅Ϲ̅Θ̅Υ̅ΥΙΟϹΕΝΑ\nΡΧΗ\n\nΗΝΕΡΑΙΔΑΠΡΟΪϹ\nΤΗΜΙ"},
        {{"--style", "codex", "--convert"}, "Ι̅Ϲ̅Χ̅Ϲ̅Θ̅Υ̅ΥΙΟϹΕΝΑ\nΡΧΗ\n\nΗΝΕΡΑΙΔΑΠΡΟΪϹ\nΤΗΜΙ"},
        {{"--style=modern"}, "ΙΗΣΟΥΣ ΧΡΙΣΤΟΣ ΘΕΟΥ ΥΙΟΣ, ΕΝ ΑΡΧΗΙ\n\nΉ ΝΕΡΑΪΔΑ ΠΡΟΪΣΤΗΜΙ"},
        // An option over the style, before it or after it.
        {{"--width=off", "--style=codex"}, "Ι̅Ϲ̅Χ̅Ϲ̅Θ̅Υ̅ΥΙΟϹΕΝΑΡΧΗ\n\nΗΝΕΡΑΙΔΑΠΡΟΪϹΤΗΜΙ"},
        {{"--style=codex", "--nomina-sacra=all", "--overline=none", "--width", "off"},
         "ΙϹΧϹΘΥΥϹΕΝΑΡΧΗ\n\nΗΝΕΡΑΙΔΑΠΡΟΪϹΤΗΜΙ"},
        {{"--sigma=lunate"}, "ΙΗϹΟΥϹ ΧΡΙϹΤΟϹ ΘΕΟΥ ΥΙΟϹ, ΕΝ ΑΡΧΗ\n\nΗ ΝΕΡΑΙΔΑ ΠΡΟΙϹΤΗΜΙ"},
        {{"--iota=adscript", "--diaeresis=keep"}, "ΙΗΣΟΥΣ ΧΡΙΣΤΟΣ ΘΕΟΥ ΥΙΟΣ, ΕΝ ΑΡΧΗΙ\n\nΗ ΝΕΡΑΙΔΑ ΠΡΟΪΣΤΗΜΙ"},
        {{"--capitals=modern"}, "ΙΗΣΟΥΣ ΧΡΙΣΤΟΣ ΘΕΟΥ ΥΙΟΣ, ΕΝ ΑΡΧΗ\n\nΉ ΝΕΡΑΙΔΑ ΠΡΟΙΣΤΗΜΙ"},
        {{"--words=continuous", "--non-letters=drop"}, "ΙΗΣΟΥΣΧΡΙΣΤΟΣΘΕΟΥΥΙΟΣΕΝΑΡΧΗ\n\nΗΝΕΡΑΙΔΑΠΡΟΙΣΤΗΜΙ"},
        // Clean and Spaces after a style, as separate operations.
        {{"--style=modern", "--convert", "--clean", "--spaces"},
         "ΙΗΣΟΥΣ ΧΡΙΣΤΟΣ ΘΕΟΥ ΥΙΟΣ ΕΝ ΑΡΧΗΙ\n \n Ή ΝΕΡΑΪΔΑ ΠΡΟΪΣΤΗΜΙ"},
        {{"--style=codex", "--crlf"}, "Ι̅Ϲ̅Χ̅Ϲ̅Θ̅Υ̅ΥΙΟϹΕΝΑ\r\nΡΧΗ\r\n\r\nΗΝΕΡΑΙΔΑΠΡΟΪϹ\r\nΤΗΜΙ"},
    };
    for (const auto& row : rows) {
        const Result result = Run(row.args, text);
        EXPECT_EQ(result.exit, 0) << testing::PrintToString(row.args) << result.err;
        EXPECT_EQ(result.out, row.out) << testing::PrintToString(row.args);
    }
}

TEST_F(Cli, RejectsAWrongStyleNamingTheOption) {
    const struct {
        std::vector<std::string> args;
        std::string first;
    } rows[] = {
        {{"--style=uncial"}, "velmora-cli: invalid value 'uncial' for --style (bare, codex or modern)\n"},
        {{"--sigma=round"}, "velmora-cli: invalid value 'round' for --sigma (normal or lunate)\n"},
        {{"--nomina-sacra=15"}, "velmora-cli: invalid value '15' for --nomina-sacra (none, four or all)\n"},
        {{"--width=4"}, "velmora-cli: invalid value '4' for --width (off or a number of letters from 5 to 80)\n"},
        {{"--width=81"}, "velmora-cli: invalid value '81' for --width (off or a number of letters from 5 to 80)\n"},
        {{"--width=ten"}, "velmora-cli: invalid value 'ten' for --width (off or a number of letters from 5 to 80)\n"},
        {{"--width"}, "velmora-cli: option --width needs a value\n"},
        {{"--clean", "--style=codex"},
         "velmora-cli: a style sets what --convert writes, and --convert is not among the operations\n"},
    };
    for (const auto& row : rows) {
        const Result result = Run(row.args, "α");
        EXPECT_EQ(result.exit, 2) << testing::PrintToString(row.args);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with(row.first + "Usage: velmora-cli ")) << result.err;
    }
}

TEST_F(Cli, ReportsInvalidUtf8InAStyle) {
    const Result result = Run({"--style=codex"},
                              "ἀρχή θεοῦ\xCE"
                              "x");
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(result.err, "velmora-cli: standard input: invalid UTF-8 at byte 19\n");  // ἀ and ῦ 3 bytes, the others 2
    // Inside long Greek text, where the styles go a block of 64 bytes at a time: a stray
    // continuation byte, a letter cut short, a lead byte with none after it, at every place
    // around a block's edge.
    const std::string unit = "ἐν ἀρχῇ ἦν ὁ λόγος, καὶ θεὸς ἦν ὁ λόγος. ";
    for (const std::string& bad :
         {std::string("\x80"), std::string("\xE1\xBC"), std::string("\xCE"), std::string("\xE2\x80")}) {
        for (std::size_t at = 4000; at < 4000 + 70; at += 3) {
            std::string text;
            while (text.size() < 8000) text += unit;
            std::size_t cut = at;
            while ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;  // between characters
            text.insert(cut, bad + "x");
            for (const char* style : {"--style=codex", "--style=modern"}) {
                const Result styled = Run({style}, text);
                EXPECT_EQ(styled.exit, 1) << style << " at " << cut;
                EXPECT_EQ(styled.err,
                          "velmora-cli: standard input: invalid UTF-8 at byte " + std::to_string(cut) + "\n")
                    << style;
            }
        }
    }
}

// A text read in pieces: accents written apart at every place around the edge of a read.
TEST_F(Cli, TakesAccentsWrittenApartAcrossTheEdgesOfItsReads) {
    const std::string letter = "\u03C9\u0313\u0342\u0345";  // ᾦ written apart: 8 bytes
    for (std::size_t shift = 0; shift < 10; ++shift) {
        const std::string text = std::string(256 * 1024 - shift, 'x') + " " + letter + letter;
        const Result result = Run({"--convert", "--clean"}, text);
        ASSERT_EQ(result.exit, 0);
        EXPECT_EQ(result.out, "ΩΩ") << shift;
    }
}

// The code path comes from VELMORA_CPU: each path that velmora-cli has on this processor
// converts alike; one it lacks is an error that says so, and so is a name that is no path.
// Run here (no runner), the paths that run are exactly those this processor has.
TEST_F(Cli, TakesTheCodePathFromTheEnvironment) {
    const struct {
        const char* value;
        bool path;  // the name of a path
    } cases[] = {{"plain", true}, {"avx2", true},  {"avx512", true}, {"neon", true},    {"", true},
                 {"mmx", false},  {"AVX2", false}, {"sse2", false},  {"plain ", false}, {"walks", false}};
    const bool native = !std::getenv("VELMORA_CLI_RUNNER");
    std::vector<std::string> ran;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "VELMORA_CPU=" << testing::PrintToString(std::string(c.value)));
        ::setenv("VELMORA_CPU", c.value, 1);
        const Result result = Run({"--convert", "--clean"}, "ἐν ἀρχῇ, \u03B1\u0301");
        ::unsetenv("VELMORA_CPU");
        const std::string name = "VELMORA_CPU=" + std::string(c.value) + ": ";
        if (!c.path) {
            EXPECT_EQ(result.exit, 2);
            EXPECT_NE(result.err.find(name + "not a path"), std::string::npos) << result.err;
            EXPECT_EQ(result.out, "");
        } else if (result.exit == 0) {
            EXPECT_EQ(result.out, "ΕΝ ΑΡΧΗ  Α");
            ran.emplace_back(c.value);
        } else {
            EXPECT_EQ(result.exit, 2);
            EXPECT_NE(result.err.find(name + "this processor or build has no " + c.value + " path"), std::string::npos)
                << result.err;
        }
    }
    // The portable path and the best one always run.
    EXPECT_NE(std::find(ran.begin(), ran.end(), "plain"), ran.end());
    EXPECT_NE(std::find(ran.begin(), ran.end(), ""), ran.end());
    if (native) {
        std::vector<std::string> available{""};
        for (const velmora::loops::Path* const path : velmora::loops::AvailablePaths())
            available.emplace_back(path->name);
        std::sort(ran.begin(), ran.end());
        std::sort(available.begin(), available.end());
        EXPECT_EQ(ran, available);
    }
}

TEST_F(Cli, WritesCrLfOnRequest) {
    EXPECT_EQ(Run({"--crlf"}, "α\nβ\r\nγ\rδ").out, "Α\r\nΒ\r\nΓ\r\nΔ");
    EXPECT_EQ(Run({"--clean", "--crlf"}, "α\r\nβ").out, "α\r\n β");
    EXPECT_EQ(Run({"--clean"}, "α\r\nβ").out, "α\n β");
}

TEST_F(Cli, ReadsSeveralFilesAsOneText) {
    const fs::path a = File("a.txt", "ἀ"), b = File("b.txt", "β\r"), c = File("c.txt", "\nγ");
    // The CR ending one file and the LF starting the next make one line break.
    EXPECT_EQ(Run({a, b, c}).out, "ΑΒ\nΓ");
    EXPECT_EQ(Run({a, "-", c}, "δ").out, "ΑΔ\nΓ");
    EXPECT_EQ(Run({"--", a}).out, "Α");
}

TEST_F(Cli, ReportsAMissingFile) {
    const fs::path a = File("a.txt", "α");
    const Result result = Run({a, (folder_ / "missing.txt").string()});
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(result.out, "Α");  // as with cat, what came before the missing file is written
    EXPECT_EQ(result.err, "velmora-cli: " + (folder_ / "missing.txt").string() + ": No such file or directory\n");
}

TEST_F(Cli, ReportsAFolder) {
    const Result result = Run({folder_.string()});
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(result.err, "velmora-cli: " + folder_.string() + ": Is a directory\n");
}

TEST_F(Cli, ReportsInvalidUtf8WithTheOffsetInItsFile) {
    const fs::path good = File("good.txt", "αβγ"), bad = File("bad.txt",
                                                              "ἀρχή\xCE"
                                                              "x");
    const Result result = Run({good, bad});
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(result.out, "ΑΒΓ");  // the text before the bad file
    EXPECT_EQ(result.err,
              "velmora-cli: " + bad.string() + ": invalid UTF-8 at byte 9\n");  // after ἀ ρ χ ή: 3 + 2 + 2 + 2 bytes
    EXPECT_EQ(Run({}, "ab\xFF").err, "velmora-cli: standard input: invalid UTF-8 at byte 2\n");
    EXPECT_EQ(Run({}, "α\r\nβ\r\n\xFF").err,
              "velmora-cli: standard input: invalid UTF-8 at byte 8\n");  // CR LF is 2 bytes
}

TEST_F(Cli, RejectsAWrongCommandLine) {
    const struct {
        std::vector<std::string> args;
        std::string first;
    } rows[] = {
        {{"--bogus"}, "velmora-cli: unknown option '--bogus'\n"},
        {{"-x"}, "velmora-cli: unknown option '-x'\n"},
        {{"-o"}, "velmora-cli: option -o needs a file name\n"},
        {{"--convert", "-o", ""}, "velmora-cli: option -o needs a file name\n"},
    };
    for (const auto& row : rows) {
        const Result result = Run(row.args, "α");
        EXPECT_EQ(result.exit, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with(row.first + "Usage: velmora-cli ")) << result.err;
    }
}

TEST_F(Cli, PrintsHelpAndVersion) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_TRUE(help.out.starts_with(
        "Usage: velmora-cli [--convert] [--clean] [--spaces] [--style=STYLE] [--OPTION=VALUE...] [--crlf]\n"
        "                   [-o OUTPUT] [FILE...]\n"));
    // Every style and option, each with its values and an example.
    for (const char* option :
         {"--style=bare", "--style=codex", "--style=modern", "--capitals=bare|modern", "--sigma=normal|lunate",
          "--iota=drop|adscript", "--diaeresis=drop|keep", "--nomina-sacra=none|four|all", "--overline=combining|none",
          "--words=spaced|continuous", "--non-letters=keep|drop", "--width=off|N"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const Result version = Run({"--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out, "velmora-cli " VELMORA_VERSION "\n");
}

TEST_F(Cli, WritesOutputAndMayReplaceAnInput) {
    const fs::path text = File("text.txt", "ἦν\n");
    EXPECT_EQ(Run({"-o", text.string(), text.string()}).exit, 0);
    EXPECT_EQ(ReadFile(text), "ΗΝ\n");
    const fs::path other = folder_ / "other.txt";
    EXPECT_EQ(Run({text.string(), "-o" + other.string(), "--crlf"}).exit, 0);
    EXPECT_EQ(ReadFile(other), "ΗΝ\r\n");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"other.txt", "text.txt"}));
}

// -o onto a link replaces the file it names; the link stays (the system's /dev/stdout, say).
TEST_F(Cli, WritesThroughALinkAsOutput) {
    POSIX_ONLY();
    fs::create_directories(folder_ / "real");
    const fs::path target = File("real/target.txt", "old"), link = folder_ / "link.txt";
    fs::create_symlink(target, link);
    EXPECT_EQ(Run({"-o", link.string()}, "ἦν").exit, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "ΗΝ");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"link.txt", "real"}));
}

TEST_F(Cli, KeepsThePermissionsOfAnOutputItReplaces) {
    POSIX_ONLY();
    const fs::path text = File("text.txt", "ἦν");
    fs::permissions(text, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Run({"-o", text.string(), text.string()}).exit, 0);
    EXPECT_EQ(fs::status(text).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Cli, LeavesOutputUntouchedOnFailure) {
    const fs::path output = File("output.txt", "before"), bad = File("bad.txt", "α\xFF");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-o", output, bad},
          std::vector<std::string>{"-o", output, (folder_ / "missing").string()}}) {
        const Result result = Run(args);
        EXPECT_EQ(result.exit, 1);
        EXPECT_EQ(ReadFile(output), "before");
        EXPECT_EQ(Listing(), (std::vector<std::string>{"bad.txt", "output.txt"}));
    }
}

TEST_F(Cli, ReportsAnOutputThatCannotBeWritten) {
    const fs::path input = File("in.txt", "α");
    const Result noFolder = Run({"-o", (folder_ / "no" / "such" / "out.txt").string(), input});
    EXPECT_EQ(noFolder.exit, 1);
    EXPECT_TRUE(noFolder.err.starts_with("velmora-cli: " + (folder_ / "no" / "such" / "out.txt").string() + ": "))
        << noFolder.err;

    if (ForWindows()) return;
    const Result full = Run({input}, "", "/dev/full");
    EXPECT_EQ(full.exit, 1);
    EXPECT_EQ(full.err, "velmora-cli: standard output: No space left on device\n");
}

TEST_F(Cli, FindsInvalidUtf8AroundTheEdgesOfItsReads) {
    // velmora-cli reads 256 KiB at a time: put a bad byte, and a character cut in two, at
    // every place near the first edge.
    constexpr std::size_t Edge = 256 * 1024;
    for (std::size_t at = Edge - 4; at <= Edge + 4; ++at) {
        std::string text(at, 'a');
        text += "\xFF";
        text += "ῷ";
        const fs::path bad = File("bad.txt", text);
        const Result result = Run({bad});
        EXPECT_EQ(result.exit, 1);
        EXPECT_EQ(result.err, "velmora-cli: " + bad.string() + ": invalid UTF-8 at byte " + std::to_string(at) + "\n");

        std::string good(at, 'a');
        good += "ῷᾧ";  // three bytes each: every way of cutting them at the edge
        const Result ok = Run({File("good.txt", good)});
        EXPECT_EQ(ok.exit, 0);
        EXPECT_EQ(ok.out, std::string(at, 'a') + "ΩΩ");
    }
}

// A file is read 256 KiB at a time, as what comes through a pipe is; texts of a few times this
// size go through in many reads, each with its own way of cutting the characters.
constexpr std::size_t Mebibyte = 1 << 20;

// About `size` bytes of polytonic text with line breaks of every kind and accents written
// apart, after `shift` bytes of ASCII, so that its characters fall across the edges of the
// reads in a way of their own for each shift.
std::string LargeText(std::size_t size, std::size_t shift) {
    std::string text(shift, '-');
    const std::string unit = "ἐν ἀρχῇ ἦν ὁ λόγος,\r\nκαὶ ὁ λόγος ἦν\rπρὸς τὸν θεόν α\u0301\u0313.\n";
    while (text.size() < size) text += unit;
    return text;
}

TEST_F(Cli, ReadsALargeFileAsItReadsAPipe) {
    const std::vector<std::vector<std::string>> operations = {
        {}, {"--clean"}, {"--spaces"}, {"--convert", "--clean", "--spaces"}, {"--clean", "--crlf"}};
    for (std::size_t shift = 0; shift < 4; ++shift) {
        const std::string text = LargeText(2 * Mebibyte + Mebibyte / 2, shift);
        const fs::path file = File("large.txt", text);
        for (const std::vector<std::string>& operation : operations) {
            std::vector<std::string> args = operation;
            args.push_back(file.string());
            const Result mapped = Run(args);
            const Result piped = RunPiped(operation, text);
            ASSERT_EQ(mapped.exit, 0) << mapped.err;
            ASSERT_EQ(piped.exit, 0) << piped.err;
            ASSERT_EQ(mapped.out.size(), piped.out.size()) << "shift " << shift << ", " << testing::PrintToString(args);
            ASSERT_TRUE(mapped.out == piped.out) << "shift " << shift << ", " << testing::PrintToString(args);
        }
        // And what it comes to, line by line.
        const std::string converted = Run({file.string()}).out;
        std::string expected(shift, '-');
        while (expected.size() < converted.size())
            expected += "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ,\nΚΑΙ Ο ΛΟΓΟΣ ΗΝ\nΠΡΟΣ ΤΟΝ ΘΕΟΝ Α.\n";
        ASSERT_TRUE(converted == expected) << "shift " << shift;
    }
}

// A named style is its options: the same bytes either way, on a text long enough to go through
// in many pieces, read from a file and from a pipe.
TEST_F(Cli, ANamedStyleIsItsOptions) {
    const std::string text = LargeText(3 * Mebibyte, 1);
    const fs::path file = File("large.txt", text);
    const std::vector<std::string> codex = {
        "--sigma=lunate",       "--diaeresis=keep",   "--iota=drop",        "--nomina-sacra=four",
        "--overline=combining", "--words=continuous", "--non-letters=drop", "--width=13"};
    const std::vector<std::string> modern = {"--capitals=modern", "--iota=adscript", "--diaeresis=keep"};
    for (const auto& [name, options] : {std::pair{"codex", codex}, std::pair{"modern", modern}}) {
        const Result named = RunPiped({std::string("--style=") + name}, text);
        std::vector<std::string> args = options;
        args.push_back(file.string());
        const Result spelled = Run(args);
        ASSERT_EQ(named.exit, 0) << named.err;
        ASSERT_EQ(spelled.exit, 0) << spelled.err;
        ASSERT_GT(named.out.size(), text.size() / 3);
        ASSERT_TRUE(named.out == spelled.out) << name;
    }
}

TEST_F(Cli, FindsInvalidUtf8AroundTheEdgeOfItsFourthRead) {
    for (std::size_t at = Mebibyte - 4; at <= Mebibyte + 4; ++at) {
        std::string text(at, 'a');
        text += "\xFF";
        text += "ῷ";
        text += std::string(Mebibyte / 2, 'b');
        const fs::path bad = File("bad.txt", text);
        const Result result = Run({bad});
        EXPECT_EQ(result.exit, 1);
        EXPECT_EQ(result.err, "velmora-cli: " + bad.string() + ": invalid UTF-8 at byte " + std::to_string(at) + "\n");
        EXPECT_LE(result.out.size(), at);  // what came before the piece with the bad byte
        EXPECT_EQ(result.out, std::string(result.out.size(), 'a'));

        std::string good(at, 'a');
        good += "ῷᾧ";  // three bytes each: every way of cutting them at the edge
        good += std::string(Mebibyte / 2, 'b');
        const Result ok = Run({File("good.txt", good)});
        EXPECT_EQ(ok.exit, 0);
        EXPECT_TRUE(ok.out == std::string(at, 'a') + "ΩΩ" + std::string(Mebibyte / 2, 'b')) << at;
    }
    // A character cut short by the end of the file.
    const std::string cut = std::string(Mebibyte + Mebibyte / 2, 'a') + "\xE1\xBF";
    const fs::path file = File("cut.txt", cut);
    EXPECT_EQ(Run({file}).err,
              "velmora-cli: " + file.string() + ": invalid UTF-8 at byte " + std::to_string(cut.size() - 2) + "\n");
}

TEST_F(Cli, TakesStandardInputFromWhereItStandsAndLeavesItAtTheEnd) {
    POSIX_ONLY();
    // As in `{ head -c 3 >/dev/null; velmora-cli; cat; } < FILE`: reading begins where the
    // file stands on standard input, and leaves nothing for the next program.
    const std::string text = "ab\xCE" + LargeText(Mebibyte + Mebibyte / 2, 0);
    const fs::path in = File("in.txt", text), out = folder_ / ".stdout", err = folder_ / ".stderr";
    const int fd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, 3, SEEK_SET), 3);
    EXPECT_EQ(Wait(Start({}, fd, out.c_str(), err.c_str())), 0) << ReadFile(err);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(text.size()));
    ::close(fd);
    EXPECT_TRUE(ReadFile(out) == RunPiped({}, text.substr(3)).out);
}

// velmora-cli on `file`, writing into a pipe that the test reads when it will: while the pipe
// is full, velmora-cli waits in the middle of its work, and the file can be changed under it.
class HeldBack {
public:
    // `start` starts velmora-cli with the given standard input and output.
    explicit HeldBack(const std::function<pid_t(int input, const char* output)>& start) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const std::string output = "/dev/fd/" + std::to_string(fds[1]);
        pid_ = start(nothing, output.c_str());
        ::close(nothing);
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~HeldBack() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Takes the output until `count` bytes have come, then waits for velmora-cli to fill the
    // pipe again; false if it does not within a minute (a slow emulator).
    bool TakeThenWait(std::size_t count) {
        char buffer[1 << 12];
        while (out_.size() < count) {
            const ssize_t got = ::read(fd_, buffer, std::min(sizeof buffer, count - out_.size()));
            if (got <= 0) return false;
            out_.append(buffer, static_cast<std::size_t>(got));
        }
        const int capacity = ::fcntl(fd_, F_GETPIPE_SZ);
        int waiting = 0;
        for (int i = 0; i < 6000 && waiting < capacity; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::ioctl(fd_, FIONREAD, &waiting);
        }
        return waiting == capacity;
    }
    // The rest of the output, and the exit status.
    std::string Finish(int& exit) {
        char buffer[1 << 16];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
            out_.append(buffer, static_cast<std::size_t>(got));
        int status = 0;
        exit = pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_ ? ExitStatus(status) : -1;
        return out_;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string out_;
};

TEST_F(Cli, ReportsAFileCutShortWhileItReadsIt) {
    POSIX_ONLY();
    const std::string text = LargeText(4 * Mebibyte, 0);
    const std::string whole = RunPiped({}, text).out;
    // The file is cut after a line, so that what was read before the cut is whole text: a little
    // after what velmora-cli has read when it waits, and further on.
    for (const std::size_t cut : {text.find('\n', 300 * 1024) + 1, text.rfind('\n', Mebibyte - 50) + 1}) {
        const fs::path file = File("shrinking.txt", text), err = folder_ / ".stderr";
        HeldBack held([&](int in, const char* out) { return Start({file.string()}, in, out, err.c_str()); });
        ASSERT_TRUE(held.TakeThenWait(0)) << "it waits with the first piece it read";
        fs::resize_file(file, cut);
        int exit = -1;
        const std::string out = held.Finish(exit);
        EXPECT_EQ(exit, 1) << cut;
        EXPECT_EQ(ReadFile(err), "velmora-cli: " + file.string() +
                                     ": the file was cut short, or could not be read, while it was being read\n");
        // What went out is the file's, converted, up to the cut at most.
        EXPECT_FALSE(out.empty());
        EXPECT_TRUE(RunPiped({}, text.substr(0, cut)).out.starts_with(out)) << cut << ": " << out.size();
    }
}

TEST_F(Cli, ReadsASystemFileThatHoldsLessThanItsSize) {
    POSIX_ONLY();
    // Linux's files under /sys say they hold a page, and hold a line.
    const fs::path file = "/sys/devices/system/cpu/online";
    std::error_code error;
    if (fs::file_size(file, error) <= ReadFile(file).size() || error) GTEST_SKIP() << "no such file here";
    const Result result = Run({file});
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_EQ(result.out, ReadFile(file));
}

TEST_F(Cli, ReadsOnWhereAFileThatEndsInACutCharacterGrows) {
    POSIX_ONLY();
    // The file ends in the first byte of α; the rest of the character, and more text, come
    // while velmora-cli waits with what it read of the first MiB, before it reads to the end.
    std::string text = LargeText(Mebibyte + 300 * 1024, 0);
    text.resize(text.rfind('\n') + 1);
    text += "\xCE";
    std::size_t firstWindow = Mebibyte;  // the whole characters of the first MiB
    while ((text[firstWindow] & 0xC0) == 0x80) --firstWindow;
    const std::size_t before = RunPiped({}, text.substr(0, firstWindow)).out.size();
    const fs::path file = File("growing.txt", text), err = folder_ / ".stderr";
    HeldBack held([&](int in, const char* out) { return Start({file.string()}, in, out, err.c_str()); });
    ASSERT_TRUE(held.TakeThenWait(before)) << "it waits before it reads the end";
    const std::string more = "\xB1" + LargeText(600 * 1024, 1);
    {
        std::ofstream append(file, std::ios::binary | std::ios::app);
        append << more;
    }
    int exit = -1;
    const std::string out = held.Finish(exit);
    EXPECT_EQ(exit, 0) << ReadFile(err);
    EXPECT_TRUE(out == RunPiped({}, text + more).out) << out.size();
}

TEST_F(Cli, PassesNulBytesThrough) {
    EXPECT_EQ(Run({}, std::string("ά\0β", 5)).out, std::string("Α\0Β", 5));
    EXPECT_EQ(Run({"--clean"}, std::string("ά\0β", 5)).out, "ά β");
}

TEST_F(Cli, ReportsAFileThatIsGone) {
    const fs::path link = folder_ / "dangling";
    fs::create_symlink(folder_ / "gone.txt", link);
    const Result result = Run({link});
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(result.err, "velmora-cli: " + link.string() + ": No such file or directory\n");
}

TEST_F(Cli, WritesIntoDevicesAsTheyAre) {
    POSIX_ONLY();
    const fs::path input = File("in.txt", "ἀρχή");
    EXPECT_EQ(Run({"-o", "/dev/null", input}).exit, 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    const Result full = Run({"-o", "/dev/full", input});
    EXPECT_EQ(full.exit, 1);
    EXPECT_EQ(full.err, "velmora-cli: /dev/full: No space left on device\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(Cli, LeavesOutputUntouchedWhenTheDiskIsFull) {
    const fs::path disk = folder_ / "disk";
    fs::create_directory(disk);
    const std::string mount = "mount -t tmpfs -o size=64k velmora-test " + disk.string() + " 2>/dev/null";
    if (::geteuid() != 0 || std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a small tmpfs here";
    const fs::path output = disk / "out.txt";
    WriteFile(output, "before");
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "ἐν ἀρχῇ ";
    const Result result = Run({"-o", output.string(), File("big.txt", big).string()});
    const std::vector<std::string> left = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(disk)) names.push_back(entry.path().filename());
        return names;
    }();
    const std::string unmount = "umount " + disk.string();
    EXPECT_EQ(std::system(unmount.c_str()), 0);
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(result.err, "velmora-cli: " + output.string() + ": No space left on device\n");
    EXPECT_EQ(left, std::vector<std::string>{"out.txt"});  // no temporary file left behind
}

TEST_F(Cli, ReportsAFolderItMayNotWriteTo) {
    POSIX_ONLY();
    if (::geteuid() == 0 && std::system("command -v setpriv > /dev/null") != 0) GTEST_SKIP() << "no setpriv";
    const fs::path locked = folder_ / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder_, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const fs::path input = File("in.txt", "α");
    fs::permissions(input, fs::perms::others_read, fs::perm_options::add);
    // As root every folder is writable: run as nobody instead.
    const std::string as = ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
    // (An emulator run as nobody cannot open a program inside a folder closed to others.)
    if (std::system((as + ShellCommand() + " --version > /dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "the program cannot be run as nobody from where it lies";
    const std::string command = as + ShellCommand() + " -o " + (locked / "out.txt").string() + " " + input.string() +
                                " 2> " + (folder_ / "err.txt").string();
    const int status = std::system(command.c_str());
    EXPECT_EQ(ExitStatus(status), 1);
    EXPECT_EQ(ReadFile(folder_ / "err.txt"), "velmora-cli: " + (locked / "out.txt").string() + ": Permission denied\n");
    EXPECT_FALSE(fs::exists(locked / "out.txt"));
}

TEST_F(Cli, EndsQuietlyWhenItsReaderGoesAway) {
    std::string big;
    for (int i = 0; i < 200000; ++i) big += "ἐν ἀρχῇ ἦν ὁ λόγος\n";
    const fs::path input = File("big.txt", big);
    const struct {
        const char* how;
        int exit;
    } rows[] = {
        // On POSIX systems a write into a pipe without a reader ends the writer with
        // SIGPIPE, as it ends any filter; Windows has no such signal.
        {"", ForWindows() ? 0 : 128 + SIGPIPE},
        {"trap \"\" PIPE; ", 0},  // with SIGPIPE ignored, velmora-cli stops by itself
    };
    for (const auto& row : rows) {
        const std::string command = std::string(row.how) + "set -o pipefail; " + ShellCommand() + input.string() +
                                    " 2> " + (folder_ / "err.txt").string() + " | head -1 > " +
                                    (folder_ / "first.txt").string() + "; exit $?";
        const int status = std::system(("bash -c " + ShellQuote(command)).c_str());
        // bash gives a status above 128 as the signal's number + 128.
        EXPECT_EQ(ExitStatus(status), row.exit) << row.how;
        EXPECT_EQ(ReadFile(folder_ / "first.txt"), "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ\n");
        EXPECT_EQ(ReadFile(folder_ / "err.txt"), "");
    }
}

TEST_F(Cli, TakesFileNamesInAnyScript) {
    const fs::path homer = File("Ὅμηρος.txt", "ὁ ποιητὴς\n"), output = folder_ / "Ποιητής.txt";
    const Result read = Run({homer.string()});
    EXPECT_EQ(read.exit, 0);
    EXPECT_EQ(read.out, "Ο ΠΟΙΗΤΗΣ\n");
    EXPECT_EQ(Run({"-o", output.string(), homer.string()}).exit, 0);
    EXPECT_EQ(ReadFile(output), "Ο ΠΟΙΗΤΗΣ\n");
    EXPECT_EQ(Run({"-o", homer.string(), "--crlf", homer.string()}).exit, 0);  // replaced in place
    EXPECT_EQ(ReadFile(homer), "Ο ΠΟΙΗΤΗΣ\r\n");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Ποιητής.txt", "Ὅμηρος.txt"}));
    const fs::path missing = folder_ / "Ἰλιάς.txt";
    EXPECT_EQ(Run({missing.string()}).err, "velmora-cli: " + missing.string() + ": No such file or directory\n");
}

TEST_F(Cli, KeepsEveryByteFromAFileARedirectAndAPipe) {
    const std::string text = "ά\x1A\r\nβ\x1A";
    const fs::path file = File("ctrl-z.txt", text);
    EXPECT_EQ(Run({file.string()}).out, "Α\x1A\nΒ\x1A");
    EXPECT_EQ(Run({"--crlf"}, text).out, "Α\x1A\r\nΒ\x1A");
    const fs::path out = folder_ / "out.txt";
    const std::string pipe =
        "cat " + ShellQuote(file.string()) + " | " + ShellCommand() + "--crlf > " + ShellQuote(out.string());
    EXPECT_EQ(std::system(("bash -c " + ShellQuote(pipe)).c_str()), 0);
    EXPECT_EQ(ReadFile(out), "Α\x1A\r\nΒ\x1A");
}

TEST_F(Cli, WritesItsNewFileBesideOutput) {
    // The new file shows while velmora-cli waits for its standard input; it must be in
    // OUTPUT's folder, however the path is written, so that it can take OUTPUT's place.
    fs::create_directory(folder_ / "sub");
    workingFolder_ = folder_;
    std::vector<std::string> paths = {"sub/out.txt", (folder_ / "sub" / "out.txt").string()};
    if (ForWindows()) paths.push_back("sub\\out.txt");
    for (const std::string& path : paths) {
        WriteFile(folder_ / "sub" / "out.txt", "before");
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const fs::path err = folder_ / ".stderr";
        const pid_t pid = Start({"-o", path}, fds[0], "/dev/null", err.c_str());
        ::close(fds[0]);
        std::vector<std::string> during;
        for (int i = 0; i < 600 && during.size() < 2; ++i) {  // up to a minute for a slow emulator
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            during = Listing(folder_ / "sub");
        }
        EXPECT_EQ(Listing(), (std::vector<std::string>{"sub"})) << path;
        ASSERT_EQ(during.size(), 2u) << path;
        EXPECT_TRUE(during[0].starts_with(".velmora-cli-")) << during[0];
        EXPECT_EQ(during[1], "out.txt");
        EXPECT_EQ(ReadFile(folder_ / "sub" / "out.txt"), "before");
        EXPECT_EQ(::write(fds[1], "ἦν", 5), 5);
        ::close(fds[1]);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(err);
        EXPECT_EQ(ReadFile(folder_ / "sub" / "out.txt"), "ΗΝ") << path;
        EXPECT_EQ(Listing(folder_ / "sub"), std::vector<std::string>{"out.txt"});
    }
}

TEST_F(Cli, ExpandsWildcardsOnWindows) {
    WINDOWS_ONLY();
    File("a.txt", "α\n"), File("b.txt", "β\n"), File("c.dat", "γ\n");
    workingFolder_ = folder_;
    const Result result = Run({"*.txt"});
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_TRUE(result.out == "Α\nΒ\n" || result.out == "Β\nΑ\n") << result.out;
    EXPECT_EQ(Run({"?.dat"}).out, "Γ\n");
}

TEST_F(Cli, WritesIntoWindowsDevicesAsTheyAre) {
    WINDOWS_ONLY();
    const fs::path input = File("in.txt", "ἀρχή");
    workingFolder_ = folder_;
    for (const char* device : {"NUL", "nul", "NUL.txt"}) {
        const Result result = Run({"-o", device, "in.txt"});
        EXPECT_EQ(result.exit, 0) << device << result.err;
        EXPECT_EQ(Listing(), std::vector<std::string>{"in.txt"}) << device;
    }
}

}  // namespace
