// terrix-idle: the work of `terrix idle`, which becomes this program; it takes the same
// options.

#include <iostream>
#include <string>

#include "tools/terrix/IdleWatch.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Show every second how long no input has reached the display, and when another "
        "program asks it or the session bus not to blank (\"inhibited: WHO\", \"not "
        "inhibited\").",
        "terrix idle"};
    // The options refer to these fields and parsing writes through them, so the object must live
    // until the parse is done.
    terrix::tool::IdleArguments arguments;
    terrix::tool::AddIdleOptions(app, arguments);
    try {
        // A request for help is thrown too, as a type derived from ParseError: its handler must
        // stay first, or --help would end with code 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, std::cout, std::cerr);
    } catch (const CLI::ParseError& e) {
        std::cerr << "terrix idle: " << e.what() << '\n';
        return 2;
    }
    return terrix::tool::WatchIdle(arguments, std::cout, std::cerr);
}
