// Runs an arbitrary pair of scripts as a modal dialog through handle_dialog: the input is the Mirt
// sheet, a NUL byte, then the Kiv layout. A scripted user operates every control, draws the dialog
// and closes it; nothing may be left behind (see support/dialog_fuzzing.hpp for what counts as a
// finding).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/dialog_fuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [sheet, layout] =
        dialog_fuzzing::split_at_nul(std::string_view(reinterpret_cast<const char*>(data), size));
    dialog_fuzzing::run_operated_dialog(sheet, layout);
    return 0;
}
