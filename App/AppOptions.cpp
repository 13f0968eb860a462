/*
 * Turns the argument list into an AppOptions in one pass, then checks which options may go
 * together. A failure goes through fail(), which fills *error and gives back default options, so
 * the caller must look at *error, not at the options, to learn whether parsing worked. The error
 * pointer is written to without a test and must not be null.
 */
#include "App/AppOptions.h"

#include <cstdlib>

AppOptions AppOptions::parse(int argc, const char* const* argv, std::string* error) {
    AppOptions options;
    auto fail = [&](std::string why) {
        *error = std::move(why);
        return AppOptions{};
    };
    error->clear();
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        bool hasValue = i + 1 < argc;
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--scale") {
            if (!hasValue)
                return fail("--scale needs a number");
            std::string text = argv[++i];
            char* end = nullptr;
            double scale = std::strtod(text.c_str(), &end);
            // The empty text is tested apart, since strtod stops at its end too. "2x" leaves an
            // 'x' and is refused. The range is written as a negated "inside" so that "nan", which
            // fails both comparisons, is refused as well.
            if (text.empty() || *end != '\0' || !(scale >= 0.5 && scale <= 4))
                return fail("--scale takes a number from 0.5 to 4, not \"" + text + "\"");
            options.scale = scale;
        } else if (argument == "--tour") {
            if (!hasValue || std::string(argv[i + 1]).empty())
                return fail("--tour needs a folder");
            options.tourDirectory = argv[++i];
        } else if (argument == "--tour-steps") {
            if (!hasValue)
                return fail("--tour-steps needs a number");
            std::string text = argv[++i];
            char* end = nullptr;
            long steps = std::strtol(text.c_str(), &end, 10);
            // A number too large for long comes back as the type's limit, and so fails the range
            // of 1 to 1000.
            if (text.empty() || *end != '\0' || steps < 1 || steps > 1000)
                return fail("--tour-steps takes a number of steps from 1, not \"" + text + "\"");
            options.tourSteps = static_cast<int>(steps);
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            return fail("unknown option \"" + argument + "\"");
        }
    }
    // Checked after the loop, so the order of the options does not matter.
    if (options.tourDirectory && !options.headless)
        return fail("--tour runs without a window: give --headless too");
    if (options.tourSteps && !options.tourDirectory)
        return fail("--tour-steps goes with --tour");
    return options;
}

std::string AppOptions::usage() {
    return "usage: korvane [--scale N] [--headless [--tour DIR [--tour-steps N]]]\n"
           "  --scale N     pixels per point of the window, 0.5 to 4 (default: the screen's, fitted to the "
           "desktop)\n"
           "  --headless    no window\n"
           "  --tour DIR    with --headless: drive the app through its screens, one PNG per step in DIR\n"
           "  --tour-steps N  only the tour's first N steps\n";
}

std::string AppOptions::noDisplayMessage() {
    return "korvane: no display to open a window on; run it on a desktop, or use --headless (with --tour DIR "
           "for a picture of every screen)";
}
