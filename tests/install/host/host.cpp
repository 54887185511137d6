// A host outside the tree: builds a sheet from Mirt text through the installed package, sets an
// input, recalculates and prints an output; tells whether a number it makes has the type record
// of the numbers the library makes (one record per process, so that types compare by address); and
// sees the installed canvas host interface.
#include <iostream>
#include <sstream>
#include <type_traits>

#include "expression/stream_error.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "ulk/ICanvasWidgetSet.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"

static_assert(std::is_abstract_v<tolvu::ulk_canvas::version_0::ICanvasWidgetSet>);

int main() {
    using namespace tolvu;
    sheet_t sheet;
    sheet.machine.set_variable_lookup([&sheet](name_t n) { return sheet.lookup_variable(n); });
    std::istringstream text("sheet area { input: width: 3; height: 2; output: area <== width * height; }");
    parse_mirt_script(text, line_position_t(name_t("host")), make_mirt_callback_suite(sheet));
    sheet.recalculate();
    sheet.set_input_cell(name_t("height"), any_regular_t(4));
    sheet.recalculate();
    any_regular_t area;
    auto c = sheet.monitor_cell_value(name_t("area"), [&](const any_regular_t& v) { area = v; });
    std::cout << "area = " << area.cast<double>() << '\n';
    const any_regular_t made_here(2.0);
    std::cout << "one number record: "
              << (&made_here.type_info().record() == &area.type_info().record() ? "yes" : "no") << '\n';
}
