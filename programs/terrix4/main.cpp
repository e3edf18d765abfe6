// Terrix4 on the user's display.

#include "programs/terrix4/Terrix4.h"
#include "shell/DesktopProgram.h"

int main(int argc, char** argv) {
    return terrix::shell::RunOnDesktop(terrix::programs::Terrix4(), argc, argv);
}
