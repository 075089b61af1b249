// Velmora: accented and polytonic Greek into the bare capitals of uncial script.
#include "Unit1.h"

int main(int, char**) {
    TApplication application;
    application.Scaled = true;
    application.Initialize();
    application.CreateForm(Form1);
    return application.Run();
}
