// The command line of the app: what it accepts and the message for what it does not.
#include "App/AppOptions.h"

#include <gtest/gtest.h>

namespace {

// The list is taken by value, so a program name can go in front as argv[0] and callers pass
// options only: {"--scale", "1.5"} arrives as three arguments.
AppOptions parse(std::vector<const char*> arguments, std::string* error) {
    arguments.insert(arguments.begin(), "korvane");
    return AppOptions::parse(static_cast<int>(arguments.size()), arguments.data(), error);
}

TEST(AppOptions, AcceptsTheWindowAndTheTour) {
    std::string error;
    auto window = parse({"--scale", "1.5"}, &error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(window.headless);
    // 1.5 has an exact binary form, so comparing with == is sound here.
    EXPECT_EQ(window.scale, 1.5);

    auto tour = parse({"--headless", "--tour", "/tmp/pictures"}, &error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(tour.headless);
    EXPECT_EQ(tour.tourDirectory, std::filesystem::path("/tmp/pictures"));
    // Without --tour-steps the count tests false; the next command line sets it to 2.
    EXPECT_FALSE(tour.tourSteps);

    auto shortTour = parse({"--headless", "--tour", "/tmp/pictures", "--tour-steps", "2"}, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(shortTour.tourSteps, 2);
}

TEST(AppOptions, RefusesWhatItCannotDoWithAReason) {
    struct Case {
        std::vector<const char*> arguments;
        const char* reason;
    };
    // "2x" begins with a valid number, so the whole text has to be checked. "nan" compares false
    // with both limits, so a test for only "below 0.5 or above 4" would let it through.
    for (const auto& c : std::vector<Case>{
             {{"--scale"}, "--scale needs a number"},
             {{"--scale", "0"}, "--scale takes a number from 0.5 to 4"},
             {{"--scale", "2x"}, "--scale takes a number from 0.5 to 4"},
             {{"--scale", "nan"}, "--scale takes a number from 0.5 to 4"},
             {{"--tour", "/tmp/pictures"}, "--tour runs without a window"},
             {{"--headless", "--tour"}, "--tour needs a folder"},
             {{"--headless", "--tour", "/tmp/p", "--tour-steps", "0"}, "--tour-steps takes a number"},
             {{"--headless", "--tour", "/tmp/p", "--tour-steps", "2x"}, "--tour-steps takes a number"},
             {{"--headless", "--tour", "/tmp/p", "--tour-steps"}, "--tour-steps needs a number"},
             {{"--headless", "--tour-steps", "2"}, "--tour-steps goes with --tour"},
             {{"--server", "http://x"}, "unknown option \"--server\""},
         }) {
        // Fresh for each row, so a message left by an earlier one cannot satisfy this check.
        std::string error;
        parse(c.arguments, &error);
        // The reason may stand anywhere in the message. front() needs a non-empty list, so each
        // row must hold at least one argument.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.arguments.front() << ": " << error;
    }
}

} // namespace
