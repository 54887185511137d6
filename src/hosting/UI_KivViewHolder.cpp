/*
 * Holds what one built view needs: its sheets, layout engine, controls, owned adapters and initial
 * focus. Visibility changes are not applied at once: they gather in a queue, whose notification
 * wakes a verb in the shared root behaviour. When that behaviour runs, RunVisibleChanges runs the
 * queue and puts the verb back to sleep if nothing is left. A theme callback lays the view out
 * again when the font changes. Both callbacks capture the holder, so they must be disabled before
 * it goes.
 */
#include "hosting/UI_KivViewHolder.hpp"

#include <cmath>
#include <utility>

#include "hosting/UI_LayoutTheme.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/WidgetNode.hpp"
#include "hosting/assemblage.hpp"
#include "property_model/sheet.hpp"
#include "qircore/Dir.hpp"
#include "qirui/PennetImageResourceCache.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_Node.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_Node;

UI_KivOwnedAdapter::~UI_KivOwnedAdapter() = default;

// The layout verb is inserted between hiding and showing. It captures the engine by reference, so
// the engine must outlive the queue.
visible_change_queue_t::visible_change_queue_t(tolvu::kiv_t& engine) {
    hide = behavior.insert_behavior(true);
    update = behavior.insert_verb([&engine] { engine.evaluate(0, 0, 0); });
    show = behavior.insert_behavior(true);
}

// Work can arrive in three ways, by an insertion into hide or show or by setting force, and each
// must notify. An empty function disconnects all three.
void visible_change_queue_t::notify_pending(const boost::function<void()>& notify) {
    hide->set_insert_observer(notify);
    show->set_insert_observer(notify);
    force.on_set_m = notify;
}

// The value is stored before the callback, which therefore sees the new state. Setting false never
// notifies, so the reset in RunVisibleChanges does not wake the verb.
visible_change_force_t& visible_change_force_t::operator=(bool value) {
    value_m = value;
    if (value && on_set_m) on_set_m();
    return *this;
}

shared_function_list_t::~shared_function_list_t() {
    if (clear_m) Release();
}

// Empties each function object itself before dropping the pointer, so anyone still sharing it is
// left with an empty function, not one that calls into a destroyed owner.
void shared_function_list_t::Release() noexcept {
    for (auto& f : functions_m) f->clear();
    functions_m.clear();
}

boost::shared_ptr<shared_function_list_t::function_t>
shared_function_list_t::Add(const function_t& function) {
    // Drops entries that another holder of the pointer has emptied, so the list does not grow with
    // dead functions.
    std::erase_if(functions_m, [](const boost::shared_ptr<function_t>& f) { return !*f; });
    functions_m.push_back(boost::shared_ptr<function_t>(new function_t(function)));
    return functions_m.back();
}

// Registers the view with the shared root behaviour and the theme notification. Without a layout
// theme it makes a default one of its own.
UI_KivViewHolder::UI_KivViewHolder(const qircore::UString& identifier,
                                   std::shared_ptr<tolvu::sheet_t> modelSheet,
                                   std::shared_ptr<tolvu::sheet_t> layoutSheet,
                                   const qirui::pennet::SupplierInterface* supplier,
                                   const qircore::UString& resourceFolder,
                                   std::shared_ptr<tolvu::behavior_t> rootBehavior, UI_Node* parent,
                                   HWND window, const qircore::ImmutableString& rootThemeName,
                                   std::shared_ptr<const UI_LayoutTheme> layoutThemes)
    : layout_sheet_m(std::move(layoutSheet)), model_sheet_m(std::move(modelSheet)),
      image_cache_m(std::make_unique<qirui::utility::PennetImageResourceCache>()),
      resource_folder_m(std::make_unique<qircore::filesupport::Dir>(resourceFolder)),
      identifier_m(identifier), supplier_m(supplier), queue_m(engine_m), parent_m(parent), window_m(window),
      root_theme_name_m(rootThemeName), assemblage_m(std::make_unique<assemblage_t>()),
      root_behavior_m(std::move(rootBehavior)),
      layout_themes_m(layoutThemes ? std::move(layoutThemes) : std::make_shared<const UI_LayoutTheme>(true)) {
    verb_m = root_behavior_m->insert_verb([this] { RunVisibleChanges(); });
    // The destructor does not run when a constructor throws, so the verb, which captures this, has
    // to be erased by hand on failure.
    try {
        // Idle until the queue has something to do: the manager runs the root behaviour after every
        // change and every new view, and views with nothing pending should cost nothing there.
        root_behavior_m->set_verb_dormant(verb_m, true);
        queue_m.notify_pending([this] { root_behavior_m->set_verb_dormant(verb_m, false); });
        // The parent is filed under the view's own identifier, so AddToParent can find it as a
        // container like any other control.
        if (parent_m) InsertControl(identifier_m, parent_m);
        qirui::ui::InstallThemeChangedFunction(theme_functions_m.Add([this] { HandleThemeChange(); }));
        // The starting values against which HandleThemeChange decides whether the font really
        // changed.
        font_name_m = qirui::ui::GetFontName(0);
        font_size_m = qirui::ui::GetFontSize(0);
    } catch (...) {
        queue_m.notify_pending({});
        root_behavior_m->erase_verb(verb_m);
        throw;
    }
}

// Tears down in dependency order: the verb goes first, and adapters are deleted while the controls
// and the assemblage still exist. The root set by SetQIRKivRoot is not deleted here.
UI_KivViewHolder::~UI_KivViewHolder() {
    // What the adapters and clean-ups below still queue must not wake the verb erased here.
    queue_m.notify_pending({});
    root_behavior_m->erase_verb(verb_m);
    for (UI_KivOwnedAdapter* adapter : adapters_m) delete adapter;
    adapters_m.clear();
    font_name_m.clear();
    theme_functions_m.Release();
    assemblage_m.reset();
    focused_m.reset();
    root_node_m.reset();
}

// Takes ownership. A repeated adapter is ignored, since a second entry would make the destructor
// delete it twice.
void UI_KivViewHolder::InsertAdapter(UI_KivOwnedAdapter* adapter) {
    for (UI_KivOwnedAdapter* a : adapters_m)
        if (a == adapter) return;
    adapters_m.push_back(adapter);
}

// The first node under an identifier stays; a later one with the same identifier is dropped
// silently.
void UI_KivViewHolder::InsertControl(const qircore::UString& identifier, boost::intrusive_ptr<UI_Node> node) {
    controls_m.emplace(identifier, std::move(node));
}

boost::intrusive_ptr<UI_Node> UI_KivViewHolder::GetControl(const qircore::UString& identifier) const {
    auto found = controls_m.find(identifier);
    return found == controls_m.end() ? nullptr : found->second;
}

void UI_KivViewHolder::AddToParent(const WidgetNode& parent, boost::intrusive_ptr<UI_Node> node) {
    const WidgetNode* creating = &parent;
    // Climbs past widgets that have no create function to the nearest that has one. For a node
    // under A (no create) inside B (create), the container is B's control; with no such ancestor
    // nothing is added.
    while (!creating->create) {
        creating = creating->parent;
        if (!creating) return;
    }
    boost::intrusive_ptr<UI_Node> container = GetControl(creating->identifier);
    if (!container || !node) return;
    // The node leaves its former container before it joins the new one, so it is never a child of
    // both.
    if (qirui::ui::UI_Container* old = node->UI_GetParentContainer()) old->ChildRemove(node);
    container->ChildPushBack(node);
}

// The first call wins, even with a null node, and replaces a default chosen earlier.
void UI_KivViewHolder::SetFocusedNode(boost::intrusive_ptr<UI_Node> node) {
    if (focus_set_m) return;
    focus_set_m = true;
    focused_m = std::move(node);
}

// The first candidate is taken; if it was replaceable, it gives way once to a firm one. With A and
// B replaceable and C and D firm, offered in that order, A is taken, B ignored, C replaces A and D
// is ignored.
void UI_KivViewHolder::SetFocusedNodeDefault(boost::intrusive_ptr<UI_Node> node, bool replaceable) {
    if (!focused_m) {
        if (replaceable) focus_replaceable_m = true;
        focused_m = std::move(node);
    } else if (focus_replaceable_m && !replaceable) {
        focus_replaceable_m = false;
        focused_m = std::move(node);
    }
}

void UI_KivViewHolder::SetRootNode(boost::intrusive_ptr<qirui::ui::UI_Dialog> node) {
    root_node_m = std::move(node);
}

void UI_KivViewHolder::SetQIRKivRoot(UI_QIRKivRoot* root) {
    root_m = root;
    // The root's default theme fills in only when no theme name is set; an existing name stays.
    if (layout_theme_m.empty() && root_m) layout_theme_m = root_m->GetDefaultLayoutTheme();
}

// Requires a root set by SetQIRKivRoot, as the pointer is used unchecked.
boost::intrusive_ptr<UI_Node> UI_KivViewHolder::GetRootContainer() const {
    return root_m->GetRootNode();
}

void UI_KivViewHolder::HandleThemeChange() {
    // Returns before the stored font is updated, so a change seen without a root is still noticed
    // at the next notification.
    if (!root_m) return;
    qircore::UString name = qirui::ui::GetFontName(0);
    float size = qirui::ui::GetFontSize(0);
    if (name == font_name_m && size == font_size_m) return;
    font_name_m = std::move(name);
    font_size_m = size;
    int height = 0;
    if (boost::intrusive_ptr<UI_Node> node = root_m->GetRootNode())
        height = static_cast<int>(std::floor(node->UI_GetLocalRectF(false).height));
    // Keeps the present height in whole pixels, 300.7 becoming 300, while the width is passed as
    // 0.
    engine_m.evaluate(0, 0, height);
}

void UI_KivViewHolder::RunVisibleChanges() {
    // Read before force is cleared, so the reset cannot alter the decision. Clearing before the
    // run, not after, preserves a force request raised while it runs.
    const bool due = queue_m.pending();
    queue_m.force = false;
    if (due) queue_m.behavior.run();
    // What the run queued for the next turn keeps the verb awake.
    if (!queue_m.pending()) root_behavior_m->set_verb_dormant(verb_m, true);
}

} // namespace qirmirtkiv
