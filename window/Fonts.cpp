#include "window/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include "conversion/letters.h"

namespace {

bool IsInstalledWithEveryLetter(const QString& family) {
    return QFontDatabase::hasFamily(family) && HasEveryLetter(family);
}

// Installed faces that show every letter of the table and its capital, in the order of
// preference, for where the faces the window asks for are missing. On Windows, Segoe UI
// (Windows 7 and later) and Palatino Linotype (Windows 2000 and later) come with the
// Greek Extended block; DejaVu Sans stands in where neither is installed, as under Wine.
QStringList GreekFaces() {
    QStringList faces = {
#if defined(Q_OS_WIN)
        QStringLiteral("Segoe UI"), QStringLiteral("Palatino Linotype"),
#endif
        QStringLiteral("DejaVu Sans")};
    faces.removeIf([](const QString& family) { return !IsInstalledWithEveryLetter(family); });
    return faces;
}

}  // namespace

bool HasEveryLetter(const QString& family) {
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(font);
    for (int k = 1; k <= velmora::LetterCount; ++k) {
        if (!metrics.inFontUcs4(velmora::AccentedLetters.CodePoint(k)) ||
            !metrics.inFontUcs4(velmora::UncialLetters.CodePoint(k)))
            return false;
    }
    return true;
}

void SubstituteGreekFaces() {
    // For the text areas, "Arial Unicode MS" first, where it is installed.
    const QStringList faces = GreekFaces();
    QFont::insertSubstitutions("Verdana", faces);
    const QString arialUnicode = QStringLiteral("Arial Unicode MS");
    QFont::insertSubstitutions("@Arial Unicode MS",
                               IsInstalledWithEveryLetter(arialUnicode) ? QStringList{arialUnicode} + faces : faces);
    // The message box is drawn in the system's face for messages; where that lacks a letter,
    // in the first face that has them all.
    QFont messageFont = QApplication::font("QMessageBox");
    if (!faces.isEmpty() && !HasEveryLetter(QFontInfo(messageFont).family())) {
        messageFont.setFamilies({faces.first()});
        QApplication::setFont(messageFont, "QMessageBox");
    }
}
