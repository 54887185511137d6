/*
 * Runs layout scripts through the parser with the suite that make_kiv_callback_suite builds, then
 * checks the views that reached a recording factory and the cells, relations and errors of the
 * layout sheet. The fixture holds the sheet, the machine that evaluates view parameters and the
 * list of views, so a test reads there what the callbacks left behind. The last three tests call
 * the suite's callbacks directly, without the parser's wrapping of errors, and can pass it input
 * of the wrong kind.
 */
#include "layout/kiv_callback_suite.hpp"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <gtest/gtest.h>

#include "expression/stream_error.hpp"
#include "expression/token_text.hpp"
#include "expression/virtual_machine.hpp"
#include "layout/kiv_parser.hpp"
#include "layout/layout_parameters.hpp"
#include "property_model/sheet.hpp"
#include "values/layout_records.hpp"

namespace tolvu {
namespace {

using test::position_text;
using test::value_text;

// A layout sheet and machine wired as the view manager wires them, and a factory that records
// (view number, name, parent number, parameters) and returns the view's number as its position.
struct suite_fixture : ::testing::Test {
    sheet_t sheet;
    virtual_machine_t machine;
    std::vector<std::string> views;
    // The number returned here comes back as the parent of the nested views, so it must be an int
    // like the 0 that parse() passes for the root; any_cast<int> throws on another type.
    widget_factory_proc_t factory = [this](const boost::any& parent, name_t name,
                                           const dictionary_t& parameters) -> boost::any {
        const int number = static_cast<int>(views.size()) + 1;
        views.push_back(std::to_string(number) + " " + name.c_str() + " in " +
                        std::to_string(boost::any_cast<int>(parent)) + " " +
                        value_text(any_regular_t(parameters)));
        return number;
    };

    // Two machines evaluate: the sheet's own computes the cells, while this one computes view
    // parameters, where a name such as place_row that is no cell must still give a value.
    suite_fixture() {
        install_sheet_lookup(sheet);
        machine.set_variable_lookup([this](name_t n) { return kiv_variable_lookup(sheet, n); });
    }

    void parse(const std::string& script) {
        std::istringstream in(script);
        parse_kiv_script(in, line_position_t("layout"), boost::any(0),
                         make_kiv_callback_suite(factory, sheet, machine));
    }

    any_regular_t cell(const char* name) { return kiv_variable_lookup(sheet, name_t(name)); }
};

// With w at 10, twice is 20 and 20 > 15 makes wide true. The numbers after "in" show the nesting:
// the button is in view 2, the row, and text is back in view 1.
TEST_F(suite_fixture, ViewsReachTheFactoryWithEvaluatedParameters) {
    parse("layout l {\n"
          " constant: w: 10;\n"
          " logic: twice <== w * 2;\n"
          " view dialog() {\n"
          "  row(placement: place_row, horizontal: align_center, guide_mask: [@guide_label]) {\n"
          "   button(width: twice, name: 'OK' , wide: twice > 15);\n"
          "  }\n"
          "  text();\n"
          " }\n"
          "}");
    // Cells computed by finalize before the first view; layout names evaluate to themselves.
    EXPECT_EQ(
        views,
        (std::vector<std::string>{
            "1 dialog in 0 { }",
            "2 row in 1 { placement: @place_row horizontal: @align_center guide_mask: [ @guide_label ] }",
            "3 button in 2 { width: 20 name: \"OK\" wide: true }", "4 text in 1 { }"}));
}

// The interface cell i has an input half at 3 and a computed half, 3 * 2 = 6. The constant c has
// no input half, and l is 4 + 1 = 5.
TEST_F(suite_fixture, CellsGoToTheLayoutSheet) {
    parse("layout l {\n"
          " interface: unlink i: 3 <== i * 2; j: 1;\n"
          " constant: c: 4;\n"
          " logic: l <== c + j;\n"
          " view d();\n"
          "}");
    EXPECT_TRUE(sheet.has_input_cell(name_t("i")));
    EXPECT_TRUE(sheet.has_monitorable_cell(name_t("i")));
    EXPECT_FALSE(sheet.has_input_cell(name_t("c")));
    EXPECT_EQ(cell("c"), any_regular_t(4.0));
    EXPECT_EQ(cell("l"), any_regular_t(5.0));
    EXPECT_EQ(cell("i"), any_regular_t(6.0));
    // Unlinked: the input half keeps its own value.
    sheet.set_input_cell(name_t("j"), any_regular_t(10.0));
    // With j at 10, l becomes 4 + 10 = 14. Had i's 6 been written back to its input half, this
    // pass would make i 12.
    sheet.recalculate();
    EXPECT_EQ(cell("l"), any_regular_t(14.0));
    EXPECT_EQ(cell("i"), any_regular_t(6.0));
}

// The cell set last decides: b's initializer runs after a's, so b = 2 gives a = 20, and setting a
// to 70 later gives b = 7. The view receives 20, so the relation is solved before the first view
// is made.
TEST_F(suite_fixture, RelateClausesGoToTheLayoutSheet) {
    parse("layout l {\n"
          " interface: a: 1; b: 2;\n"
          " logic: relate { a <== b * 10; b <== a / 10; }\n"
          " view d(a: a, b: b);\n"
          "}");
    EXPECT_EQ(views, std::vector<std::string>{"1 d in 0 { a: 20 b: 2 }"});
    sheet.set_input_cell(name_t("a"), any_regular_t(70.0));
    sheet.recalculate();
    EXPECT_EQ(cell("b"), any_regular_t(7.0));
}

TEST_F(suite_fixture, RelationsKeepScriptOrder) {
    // The sheet checks the names in the order of the records it receives: the first missing
    // interface of the script is the one reported, at the clause's position.
    try {
        // x exists and passes, but y and z are both missing, so a reversed order would name z.
        parse("layout l {\n"
              " interface: x;\n"
              " logic: when (x) relate { x <== 1; y <== 2; z <== 3; }\n"
              " view d();\n"
              "}");
        ADD_FAILURE() << "no error";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "interface cell y does not exist.");
        ASSERT_EQ(e.line_position_set().size(), 1u);
        EXPECT_EQ(position_text(e.line_position_set().front()), "3:14");
    }
    EXPECT_TRUE(views.empty());
}

// The refused definition leaves the constant at 1. The position is that of its expression, the 2,
// and nothing on the way out adds a second one.
TEST_F(suite_fixture, SheetErrorsPassThrough) {
    try {
        parse("layout l {\n constant: a: 1;\n logic: a <== 2;\n view d();\n}");
        ADD_FAILURE() << "no error";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "cell named 'a'already exists.");
        ASSERT_EQ(e.line_position_set().size(), 1u);
        EXPECT_EQ(position_text(e.line_position_set().front()), "3:14");
    }
    EXPECT_EQ(cell("a"), any_regular_t(1.0));
}

// The outer view is made before the nested view's parameters are evaluated, so d stays in the list
// when e fails.
TEST_F(suite_fixture, UnknownParameterNamesRaiseTheSheetErrorAtTheView) {
    try {
        parse("layout l {\n constant: somewhere: 1;\n view d() {\n  e(width: nowhere);\n }\n}");
        ADD_FAILURE() << "no error";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "variable nowhere not found.");
        ASSERT_EQ(e.line_position_set().size(), 1u);
        EXPECT_EQ(position_text(e.line_position_set().back()), "4:2");
    }
    EXPECT_EQ(views, std::vector<std::string>{"1 d in 0 { }"});
}

// A creator that reads its layout parameters: a bad one stops the parse at that view.
TEST_F(suite_fixture, CreatorErrorsSurfaceAtTheView) {
    std::vector<layout_attributes_t> created;
    factory = [&](const boost::any&, name_t, const dictionary_t& parameters) -> boost::any {
        layout_attributes_t attributes;
        read_layout_parameters(attributes, parameters);
        // Reached only when the parameters were read without an error, so the refused view leaves
        // no entry.
        created.push_back(attributes);
        return 0;
    };
    try {
        parse("layout l {\n view d(margin: [1, 2, 3, 4], spacing: 4) {\n  e(margin: [1, 2]);\n }\n}");
        ADD_FAILURE() << "no error";
    } catch (const stream_error_t& e) {
        EXPECT_EQ(std::string(e.what()), bad_cast(type_info<array_t>(), type_info<double>()).what());
        EXPECT_EQ(position_text(e.line_position_set().back()), "3:2");
    }
    ASSERT_EQ(created.size(), 1u);
    // The margin list alternates between the axes: its first and third numbers are the vertical
    // pair, its second and fourth the horizontal one.
    EXPECT_EQ(created[0].vertical.margin, edge_pair_t(1, 3));
    EXPECT_EQ(created[0].horizontal.margin, edge_pair_t(2, 4));
    EXPECT_EQ(created[0].spacing, (vector<std::int32_t>{0, 4}));
}

// The expression leaves 1.0 as its result, which cannot be cast to a dictionary. It must be off
// the stack all the same, or it would still lie there when the next view is evaluated; back()
// throws when the stack is empty.
TEST_F(suite_fixture, NonDictionaryParametersRaiseBadCastAndLeaveTheMachineClean) {
    const kiv_callback_suite_t suite = make_kiv_callback_suite(factory, sheet, machine);
    EXPECT_THROW(
        suite.add_view(boost::any(0), line_position_t(), name_t("d"), array_t{any_regular_t(1.0)}, "", ""),
        bad_cast);
    EXPECT_TRUE(views.empty());
    // Nothing stays on the stack of the machine that serves every later view.
    EXPECT_THROW(machine.back(), std::runtime_error);
    suite.add_view(boost::any(0), line_position_t(), name_t("d"), array_t{any_regular_t(dictionary_t())}, "",
                   "");
    EXPECT_EQ(views, std::vector<std::string>{"1 d in 0 { }"});
    EXPECT_THROW(machine.back(), std::runtime_error);
}

// Constant and logic cells have the types 0 and 1, so 2 matches neither. Adding x again as a
// constant shows that the first call did not take the name, since a duplicate raises an error.
TEST_F(suite_fixture, UnknownCellTypesAddNothing) {
    const kiv_callback_suite_t suite = make_kiv_callback_suite(factory, sheet, machine);
    suite.add_cell(static_cast<kiv_callback_suite_t::cell_type_t>(2), name_t("x"), line_position_t(),
                   array_t{any_regular_t(1.0)}, "", "");
    EXPECT_THROW(cell("x"), std::logic_error);
    suite.add_cell(kiv_callback_suite_t::constant, name_t("x"), line_position_t(),
                   array_t{any_regular_t(1.0)}, "", "");
    EXPECT_EQ(cell("x"), any_regular_t(1.0));
}

// The suite adds no position and keeps the type. Turning a creator's error into a stream_error_t
// is the parser's work, so a direct caller sees the invalid_argument itself.
TEST_F(suite_fixture, FactoryErrorsPassUnchangedOutOfTheSuite) {
    factory = [](const boost::any&, name_t, const dictionary_t&) -> boost::any {
        throw std::invalid_argument("no such widget");
    };
    const kiv_callback_suite_t suite = make_kiv_callback_suite(factory, sheet, machine);
    EXPECT_THROW(suite.add_view(boost::any(0), line_position_t(), name_t("d"),
                                array_t{any_regular_t(dictionary_t())}, "", ""),
                 std::invalid_argument);
}

} // namespace
} // namespace tolvu
