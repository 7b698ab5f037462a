/*
 * Records inode, time and size of a folder's files and compares two such records to find what was
 * written in between. Only the later record is walked, so a file that has vanished is not
 * reported.
 */
#include "common/folder_stamps.h"

#include <sys/stat.h>

namespace plexor {

FolderStamps folder_stamps(const std::filesystem::path& folder) {
    FolderStamps stamps;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        struct stat status {};
        // stat follows links, so a link to a regular file counts, with the stamp of the file
        // behind it.
        if (path.filename().string().starts_with('.') || ::stat(path.c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        // Held in 64 bits before the multiplication: 2 s and 5 ns become 2,000,000,005.
        const std::int64_t seconds = status.st_mtim.tv_sec;
        stamps[path] = FileStamp{static_cast<std::uintmax_t>(status.st_ino),
                                 seconds * 1'000'000'000 + status.st_mtim.tv_nsec,
                                 static_cast<std::uintmax_t>(status.st_size)};
    }
    return stamps;
}

std::vector<std::filesystem::path> written_since(const FolderStamps& before,
                                                 const FolderStamps& after) {
    std::vector<std::filesystem::path> written;
    for (const auto& [path, stamp] : after) {
        const auto was = before.find(path);
        if (was == before.end() || !(was->second == stamp))
            written.push_back(path);
    }
    return written;
}

}  // namespace plexor
