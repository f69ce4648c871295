/*
 * Creates a unique folder under TMPDIR, or /tmp, and points XDG_CONFIG_HOME at it. The folder is
 * removed at exit. If mkdtemp fails, nothing is changed.
 */
#include "test_session.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string& Folder()
{
    static std::string folder;
    return folder;
}

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

} // namespace

void PrepareTestSession()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/sonaro-input-test-XXXXXX";
    if (!mkdtemp(folder.data()))
        return;
    Folder() = folder;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::atexit(RemoveFolder);
}
