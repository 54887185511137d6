/*
 * Exercises folders, files and byte streams against a real temporary folder that the fixture fills
 * anew for each test. Dir and File name a path without needing it to exist; Exists() looks at the
 * disk, Create() makes folders, and IPlatformByteStream::Open() gives access to the content or
 * raises the core error. The preferences and documents folders are process-wide settings, and
 * without a setting the preferences folder is taken from environment variables. Tests that touch
 * them clear the settings with an empty path.
 */
#include "qircore/Dir.hpp"
#include "qircore/Error.hpp"
#include "qircore/File.hpp"
#include "qircore/IPlatformByteStream.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using qircore::UString;
using qircore::UTF16to8;
using qircore::UTF8to16;
using qircore::filesupport::Dir;
using qircore::filesupport::File;
using qircore::filesupport::IPlatformByteStream;

namespace {

class FileSupport : public ::testing::Test {
protected:
    FileSupport() : root_(UTF8to16(folder_.path().string())) {
        folder_.write("res/sub/pic.png", "PNGDATA");
        folder_.write("res/top.txt", "top");
        folder_.write("res/\xC3\xA9t\xC3\xA9.txt", "summer");
    }
    std::string path(const std::string& below) const { return folder_.path().string() + below; }

    // Has to stay above root_: members are built in the order of declaration, and root_ is made
    // from this folder's path.
    temp_folder_t folder_;
    Dir root_;
};

TEST_F(FileSupport, FoldersByNameParentExistenceAndFullPath) {
    const Dir res(root_, u"res");
    const Dir sub(res, u"sub");
    EXPECT_TRUE(res.Exists());
    EXPECT_TRUE(sub.Exists());
    // The full path of a folder ends in a slash, that of a file does not. The expected texts here
    // and below depend on this.
    EXPECT_EQ(UTF16to8(sub.FullPath()), path("/res/sub/"));
    EXPECT_EQ(sub.Parent(), res);
    EXPECT_EQ(Dir(sub, u".."), res);
    // Paths are normalized when the object is made, so different spellings of one folder compare
    // equal.
    EXPECT_EQ(Dir(res, u"sub/../sub"), sub);
    EXPECT_EQ(Dir(res, u"/sub"), sub); // a child name stays below its parent
    EXPECT_FALSE(Dir(res, u"missing").Exists());
    EXPECT_EQ(UTF16to8(Dir(res, u"missing").FullPath()), path("/res/missing/"));
    EXPECT_FALSE(Dir(res, u"top.txt").Exists()); // a file is no folder
    EXPECT_EQ(Dir(UTF8to16(path("/res/sub/"))), sub);
    EXPECT_EQ(Dir(&sub), sub);
    // The root folder is its own parent, so a walk upwards has to stop when the parent no longer
    // changes.
    EXPECT_EQ(UTF16to8(Dir(u"/").Parent().FullPath()), "/");
}

TEST_F(FileSupport, ADefaultDirNamesNoFolder) {
    const Dir none;
    const Dir from_null(static_cast<const Dir*>(nullptr));
    // Both ways to get a Dir without a path behave alike, and the lack of a folder carries over to
    // children and files made from it. Asking such an object is harmless; Create() raises.
    for (const Dir* dir : {&none, &from_null}) {
        EXPECT_FALSE(dir->IsValid());
        EXPECT_FALSE(dir->Exists());
        EXPECT_TRUE(dir->FullPath().empty());
        EXPECT_FALSE(Dir(*dir, u"child").IsValid());
        EXPECT_FALSE(File(*dir, u"a.txt").Exists());
    }
    EXPECT_THROW(none.Create(), qircore::Error);
}

TEST_F(FileSupport, CreateMakesMissingFoldersAndFailsOverAFile) {
    const Dir deep(root_, u"made/a/b");
    deep.Create();
    EXPECT_TRUE(deep.Exists());
    deep.Create(); // existing: nothing to do
    // Goes through a Dir that names a file. Making it is no error, as nothing on disk is looked at
    // in a way that raises; the failure comes with Create().
    const Dir blocked(Dir(root_, u"res/top.txt"), u"inner");
    try {
        blocked.Create();
        FAIL() << "created";
    } catch (const qircore::Error& error) {
        EXPECT_EQ(error.GetErrorLevel(), 1);
        EXPECT_EQ(std::string(error.what()),
                  "The folder " + path("/res/top.txt/inner/") + " could not be created.");
    }
}

TEST_F(FileSupport, FilesInFolders) {
    const Dir res(root_, u"res");
    const File pic(Dir(res, u"sub"), u"pic.png");
    EXPECT_TRUE(pic.Exists());
    EXPECT_EQ(UTF16to8(pic.FullPath()), path("/res/sub/pic.png"));
    EXPECT_EQ(pic.GetName(), UString(u"pic.png"));
    EXPECT_EQ(pic.GetDir(), Dir(res, u"sub"));
    // A relative path in the name is split up, so the file ends up in the subfolder and equals the
    // one built from that folder.
    EXPECT_EQ(File(res, u"sub/pic.png"), pic);
    EXPECT_EQ(File(UTF8to16(path("/res/sub/pic.png"))), pic);
    EXPECT_TRUE(File(res, u"\u00E9t\u00E9.txt").Exists());
    EXPECT_FALSE(File(res, u"missing.png").Exists());
    EXPECT_FALSE(File(root_, u"res").Exists()); // a folder is no file
    EXPECT_FALSE(File(res, u"").IsValid());
}

// The system cuts a path at a NUL, so such a name would check and open another file than it
// names; it names none.
TEST_F(FileSupport, NamesWithANulNameNothing) {
    const Dir res(root_, u"res");
    // The lengths are given because a plain literal would end at the NUL: 7 characters of
    // "top.txt", the NUL and 8 more make 16. The part before the NUL names an existing file, so a
    // cut path would be found.
    const UString file_after_nul(u"top.txt\0/../../x", 16);
    const UString folder_after_nul(u"sub\0x", 5);
    EXPECT_FALSE(File(res, file_after_nul).IsValid());
    EXPECT_FALSE(File(res, file_after_nul).Exists());
    EXPECT_FALSE(File(UTF8to16(path("/res/top.txt")) + UString(u"\0", 1)).Exists());
    EXPECT_FALSE(Dir(res, folder_after_nul).IsValid());
    EXPECT_FALSE(Dir(res, folder_after_nul).Exists());
    EXPECT_FALSE(Dir(UTF8to16(path("/res")) + UString(u"\0/sub", 5)).Exists());
    EXPECT_THROW(IPlatformByteStream::Open(File(res, file_after_nul), IPlatformByteStream::kRead),
                 qircore::Error);
}

// Reads from the current position until a block of size 0 marks the end. A short block is not
// taken as the end, and chunk must not be 0, since a read of nothing would look like the end at
// once.
std::string read_all(IPlatformByteStream& stream, std::size_t chunk) {
    std::string content;
    std::vector<char> buffer(chunk);
    for (std::size_t got; (got = stream.ReadBlock(buffer.data(), buffer.size())) > 0;)
        content.append(buffer.data(), got);
    return content;
}

TEST_F(FileSupport, ByteStreamsReadWholeFilesInBlocks) {
    // The content starts with a NUL, hence the explicit length of 6; with the 70000 letters it
    // comes to 70006 bytes.
    folder_.write("data.bin", std::string("\x00\x01\xFFxyz", 6) + std::string(70000, 'q'));
    const File data(root_, u"data.bin");
    // The sizes cover different last blocks: 7 leaves 6 bytes after 10000 full blocks, 65536
    // leaves 4470 for a second read, and 100000 is larger than the file.
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{65536}, std::size_t{100000}}) {
        SCOPED_TRACE(chunk);
        const auto stream = IPlatformByteStream::Open(data, IPlatformByteStream::kRead);
        EXPECT_EQ(stream->Length(), 70006u);
        const std::string content = read_all(*stream, chunk);
        EXPECT_EQ(content.size(), 70006u);
        EXPECT_EQ(content.substr(0, 6), std::string("\x00\x01\xFFxyz", 6));
        EXPECT_EQ(stream->GetPosition(), 70006u);
    }
}

TEST_F(FileSupport, ByteStreamPositionAndEnd) {
    const auto stream = IPlatformByteStream::Open(File(root_, u"res/top.txt"), 1);
    char buffer[8] = {};
    // The file holds "top", so two bytes are left from position 1 and the read returns fewer than
    // the buffer can take.
    stream->SetPosition(1);
    EXPECT_EQ(stream->ReadBlock(buffer, sizeof buffer), 2u);
    EXPECT_EQ(std::string(buffer, 2), "op");
    // A position behind the end is accepted, and reading there gives 0 bytes like at the end.
    stream->SetPosition(50);
    EXPECT_EQ(stream->ReadBlock(buffer, sizeof buffer), 0u);
    folder_.write("empty", "");
    const auto empty = IPlatformByteStream::Open(File(root_, u"empty"), 1);
    EXPECT_EQ(empty->Length(), 0u);
    EXPECT_EQ(empty->ReadBlock(buffer, sizeof buffer), 0u);
}

TEST_F(FileSupport, OpeningFailsWithTheCoreErrorNamingTheFile) {
    // Flag 1 opens for reading; 2 and 0 are refused even though the file exists. The message names
    // the path of the File, or "(none)" when it has no path.
    const struct {
        const char* name;
        File file;
        std::uint32_t flags;
        std::string expected;
    } cases[] = {
        {"missing", File(root_, u"missing.txt"), 1,
         "The file " + path("/missing.txt") + " could not be opened."},
        {"a folder", File(root_, u"res"), 1, "The file " + path("/res") + " could not be opened."},
        {"write access", File(root_, u"res/top.txt"), 2,
         "The file " + path("/res/top.txt") + " could not be opened."},
        {"no access", File(root_, u"res/top.txt"), 0,
         "The file " + path("/res/top.txt") + " could not be opened."},
        {"no file", File(), 1, "The file (none) could not be opened."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            IPlatformByteStream::Open(c.file, c.flags);
            FAIL() << "opened";
        } catch (const qircore::Error& error) {
            EXPECT_EQ(error.GetErrorLevel(), 1);
            EXPECT_EQ(error.what(), c.expected);
        }
    }
}

TEST_F(FileSupport, PreferencesAndDocumentsFoldersAreSettings) {
    Dir::SetGlobalPrefDirPath(UTF8to16(path("/prefs")));
    // Given with a closing slash, unlike the preferences path above, yet both come back with
    // exactly one.
    Dir::SetUserDocsDirPath(UTF8to16(path("/docs/")));
    EXPECT_EQ(UTF16to8(Dir::GlobalPrefDir().FullPath()), path("/prefs/"));
    EXPECT_EQ(UTF16to8(Dir::UserDocsDir().FullPath()), path("/docs/"));
    const Dir presets(Dir(Dir::GlobalPrefDir(), u"Tolvu"), u"domain");
    // Nothing has made the prefs folder so far, so this creates all three levels.
    presets.Create();
    EXPECT_TRUE(Dir(root_, u"prefs/Tolvu/domain").Exists());
    // An empty path removes the setting, after which the folders come from the defaults again.
    Dir::SetGlobalPrefDirPath(u"");
    Dir::SetUserDocsDirPath(u"");
    EXPECT_NE(Dir::GlobalPrefDir(), Dir(UTF8to16(path("/prefs"))));
    EXPECT_TRUE(Dir::UserDocsDir().IsValid());
}

// Sets an environment variable (null: unsets it) for the life of the object, then restores it.
class scoped_environment_t {
public:
    scoped_environment_t(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable changes, because setenv may invalidate the
        // pointer that getenv returned. An unset variable leaves old_ empty, which differs from
        // one set to empty text.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~scoped_environment_t() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Just the pointer is kept and the destructor uses it again, so the name has to outlive the
    // object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(FileSupport, ThePreferencesFolderFollowsXdgConfigHomeThenHome) {
    Dir::SetGlobalPrefDirPath(u"");
    {
        // The temporary path lives until the end of this statement, which is enough, as setenv
        // copies the value.
        const scoped_environment_t config("XDG_CONFIG_HOME", path("/xdg").c_str());
        const scoped_environment_t home("HOME", path("/home").c_str());
        EXPECT_EQ(UTF16to8(Dir::GlobalPrefDir().FullPath()), path("/xdg/"));
        // A setting wins over the environment.
        Dir::SetGlobalPrefDirPath(UTF8to16(path("/prefs")));
        EXPECT_EQ(UTF16to8(Dir::GlobalPrefDir().FullPath()), path("/prefs/"));
        Dir::SetGlobalPrefDirPath(u"");
    }
    {
        const scoped_environment_t config("XDG_CONFIG_HOME", nullptr);
        const scoped_environment_t home("HOME", path("/home").c_str());
        EXPECT_EQ(UTF16to8(Dir::GlobalPrefDir().FullPath()), path("/home/.config/"));
    }
    {
        // An empty variable counts as unset, so the folder below HOME is used again.
        const scoped_environment_t config("XDG_CONFIG_HOME", "");
        const scoped_environment_t home("HOME", path("/home").c_str());
        EXPECT_EQ(UTF16to8(Dir::GlobalPrefDir().FullPath()), path("/home/.config/"));
    }
}

} // namespace
