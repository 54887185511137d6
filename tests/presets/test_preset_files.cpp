// Preset files: what the reader makes of any text, what it keeps of a list, the writer's text read
// back, one machine per reading thread, and writes that fail at any step leaving the old file.

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <limits>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "expression/virtual_machine.hpp"
#include "preset_test_support.hpp"
#include "presets/AtomicFile.hpp"
#include "presets/AtomicFile_impl.hpp"
#include "presets/PresetFiles.hpp"
#include "presets/PresetLocation.hpp"

namespace presets_test {
namespace {

using namespace qirmirtkiv;
namespace fs = std::filesystem;

// Reads from memory, so the reader's rules are tested without a file. The checked reading is used
// because it also tells whether the text was a list and how many entries were dropped, which the
// plain list from ReadPresetText cannot show.
preset_reading_t read_text(const std::string& text) {
    std::istringstream in(text);
    return ReadPresetTextChecked(in, "test");
}

TEST(PresetReader, AnyTextReadsAsAListOrAsNothing) {
    // is_list tells an empty list from text that is no list, since both give an empty array: "[]"
    // is true and "5" is false. The text is evaluated as an expression, so 2 * 3 is stored as 6,
    // and an error in syntax or evaluation gives nothing instead of an exception. Reading stops
    // after the first complete list, so the stray bracket behind it does no harm.
    struct Case {
        const char* what;
        const char* text;
        bool is_list;
        const char* list;
    } cases[] = {
        {"an empty text", "", false, "[]"},
        {"white space", "  \n ", false, "[]"},
        {"an empty list", "[]", true, "[]"},
        {"a number", "5", false, "[]"},
        {"a dictionary", "{a: 1}", false, "[]"},
        {"a syntax error", "[{name: 'A', items: [}", false, "[]"},
        {"an evaluation error", "[1 + 'a']", false, "[]"},
        {"an unknown variable", "[x]", false, "[]"},
        {"a list followed by more text", "[{name: 'A', items: []}] and then ) more", true,
         "[{name: 'A', items: []}]"},
        {"operators and built-in functions",
         "[{name: xml_unescape('A&amp;B'), items: [{name: 'x', value: {n: 2 * 3}}]}]", true,
         "[{name: 'A&B', items: [{name: 'x', value: {n: 6}}]}]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const preset_reading_t reading = read_text(c.text);
        EXPECT_EQ(reading.is_list, c.is_list);
        // The expected text is evaluated and written out in the same way as the result, so spacing
        // and the kind of quotes make no difference.
        EXPECT_EQ(text_of(any_regular_t(reading.list)), text_of(value_of(c.list)));
    }

    std::istringstream failed("[]");
    failed.setstate(std::ios::failbit);
    EXPECT_TRUE(ReadPresetText(failed, "test").empty());
}

TEST(PresetReader, OnlyWhatAPresetListHoldsIsKept) {
    // Each removed category or item adds one to dropped: in the last case 1, the item without a
    // name, the one with value 3 and the one without a value make 4. A category with missing or
    // wrong items is kept with an empty array and not counted. Keys the reader does not need, such
    // as note, stay.
    struct Case {
        const char* what;
        const char* text;
        const char* kept;
        std::size_t dropped;
    } cases[] = {
        {"a valid list", "[{name: 'A', category_id: @c, items: [{name: 'x', value: {a: 1}, note: 2}]}]",
         "[{name: 'A', category_id: @c, items: [{name: 'x', value: {a: 1}, note: 2}]}]", 0},
        {"a category that is no dictionary", "[5, {name: 'A', items: []}]", "[{name: 'A', items: []}]", 1},
        {"a category without a string name", "[{items: []}, {name: @A, items: []}]", "[]", 2},
        {"items missing or no array", "[{name: 'A'}, {name: 'B', items: 7}]",
         "[{name: 'A', items: []}, {name: 'B', items: []}]", 0},
        {"items without a string name or a dictionary value",
         "[{name: 'A', items: [1, {value: {}}, {name: 'n', value: 3}, {name: 'k'}, {name: 'ok', value: "
         "{}}]}]",
         "[{name: 'A', items: [{name: 'ok', value: {}}]}]", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const preset_reading_t reading = read_text(c.text);
        // The text remains a list even when all of its entries were dropped. Only the count shows
        // the loss.
        EXPECT_TRUE(reading.is_list);
        EXPECT_EQ(text_of(any_regular_t(reading.list)), text_of(value_of(c.kept)));
        EXPECT_EQ(reading.dropped, c.dropped);
    }
}

class PresetFiles : public PresetTest {
protected:
    qircore::UString path(const std::string& name) const {
        return qircore::UTF8to16((folder.path() / name).string());
    }
    // The files in the test's folder (not its folders).
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (!entry.is_directory()) names.push_back(entry.path().filename());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PresetFiles, WhatTheWriterWritesReadsBackTheSame) {
    // A name inside a list, a dictionary inside a dictionary and an empty value each have to come
    // back with their own type.
    dictionary_t nested = dictionary_of("{deeper: {list: [1, @n, 'x']}, none: empty}");
    dictionary_t quoted;
    // Both kinds of quotes, a backslash and a tab in one string, so no single way of quoting is
    // enough for the writer.
    quoted[name_t("text")] = any_regular_t(std::string("a'b\"c\\d\te"));
    quoted[name_t("size")] = any_regular_t(12.5);
    quoted[name_t("on")] = any_regular_t(true);
    array_t items;
    // The items are built directly and not parsed from text, so the input does not depend on the
    // reader that is tested with it.
    auto add = [&](const std::string& name, const dictionary_t& value) {
        dictionary_t item;
        item[name_t("name")] = any_regular_t(name);
        item[name_t("value")] = any_regular_t(value);
        items.push_back(any_regular_t(item));
    };
    add("Quote ' double \" back \\ slash", quoted);
    add("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC <&>", nested);
    add("line\nbreak", dictionary_t());
    dictionary_t user;
    user[name_t("name")] = any_regular_t(std::string("User Presets"));
    user[name_t("category_id")] = any_regular_t(name_t("__user__presets__category__"));
    user[name_t("items")] = any_regular_t(items);
    // The second category has no items and must not get lost on the way.
    const array_t list = {any_regular_t(user), value_of("{name: 'Other', items: []}")};
    ASSERT_TRUE(WritePresetFile(path("a.presets"), list));
    EXPECT_EQ(read_file(folder.path() / "a.presets"), PresetFileText(list));
    const preset_reading_t reading = ReadPresetFileChecked(path("a.presets"));
    EXPECT_TRUE(reading.is_list);
    EXPECT_EQ(reading.dropped, 0u);
    // Compares the values themselves, so a name that came back as a string would be found.
    EXPECT_TRUE(reading.list == list);
    EXPECT_EQ(files(), (std::vector<std::string>{"a.presets"})); // no temporary file left
}

TEST_F(PresetFiles, AFileThatCannotBeOpenedReadsAsNothing) {
    EXPECT_TRUE(ReadPresetFile(path("missing.presets")).empty());
    // A folder in the file's place exists, and a stream on it may fail only at the first read, so
    // this is another path than the missing file.
    fs::create_directories(folder.path() / "folder.presets");
    EXPECT_TRUE(ReadPresetFile(path("folder.presets")).empty());
}

TEST_F(PresetFiles, TwoThreadsReadOnTwoMachines) {
    std::string text = "[{name: 'A', items: [";
    // Each value is a product, which gives the machine something to evaluate. The 400 items and 20
    // rounds keep the threads busy long enough to overlap.
    for (int i = 0; i < 400; ++i)
        text += (i ? ", " : "") + std::string("{name: 'p', value: {v: ") + std::to_string(i) + " * 2}}";
    text += "]}]";
    // Only the addresses are kept for comparison. A machine is not used here after its thread has
    // ended.
    const tolvu::virtual_machine_t* machines[2] = {};
    array_t results[2];
    auto read = [&](int i) {
        // Each thread writes only to its own element of machines and results, so no lock is
        // needed. The main thread reads them after both joins.
        machines[i] = &GetThreadVirtualMachine();
        for (int round = 0; round < 20; ++round) {
            std::istringstream in(text);
            results[i] = ReadPresetText(in, "thread");
        }
        EXPECT_EQ(&GetThreadVirtualMachine(), machines[i]); // one machine per thread, kept
    };
    std::thread first(read, 0), second(read, 1);
    first.join();
    second.join();
    EXPECT_NE(machines[0], machines[1]);
    EXPECT_NE(machines[0], &GetThreadVirtualMachine());
    ASSERT_EQ(results[0].size(), 1u);
    // State shared between the two evaluations would show up as a difference here.
    EXPECT_TRUE(results[0] == results[1]);
    EXPECT_EQ(results[0].front().cast<dictionary_t>().find(name_t("items"))->second.cast<array_t>().size(),
              400u);
}

class FailingWrites : public PresetFiles {
protected:
    FailingWrites() { write_file(folder.path() / "user.presets", old_text); }
    // The fault is set through a free function and outlives the test object. Clearing it here
    // keeps it from reaching the next test, also when an ASSERT ended this one early.
    ~FailingWrites() override { implementation::SetFileReplaceFault({}); }

    // The old text must be complete, and no temporary file may be left beside it. Every failing
    // write has to meet both conditions.
    void ExpectOldFileKept() {
        EXPECT_EQ(read_file(folder.path() / "user.presets"), old_text);
        EXPECT_EQ(files(), (std::vector<std::string>{"user.presets"}));
    }

    const std::string old_text = "[{name: \"User Presets\", items: [{name: \"kept\", value: {a: 1}}]}]";
    const array_t list =
        array_of("[{name: 'User Presets', items: [{name: 'new', value: {a: 2, b: 'long text to "
                 "write in more than one piece'}}]}]");
};

TEST_F(FailingWrites, AFailureAtAnyStepLeavesTheOldFile) {
    using step_t = implementation::file_replace_step_t;
    // A failure at rename is the latest one: the new text is already complete in its temporary
    // file, which then has to be removed.
    for (const step_t failing : {step_t::open, step_t::write, step_t::sync, step_t::rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        int asked = 0;
        // The hook is asked before a step and makes it fail by returning true. The comma
        // expression counts every question first; the count shows that the writer really asks the
        // hook.
        implementation::SetFileReplaceFault([&](step_t step) { return ++asked, step == failing; });
        EXPECT_FALSE(WritePresetFile(path("user.presets"), list));
        EXPECT_GT(asked, 0);
        ExpectOldFileKept();
    }
    implementation::SetFileReplaceFault({});
    // The same write succeeds once the fault is gone, so the failures above came from the hook and
    // not from the list or the path.
    ASSERT_TRUE(WritePresetFile(path("user.presets"), list));
    EXPECT_TRUE(ReadPresetFile(path("user.presets")) == list);
}

TEST_F(FailingWrites, AFileSizeLimitInTheMiddleOfTheWriteLeavesTheOldFile) {
    // By default SIGXFSZ ends the process. When it is ignored, the write beyond the limit returns
    // an error that the writer can handle.
    const auto previous_signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    rlimit limit = previous;
    limit.rlim_cur = 40; // the new text is longer: the write stops short
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is only stored here. The limit holds for the whole process, so it is lifted
    // before any check could write to a report file.
    const bool written = WritePresetFile(path("user.presets"), list);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_signal);
    // Makes sure that the text really exceeds the limit; otherwise the test would prove nothing.
    EXPECT_GT(PresetFileText(list).size(), 40u);
    EXPECT_FALSE(written);
    ExpectOldFileKept();
}

TEST_F(FailingWrites, AListWhoseTextWouldNotReadBackLeavesTheOldFile) {
    dictionary_t value;
    // Not-a-number has no text that reads back as an equal value, and it does not even equal
    // itself. The item is valid otherwise, so the refusal must come from checking the new text
    // before the old file is replaced.
    value[name_t("a")] = any_regular_t(std::numeric_limits<double>::quiet_NaN());
    dictionary_t item;
    item[name_t("name")] = any_regular_t(std::string("not a number"));
    item[name_t("value")] = any_regular_t(value);
    dictionary_t category = dictionary_of("{name: 'User Presets', items: []}");
    category[name_t("items")] = any_regular_t(array_t{any_regular_t(item)});
    EXPECT_FALSE(WritePresetFile(path("user.presets"), array_t{any_regular_t(category)}));
    ExpectOldFileKept();
}

TEST_F(FailingWrites, AFolderThatIsMissingWritesNothing) {
    EXPECT_FALSE(WritePresetFile(path("missing/user.presets"), list));
    // The writer creates no folders. That is left to UserPresetFilePath, which makes them when it
    // builds the path.
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
    EXPECT_FALSE(ReplaceFileAtomically("", "x"));
    ExpectOldFileKept();
}

TEST_F(FailingWrites, AReplacedFileKeepsItsPermissions) {
    // These permissions give others no access, which differs from what a new file commonly gets.
    // As the replacement is a new file renamed over the old one, they have to be carried over on
    // purpose.
    fs::permissions(folder.path() / "user.presets",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WritePresetFile(path("user.presets"), list));
    EXPECT_EQ(fs::status(folder.path() / "user.presets").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(PresetLocation, EveryPartMustNameOnePlainFolderOrFile) {
    // Refused are empty parts, the two dot names, separators, colons and control characters. The
    // Windows device names are refused on every platform, in any case and with an extension, as
    // NUL.txt shows. Only the whole name before the dot counts, with the digits 1 to 9, so COM0
    // and CONSOLE are accepted.
    struct Case {
        const char16_t* part;
        bool accepted;
    } cases[] = {
        {u"Tolvu", true},         {u"Image Size", true}, {u".hidden", true}, {u"a.b", true},
        {u"\u00e9t\u00e9", true}, {u"", false},          {u".", false},      {u"..", false},
        {u"a/b", false},          {u"a\\b", false},      {u"C:", false},     {u"tab\there", false},
        {u"con", false},          {u"NUL.txt", false},   {u"Com1", false},   {u"LPT9", false},
        {u"COM0", true},          {u"CONSOLE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qircore::UTF16to8(c.part));
        if (c.accepted) {
            EXPECT_NO_THROW(CheckPresetPathPart(c.part, "domain"));
        } else {
            try {
                CheckPresetPathPart(c.part, "domain");
                // Reached only when nothing was thrown. An exception of another type is not caught
                // here and fails the test too.
                ADD_FAILURE() << "accepted";
            } catch (const std::invalid_argument& error) {
                EXPECT_EQ(error.what(), "Preset: the domain '" + qircore::UTF16to8(c.part) +
                                            "' cannot name a preset folder or file");
            }
        }
    }
}

TEST_F(PresetFiles, TheUserFileLiesBelowThePreferencesFolder) {
    // The four parts are the top folder, the domain, the widget's name and the extension, which
    // give Tolvu/Filters/blur.presets. Asking for the path also creates the folders, as the next
    // check shows.
    EXPECT_EQ(qircore::UTF16to8(UserPresetFilePath({u"Tolvu", u"Filters", u"blur", u"presets"})),
              prefs("Tolvu/Filters/blur.presets").string());
    EXPECT_TRUE(fs::is_directory(prefs("Tolvu/Filters")));
    // An empty domain has no folder of its own.
    EXPECT_EQ(qircore::UTF16to8(UserPresetFilePath({u"Tolvu", u"", u"blur", u"presets"})),
              prefs("Tolvu/blur.presets").string());
    // Each location has one bad part, and the error must name that part. An empty widget name is
    // refused, unlike the empty domain above, because the file would have no name.
    struct Case {
        preset_location_t location;
        const char* what;
    } cases[] = {
        {{u"..", u"Filters", u"blur", u"presets"}, "top_folder_name"},
        {{u"Tolvu", u"../../etc", u"blur", u"presets"}, "domain"},
        {{u"Tolvu", u"Filters", u"$$$/a/b=c", u"presets"}, "widget name"},
        {{u"Tolvu", u"Filters", u"", u"presets"}, "widget name"},
        {{u"Tolvu", u"Filters", u"blur", u"x/y"}, "file_extension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            UserPresetFilePath(c.location);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(std::string("the ") + c.what + " '"), std::string::npos);
        }
    }
    // From the top folder, ../../etc would lead out of the preferences folder. The domain has to
    // be refused before any folder is created.
    EXPECT_FALSE(fs::exists(folder.path() / "etc"));
}

} // namespace
} // namespace presets_test
