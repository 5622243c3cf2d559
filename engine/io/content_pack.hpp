// ContentPack: a downloaded content pack (a zip file) mounted above the
// packaged and generated content, so that its files replace theirs for the
// rest of the run. Entry names come from outside: each must be a relative
// content path (the rule of Content::normalize), else nothing is mounted.
#pragma once
#include <string>

namespace eng {

class ContentPack {
  public:
    // Unpacks every file of the zip into `unpack_dir` (emptied first) and adds
    // that folder as the newest overlay. Gives an error text, empty on
    // success; on failure no overlay is added and the folder is removed.
    static std::string mount(const std::string& zip_path, const std::string& unpack_dir);
};

} // namespace eng
