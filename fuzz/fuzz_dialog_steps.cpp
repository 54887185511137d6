// Runs arbitrary text as the dialog host's steps (dialog_run --steps) on one of the sample dialogs:
// the first byte picks the sample ('0' the image size, '1' page setup, '2' export options, '3' the
// brush, '4' the shopping list; any byte picks one), the rest are the steps. As in the host, an
// action other than "reset" closes the dialog, and a step that cannot be done (one after the dialog
// closed among them) ends it as cancelled.
// Step errors are expected; a crash, a sanitizer report or anything left behind is a finding.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialog_steps.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UserSimulator.hpp"
#include "support/dialog_fuzzing.hpp"

namespace {

const char* const samples[] = {"image_size", "page_setup", "export_options", "brush", "shopping_list"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace ui = qirui::ui;
    if (size == 0) return 0;
    const std::string sample = samples[static_cast<std::uint8_t>(data[0] - '0') % std::size(samples)];
    std::vector<example_host::step_t> steps;
    try {
        steps = example_host::parse_steps(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    } catch (const std::runtime_error&) {
        return 0;
    }
    // A file dialog's answer could name any path: the fuzzed steps answer none.
    for (const example_host::step_t& step : steps)
        if (step.verb == "file") return 0;
    example_host::list_model_t list;
    std::optional<example_host::step_runner_t> runner;
    dialog_fuzzing::run_dialog(
        dialog_fuzzing::sample_text(sample + ".mrt"), dialog_fuzzing::sample_text(sample + ".kiv"),
        [](tolvu::name_t action, const tolvu::any_regular_t&) { return action != tolvu::name_t("reset"); },
        [&](ui::UserSimulator& user, ui::OS_Dialog& dialog) {
            if (!runner) runner.emplace(user, steps, list);
            runner->ModalLoopStarted(dialog);
        });
    return 0;
}
