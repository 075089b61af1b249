// Greek for the benchmarks: words of a few well-known passages, shuffled into lines of about
// seventy characters by a fixed-seed generator, so that every run measures the same text; as
// it is (polytonic), as a critical edition prints it (edition), and among English (mixed).
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::bench {

inline constexpr std::string_view Passages[] = {
    "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος. οὗτος ἦν ἐν ἀρχῇ "
    "πρὸς τὸν θεόν. πάντα δι᾽ αὐτοῦ ἐγένετο, καὶ χωρὶς αὐτοῦ ἐγένετο οὐδὲ ἕν ὃ γέγονεν. ἐν αὐτῷ "
    "ζωὴ ἦν, καὶ ἡ ζωὴ ἦν τὸ φῶς τῶν ἀνθρώπων· καὶ τὸ φῶς ἐν τῇ σκοτίᾳ φαίνει, καὶ ἡ σκοτία αὐτὸ "
    "οὐ κατέλαβεν.",
    "Μῆνιν ἄειδε θεὰ Πηληϊάδεω Ἀχιλῆος οὐλομένην, ἣ μυρί᾽ Ἀχαιοῖς ἄλγε᾽ ἔθηκε, πολλὰς δ᾽ ἰφθίμους "
    "ψυχὰς Ἄϊδι προΐαψεν ἡρώων, αὐτοὺς δὲ ἑλώρια τεῦχε κύνεσσιν οἰωνοῖσί τε πᾶσι, Διὸς δ᾽ ἐτελείετο "
    "βουλή, ἐξ οὗ δὴ τὰ πρῶτα διαστήτην ἐρίσαντε Ἀτρεΐδης τε ἄναξ ἀνδρῶν καὶ δῖος Ἀχιλλεύς.",
    "Ἄνδρα μοι ἔννεπε, Μοῦσα, πολύτροπον, ὃς μάλα πολλὰ πλάγχθη, ἐπεὶ Τροίης ἱερὸν πτολίεθρον "
    "ἔπερσεν· πολλῶν δ᾽ ἀνθρώπων ἴδεν ἄστεα καὶ νόον ἔγνω, πολλὰ δ᾽ ὅ γ᾽ ἐν πόντῳ πάθεν ἄλγεα ὃν "
    "κατὰ θυμόν, ἀρνύμενος ἥν τε ψυχὴν καὶ νόστον ἑταίρων.",
    "Πάντες ἄνθρωποι τοῦ εἰδέναι ὀρέγονται φύσει. σημεῖον δ᾽ ἡ τῶν αἰσθήσεων ἀγάπησις· καὶ γὰρ "
    "χωρὶς τῆς χρείας ἀγαπῶνται δι᾽ αὑτάς, καὶ μάλιστα τῶν ἄλλων ἡ διὰ τῶν ὀμμάτων. ᾠδῇ τε καὶ "
    "ῥήτορι ᾄδοντι Ὠιδεῖον ᾨδὴ Ῥόδος ᾧ ᾗ ῷ ᾖ.",
    "Καλημέρα σας! Η γλώσσα μου έδωσαν ελληνική· το σπίτι φτωχικό στις αμμουδιές του Ομήρου. "
    "Μονάχη έγνοια η γλώσσα μου στις αμμουδιές του Ομήρου (1959).",
};

// The words of the passages.
inline std::vector<std::string_view> PassageWords() {
    std::vector<std::string_view> words;
    for (std::string_view passage : Passages) {
        while (!passage.empty()) {
            const std::size_t space = passage.find(' ');
            words.push_back(passage.substr(0, space));
            passage.remove_prefix(space == std::string_view::npos ? passage.size() : space + 1);
        }
    }
    return words;
}

// About `bytes` bytes of polytonic text, in lines ending with LF.
inline std::string PolytonicText(std::size_t bytes, unsigned seed = 1453) {
    const std::vector<std::string_view> words = PassageWords();
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::string text;
    text.reserve(bytes + 256);
    std::size_t lineStart = 0;
    while (text.size() < bytes) {
        text += words[pick(random)];
        if (text.size() - lineStart > 120) {  // about seventy characters, two bytes most
            text += '\n';
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    return text;
}

// What real text has between its words, and how often. Counted in text that Debian ships:
// - Greek: the translations of the 71 message catalogs in /usr/share/locale/el/LC_MESSAGES
//   of a Debian 12 machine with the usual tools (msgunfmt, the translated strings only):
//   107,379 Greek words, among them « 1334 and » 1336 times (124 in 10,000 words each), the
//   middle dot · 98 (9.1), … 39 (3.6), ’ as a quote 11 (1.0), — 7 (0.7), ‘ 3 (0.3), “ and ”
//   once each (0.1), – never;
// - English: the 19 catalogs of /usr/share/locale/en_GB/LC_MESSAGES there: 81,858 words,
//   with “ and ” 576 times each (70 in 10,000 words), ’ 111 (13.6), … 26 (3.2), ‘ 17 (2.1),
//   — 13 (1.6), – 2 (0.2);
// - the apostrophe of elision: 10 in the 917 letters of the passages above, which write it
//   as the koronis ᾽ (U+1FBD), where editions print ’ (U+2019).
// The signs of a critical apparatus (⸀ ⸁ ⸂ ⸃ ⸄ ⸅, ⟦ ⟧, the crux †) are in no Greek text that
// Debian ships; their rates below are those of an apparatus with a variant in about every
// twenty words (the word signs ⸀ ⸁ most, the pairs around a few words fewer, the crux and
// the double brackets seldom).
struct Around {
    std::string_view before, after;  // around a run of words (after empty: before one word)
    double perWord;                  // how often one starts at a word
    int longest;                     // the most words a pair holds
};

// Per word of edition text: the Greek figures above, and the apparatus.
inline constexpr Around EditionMarks[] = {
    {"«", "»", 124e-4, 8}, {"‘", "’", 0.3e-4, 4}, {"“", "”", 0.1e-4, 4}, {"⸀", "", 300e-4, 1}, {"⸁", "", 100e-4, 1},
    {"⸂", "⸃", 150e-4, 4}, {"⸄", "⸅", 50e-4, 6},  {"⟦", "⟧", 5e-4, 8},   {"†", "†", 5e-4, 3},
};
// After a word.
inline constexpr Around EditionAfter[] = {{"·", "", 9.1e-4, 1}, {"…", "", 3.6e-4, 1}, {" —", "", 0.7e-4, 1}};

// Per word of the English of the mixed text: the English figures above.
inline constexpr Around EnglishMarks[] = {{"“", "”", 70e-4, 5}, {"‘", "’", 2.1e-4, 3}};
inline constexpr Around EnglishAfter[] = {
    {"’s", "", 13.6e-4, 1}, {"…", "", 3.2e-4, 1}, {" —", "", 1.6e-4, 1}, {" –", "", 0.2e-4, 1}};

// Words with the marks of `before` and `after` put in at their rates.
class Marking {
public:
    explicit Marking(unsigned seed) : random_(seed) {}

    template <std::size_t N, std::size_t M>
    void Word(std::string& text, std::string_view word, const Around (&before)[N], const Around (&after)[M]) {
        if (open_ == nullptr) {
            for (const Around& mark : before) {
                if (std::bernoulli_distribution(mark.perWord)(random_)) {
                    text += mark.before;
                    if (!mark.after.empty()) {
                        open_ = &mark;
                        left_ = std::uniform_int_distribution<int>(1, mark.longest)(random_);
                    }
                    break;
                }
            }
        }
        text += word;
        for (const Around& mark : after) {
            if (std::bernoulli_distribution(mark.perWord)(random_)) text += mark.before;
        }
        if (open_ != nullptr && --left_ == 0) {
            text += open_->after;
            open_ = nullptr;
        }
    }

private:
    std::mt19937 random_;
    const Around* open_ = nullptr;
    int left_ = 0;
};

// The passages' words as an edition prints them: elision as ’.
inline std::vector<std::string> EditionWords() {
    std::vector<std::string> words;
    for (const std::string_view word : PassageWords()) {
        std::string printed(word);
        for (std::size_t at; (at = printed.find("᾽")) != std::string::npos;) printed.replace(at, 3, "’");
        words.push_back(std::move(printed));
    }
    return words;
}

// About `bytes` bytes of polytonic text as a critical edition prints it, in lines ending with LF:
// the passages' words with the quotation marks, punctuation and signs of the apparatus above.
inline std::string EditionText(std::size_t bytes, unsigned seed = 1516) {
    const std::vector<std::string> words = EditionWords();
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    Marking marking(seed + 1);
    std::string text;
    text.reserve(bytes + 256);
    std::size_t lineStart = 0;
    while (text.size() < bytes) {
        marking.Word(text, words[pick(random)], EditionMarks, EditionAfter);
        if (text.size() - lineStart > 120) {
            text += '\n';
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    return text;
}

// About `bytes` bytes of English with Greek words among it, as in a dictionary or a commentary:
// about four bytes in five ASCII, with the English quotation marks, apostrophes and dashes
// above, and lines ending in CR LF, CR or LF, mixed.
inline std::string MixedText(std::size_t bytes, unsigned seed = 1821) {
    static constexpr std::string_view English[] = {
        "the",  "word", "is",       "used",    "by",     "Homer",   "of",   "a",         "man",    "who",
        "and",  "in",   "later",    "writers", "as",     "meaning", "with", "reference", "to",     "see",
        "also", "cf.",  "esp.",     "sense",   "from",   "which",   "that", "not",       "plural", "verb",
        "noun", "(of",  "persons)", "poetry,", "prose;", "compare", "the",  "form",      "in",     "Attic",
    };
    const std::vector<std::string_view> greek = PassageWords();
    constexpr std::string_view Breaks[] = {"\r\n", "\r", "\n"};
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickEnglish(0, std::size(English) - 1), pickGreek(0, greek.size() - 1),
        pickBreak(0, 2);
    std::bernoulli_distribution isGreek(0.12);
    Marking marking(seed + 1);
    std::string text;
    text.reserve(bytes + 256);
    std::size_t lineStart = 0;
    while (text.size() < bytes) {
        if (isGreek(random))
            text += greek[pickGreek(random)];
        else
            marking.Word(text, English[pickEnglish(random)], EnglishMarks, EnglishAfter);
        if (text.size() - lineStart > 70) {
            text += Breaks[pickBreak(random)];
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    return text;
}

}  // namespace velmora::bench
