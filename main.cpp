// Velmora: accented and polytonic Greek into the bare capitals of uncial script.
#include <cstdio>

#include "window/Unit1.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    std::string out, error;
    QStringList qtArguments;
    if (const std::optional<int> code = TApplication::CommandLine(arguments, out, error, &qtArguments)) {
        std::fputs(out.c_str(), stdout);
        std::fputs(error.c_str(), stderr);
        return *code;
    }
    TApplication application(qtArguments);
    application.Scaled = true;
    application.Initialize();
    application.CreateForm(Form1);
    return application.Run();
}
