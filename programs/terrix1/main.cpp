// Terrix1 on the user's display.

#include "programs/terrix1/Terrix1.h"
#include "shell/DesktopProgram.h"

int main(int argc, char** argv) {
    return terrix::shell::RunOnDesktop(terrix::programs::Terrix1(), argc, argv);
}
