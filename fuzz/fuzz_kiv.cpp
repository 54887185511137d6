// Parses arbitrary text as a Kiv layout into a fresh layout sheet, with a factory that reads each
// view's layout parameters the way a widget creator does. Script errors, sheet and machine errors
// and failed casts are expected; anything else (a crash, a sanitizer report, an undocumented
// exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <boost/any.hpp>
#include <boost/function/function_base.hpp>

#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "layout/kiv_callback_suite.hpp"
#include "layout/kiv_parser.hpp"
#include "layout/layout_parameters.hpp"
#include "property_model/sheet.hpp"
#include "values/layout_records.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvu;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    sheet_t sheet;
    virtual_machine_t machine;
    install_sheet_lookup(sheet);
    machine.set_variable_lookup([&sheet](name_t n) { return kiv_variable_lookup(sheet, n); });
    std::size_t views = 0;
    const widget_factory_proc_t factory = [&views](const boost::any& parent, name_t,
                                                   const dictionary_t& parameters) -> boost::any {
        // The parent is always a position this factory made (or the top one).
        if (boost::any_cast<std::size_t>(parent) > views) __builtin_trap();
        layout_attributes_t attributes;
        read_layout_parameters(attributes, parameters);
        return ++views;
    };
    try {
        parse_kiv_script(in, line_position_t("fuzz"), boost::any(std::size_t(0)),
                         make_kiv_callback_suite(factory, sheet, machine));
        sheet.recalculate();
    } catch (const stream_error_t& error) {
        stream_error_report(error);
    } catch (const std::logic_error&) {
    } catch (const std::runtime_error&) {
    } catch (const std::bad_cast&) {
    } catch (const boost::bad_function_call&) {
    }
    return 0;
}
