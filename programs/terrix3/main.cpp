// Terrix3 on the user's display.

#include "programs/terrix3/Terrix3.h"
#include "shell/DesktopProgram.h"

int main(int argc, char** argv) {
    return terrix::shell::RunOnDesktop(terrix::programs::Terrix3(), argc, argv);
}
