// Velmora: accented and polytonic Greek into the bare capitals of uncial script.
#include <cstdio>

#include "window/Unit1.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    std::string out, error;
    if (const std::optional<int> code = TApplication::CommandLine(arguments, out, error)) {
        std::fputs(out.c_str(), stdout);
        std::fputs(error.c_str(), stderr);
        return *code;
    }
    TApplication application;
    application.Scaled = true;
    application.Initialize();
    application.CreateForm(Form1);
    return application.Run();
}
