// velmora-cli: Convert, Clean and Spaces for files and corpora.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/platform.h"
#include "conversion/loops/paths.h"
#include "conversion/style.h"
#include "conversion/text_stages.h"
#include "conversion/utf8_reader.h"

namespace velmora::cli {

namespace {

constexpr std::string_view Program = "velmora-cli";

constexpr std::string_view Usage =
    "Usage: velmora-cli [--convert] [--clean] [--spaces] [--style=STYLE] [--OPTION=VALUE...] [--crlf]\n"
    "                   [-o OUTPUT] [FILE...]\n";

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
    "Styles: what --convert writes (with no operation named, they add --convert):\n"
    "  --style=bare        the bare capitals (the default)\n"
    "                        Ἐν ἀρχῇ ἦν ὁ λόγος → ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ\n"
    "  --style=codex       as the great codices wrote: lunate sigma, the diaeresis kept,\n"
    "                      the four sacred names contracted under a line, no punctuation\n"
    "                      and no word spaces, 13 letters a line\n"
    "                        Ἰησοῦς Χριστός → Ι̅Ϲ̅Χ̅Ϲ̅\n"
    "  --style=modern      modern Greek as typesetters set capitals: the diaeresis the\n"
    "                      accent implied, the disjunctive Ή, the iota beside\n"
    "                        Νεράιδα ή άυλες → ΝΕΡΑΪΔΑ Ή ΑΫΛΕΣ\n"
    "Options, each over the style's own (in any order on the line):\n"
    "  --capitals=bare|modern         the bare capitals, or modern Greek's\n"
    "                                   --capitals=modern: τρόλεϊ → ΤΡΟΛΕΪ\n"
    "  --sigma=normal|lunate          Σ, or every sigma as Ϲ\n"
    "                                   --sigma=lunate: λόγος → ΛΟΓΟϹ\n"
    "  --iota=drop|adscript           the iota subscript dropped, or written beside as Ι\n"
    "                                   --iota=adscript: ἀρχῇ → ΑΡΧΗΙ\n"
    "  --diaeresis=drop|keep          the diaeresis dropped, or kept\n"
    "                                   --diaeresis=keep: προΐστημι → ΠΡΟΪΣΤΗΜΙ\n"
    "  --nomina-sacra=none|four|all   contract none, the four (θεός, κύριος, Ἰησοῦς,\n"
    "                                 Χριστός), or all fifteen sacred names\n"
    "                                   --nomina-sacra=four: θεοῦ → Θ̅Υ̅\n"
    "  --overline=combining|none      the line over a contraction (U+0305), or none\n"
    "                                   --nomina-sacra=four --overline=none: θεοῦ → ΘΥ\n"
    "  --words=spaced|continuous      the word spaces kept, or removed\n"
    "                                   --words=continuous: ὁ λόγος → ΟΛΟΓΟΣ\n"
    "  --non-letters=keep|drop        punctuation and the rest kept, or made spaces\n"
    "                                   --non-letters=drop: λόγος, → ΛΟΓΟΣ\n"
    "  --width=off|N                  the lines as they are, or each paragraph in\n"
    "                                 lines of N letters (5 to 80)\n"
    "                                   --words=continuous --width=5: ἐν ἀρχῇ ἦν → ΕΝΑΡΧ / ΗΗΝ\n"
    "\n"
    "Line breaks of any kind (CR LF, CR, LF) count as line breaks. The text streams\n"
    "through in pieces, so a corpus of any size takes a few megabytes of memory.\n"
    "\n"
    "VELMORA_CPU=plain, avx2, avx512 or neon in the environment picks the code path;\n"
    "unset, the best the processor has. One it lacks is a wrong command line.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written or is not\n"
    "UTF-8 (the message gives the offset of the first bad byte, counted from 0),\n"
    "2 for a wrong command line or VELMORA_CPU. On an error, standard output holds\n"
    "the result up to that point; OUTPUT is left as it was.\n";

using velmora::Operation;

void Say(std::string_view text) { WriteError(text); }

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

// Reads go this much at a time: a piece stays in the processor's cache between the read that
// copies it in and the stages that take it.
constexpr std::size_t ReadSize = 256 * 1024;

// The result on its way out: reports a failure once and writes nothing more after it. A
// reader that went away is no failure: the program then stops quietly, as a filter does.
class Result {
public:
    explicit Result(std::string path) : path_(std::move(path)) {}

    bool Open() { return output_.Open(path_, reason_) || Failed(); }
    void Write(std::string_view data) {
        if (!good_ || readerGone_) return;
        switch (output_.Write(data, reason_)) {
            case Written::Ok: break;
            case Written::Failed: good_ = Failed(); break;
            case Written::ReaderGone: readerGone_ = true; break;
        }
    }
    bool Good() const { return good_; }
    bool ReaderGone() const { return readerGone_; }
    bool Commit() { return output_.Commit(reason_) || Failed(); }

private:
    bool Failed() {
        Fail(path_.empty() ? "standard output" : path_, reason_);
        return false;
    }

    std::string path_;
    Output output_;
    std::string reason_;
    bool good_ = true;
    bool readerGone_ = false;
};

void FailInvalid(const std::string& shown, std::uint64_t offset) {
    Fail(shown, "invalid UTF-8 at byte " + std::to_string(offset));
}

// Streams the file `name` ("-": standard input) through `pipeline` into `result`;
// false after reporting a problem, or when the reader went away.
bool Stream(const std::string& name, velmora::Pipeline& pipeline, Result& result) {
    const std::string shown = name == "-" ? "standard input" : name;
    std::string reason;
    Input input;
    if (!input.Open(name, reason)) {
        Fail(shown, reason);
        return false;
    }
    // The pipeline's first operation checks each piece as it works on it.
    velmora::Utf8Reader reader(ReadSize, velmora::Utf8Reader::Checks::Nothing);
    for (;;) {
        const std::optional<std::size_t> got = input.Read(reader.Room(), reason);
        if (!got) {
            Fail(shown, reason);
            return false;
        }
        const std::string_view piece = reader.Filled(*got);
        if (!pipeline.FeedUnchecked(piece)) {
            reader.Reject(piece);
            FailInvalid(shown, *reader.Invalid());
            return false;
        }
        if (!result.Good() || result.ReaderGone()) return false;
        if (*got == 0) {
            if (!input.CutShort()) return true;
            Fail(shown, "the file was cut short, or could not be read, while it was being read");
            return false;
        }
    }
}

// Writes `text` to standard output alone.
int Print(std::string_view text) {
    Result out("");
    out.Open();
    out.Write(text);
    return out.Good() ? 0 : 1;
}

}  // namespace

// The option of a style named by `arg` ("--sigma=lunate", or "--sigma" with the value next),
// if it is one.
const velmora::StyleOption* StyleOptionOf(std::string_view arg) {
    const std::string_view name = arg.substr(2, arg.find('=') == std::string_view::npos ? arg.npos : arg.find('=') - 2);
    for (const velmora::StyleOption& option : velmora::StyleOptions()) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

std::string Choices(const std::vector<std::string_view>& values, std::string_view more = {}) {
    std::string text;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k) text.append(k + 1 == values.size() && more.empty() ? " or " : ", ");
        text.append(values[k]);
    }
    if (!more.empty()) text.append(" or ").append(more);
    return text;
}

int Main(const std::vector<std::string>& args) {
    std::vector<Operation> operations;
    std::vector<std::string> inputs;
    std::string output;
    bool crlf = false;
    bool optionsEnded = false;
    std::optional<velmora::Style> style;                            // --style, at most once
    std::vector<std::pair<std::string, std::string>> styleOptions;  // in the order given

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool styled = arg.starts_with("--style") && (arg.size() == 7 || arg[7] == '=');
        const velmora::StyleOption* option = arg.starts_with("--") && !styled ? StyleOptionOf(arg) : nullptr;
        if (!optionsEnded && (styled || option)) {
            const std::string name(
                arg.substr(2, arg.find('=') == std::string_view::npos ? arg.npos : arg.find('=') - 2));
            std::string value;
            if (arg.find('=') != std::string_view::npos) {
                value = arg.substr(arg.find('=') + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return UsageError("option --" + name + " needs a value");
            }
            if (styled) {
                style = velmora::NamedStyle(value);
                if (!style) {
                    std::vector<std::string_view> names(std::begin(velmora::StyleNames), std::end(velmora::StyleNames));
                    return UsageError("invalid value '" + value + "' for --style (" + Choices(names) + ")");
                }
            } else {
                velmora::Style probe;
                if (!velmora::SetStyleOption(probe, name, value)) {
                    const bool width = name == "width";
                    return UsageError("invalid value '" + value + "' for --" + name + " (" +
                                      (width ? Choices(option->values, "a number of letters from 5 to 80")
                                             : Choices(option->values)) +
                                      ")");
                }
                styleOptions.emplace_back(name, value);
            }
            continue;
        }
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
            if (i + 1 >= args.size() || args[i + 1].empty()) return UsageError("option -o needs a file name");
            output = args[++i];
        } else if (arg.starts_with("-o")) {
            output = arg.substr(2);
        } else if (arg == "--help") {
            std::string text(Usage);
            text.append(Help);
            return Print(text);
        } else if (arg == "--version") {
            return Print("velmora-cli " VELMORA_VERSION "\n");
        } else {
            return UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (operations.empty()) operations.push_back(Operation::Convert);
    if (inputs.empty()) inputs.emplace_back("-");
    // The style, then the options over it.
    velmora::Style chosen = style.value_or(velmora::Style::Bare());
    for (const auto& [name, value] : styleOptions) velmora::SetStyleOption(chosen, name, value);
    if ((style || !styleOptions.empty()) &&
        std::find(operations.begin(), operations.end(), Operation::Convert) == operations.end())
        return UsageError("a style sets what --convert writes, and --convert is not among the operations");

    std::string pathError;
    const velmora::loops::Path* const path = velmora::loops::PathFromEnvironment(&pathError);
    if (!path) {
        Say(std::string(Program) + ": " + pathError + "\n");
        return 2;
    }

    Result result(output);
    if (!result.Open()) return 1;
    velmora::Pipeline pipeline([&result](std::string_view piece) { result.Write(piece); }, *path);
    velmora::AddOperations(pipeline, operations, crlf ? velmora::LineBreak::CrLf : velmora::LineBreak::Lf, chosen,
                           *path);

    for (const std::string& name : inputs) {
        if (!Stream(name, pipeline, result)) return result.ReaderGone() ? 0 : 1;
    }
    pipeline.Finish();
    if (result.ReaderGone()) return 0;
    return result.Good() && result.Commit() ? 0 : 1;
}

}  // namespace velmora::cli
