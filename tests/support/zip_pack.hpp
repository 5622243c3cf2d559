// make_zip: the bytes of a zip file holding the given files, with the names
// written as given (so that tests can make bad ones too).
#pragma once
#include <gtest/gtest.h>
#include <zip.h>

#include <list>
#include <map>
#include <string>

#include "engine/io/files.hpp"
#include "support/temp_dir.hpp"

namespace eng::test {

inline std::string make_zip(const std::map<std::string, std::string>& files) {
    TempDir tmp("tol-zip-");
    const std::string path = tmp.file("p.zip");
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) {
        ADD_FAILURE() << "cannot make a zip file (" << err << ")";
        return "";
    }
    std::list<std::string> keep; // libzip reads the buffers when the file is closed
    for (auto& [name, data] : files) {
        keep.push_back(data);
        zip_source_t* src = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
        EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_RAW), 0) << name;
    }
    EXPECT_EQ(zip_close(z), 0);
    std::string bytes;
    eng::read_file(path, bytes);
    return bytes;
}

} // namespace eng::test
