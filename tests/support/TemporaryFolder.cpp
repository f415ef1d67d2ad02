/*
 * Creates the folder with mkdtemp and deletes it, with everything in it, on destruction; errors
 * during removal are ignored.
 */
#include "tests/support/TemporaryFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace platform {

TemporaryFolder::TemporaryFolder() {
    std::error_code error;
    std::string pattern = std::filesystem::temp_directory_path(error).string();
    if (error) pattern = "/tmp";
    pattern += "/orvel-XXXXXX";
    // mkdtemp fills in the X's in place; if it fails, path_ stays empty and the destructor skips
    // removal.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern + '/';
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace platform
