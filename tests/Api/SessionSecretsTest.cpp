#include "Api/RQInsuranceHistory.h"
#include "Api/RQMaintenanceHistory.h"
#include "Platform/Core/CredentialStore.h"
#include "tests/Api/ApiServerTest.h"
#include "tests/Support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

// After a log-in, a query and a log-out, neither the password nor the session token
// may be found in any file of the home root but the credential store, nor in the log.
namespace {

namespace fs = std::filesystem;

class SessionSecretsTest : public ApiServerTest {};

TEST_F(SessionSecretsTest, PasswordAndTokenStayOutOfFilesAndLog) {
    LogCapture log;
    auto demo = server->demoAccount();
    auto login = std::make_shared<RQLogin>();
    login->phoneNo = demo.phoneNo;
    login->password = demo.password;
    ASSERT_TRUE(start(login).completed);
    ASSERT_TRUE(login->isRequestSuccess);
    std::string token = User::currentUser()->tokenText();
    ASSERT_FALSE(token.empty());

    auto history = std::make_shared<RQMaintenanceHistory>();
    ASSERT_TRUE(start(history).completed);
    auto insurance = std::make_shared<RQInsuranceHistory>();
    insurance->mark = "京A";
    ASSERT_TRUE(start(insurance).completed);
    ASSERT_TRUE(RunLoop::main().runUntil([] { return ResponseCache::pendingWrites() == 0; }, 10));

    // While logged in the token is where it belongs.
    fs::path credentials = CredentialStore::shared().filePath();
    auto contents = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_NE(contents(credentials).find(token), std::string::npos);

    appDelegate->loginOut();

    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home->root())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::string text = contents(entry.path());
        EXPECT_EQ(text.find(demo.password), std::string::npos) << entry.path();
        if (entry.path() != credentials) {
            EXPECT_EQ(text.find(token), std::string::npos) << entry.path();
        }
    }
    EXPECT_GT(files, 1u);
    EXPECT_FALSE(log.contains(demo.password));
    EXPECT_FALSE(log.contains(token));
}

} // namespace
