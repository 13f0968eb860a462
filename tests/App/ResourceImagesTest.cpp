// Every image the app's code names must be drawn and shipped: a missing one shows
// as nothing on a screen and no other test would notice.
#include "Platform/Graphics/UIImage.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace {

// Image names written as literals in the sources: imageNamed("x"), and the screens'
// and cells' helpers that take an image name as their first argument.
std::set<std::string> imageNamesInSources() {
    static const std::regex call(
        R"re((?:imageNamed|setupRightButton|setImageName|withImageName)\(\s*"([^"]+)")re");
    std::set<std::string> names;
    for (const char* folder : {"Util", "Api", "Queries", "Account", "App"}) {
        const auto root = std::filesystem::path(KORVANE_SOURCE_DIR) / folder;
        if (!std::filesystem::exists(root))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
                continue;
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
                names.insert((*it)[1]);
        }
    }
    return names;
}

TEST(ResourceImages, EveryImageNamedInTheCodeIsShipped) {
    TestHome home;
    const auto names = imageNamesInSources();
    ASSERT_FALSE(names.empty());
    for (const auto& name : names)
        EXPECT_TRUE(UIImage::imageNamed(name)) << "no image \"" << name << "\" in Resources/";
}

} // namespace
