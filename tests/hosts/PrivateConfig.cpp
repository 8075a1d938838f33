// Gives every test host process a settings folder of its own: the libraries under test store
// their language and window settings, and tests run in parallel would otherwise read each other's.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TPrivateConfig {
    std::filesystem::path Dir;

    TPrivateConfig()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-host-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        Dir = pattern;
        setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
    }

    ~TPrivateConfig()
    {
        std::error_code ignored;
        if (!Dir.empty())
            std::filesystem::remove_all(Dir, ignored);
    }
};

const TPrivateConfig PrivateConfig;

}  // namespace
