#include "window/MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <string>

#include "conversion/text_operations.h"
#include "window/Application.h"
#include "window/QtText.h"

void ShowMessage(QWidget* owner, std::string_view text) {
    // Every line break, LF CR as well, as a single LF: the line break of Qt's.
    std::string lines(text);
    for (std::size_t at = lines.find("\n\r"); at != std::string::npos; at = lines.find("\n\r", at + 1))
        lines.erase(at + 1, 1);
    lines = velmora::NormalizeLineBreaks(lines);
    std::erase(lines, '\r');
    QMessageBox box(owner);
    box.setWindowTitle(TApplication::Title());
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(lines));
    QPushButton* ok = box.addButton(QCoreApplication::translate("TForm1", "&OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}
