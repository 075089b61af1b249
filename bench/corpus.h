// Polytonic Greek for the benchmarks: words of a few well-known passages, shuffled into
// lines of about seventy characters by a fixed-seed generator, so that every run measures
// the same text.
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

// About `bytes` bytes of English with Greek words among it, as in a dictionary or a commentary:
// about four bytes in five ASCII, and lines ending in CR LF, CR or LF, mixed.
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
    std::string text;
    text.reserve(bytes + 256);
    std::size_t lineStart = 0;
    while (text.size() < bytes) {
        text += isGreek(random) ? greek[pickGreek(random)] : English[pickEnglish(random)];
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
