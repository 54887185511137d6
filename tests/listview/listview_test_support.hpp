#pragma once

// A fixture for list rows and sequence lists: a fresh node manager and view manager per test, whose
// views (the rows' layouts among them) are built by the library's own widget factory.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include "hosting/UI_KivManager.hpp"
#include "hosting/WidgetNode.hpp"
#include "hosting/view_manager_fixture.hpp"
#include "listview/UI_KivSequenceListBoxAdapter.hpp"
#include "listview/UI_ListBoxItemLayoutView.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/sheet.hpp"
#include "values/dictionary.hpp"

namespace listview_test {

using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using row_t = qirui::controls::UI_ListBoxItemLayoutView;
using row_ptr = boost::intrusive_ptr<row_t>;
using key_t = row_t::key_t;

class ListViewTest : public manager_test::ViewManagerTest {
protected:
    ~ListViewTest() override {
        // Each test releases the views it made.
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    }

    row_ptr MakeRow(const key_t& key, const std::string& layout, const std::string& sheet,
                    const dictionary_t& element) {
        return row_ptr(
            new row_t(&supplier, key, name_t("rows"),
                      row_t::scripts_t(tolvu::string_t(layout.c_str()), tolvu::string_t(sheet.c_str())),
                      element, {}, nullptr, machine));
    }

    tolvu::virtual_machine_t machine;
};

inline dictionary_t dict(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t d;
    for (const auto& e : entries) d[name_t(e.first)] = e.second;
    return d;
}

/// A row of a name shown as text and a "done" check box; its result is both.
inline const std::string item_layout = R"(layout item {
    view subview_root() {
        row() {
            checkbox(name: "Done", bind: @done, identifier: "done");
            display_text(bind: @name, characters: 10, identifier: "name");
        }
    }
})";
inline const std::string item_sheet = R"(sheet item {
interface:
    name : "";
    done : false;
output:
    result <== { name: name, done: done };
})";

} // namespace listview_test
