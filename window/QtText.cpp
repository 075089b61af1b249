#include "QtText.h"

#include "utf8.h"

void AppendUtf8(const QString& text, std::string& out) {
    const qsizetype size = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = units[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool pair = c <= 0xDBFF && i + 1 < size && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            if (!pair) {
                out.push_back('?');
                continue;
            }
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        char bytes[4];
        out.append(bytes, static_cast<std::size_t>(velmora::EncodeUtf8(c, bytes)));
    }
}

std::string ToUtf8(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) * 2);
    AppendUtf8(text, out);
    return out;
}

QString ToQString(std::string_view text) {
    const std::string valid = velmora::ToValidUtf8(text);
    return QString::fromUtf8(valid.data(), static_cast<qsizetype>(valid.size()));
}
