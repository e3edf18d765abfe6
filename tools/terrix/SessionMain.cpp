// terrix-session: the work of `terrix session`, which becomes this program; it takes the same
// options.

#include <iostream>

#include "tools/terrix/SessionProgram.h"

int main(int argc, char** argv) {
    CLI::App app{"Run a program on a screen of its own under a script of user actions.",
                 "terrix session"};
    terrix::tool::SessionArguments arguments;
    terrix::tool::AddSessionOptions(app, arguments);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, std::cout, std::cerr);
    } catch (const CLI::ParseError& e) {
        std::cerr << "terrix session: " << e.what() << '\n';
        return 2;
    }
    return terrix::tool::RunSessionProgram(arguments, std::cout, std::cerr);
}
