/*
 * Checks how the data folders, the user's pictures folder and the bundled resources are located.
 * Each location is resolved again at every call from the environment, the settings or a root set
 * by a test, so the cases change one source at a time and ask again. TestHome supplies a scratch
 * root, and ScopedEnvironment puts every variable back when its scope ends, which keeps the cases
 * independent.
 */
#include "Platform/Core/Paths.h"
#include "Platform/Core/Bundle.h"
#include "Platform/Core/Settings.h"

#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Sets or clears one environment variable for the length of a scope.
class ScopedEnvironment {
  public:
    // The old value is copied into a string because the pointer from getenv may dangle once setenv
    // or unsetenv changes the variable.
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Instances for the same variable may nest: locals are destroyed in reverse order, so each
    // restores the value the one before it had set.
    ~ScopedEnvironment() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass
    // literals.
    const char* m_name;
    // Empty when the variable was not set, which differs from being set to an empty string.
    std::optional<std::string> m_old;
};

TEST(PathsTest, FoldersLieUnderTheHomeRootAndAreCreatedOnDemand) {
    TestHome home;
    EXPECT_EQ(Paths::homeRoot(), home.root());
    EXPECT_EQ(Paths::documentsDirectory(), home.root() / "Documents");
    EXPECT_EQ(Paths::libraryDirectory(), home.root() / "Library");
    EXPECT_EQ(Paths::cachesDirectory(), home.root() / "Library" / "Caches");
    EXPECT_EQ(Paths::preferencesDirectory(), home.root() / "Library" / "Preferences");
    // The folders exist by now because the calls above created them. The mask 0777 drops the file
    // type bits and leaves the permissions, which must admit the owner alone.
    for (const auto& folder : {"Documents", "Library/Caches", "Library/Preferences"}) {
        struct stat info {};
        ASSERT_EQ(::stat((home.root() / folder).c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

TEST(PathsTest, TheHomeRootFollowsTheEnvironmentThenTheSettingsThenXdg) {
    TestHome home;
    // An empty path drops the root set for the test, so that the sources below decide.
    Paths::setHomeRoot({});
    const fs::path user = home.root() / "user";
    ScopedEnvironment homeVariable("HOME", user.c_str());
    {
        ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(Paths::homeRoot(), user / ".local/share/korvane");
    }
    {
        // The temporary path lives until the end of this statement, which is enough since setenv
        // copies the value.
        ScopedEnvironment xdg("XDG_DATA_HOME", (home.root() / "data").c_str());
        EXPECT_EQ(Paths::homeRoot(), home.root() / "data/korvane");
        // Shadows the absolute value set just above, so the result falls back to the folder under
        // HOME.
        ScopedEnvironment relative("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(Paths::homeRoot(), user / ".local/share/korvane") << "a relative XDG_DATA_HOME is ignored";
    }
    // A successful set converts to false. The configured folder is used as it stands, whereas the
    // XDG folder gets "korvane" appended.
    ASSERT_FALSE(Settings::shared().set("homeRoot", (home.root() / "configured").string()));
    EXPECT_EQ(Paths::homeRoot(), home.root() / "configured");
    {
        ScopedEnvironment korvaneHome("KORVANE_HOME", (home.root() / "override").c_str());
        EXPECT_EQ(Paths::homeRoot(), home.root() / "override");
        EXPECT_EQ(Paths::cachesDirectory(), home.root() / "override/Library/Caches");
        EXPECT_TRUE(fs::is_directory(home.root() / "override/Library/Caches"));
    }
    Paths::setHomeRoot(home.root() / "test");
    EXPECT_EQ(Paths::homeRoot(), home.root() / "test") << "a test's root wins";
}

TEST(PathsTest, ThePicturesFolderFollowsTheEnvironmentThenTheUserDirsFile) {
    TestHome home;
    const fs::path user = home.root() / "user";
    fs::create_directories(user);
    // HOME points into the scratch root, so both the default folder and $HOME inside the user-dirs
    // file resolve there.
    ScopedEnvironment homeVariable("HOME", user.c_str());
    ScopedEnvironment configHome("XDG_CONFIG_HOME", nullptr);
    const std::string ownPictures = (home.root() / "own").string();
    // The trailing slash makes this differ from HOME as text while it names the same folder, which
    // does not count as a pictures folder.
    const std::string homeItself = user.string() + "/";
    struct Case {
        const char* environment; // XDG_PICTURES_DIR, null for none
        const char* userDirs;    // ~/.config/user-dirs.dirs, null for none
        fs::path expected;       // empty: the user has no pictures folder
    };
    // An absolute variable beats the file and a relative one is passed over. In the file, leading
    // blanks and escaped quotes are accepted and the last assignment wins, so /srv/later replaces
    // /srv/photos. A "~", a missing closing quote or a commented line leaves the default, while a
    // folder equal to HOME gives an empty path.
    const Case cases[] = {
        {nullptr, nullptr, user / "Pictures"},
        {ownPictures.c_str(), "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", ownPictures},
        {"relative/pictures", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", user / "Bilder"},
        {nullptr,
         "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/My \\\"Photos\\\"\"\n",
         user / "My \"Photos\""},
        {nullptr, "XDG_PICTURES_DIR=\"/srv/photos\"\nXDG_PICTURES_DIR=\"/srv/later\"\n", "/srv/later"},
        {nullptr, "XDG_PICTURES_DIR=\"~/Photos\"\n", user / "Pictures"},
        {nullptr, "XDG_PICTURES_DIR=\"$HOME/Photos\n", user / "Pictures"},
        {nullptr, "#XDG_PICTURES_DIR=\"/srv/photos\"\n", user / "Pictures"},
        {nullptr, "XDG_PICTURES_DIR=\"$HOME/\"\n", fs::path()},
        {homeItself.c_str(), nullptr, fs::path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userDirs ? c.userDirs : "no user-dirs file");
        ScopedEnvironment pictures("XDG_PICTURES_DIR", c.environment);
        // Clears the file of the previous case, which would otherwise answer for a case that has
        // none.
        fs::remove_all(user / ".config");
        if (c.userDirs)
            home.writeFile("user/.config/user-dirs.dirs", c.userDirs);
        EXPECT_EQ(Paths::userPicturesDirectory(), c.expected);
        EXPECT_FALSE(fs::exists(user / "Pictures")) << "the folder is only ever read";
    }
    // The user-dirs file lies where XDG_CONFIG_HOME says, when that is absolute.
    ScopedEnvironment pictures("XDG_PICTURES_DIR", nullptr);
    home.writeFile("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/configured\"\n");
    ScopedEnvironment configured("XDG_CONFIG_HOME", (home.root() / "config").c_str());
    EXPECT_EQ(Paths::userPicturesDirectory(), "/srv/configured");
}

TEST(BundleTest, FindsResourcesUnderItsFolderOnly) {
    TestHome home;
    Bundle& bundle = Bundle::main();
    auto settingsFile = bundle.pathForResource("Settings", "json");
    ASSERT_TRUE(settingsFile);
    EXPECT_EQ(*settingsFile, bundle.resourcePath() / "Settings.json");
    EXPECT_FALSE(bundle.pathForResource("NoSuchResource", "png"));
    // Empty names, names that climb out of the folder and unknown names all give nothing.
    EXPECT_FALSE(bundle.pathForResource("", ""));
    EXPECT_FALSE(bundle.pathForResource("../CMakeLists", "txt"));
    EXPECT_FALSE(bundle.pathForResource("..", ""));

    const fs::path resources = home.root() / "resources";
    home.writeFile("resources/pages/userProtocol.html", "<p>agreement</p>");
    home.writeFile("resources/logo.png", "png");
    ScopedEnvironment override("KORVANE_RESOURCES", resources.c_str());
    EXPECT_EQ(bundle.resourcePath(), resources);
    // The caller names no subfolder, yet the file under pages is found: the search goes below the
    // top folder.
    EXPECT_EQ(bundle.pathForResource("userProtocol", "html"), resources / "pages/userProtocol.html");
    // With an empty type the name carries its own extension.
    EXPECT_EQ(bundle.pathForResource("logo.png", ""), resources / "logo.png");
    EXPECT_FALSE(bundle.pathForResource("pages", "")) << "folders are not resources";
}

TEST(BundleTest, VersionStringsAreBuildSettings) {
    TestHome home;
    EXPECT_EQ(Bundle::main().shortVersionString(), Settings::shared().appVersion());
    // The new version shows up in the next call, so the bundle reads the setting each time and
    // does not keep a copy.
    ASSERT_FALSE(Settings::shared().set("appVersion", "2.4.1"));
    EXPECT_EQ(Bundle::main().shortVersionString(), "2.4.1");
    EXPECT_EQ(Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString"), "2.4.1");
    EXPECT_EQ(Bundle::main().objectForInfoDictionaryKey("CFBundleVersion"), Settings::shared().appBuild());
    EXPECT_FALSE(Bundle::main().objectForInfoDictionaryKey("NoSuchKey"));
}

} // namespace
