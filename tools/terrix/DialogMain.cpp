// terrix-dialog: the work of `terrix dialog`, which becomes this program; it takes the same
// options.

#include <iostream>

#include "tools/terrix/DialogPicture.h"

int main(int argc, char** argv) {
    CLI::App app{"Write the picture of one of a program's dialogs as a PNG file.", "terrix dialog"};
    terrix::tool::DialogArguments arguments;
    terrix::tool::AddDialogOptions(app, arguments);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, std::cout, std::cerr);
    } catch (const CLI::ParseError& e) {
        std::cerr << "terrix dialog: " << e.what() << '\n';
        return 2;
    }
    return terrix::tool::DrawDialogPicture(arguments, std::cerr);
}
