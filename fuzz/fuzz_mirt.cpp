// Parses arbitrary text as a property-model script into a fresh sheet and recalculates it.
// Script errors, sheet errors and failed casts are expected; anything else (a crash, a
// sanitizer report, an undocumented exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <boost/function/function_base.hpp>

#include "property_model/external_model.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvu;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    sheet_t sheet;
    external_model_t model;
    install_sheet_lookup(sheet);
    try {
        parse_mirt_script(in, line_position_t("fuzz"), make_mirt_callback_suite(sheet, model));
        sheet.recalculate();
        sheet.contributing_to_outputs();
        sheet.recalculate();
    } catch (const std::logic_error&) {
    } catch (const std::runtime_error&) {
    } catch (const std::bad_cast&) {
    } catch (const boost::bad_function_call&) {
    }
    return 0;
}
