// Runs arbitrary text the way the sheet host mirt_run does with its input dictionary: the input is
// the Mirt sheet, a NUL byte, then the inputs text (such as {width: 800, unit: @px}). The inputs are
// read and checked against the sheet's cells, set, recalculated, and the results written as tpx_cel
// text. Located script and input errors (whose reports must be buildable), sheet errors and failed
// casts are expected; anything else (a crash, a sanitizer report, an undocumented exception) is a
// finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include <boost/function/function_base.hpp>

#include "expression/stream_error.hpp"
#include "host_common.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "support/dialog_fuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvu;
    auto [script, inputs] =
        dialog_fuzzing::split_at_nul(std::string_view(reinterpret_cast<const char*>(data), size));
    const example_host::source_text_t sheet_source{"sheet.mrt",
                                                   std::make_shared<const std::string>(std::move(script))};
    try {
        // As mirt_run without INPUTS: no input text, no inputs.
        const example_host::input_values_t values =
            inputs.empty() ? example_host::input_values_t{}
                           : example_host::read_input_values(example_host::text_argument("inputs", inputs));
        sheet_t sheet;
        install_sheet_lookup(sheet);
        std::istringstream in(*sheet_source.text);
        parse_mirt_script(in, sheet_source.start(), make_mirt_callback_suite(sheet));
        sheet.recalculate();
        example_host::check_input_cells(values, sheet);
        sheet.set_input_cells(values.values);
        sheet.recalculate();
        (void)example_host::tpx_cel_text(any_regular_t(sheet.contributing_to_outputs()), "    ");
        for (const example_host::input_entry_t& entry : values.entries)
            (void)example_host::tpx_cel_text(sheet.lookup_variable(entry.name), "    ");
    } catch (const stream_error_t& error) {
        (void)stream_error_report(error);
    } catch (const std::logic_error&) {
    } catch (const std::runtime_error&) {
    } catch (const std::bad_cast&) {
    } catch (const boost::bad_function_call&) {
    }
    return 0;
}
