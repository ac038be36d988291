// SPDX-License-Identifier: MIT
// The recovery folder's files on the disk, and the journal's names: private files written
// whole, never through a link; reads with a limit that never wait on a pipe; moves that never
// replace; `.path` files and journal names checked before they are believed.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Hourbook_JournalOwner.h"
#include "Hourbook_SafetyFile.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Exercises the functions that write, read and move recovery files and judge their folder, then
// the parsers that tie a journal to its day file. The file tests share this fixture, which gives a
// running test an empty folder named after it, so links, pipes and modes planted there cannot meet
// leftovers. Outcomes are compared as errno values, with 0 for success, and then checked again on
// the disk. The parser tests need no folder: they run tables of byte strings and names through the
// functions.
class SafetyFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfiles::tempDir() + "/" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run left; symlink and mkfifo would otherwise fail because their
        // names exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Sets the mode explicitly, since the one create_directories gives depends on the umask.
        fs::permissions(dir, fs::perms::owner_all);
    }
    std::string file(const std::string &name) const { return dir + "/" + name; }
    // Uses lstat, so a link reports its own mode and not its target's. A missing file gives 0,
    // which cannot pass for the expected 0600.
    static mode_t modeOf(const std::string &path) {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
    // False for a missing path too, so a caller must also check that the file is there.
    static bool isLink(const std::string &path) {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    static std::vector<unsigned char> bytes(const std::string &text) {
        return std::vector<unsigned char>(text.begin(), text.end());
    }
    std::string dir;
};

TEST_F(SafetyFile, WritesAreWholeUserOnlyAndReplaceALinkInsteadOfItsTarget) {
    // With umask 0 nothing is masked out of a new file's mode, so 0600 can only come from the
    // writer itself. The umask belongs to the whole process and is put back after the write.
    const mode_t before = umask(0);
    ASSERT_EQ(Safety_File_Write(file("new"), bytes("first")), 0);
    umask(before);
    EXPECT_EQ(testfiles::readAll(file("new")), "first");
    EXPECT_EQ(modeOf(file("new")), 0600u) << "even under umask 0";

    // A file that was readable by others becomes the user's alone with its new content.
    testfiles::writeAll(file("open"), "old");
    chmod(file("open").c_str(), 0644);
    ASSERT_EQ(Safety_File_Write(file("open"), bytes("second")), 0);
    EXPECT_EQ(modeOf(file("open")), 0600u);
    EXPECT_EQ(testfiles::readAll(file("open")), "second");

    // A link planted at the name: its target is never written; the name becomes a file.
    testfiles::writeAll(file("precious"), "keep me");
    ASSERT_EQ(symlink(file("precious").c_str(), file("planted").c_str()), 0);
    ASSERT_EQ(Safety_File_Write(file("planted"), bytes("journal")), 0);
    EXPECT_EQ(testfiles::readAll(file("precious")), "keep me");
    EXPECT_FALSE(isLink(file("planted")));
    EXPECT_EQ(testfiles::readAll(file("planted")), "journal");

    // Nothing half-written is left behind, under any name.
    for (const auto &entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();

    // A folder that cannot be written into: the error, and nothing else changes.
    EXPECT_EQ(Safety_File_Write(file("missing/x"), bytes("x")), ENOENT);
}

struct ReadCase {
    const char *name;
    int expected;
    // Largest size accepted, in bytes and inclusive: the ten-byte file is read at 10 and gives
    // EFBIG at 9.
    size_t limit;
};

TEST_F(SafetyFile, ReadsOnlyRegularFilesWithinTheLimitAndNeverWaitOnAPipe) {
    testfiles::writeAll(file("small"), "0123456789");
    ASSERT_EQ(symlink(file("small").c_str(), file("link").c_str()), 0);
    // Nothing ever opens this pipe for writing, so a plain blocking open for reading would hang
    // the test instead of failing it.
    ASSERT_EQ(mkfifo(file("fifo").c_str(), 0600), 0);
    fs::create_directories(file("folder"));
    const ReadCase cases[] = {
        {"small", 0, 10},      {"small", EFBIG, 9},     {"link", ELOOP, 100},
        {"fifo", EINVAL, 100}, {"folder", EINVAL, 100}, {"missing", ENOENT, 100},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.limit));
        // Starts with content so that a failed read must be seen to empty the vector, not just
        // leave it alone.
        std::vector<unsigned char> read = bytes("stale");
        EXPECT_EQ(Safety_File_Read(file(c.name), c.limit, &read), c.expected);
        EXPECT_EQ(read, c.expected == 0 ? bytes("0123456789") : std::vector<unsigned char>());
    }
}

TEST_F(SafetyFile, AMoveNeverReplacesAFileThatIsAlreadyThere) {
    testfiles::writeAll(file("journal"), "new");
    testfiles::writeAll(file("journal.old"), "set aside earlier");
    EXPECT_EQ(Safety_File_Move(file("journal"), file("journal.old")), EEXIST);
    EXPECT_EQ(testfiles::readAll(file("journal.old")), "set aside earlier");
    EXPECT_EQ(testfiles::readAll(file("journal")), "new");
    // A link at the target counts as something there.
    ASSERT_EQ(symlink("/nonexistent", file("journal.old.2").c_str()), 0);
    // The link dangles, so an existence check that follows links would find the name free. The
    // source must survive this refusal as well, because the next move uses it.
    EXPECT_EQ(Safety_File_Move(file("journal"), file("journal.old.2")), EEXIST);
    EXPECT_EQ(Safety_File_Move(file("journal"), file("journal.old.3")), 0);
    EXPECT_EQ(testfiles::readAll(file("journal.old.3")), "new");
    EXPECT_FALSE(testfiles::exists(file("journal")));
}

TEST_F(SafetyFile, AFolderOthersMayWriteIntoHoldsNoPrivateFiles) {
    struct Case {
        mode_t mode;
        bool refused;
    };
    // Writing is what counts, not reading: 0755 lets others list the folder and passes, while 0703
    // is refused although the group has no access at all.
    const Case cases[] = {{0700, false}, {0755, false}, {0777, true}, {0703, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(chmod(dir.c_str(), c.mode), 0);
        // An empty string means the folder has no problem; otherwise the text tells what is wrong.
        EXPECT_EQ(Safety_Folder_Problem(dir).empty(), !c.refused);
    }
    chmod(dir.c_str(), 0700);
    testfiles::writeAll(file("plain"), "x");
    EXPECT_FALSE(Safety_Folder_Problem(file("plain")).empty()) << "not a folder";
    // Only root can give a folder away; elsewhere the owner check is out of reach.
    if (geteuid() == 0) {
        fs::create_directories(file("theirs"));
        ASSERT_EQ(chown(file("theirs").c_str(), 65534, 65534), 0);
        EXPECT_FALSE(Safety_Folder_Problem(file("theirs")).empty()) << "another user's";
    }
}

struct OwnerCase {
    const char *name;
    // A std::string, because one case holds a NUL: its explicit length of 20 keeps the bytes
    // behind it, where a plain C string would end after "/a/HB".
    std::string bytes;
    const char *path; // null: not a path
};

// One closing line feed is optional, but a carriage return is not dropped as part of a line end.
// The limit passed is 260, and a slash with 259 letters, exactly 260 bytes, is already refused: a
// path must be shorter than the limit.
TEST(JournalOwner, OnlyOneAbsolutePathOnOneLineIsAnOwner) {
    const OwnerCase cases[] = {
        {"path and line end", "/home/u/HB_20240102.dat\n", "/home/u/HB_20240102.dat"},
        {"without line end", "/home/u/HB_20240102.dat", "/home/u/HB_20240102.dat"},
        {"Korean folder", "/home/u/일지/HB_20240102.dat\n", "/home/u/일지/HB_20240102.dat"},
        {"empty", "", nullptr},
        {"line end only", "\n", nullptr},
        {"relative", "HB_20240102.dat\n", nullptr},
        {"second line", "/a/HB_20240102.dat\n/etc/passwd\n", nullptr},
        {"carriage return", "/a/HB_20240102.dat\r\n", nullptr},
        {"NUL inside", std::string("/a/HB\0_20240102.dat\n", 20), nullptr},
        {"escape", "/a/\x1b]0;x\x07/HB_20240102.dat\n", nullptr},
        {"too long for the path field", "/" + std::string(259, 'a') + "\n", nullptr},
        {"longer than a .path file is", "/" + std::string(5000, 'a'), nullptr},
    };
    for (const OwnerCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A refused owner must leave this empty, so no caller can go on with an old path.
        std::string path = "stale";
        const bool parsed = Parse_Journal_Owner(
            reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size(), 260, &path);
        EXPECT_EQ(parsed, c.path != nullptr);
        EXPECT_EQ(path, c.path != nullptr ? c.path : "");
    }
}

struct NameCase {
    const char *journal;
    const char *stem; // "" when no journal
    // Compared only when a stem is found.
    bool setAside;
    bool dayFile;
};

TEST(JournalOwner, AJournalsNameNamesItsDayFile) {
    const NameCase cases[] = {
        {"HB_20240102.dat.journal", "HB_20240102.dat", false, true},
        {"HB_20240102.dat.journal.old", "HB_20240102.dat", true, true},
        {"HB_20240102.dat.journal.old.2", "HB_20240102.dat", true, true},
        {"HB_20240229.dat.journal", "HB_20240229.dat", false, true},
        {"HB_20230229.dat.journal", "HB_20230229.dat", false, false},
        {"HB_20241301.dat.journal", "HB_20241301.dat", false, false},
        {"precious.cfg.journal", "precious.cfg", false, false},
        {"HB_20240102.dat.journal.old.1", "", false, false},
        {"HB_20240102.dat.journal.old.02", "", false, false},
        {"HB_20240102.dat.journal.2", "", false, false},
        {"HB_20240102.dat.journal.damaged", "", false, false},
        {"HB_20240102.dat.journal.path", "", false, false},
        {"HB_20240102.dat.journal.saved", "", false, false},
        {"HB_20240102.dat.prev", "", false, false},
        {".journal", "", false, false},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.journal);
        // Starts as the opposite of the expected value, so the test passes only if Journal_Stem
        // really sets it.
        bool aside = !c.setAside;
        const std::string stem = Journal_Stem(c.journal, &aside);
        EXPECT_EQ(stem, c.stem);
        if (!stem.empty()) {
            EXPECT_EQ(aside, c.setAside);
        }
        // Runs for an empty stem too, which must not count as a day file.
        EXPECT_EQ(Is_Day_File_Name(stem), c.dayFile);
    }
}

} // namespace
