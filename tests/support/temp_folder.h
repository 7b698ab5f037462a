#pragma once

#include <filesystem>

namespace plexor::test_support {

// A fresh, empty folder of its own for the running test, named after the test
// with a unique suffix, so that no two tests (nor two runs of one test) share
// a folder. It is removed with the object, unless the test has failed: then it
// is kept, and its path printed, for a look at what the test left.
class TempFolder {
  public:
    TempFolder();
    // The same inside `parent` rather than the test's temporary folder.
    explicit TempFolder(const std::filesystem::path& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace plexor::test_support
