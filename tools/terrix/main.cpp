/*
 * Runs the tool on the standard streams and returns its exit code.
 */
#include <iostream>

#include "tools/terrix/TerrixCli.h"

int main(int argc, char** argv) {
    return terrix::tool::RunTerrix(argc, argv, std::cout, std::cerr);
}
