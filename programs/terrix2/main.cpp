// Terrix2 on the user's display.

#include "programs/terrix2/Terrix2.h"
#include "shell/DesktopProgram.h"

int main(int argc, char** argv) {
    return terrix::shell::RunOnDesktop(terrix::programs::Terrix2(), argc, argv);
}
