#include "window/QtText.h"

#include "conversion/utf8.h"

// Qt writes a surrogate without its partner as "?" (a test holds it to that).
void AppendUtf8(const QString& text, std::string& out) {
    const QByteArray utf8 = text.toUtf8();
    out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

std::string ToUtf8(const QString& text) {
    std::string out;
    AppendUtf8(text, out);
    return out;
}

QString ToQString(std::string_view text) {
    if (velmora::FindInvalidUtf8(text) == std::string_view::npos)
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const std::string valid = velmora::ToValidUtf8(text);
    return QString::fromUtf8(valid.data(), static_cast<qsizetype>(valid.size()));
}
