// Content lookup with overlays, the per-user folder, atomic files and PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stb_image_write.h>

#include "engine/core/config_file.hpp"
#include "engine/core/log.hpp"
#include "engine/io/io.hpp"
#include "support/temp_dir.hpp"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// A temporary folder to put test files in.
struct IoDir : eng::test::TempDir {
    IoDir() : TempDir("tol-io-") {}
    // Creates the parent folders first, because write_file_atomic returns an error for a missing
    // folder. A failed write is recorded as a test failure, but the full path still comes back.
    std::string put(const std::string& rel, const std::string& data) const {
        fs::path p = path / rel;
        fs::create_directories(p.parent_path());
        EXPECT_EQ(write_file_atomic(p.string(), data), "");
        return p.string();
    }
};

// Three layers whose texts name their layer, so a read shows who answered: a.json is in the root
// alone, b.json also in pack1, and c.json in all three. Content is static state shared by the
// whole process, hence the set-up and reset around each test.
struct IoContent : ::testing::Test {
    IoDir root, pack1, pack2;
    void SetUp() override {
        Content::set_root(root.str());
        Content::clear_overlays();
        root.put("data/a.json", "root-a");
        root.put("data/b.json", "root-b");
        root.put("data/c.json", "root-c");
        pack1.put("data/b.json", "pack1-b");
        pack1.put("data/c.json", "pack1-c");
        pack2.put("data/c.json", "pack2-c");
        pack2.put("art/new.png", "x");
        // The order of these two calls matters: pack2 is added last and so wins for data/c.json.
        Content::add_overlay(pack1.str());
        Content::add_overlay(pack2.str());
    }
    void TearDown() override { Content::reset_to_defaults(); }
};
} // namespace

TEST_F(IoContent, LaterOverlaysWinOverEarlierOnesAndTheRoot) {
    std::string s;
    ASSERT_TRUE(Content::read_text("data/a.json", s));
    EXPECT_EQ(s, "root-a");
    ASSERT_TRUE(Content::read_text("data/b.json", s));
    EXPECT_EQ(s, "pack1-b");
    ASSERT_TRUE(Content::read_text("res://data/c.json", s));
    EXPECT_EQ(s, "pack2-c");
    // resolve returns the full path inside the winning layer, not the content name that was asked
    // for.
    EXPECT_EQ(Content::resolve("data/c.json"), (pack2.path / "data/c.json").string());
    EXPECT_TRUE(Content::exists("art/new.png"));
    EXPECT_FALSE(Content::exists("data/none.json"));
    EXPECT_EQ(Content::resolve("data/none.json"), "");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(Content::read_bytes("data/a.json", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "root-a");
    // The string still holds "pack2-c" from the last successful read_text, so the next check shows
    // that a failed read empties it.
    EXPECT_FALSE(Content::read_text("data/none.json", s));
    EXPECT_TRUE(s.empty());
    // Dropping the overlays takes effect at once: data/c.json was just read from pack2 and must
    // now come from the root, so no earlier answer may be kept.
    Content::clear_overlays();
    ASSERT_TRUE(Content::read_text("data/c.json", s));
    EXPECT_EQ(s, "root-c");
}

TEST_F(IoContent, FoldersAreNotFilesAndListingMergesLayers) {
    EXPECT_FALSE(Content::exists("data"));
    auto names = Content::list_dir("data");
    // c.json lies in three layers but is listed once, and the comparison fixes the order of the
    // names too.
    EXPECT_EQ(names, (std::vector<std::string>{"a.json", "b.json", "c.json"}));
    auto top = Content::list_dir("");
    // The empty name lists the top of the layers. Folders are listed here although exists() says
    // false for them, and "art" comes from pack2 alone.
    EXPECT_EQ(top, (std::vector<std::string>{"art", "data"}));
    EXPECT_TRUE(Content::list_dir("../").empty());
}

TEST_F(IoContent, ClimbingOutAndAbsolutePathsAreRefused) {
    // A file beside the root that a climbing path would reach.
    IoDir outside;
    outside.put("secret.txt", "s");
    // Both temporary folders share a parent, so one step up from the root and down again reaches
    // the file. The assertion below proves that the plain file system finds it, so a later refusal
    // is not just a missing file.
    std::string rel_to_outside = "../" + outside.path.filename().string() + "/secret.txt";
    ASSERT_TRUE(fs::exists(root.path / rel_to_outside));
    // Some of these would land on a real file if followed: "data/../data/a.json" leads back inside
    // the root and is still refused. The last entry gives its length, 13, so the zero byte after
    // the 11 characters of data/a.json survives; read as a C string it would name an existing
    // file.
    for (const std::string& bad :
         {rel_to_outside, std::string("data/../data/a.json"), std::string("../x"), std::string(".."),
          std::string("/etc/passwd"), (root.path / "data/a.json").string(),
          std::string("res://../data/a.json"), std::string("data\\..\\a.json"), std::string(""),
          std::string("res://"), std::string("./"), std::string("data/a.json\0x", 13)}) {
        EXPECT_EQ(Content::resolve(bad), "") << bad;
        EXPECT_FALSE(Content::exists(bad)) << bad;
        std::string s;
        EXPECT_FALSE(Content::read_text(bad, s)) << bad;
    }
    EXPECT_EQ(Content::normalize("./data//a.json"), "data/a.json");
    EXPECT_EQ(Content::normalize("res://data/./a.json"), "data/a.json");
    EXPECT_NE(Content::resolve("./data//a.json"), "");
}

TEST_F(IoContent, SymlinkOutOfAnOverlayIsStillOnlyAPathLookup) {
    // Links inside a content folder are the packager's business; lookups never
    // build paths outside the folders from the relative name itself.
    EXPECT_EQ(Content::normalize("data/../../x"), "");
}

TEST(IoContentDefaults, ComeFromTheEnvironment) {
    Content::reset_to_defaults();
    const char* root = std::getenv("TOL_CONTENT_ROOT");
    if (root && *root) {
        // The root is kept as an absolute, tidied path, so a relative value in the variable has to
        // be converted in the same way before comparing.
        EXPECT_EQ(fs::path(Content::root()), fs::absolute(root).lexically_normal());
    } else {
        EXPECT_FALSE(Content::root().empty());
    }
    ::setenv("TOL_CONTENT_ROOT", "/tmp/tol-env-root", 1);
    ::setenv("TOL_CONTENT_OVERLAY", "/tmp/tol-ov1:/tmp/tol-ov2", 1);
    // reset_to_defaults reads the environment again, which is how the two new values come into
    // force.
    Content::reset_to_defaults();
    EXPECT_EQ(Content::root(), "/tmp/tol-env-root");
    // The overlay variable is split at the colon and the order of the folders is kept, since order
    // decides which overlay wins.
    EXPECT_EQ(Content::overlays(), (std::vector<std::string>{"/tmp/tol-ov1", "/tmp/tol-ov2"}));
    if (root)
        ::setenv("TOL_CONTENT_ROOT", root, 1);
    else
        ::unsetenv("TOL_CONTENT_ROOT");
    ::unsetenv("TOL_CONTENT_OVERLAY");
    // Run once more after the variables are restored, so that later tests see the content root
    // this run was started with.
    Content::reset_to_defaults();
}

TEST(IoUserDir, OverridableAndCreatedOnDemand) {
    IoDir t;
    std::string want = (t.path / "sub/user").string();
    // Neither "sub" nor "user" exists yet, and the trailing slash is there to be dropped.
    // Otherwise file() would build a name with two slashes.
    UserDir::set_path(want + "/");
    EXPECT_EQ(UserDir::path(), want);
    EXPECT_TRUE(fs::is_directory(want));
    EXPECT_EQ(UserDir::file("settings.cfg"), want + "/settings.cfg");
    // An empty path removes the override, and the environment decides from here on:
    // TOLMERIC_USER_DIR as it stands, then XDG_DATA_HOME plus "tolmeric", then HOME plus
    // ".local/share/tolmeric". Nothing is reset between the steps, so path() has to look at the
    // variables anew.
    UserDir::set_path("");
    ::setenv("TOLMERIC_USER_DIR", (t.path / "env").c_str(), 1);
    EXPECT_EQ(UserDir::path(), (t.path / "env").string());
    ::unsetenv("TOLMERIC_USER_DIR");
    // Copied into strings, because a pointer from getenv may go stale once setenv changes the
    // variable.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string old_xdg = xdg ? xdg : "";
    ::setenv("XDG_DATA_HOME", (t.path / "xdg").c_str(), 1);
    EXPECT_EQ(UserDir::path(), (t.path / "xdg/tolmeric").string());
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", t.str().c_str(), 1);
    EXPECT_EQ(UserDir::path(), (t.path / ".local/share/tolmeric").string());
    ::setenv("HOME", home.c_str(), 1);
    if (xdg) ::setenv("XDG_DATA_HOME", old_xdg.c_str(), 1);
}

TEST(IoFiles, AtomicWriteReplacesWholeFiles) {
    IoDir t;
    std::string p = (t.path / "f.txt").string();
    EXPECT_FALSE(file_exists(p));
    // write_file_atomic returns an error text, and an empty one means success.
    ASSERT_EQ(write_file_atomic(p, "one"), "");
    EXPECT_TRUE(file_exists(p));
    std::string s;
    ASSERT_TRUE(read_file(p, s));
    EXPECT_EQ(s, "one");
    ASSERT_EQ(write_file_atomic(p, std::string(200000, 'z')), "");
    ASSERT_TRUE(read_file(p, s));
    EXPECT_EQ(s, std::string(200000, 'z'));
    // Empty data is a valid write and must leave an empty file. Coming after 200000 bytes, it also
    // shows that nothing of the longer content stays behind.
    ASSERT_EQ(write_file_atomic(p, ""), "");
    ASSERT_TRUE(read_file(p, s));
    EXPECT_EQ(s, "");
    // The length is given because the data holds a zero byte; without it the string would end
    // after "a".
    std::string bin("a\0b\xff", 4);
    ASSERT_EQ(write_file_atomic(p, bin), "");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(read_file_bytes(p, bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 0, 'b', 0xff}));
    EXPECT_FALSE(read_file((t.path / "none").string(), s));
    EXPECT_FALSE(read_file(t.str(), s)); // a folder
    EXPECT_FALSE(file_exists(t.str()));
    EXPECT_TRUE(dir_exists(t.str()));
    EXPECT_EQ(write_file_atomic("", "x").empty(), false);
    EXPECT_TRUE(remove_file(p));
    // The result tells whether the file is gone, not whether this call removed it.
    EXPECT_TRUE(remove_file(p)); // already gone
    EXPECT_FALSE(file_exists(p));
}

namespace {
// Counts regular files directly in the folder. Subfolders and what they hold are left out, so the
// tests below can create "adir" with a file in it and still expect a count of 1.
int count_files(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        n += e.is_regular_file() ? 1 : 0;
    return n;
}
} // namespace

TEST(IoFiles, FailedAtomicWriteLeavesTheOldFile) {
    IoDir t;
    std::string p = (t.path / "settings.cfg").string();
    ASSERT_EQ(write_file_atomic(p, "old contents"), "");

    // 1) A write that fails half way (injected).
    fail_next_atomic_write_for_test();
    EXPECT_NE(write_file_atomic(p, "new contents that never land"), "");
    std::string s;
    ASSERT_TRUE(read_file(p, s));
    EXPECT_EQ(s, "old contents");
    // The one file is settings.cfg itself; a temporary left behind would make it two.
    EXPECT_EQ(count_files(t.path), 1); // no temporary left

    // 2) A real failure: the file size limit makes write() fail part way.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, write() returns an error instead, and that is the path to be tested.
    auto prev = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The soft limit alone is lowered. The hard limit stays as copied, so the process may raise
    // the soft one again afterwards. With 4096 bytes allowed and 100000 to write, the failure
    // comes after part of the data is out.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the signal handler are restored, as both
    // apply to the whole process and would also affect the test program's own output.
    std::string err = write_file_atomic(p, std::string(100000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, prev);
    EXPECT_NE(err, "");
    ASSERT_TRUE(read_file(p, s));
    EXPECT_EQ(s, "old contents");
    EXPECT_EQ(count_files(t.path), 1);

    // 3) The target is a folder: the rename fails, nothing is lost.
    fs::create_directory(t.path / "adir");
    fs::path inner = t.path / "adir" / "keep";
    ASSERT_EQ(write_file_atomic(inner.string(), "k"), "");
    // A file cannot be renamed over a folder, so this fails at the last step, after the data is
    // written. The count below shows that the temporary is cleaned up here too.
    EXPECT_NE(write_file_atomic((t.path / "adir").string(), "x"), "");
    EXPECT_TRUE(fs::is_directory(t.path / "adir"));
    EXPECT_EQ(count_files(t.path), 1);

    // 4) A missing folder.
    EXPECT_NE(write_file_atomic((t.path / "no/such/file").string(), "x"), "");
}

TEST(IoFiles, OwnerOnlyPermission) {
    IoDir t;
    std::string p = (t.path / "session.cfg").string();
    ASSERT_EQ(write_file_atomic(p, "token", true), "");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // The mask 0777 leaves the permission bits and drops the file type that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Replacing a readable file with an owner-only one tightens it.
    std::string q = (t.path / "other.cfg").string();
    ASSERT_EQ(write_file_atomic(q, "a"), "");
    ::chmod(q.c_str(), 0644);
    // The file was set to 0644 just before, so this shows that the new file does not take over the
    // mode of the one it replaces.
    ASSERT_EQ(write_file_atomic(q, "b", true), "");
    ASSERT_EQ(::stat(q.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Without owner_only a plain file is readable by others (umask permitting).
    std::string r = (t.path / "plain.cfg").string();
    // A file requested with 0666 under a umask of 022 gets 0644. Setting the umask here keeps the
    // expected mode independent of the user's own, and it is put back right after the write
    // because it applies to the whole process.
    mode_t old = ::umask(022);
    ASSERT_EQ(write_file_atomic(r, "c"), "");
    ::umask(old);
    ASSERT_EQ(::stat(r.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(IoFiles, MakeDirs) {
    IoDir t;
    EXPECT_TRUE(make_dirs((t.path / "a/b/c").string()));
    EXPECT_TRUE(dir_exists((t.path / "a/b/c").string()));
    // A folder that is already there counts as success; an empty path does not.
    EXPECT_TRUE(make_dirs((t.path / "a/b/c").string()));
    EXPECT_FALSE(make_dirs(""));
}

namespace {
// Each channel follows the position in its own way, so swapped rows, columns or channels change
// the bytes. Pixel (1, 2) is 17, 58, 21, 254. Values wrap at 256: x = 16 gives 272, stored as 16.
// The same size gives the same pixels each time, which the truncation test relies on.
Image test_image(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 17);
            p[1] = static_cast<std::uint8_t>(y * 29);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 7);
            p[3] = static_cast<std::uint8_t>(255 - x);
        }
    return img;
}
} // namespace

TEST(IoImage, PngRoundTripIsLossless) {
    IoDir t;
    // Two different odd sides, so that a swapped width and height would show.
    Image img = test_image(13, 7);
    std::string p = (t.path / "shot.png").string();
    ASSERT_EQ(save_png(p, img), "");
    Image back = load_png_file(p);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.width, 13);
    EXPECT_EQ(back.height, 7);
    EXPECT_EQ(back.rgba, img.rgba);
    auto bytes = encode_png(img);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
    Image mem = load_png_memory(bytes.data(), bytes.size());
    EXPECT_EQ(mem.rgba, img.rgba);
}

TEST(IoImage, FlipVertical) {
    Image img = test_image(3, 3);
    Image f = img;
    f.flip_vertical();
    // Green is y * 29, so it tells which row a pixel came from: after the flip row 0 holds 58, the
    // value of row 2, and the middle row keeps 29.
    EXPECT_EQ(f.pixel(1, 0)[1], img.pixel(1, 2)[1]);
    EXPECT_EQ(f.pixel(1, 1)[1], img.pixel(1, 1)[1]);
    f.flip_vertical();
    EXPECT_EQ(f.rgba, img.rgba);
}

TEST(IoImage, BadInputGivesEmptyImagesAndErrors) {
    IoDir t;
    EXPECT_TRUE(load_png_file((t.path / "none.png").string()).empty());
    std::string junk = (t.path / "junk.png").string();
    // The PNG signature is right and only what follows is junk, so a look at the first eight bytes
    // is not enough to turn this file down.
    ASSERT_EQ(write_file_atomic(junk, "\x89PNG\r\n\x1a\n garbage"), "");
    EXPECT_TRUE(load_png_file(junk).empty());
    EXPECT_TRUE(load_png_memory(nullptr, 0).empty());
    // Every truncation of a valid PNG is handled; one that cuts into the
    // pixel data fails (only the closing 12-byte IEND chunk may be missing).
    auto bytes = encode_png(test_image(8, 8));
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Image part = load_png_memory(bytes.data(), n);
        // For a 100-byte file, lengths 0 to 87 must fail, while 88 to 99 may load or not. If such
        // a cut does load, its pixels must be complete.
        if (n + 12 < bytes.size()) {
            EXPECT_TRUE(part.empty()) << n << " of " << bytes.size();
        } else if (!part.empty()) {
            EXPECT_EQ(part.rgba, test_image(8, 8).rgba);
        }
    }
    EXPECT_NE(save_png((t.path / "e.png").string(), Image()), "");
    // 100 x 100 pixels need 40000 bytes and the buffer has 10. save_png must compare the two
    // before encoding, or the encoder would read past the end.
    Image lying;
    lying.width = 100;
    lying.height = 100;
    lying.rgba.resize(10); // too small for its size
    EXPECT_NE(save_png((t.path / "l.png").string(), lying), "");
    EXPECT_NE(save_png((t.path / "no/dir/x.png").string(), test_image(2, 2)), "");
}

TEST(IoImage, OversizedImagesAreRefusedBeforeDecoding) {
    // 107 bytes of run-length TGA that claim 2056x65535 pixels (half a gigabyte).
    const char raw[] =
        "\x23\x00\x0a\xdf\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\xff\xff\x08\x08\x08\x08\x08\x08\x08\x08"
        "\x08\x08\x08\x08\x08\x08\x08\x00\x00\x14\x49\x44\xe1\xe1\xe1\xe1\xe1\xe1\xe1\xe1\xe1\xe1\xe1\xe1"
        "\x41\x56\x78\x98\x63\x60\x80\x02\x46\x06\x46\x26\x3b\xbc\x00\x00\x80\x60\x00\x00\x56\x85\xa6\xe3"
        "\xb9\x00\x00\x00\x00\xa6\xe3\xb9\x00\x00\x00\x00\x49\x08\x08\x08\x08\x08\xff\xff\xff\xff\xff\xff"
        "\xff\xff\x08\x08\x08\x08\x08\x08\x08\x08\x08";
    // sizeof counts the closing zero of the literal, hence the - 1. The length has to be passed
    // because the data itself contains zero bytes.
    const std::string tga(raw, sizeof(raw) - 1);
    ASSERT_EQ(tga.size(), 107u);
    EXPECT_TRUE(load_png_memory(reinterpret_cast<const std::uint8_t*>(tga.data()), tga.size()).empty());
    // Both sides of the limit: the largest allowed side loads and one pixel more does not. A
    // height of 1 keeps the pictures small.
    for (int w : {MAX_IMAGE_SIDE, MAX_IMAGE_SIDE + 1}) {
        auto bytes = encode_png(test_image(w, 1));
        // The encoder accepts both widths, so an empty result on the next line comes from the
        // loader.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(load_png_memory(bytes.data(), bytes.size()).empty(), w > MAX_IMAGE_SIDE) << w;
    }
}

TEST(IoImage, PicturesLargerThanTheirBytesCanHoldAreRefused) {
    // 47 bytes of run-length TGA claiming 16384x16384 pixels: stb fills the
    // missing data in, which took 2 GB and half a minute.
    const char raw[] =
        "\x23\x00\x0a\xdf\x08\x08\x08\x08\x1a\x0a\x0d\x47\x00\x40\x00\x40\x08\x21\x08\xff\xff\x08\x08\x08"
        "\x08\xff\x47\x49\x47\x49\xff\xff\xff\xff\x46\x39\xa0\x40\x2c\x5f\x20\x00\x00\x0a\x71\x00\x08";
    const std::string tga(raw, sizeof(raw) - 1);
    ASSERT_EQ(tga.size(), 47u);
    EXPECT_TRUE(load_png_memory(reinterpret_cast<const std::uint8_t*>(tga.data()), tga.size()).empty());
    // A one-colour picture packs tightly and still loads.
    Image flat(2048, 2048);
    // 2048 x 2048 pixels are 16777216 bytes once decoded but very few in the file. This keeps the
    // check on claimed size against file size from turning away real pictures.
    auto bytes = encode_png(flat);
    Image back = load_png_memory(bytes.data(), bytes.size());
    EXPECT_EQ(back.width, 2048) << bytes.size() << " bytes";
}

TEST(IoImage, PngChunksLongerThanTheFileAreRefusedButIendIsNeverRead) {
    const Image img = test_image(4, 4);
    const auto good = encode_png(img);
    // Copies the good file and overwrites the four bytes before the chunk's type, where PNG keeps
    // the data length, high byte first. A length of 1000 is written as 0, 0, 3, 232. The chunk
    // checksum covers type and data but not the length, so it still matches.
    auto set_length = [&](const char* type, std::uint32_t len) {
        auto bytes = good;
        auto at = std::search(bytes.begin(), bytes.end(), type, type + 4) - bytes.begin();
        for (int i = 0; i < 4; ++i)
            bytes[std::size_t(at - 4 + i)] = std::uint8_t(len >> (24 - 8 * i));
        return bytes;
    };
    // stb would first reserve a gigabyte for this one.
    auto idat = set_length("IDAT", 0x40000000u);
    EXPECT_TRUE(load_png_memory(idat.data(), idat.size()).empty());
    // The pixels are complete before IEND, so a wrong length there must not cost the picture.
    auto iend = set_length("IEND", 1000);
    EXPECT_EQ(load_png_memory(iend.data(), iend.size()).rgba, img.rgba);
}

TEST(IoImage, JpegHuffmanTablesOfMoreThan256CodesAreRefused) {
    // The system's stb writes past a table's arrays for these.
    const char raw[] =
        "\xff\xff\xd8\xff\xe5\x00\x02\x03\x00\x01\x00\x00\x00\x00\x00\x00\x00\xff\xc4\xff\x03\x00\x01\x00"
        "\x00\x00\x00\x00\x7d\xff\xff\xff\xff\x4e\x43\x45\x0a\x46\x4f\x52\x4d\x41\x44\x3d\x72\x6c\x65\x5f"
        "\x72\xff\x7d\xff\xff\xff\x17\x00";
    const std::string bad(raw, sizeof(raw) - 1);
    ASSERT_EQ(bad.size(), 56u);
    EXPECT_TRUE(load_png_memory(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size()).empty());
    // An ordinary JPEG, tables and scan, still loads.
    const Image img = test_image(16, 8);
    std::vector<std::uint8_t> jpg;
    // stb hands over the file in pieces, and each is added to the vector passed as the context.
    // The lambda captures nothing, which lets it serve as a plain C callback.
    auto append = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpg, 16, 8, 4, img.rgba.data(), 90));
    Image back = load_png_memory(jpg.data(), jpg.size());
    // JPEG is lossy and has no alpha, so the size is compared and the pixels are not.
    EXPECT_EQ(back.width, 16);
    EXPECT_EQ(back.height, 8);
}

TEST(IoImage, SixteenBitPnmIsRefused) {
    // The system's stb reads past its buffer on these (a PPM with maxval 2551).
    const std::string ppm16("P6\n1 2\n2551 2\n255\n\x01\x02\x03\x04\x05\n\x01\x02\x03\x04\x05\x06", 30);
    EXPECT_TRUE(load_png_memory(reinterpret_cast<const std::uint8_t*>(ppm16.data()), ppm16.size()).empty());
    // A maximum above 255 means two bytes a sample, so these four bytes are exactly the 2 x 1
    // pixels. The picture is complete, and it is refused for its depth.
    const std::string pgm16("P5\n2 1\n65535\n\x01\x02\x03\x04", 17);
    EXPECT_TRUE(load_png_memory(reinterpret_cast<const std::uint8_t*>(pgm16.data()), pgm16.size()).empty());
    // 8-bit ones still load.
    const std::string pgm8("P5\n2 1\n255\n\x10\x20", 13);
    Image g = load_png_memory(reinterpret_cast<const std::uint8_t*>(pgm8.data()), pgm8.size());
    // Stops the test if loading failed, since an empty image has no pixel (1, 0) to read.
    ASSERT_EQ(g.width, 2);
    EXPECT_EQ(g.pixel(1, 0)[0], 0x20);
}

TEST_F(IoContent, ImagesThroughContentWarnOncePerMissingPath) {
    Image img = test_image(4, 4);
    fs::create_directories(pack1.path / "art");
    ASSERT_EQ(save_png((pack1.path / "art/icon.png").string(), img), "");
    // pack2 is the later overlay and has an "art" folder of its own, but not this file. The search
    // goes on to pack1, so layers are matched file by file and not folder by folder.
    Image got = load_image_content("res://art/icon.png");
    EXPECT_EQ(got.rgba, img.rgba);
    LogCapture cap;
    log_set_quiet(true);
    // Names unique to this run: the warn-once memory lasts for the whole process.
    static int run = 0;
    // The counter goes up before use, so a repeated run in the same process gets new names and its
    // warnings are not swallowed.
    std::string missing = "art/missing_once_" + std::to_string(++run) + ".png";
    std::string not_image = "art/not_image_" + std::to_string(run) + ".png";
    pack2.put(not_image, "x");
    EXPECT_TRUE(load_image_content(missing).empty());
    EXPECT_TRUE(load_image_content(missing).empty());
    EXPECT_TRUE(load_image_content(not_image).empty()); // exists but is not an image
    log_set_quiet(false);
    // Three loads, two warnings: one for the missing path, none for its second try, and one for
    // the file that exists but cannot be decoded. Quiet mode does not keep them from the capture.
    EXPECT_EQ(cap.warnings().size(), 2u);
}

TEST(IoUserDir, LogsFolder) {
    IoDir t;
    UserDir::set_path(t.str());
    EXPECT_EQ(UserDir::logs_dir(), t.str() + "/logs");
    EXPECT_TRUE(fs::is_directory(t.path / "logs"));
    // The override is static and would otherwise point later tests at this test's folder.
    UserDir::set_path("");
}

namespace {
// Gives 0 when stat fails, so a missing path cannot pass for the 0700 or 0600 the tests expect.
mode_t mode_of(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}
} // namespace

// It holds the login and the device secret: owner-only, new or old.
TEST(IoUserDir, FolderIsOwnerOnly) {
    IoDir t;
    LogCapture cap;
    UserDir::set_path((t.path / "fresh").string());
    // Called for its effect: asking for the path creates the folder.
    UserDir::path();
    EXPECT_EQ(mode_of(t.path / "fresh"), 0700u);
    EXPECT_FALSE(cap.contains("permissions removed"));

    fs::create_directories(t.path / "old");
    ::chmod((t.path / "old").c_str(), 0755);
    UserDir::set_path((t.path / "old").string());
    // file() is enough to tighten an existing folder: 0755 loses its group and other bits and
    // becomes 0700, and this time a message is logged.
    EXPECT_EQ(UserDir::file("session.cfg"), (t.path / "old/session.cfg").string());
    EXPECT_EQ(mode_of(t.path / "old"), 0700u);
    EXPECT_TRUE(cap.contains("group and other permissions removed"));
    UserDir::set_path("");
}

// A settings file that does not parse is kept as .bad before anything can
// save over it; the defaults stay in force.
TEST(IoUserDir, UnreadableSettingsAreKeptAsBad) {
    IoDir t;
    UserDir::set_path(t.str());
    // The first two lines are valid and the third is not. One bad line rejects the whole file, so
    // the volume of 0.25 must not reach the config either.
    const std::string broken = "[ui]\nvolume=0.25\nthis line is not a setting\n";
    t.put("settings.cfg", broken);
    LogCapture cap;
    log_set_quiet(true);
    ConfigFile cfg;
    EXPECT_NE(UserDir::load_config("settings.cfg", cfg), "");
    log_set_quiet(false);
    EXPECT_TRUE(cfg.empty());
    EXPECT_TRUE(cap.contains("settings.cfg unreadable, kept as settings.cfg.bad, defaults used"));
    std::string kept;
    ASSERT_TRUE(read_file((t.path / "settings.cfg.bad").string(), kept));
    EXPECT_EQ(kept, broken);
    EXPECT_EQ(mode_of(t.path / "settings.cfg.bad"), 0600u);

    // A later save replaces settings.cfg; the copy stays.
    cfg.set_double("ui", "volume", 1.0);
    ASSERT_EQ(cfg.save(UserDir::file("settings.cfg")), "");
    ASSERT_TRUE(read_file((t.path / "settings.cfg.bad").string(), kept));
    EXPECT_EQ(kept, broken);

    // A good or a missing file leaves no copy and no warning.
    fs::remove(t.path / "settings.cfg.bad");
    cap.clear();
    ConfigFile good;
    EXPECT_EQ(UserDir::load_config("settings.cfg", good), "");
    EXPECT_DOUBLE_EQ(good.get_double("ui", "volume"), 1.0);
    ConfigFile none;
    // A file that does not exist is no error, as on a first start.
    EXPECT_EQ(UserDir::load_config("nothing.cfg", none), "");
    EXPECT_FALSE(fs::exists(t.path / "settings.cfg.bad"));
    EXPECT_TRUE(cap.warnings().empty());
    UserDir::set_path("");
}
