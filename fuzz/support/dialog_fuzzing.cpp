#include "dialog_fuzzing.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

#include <boost/function/function_base.hpp>
#include <boost/intrusive_ptr.hpp>

#include "hosting/ModuleInfo.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/keyboard.hpp"
#include "pennet/CairoSupplier.hpp"
#include "qircore/UString.hpp"
#include "qirui/OS_Window.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_HotText.hpp"
#include "qirui/UI_ListBox.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_ScrollBar.hpp"
#include "qirui/UI_Slider.hpp"
#include "qirui/UI_Swatch.hpp"
#include "qirui/UI_TabContainer.hpp"
#include "qirui/UI_TextEdit.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/dictionary.hpp"

namespace dialog_fuzzing {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;

namespace {

// A node manager of the run's own: nothing of an earlier input (focus, pointer, windows, timers)
// reaches the next one.
class run_node_manager_t final : public ui::OS_NodeManager {};

const pn::CairoSupplier& fixed_font_supplier() {
    static const pn::CairoSupplier supplier{pn::FixedFontMetrics{}};
    return supplier;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "dialog_fuzzing: %s\n", what.c_str());
    std::abort();
}

// Bounds that keep a run short whatever the layout holds.
constexpr int max_operations = 160;    // controls operated in one dialog
constexpr std::size_t max_entries = 8; // entries of a popup, rows of a list, tabs of a tab group
constexpr float max_drawn_side = 2048; // larger dialogs are not drawn

// What the user types into the n-th field: numbers in and out of every range, and text.
const char* const typed_texts[] = {"0", "-3.5", "1e308", "abc;", "99999999999", ""};

ui::PointT<float> center_of(const ui::RectT<float>& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The shown nodes of every shown top-level window, in pre-order, held so that an operation that
// removes some of them leaves the rest valid.
void collect_shown(ui::UI_Node* node, std::vector<boost::intrusive_ptr<ui::UI_Node>>& nodes) {
    if (!node->UI_IsShown()) return;
    nodes.emplace_back(node);
    for (const auto& child : node->GetChildren()) collect_shown(child.get(), nodes);
}

void type_over(ui::UserSimulator& user, const char* text) {
    user.TypeText(text);
    user.PressKey(ui::kKeyReturn);
}

void click_tab(ui::UserSimulator& user, ui::UI_TabWell* well, std::int32_t tab) {
    user.ClickAt(well, center_of(well->GetTabRect(tab)));
    user.Pump();
}

// A user's operation of one node (a tab well's tabs are clicked a round at a time, see below).
void operate(ui::UserSimulator& user, ui::UI_Node* node, const char* text) {
    if (auto* list = dynamic_cast<ui::UI_ListBox*>(node)) {
        for (std::size_t i = 0; i != std::min(list->CountItems(), max_entries); ++i) {
            if (ui::UI_ListBoxItem* item = list->GetItem(i))
                user.ClickAt(list, center_of(item->UI_GetLocalRectF(true)));
            user.Pump();
        }
    } else if (auto* popup = dynamic_cast<ui::UI_Popup*>(node); popup && popup->GetItemCount() > 0) {
        // A disabled popup shows no menu, and a queued answer would go to the next one. (A popup
        // without entries, such as a popup window's button, is clicked like any control.)
        if (popup->UI_IsDisabled()) return;
        for (std::size_t i = 0; i != std::min(popup->GetItemCount(), max_entries); ++i) {
            user.ChooseMenuItem(static_cast<std::int32_t>(i) + 1); // the menu's entry ids count from 1
            user.Click(popup);
            user.Pump();
        }
    } else if (dynamic_cast<ui::UI_HotTextNumber*>(node) || dynamic_cast<ui::UI_HotTextEdit*>(node)) {
        user.Click(node);
        type_over(user, text);
    } else if (auto* edit = dynamic_cast<ui::UI_TextEdit*>(node)) {
        edit->UI_GainKeyboardFocus(ui::kFocusReasonTab);
        edit->SelectAll();
        type_over(user, text);
    } else if (auto* number = dynamic_cast<ui::UI_NumberEdit*>(node)) {
        number->UI_GainKeyboardFocus(ui::kFocusReasonTab);
        number->SelectAll();
        type_over(user, text);
    } else if (dynamic_cast<ui::UI_ScrollBar*>(node) || dynamic_cast<ui::UI_Slider*>(node)) {
        const ui::RectT<float> r = node->UI_GetLocalRectF(false);
        user.Click(node);
        user.Scroll(node, 2);
        user.Drag(node, {0, r.height / 2}, {r.width, r.height / 2});
    } else {
        user.Click(node);
    }
    user.Pump();
}

// Controls and the leaves of the tree (texts, pictures, the library's own controls); containers
// only pass the pointer on.
bool is_operable(ui::UI_Node* node) {
    return dynamic_cast<ui::UI_ControlView*>(node) || node->GetChildren().empty();
}

bool has_ended(const ui::OS_Dialog& dialog) {
    return dialog.GetDialogResult() != ui::kDialogResultNone;
}

// What one dialog's operation has done so far. Every node met stays held to the end, so no new
// node can take the place of an old one in `operated`.
struct operation_t {
    ui::UserSimulator& user;
    ui::OS_Dialog& dialog;
    std::vector<std::vector<boost::intrusive_ptr<ui::UI_Node>>> held;
    std::set<const ui::UI_Node*> operated;
    int operations = 0;

    bool done() const { return operations == max_operations || has_ended(dialog); }
};

std::vector<boost::intrusive_ptr<ui::UI_Node>> shown_nodes(const std::vector<ui::OS_Window*>& windows) {
    std::vector<boost::intrusive_ptr<ui::UI_Node>> nodes;
    for (ui::OS_Window* window : windows) collect_shown(window, nodes);
    return nodes;
}

// Operates the nodes no earlier step did; a window an operation opens (a popup window's content)
// is operated at once, as a user goes on in what they opened. Answers whether it operated any.
// The tab wells met are added to `wells`.
bool operate_nodes(operation_t& operation, const std::vector<boost::intrusive_ptr<ui::UI_Node>>& nodes,
                   std::vector<ui::UI_TabWell*>& wells) {
    bool any = false;
    for (const auto& node : nodes) {
        if (operation.done()) break;
        if (auto* well = dynamic_cast<ui::UI_TabWell*>(node.get())) {
            wells.push_back(well);
            continue;
        }
        if (!node->UI_IsVisible() || !is_operable(node.get()) ||
            !operation.operated.insert(node.get()).second)
            continue;
        const std::vector<ui::OS_Window*> before = operation.user.GetManager().GetTopLevelWindows();
        operate(operation.user, node.get(), typed_texts[operation.operations % std::size(typed_texts)]);
        ++operation.operations;
        any = true;
        std::vector<ui::OS_Window*> opened;
        for (ui::OS_Window* window : operation.user.GetManager().GetTopLevelWindows())
            if (std::find(before.begin(), before.end(), window) == before.end()) opened.push_back(window);
        if (opened.empty()) continue;
        operation.held.push_back(shown_nodes(opened));
        operate_nodes(operation, operation.held.back(), wells);
    }
    return any;
}

void operate_all(ui::UserSimulator& user, ui::OS_Dialog& dialog) {
    // In rounds: each round operates the shown controls no earlier round did, then brings the next
    // tab of every tab group to the front, so that the next round finds that page's controls (and
    // what the round brought up: a panel that was hidden, a list's rows).
    operation_t operation{user, dialog, {}, {}, 0};
    for (std::size_t round = 0; round != max_entries && !operation.done(); ++round) {
        operation.held.push_back(shown_nodes(user.GetManager().GetTopLevelWindows()));
        std::vector<ui::UI_TabWell*> wells;
        bool more = operate_nodes(operation, operation.held.back(), wells);
        for (ui::UI_TabWell* well : wells) {
            if (operation.done()) return;
            if (!well->UI_IsVisible() || static_cast<std::int32_t>(round) + 1 >= well->GetTabCount())
                continue;
            click_tab(user, well, static_cast<std::int32_t>(round) + 1);
            more = true;
        }
        if (!more) break;
    }
    if (operation.done()) return;
    // The keyboard: the focus moves on, the focused control is pressed, the default button too.
    for (const std::int32_t key : {ui::kKeyTab, ui::kKeyTab, ui::kKeySpace, ui::kKeyReturn}) {
        if (has_ended(dialog)) return;
        user.PressKey(key);
        user.Pump();
    }
    // Timers of the controls (a text crawl, a held button) run for a while.
    user.AdvanceTime(1000);
}

void draw(const ui::OS_Dialog& dialog) {
    const ui::RectT<float> r = dialog.UI_GetLocalRectF(false);
    if (r.width >= 1 && r.height >= 1 && r.width <= max_drawn_side && r.height <= max_drawn_side)
        ui::UserSimulator::Render(dialog, &fixed_font_supplier());
}

} // namespace

const std::string& sample_folder() {
    static const std::string folder = QMK_SAMPLE_DIALOGS;
    return folder;
}

const std::string& sample_text(const std::string& name) {
    static std::map<std::string, std::string> texts;
    const auto found = texts.find(name);
    if (found != texts.end()) return found->second;
    std::ifstream in(sample_folder() + "/" + name, std::ios::binary);
    std::ostringstream text;
    if (!(text << in.rdbuf())) fail("cannot read the sample " + name);
    return texts.emplace(name, text.str()).first->second;
}

std::pair<std::string, std::string> split_at_nul(std::string_view input) {
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos) return {std::string(input), std::string()};
    return {std::string(input.substr(0, nul)), std::string(input.substr(nul + 1))};
}

void run_dialog(const std::string& sheet, const std::string& layout,
                const qirmirtkiv::action_callback_t& callback, const user_t& user) {
    {
        run_node_manager_t manager;
        manager.SetDefaultDrawSupplier(&fixed_font_supplier());
        // The colour a user picks when a swatch asks.
        ui::UI_Swatch::SetColorChooser([](pn::ColorRGBA& colour) {
            colour = {0.25f, 0.5f, 0, 1};
            return true;
        });
        qirmirtkiv::ModuleInfo::Get().Initialize();
        ui::UserSimulator simulator(&manager);
        simulator.OnModalLoopStart([&](ui::OS_Dialog& dialog) { user(simulator, dialog); });
        std::istringstream layout_in(layout);
        std::istringstream sheet_in(sheet);
        try {
            qirmirtkiv::handle_dialog(tolvu::dictionary_t(), tolvu::dictionary_t(), tolvu::dictionary_t(),
                                      qirmirtkiv::show_always, layout_in, sheet_in, callback,
                                      qircore::UTF8to16(sample_folder()), &fixed_font_supplier(), nullptr, {},
                                      {}, {}, {}, {});
        } catch (const std::logic_error&) {
        } catch (const std::runtime_error&) {
        } catch (const std::bad_cast&) {
        } catch (const boost::bad_function_call&) {
        }
        qirmirtkiv::UI_KivManager& views = qirmirtkiv::UI_KivManager::Instance();
        if (views.GetViewCount() != 0) fail(std::to_string(views.GetViewCount()) + " views left behind");
        if (!qirmirtkiv::keyboard_t::get().handlers().empty()) fail("key handlers left behind");
        if (!manager.GetTopLevelWindows().empty())
            fail(std::to_string(manager.GetTopLevelWindows().size()) + " windows left shown");
        qirmirtkiv::UI_KivManager::TerminateInstance();
    }
    ui::Theme::Terminate();
}

void operate_every_control(ui::UserSimulator& user, ui::OS_Dialog& dialog, bool& closing) {
    try {
        operate_all(user, dialog);
        draw(dialog);
        closing = true;
        user.PressKey(ui::kKeyEscape);
        user.Pump();
        if (!has_ended(dialog)) dialog.EndDialog(ui::kDialogResultCancel);
    } catch (const std::exception& error) {
        fail(std::string("an error escaped a user's action or the drawing: ") + error.what());
    }
}

void run_operated_dialog(const std::string& sheet, const std::string& layout) {
    bool closing = false;
    run_dialog(
        sheet, layout, [&closing](tolvu::name_t, const tolvu::any_regular_t&) { return closing; },
        [&closing](ui::UserSimulator& user, ui::OS_Dialog& dialog) {
            // A nested view's own modal loop (a popup window's layout) is operated and closed too;
            // the outer dialog stays open for its user.
            const bool outer = closing;
            closing = false;
            operate_every_control(user, dialog, closing);
            closing = outer;
        });
}

} // namespace dialog_fuzzing
