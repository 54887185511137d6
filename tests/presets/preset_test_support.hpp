#pragma once

// A fixture for presets: a fresh node manager and view manager per test, the global preferences
// and user documents folders in a temporary folder of the test's own (the real ones are never
// touched), values written as expressions, and files read and written byte for byte.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/view_manager_fixture.hpp"
#include "platform/qircore/temp_folder.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "presets/PresetTexts.hpp"
#include "qircore/Dir.hpp"
#include "qircore/Localizer.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/tpx_cel.hpp"

namespace presets_test {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

/// The value of an expression of the expression syntax ("[{name: 'a'}]").
inline any_regular_t value_of(const std::string& text) {
    std::istringstream in(text);
    tolvu::expression_parser_t parser(in, tolvu::line_position_t("test", 0));
    array_t expression;
    parser.require_expression(expression);
    tolvu::virtual_machine_t machine;
    machine.evaluate(expression);
    return machine.back();
}
inline array_t array_of(const std::string& text) {
    return value_of(text).cast<array_t>();
}
inline dictionary_t dictionary_of(const std::string& text) {
    return value_of(text).cast<dictionary_t>();
}

/// The tpx_cel text of a value, for readable comparisons.
inline std::string text_of(const any_regular_t& value) {
    std::ostringstream out;
    tolvu::write_tpx_cel(out, value);
    return out.str();
}

/// The library's localization: the core library's localizer, as the adapter layer asks it.
inline bool localize(qircore::UString& text) {
    qircore::UString answer = qircore::config::Localizer::Get()->GetLocalizedString(qircore::UTF16to8(text));
    if (answer.empty()) return false;
    text = std::move(answer);
    return true;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class PresetTest : public manager_test::ViewManagerTest {
protected:
    PresetTest() {
        std::filesystem::create_directories(folder.path() / "docs");
        qircore::filesupport::Dir::SetGlobalPrefDirPath(
            qircore::UTF8to16((folder.path() / "prefs").string()));
        qircore::filesupport::Dir::SetUserDocsDirPath(qircore::UTF8to16((folder.path() / "docs").string()));
    }
    ~PresetTest() override {
        EXPECT_EQ(qirmirtkiv::UI_KivManager::Instance().GetViewCount(), 0u);
        qircore::filesupport::Dir::SetGlobalPrefDirPath(u"");
        qircore::filesupport::Dir::SetUserDocsDirPath(u"");
    }

    /// The folder of the user files of the domain "Filters" below the default top folder.
    std::filesystem::path prefs(const std::string& below = "") const {
        return folder.path() / "prefs" / below;
    }

    temp_folder_t folder;
};

} // namespace presets_test
