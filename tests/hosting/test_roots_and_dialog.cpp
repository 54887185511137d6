/*
 * Drives the roots that carry a size from a node or a dialog into a layout engine, then reads back
 * what the engine placed. The fixture puts one filling box into the holder's engine, which a root
 * reaches through the token. Sub-view roots are adjusted directly, while a dialog adjusts its root
 * when its own size changes. The later tests follow action keys through the process-wide registry
 * into the dialog, then its return-key and post-close callbacks.
 */
#include <memory>
#include <string>
#include <vector>

#include <boost/numeric/conversion/converter_policies.hpp>

#include "hosting_test_support.hpp"
#include "qirui/UI_Events.hpp"

namespace {

using namespace hosting_test;

class Roots : public HostingTest {
protected:
    Roots()
        : holder(u"view", std::make_shared<tolvu::sheet_t>(), std::make_shared<tolvu::sheet_t>(), &supplier,
                 u"", std::make_shared<tolvu::behavior_t>(false), nullptr, nullptr,
                 qircore::ImmutableString()),
          token(holder.GetModelSheet(), holder.GetLayoutSheet(), holder, u"") {
        auto* box = new tolvu::poly<tolvu::placeable>(box_t{50, 40, nullptr, {}});
        // The engine gets just a reference to the box, so its clean-up is left to the holder's
        // assemblage.
        tolvu::assemblage_cleanup_ptr(holder.GetAssemblage(), box);
        tolvu::layout_attributes_t fill;
        // A filling box takes the whole solved size, which is what lets Placed() stand for the
        // size of the view.
        fill.horizontal.alignment = fill.vertical.alignment =
            tolvu::layout_attributes_alignment_t::align_fill;
        top = holder.GetKivEngine().insert_item({}, fill, false, *box, false);
    }
    // Reads the engine's stored placement and starts no solve, so it also shows when a call left
    // the layout alone.
    std::pair<int, int> Placed() {
        const tolvu::place_data_t& p = holder.GetKivEngine().place_data(top);
        return {p.horizontal.length, p.vertical.length};
    }
    // Each call makes a separate dialog without a root, so results and notifies do not carry over
    // from one to the next.
    boost::intrusive_ptr<UI_KivDialog> MakeDialog() {
        return new UI_KivDialog(&supplier, u"d", ui::PointT<float>{100, 100}, ui::PointT<float>{100, 50},
                                false, static_cast<HWND>(nullptr), false, false, false, false, {});
    }

    UI_KivViewHolder holder;
    FactoryToken token;
    tolvu::kiv_t::iterator top;
};

TEST_F(Roots, AdjustRaisesTheSizeToTheMinimum) {
    boost::intrusive_ptr<ui::UI_Node> node = qirui_test::MakeNode("n", nullptr);
    SubViewQIRKivRoot root(node.get(), "subview", token);
    // A minimum raises a smaller size and leaves a larger one: with 300, a width of 200 becomes
    // 300 and 400 stays. A minimum of 0 means none, as -5 comes back as -5 and not as 0.
    const struct {
        long min_w, min_h, w, h, out_w, out_h;
    } cases[] = {
        {300, 0, 200, 150, 300, 150}, {300, 0, 400, 150, 400, 150}, {10, 0, -5, 60, 10, 60},
        {0, 0, -5, 60, -5, 60},       {0, 90, 70, 60, 70, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min_w) + "x" + std::to_string(c.min_h));
        // Both minimums are set in every row because the rows share one root, which would
        // otherwise keep the values of the row before.
        root.SetMinWidth(c.min_w);
        root.SetMinHeight(c.min_h);
        EXPECT_EQ(root.KIVAdjust(0, c.w, c.h, true), (std::pair<long, long>(c.out_w, c.out_h)));
        // The row that gives a width of -5 is checked by its return value alone, not by a
        // placement.
        if (c.out_w > 0) {
            EXPECT_EQ(Placed(), (std::pair<int, int>(c.out_w, c.out_h)));
        }
    }
}

TEST_F(Roots, DefaultLayoutThemesFocusAndTheSubViewRootsNoOps) {
    boost::intrusive_ptr<ui::UI_Node> node = qirui_test::MakeNode("n", nullptr);
    // A sub-view uses the panel theme, and a name without a theme of its own gives the empty name.
    const struct {
        const char* name;
        const char* theme;
    } cases[] = {{"dialog", "dialog"}, {"panel", "panel"}, {"subview", "panel"}, {"preview", ""}};
    for (const auto& c : cases) {
        SubViewQIRKivRoot root(node.get(), c.name, token);
        EXPECT_EQ(root.GetDefaultLayoutTheme(), name_t(c.theme)) << c.name;
    }

    SubViewQIRKivRoot root(node.get(), "subview", token);
    EXPECT_EQ(root.GetRootNode(), node);
    EXPECT_FALSE(root.GetParentDialog());
    root.RunModal(); // returns at once

    // A view with neither a parent node nor a window takes no focus.
    auto* focusable = new qirui_test::RecordingNode("f", nullptr);
    // Without this the focus could be missing for the wrong reason: the node would refuse it
    // whatever the root did.
    focusable->wantsFocus = true;
    boost::intrusive_ptr<ui::UI_Node> f(focusable);
    node->ChildPushBack(f);
    holder.SetFocusedNode(f);
    root.SetInitialFocus();
    EXPECT_FALSE(f->UI_HasKeyboardFocus());
    // The root still names the node, so just the step of giving it the focus was left out.
    EXPECT_EQ(root.GetNodeWithInitialFocus(), f);
}

TEST_F(Roots, TheDialogAdjustsItsRootToTheWholePixelSize) {
    auto dialog = MakeDialog();
    DialogQIRKivRoot root(dialog.get(), "dialog", token);
    EXPECT_EQ(root.GetParentDialog(), dialog);
    // The dialog gets a bare pointer to a root that is declared after it and so is destroyed
    // first. It must be detached before this test ends, as is done further down.
    dialog->SetQIRKivRoot(&root);
    dialog->UI_SetLocalRectF({0.5f, 0.5f, 99.2f, 49.2f});
    EXPECT_EQ(Placed(), (std::pair<int, int>(100, 50))); // ceil(99.7) - floor(0.5), ceil(49.7) - 0

    // With a size-changed notify: the content node follows and the notify learns the move.
    std::vector<ui::PointT<float>> moves;
    auto notify = std::make_shared<UI_KivDialog::SizeChangedFunction>(
        [&](ui::PointT<float>* moved) { moves.push_back(*moved); });
    dialog->SetSizeChangedNotify(notify);
    // The move is measured against the content node, so its size is read before the change.
    // Growing it by 30 and 10 gives a move of (30, 10).
    const ui::RectT<float> before = dialog->GetContentNode()->UI_GetLocalRectF(false);
    dialog->UI_SizeChanged({0, 0, before.width + 30, before.height + 10});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], (ui::PointT<float>{30, 10}));
    EXPECT_EQ(Placed(), (std::pair<int, int>(static_cast<int>(before.width) + 30,
                                             static_cast<int>(before.height) + 10)));

    // A size past the layout's 32-bit lengths is refused before the layout sees it.
    EXPECT_THROW(dialog->UI_SizeChanged({0, 0, 3e9f, 10}), boost::numeric::positive_overflow);
    // The left edge is converted on its own, so -3e9 fails below the smallest int although the
    // width is just 10.
    EXPECT_THROW(dialog->UI_SizeChanged({-3e9f, 0, 10, 10}), boost::numeric::negative_overflow);
    // The earlier placement is still there, so neither refused size reached the engine.
    EXPECT_EQ(Placed().first, static_cast<int>(before.width) + 30);

    dialog->SetQIRKivRoot(nullptr);
    dialog->UI_SizeChanged({0, 0, 10, 10}); // no root: no layout
    EXPECT_EQ(Placed().first, static_cast<int>(before.width) + 30);
}

/// A key handler whose underlying handler is a dialog; it takes the keys with code `takes`.
struct dialog_handler_t {
    UI_KivDialog* dialog;
    std::vector<std::string>* log;
    long takes = 9;
    bool handle_key(long key, bool down, tolvu::modifiers_t modifiers) {
        log->push_back(std::to_string(key) + (down ? " down " : " up ") + std::to_string(modifiers));
        // The answer depends on the key code alone, so press and release of that key are both
        // taken.
        return key == takes;
    }
    // The pointer is wrapped as UI_KivDialog* and not as a base type, because the registry matches
    // the type as well as the value.
    any_regular_t underlying_handler() { return any_regular_t(dialog); }
};

TEST_F(Roots, ActionKeysReachTheRegistryBeforeTheToolkitDialog) {
    auto dialog = MakeDialog();
    std::vector<std::string> log;
    keyboard_t& registry = keyboard_t::get();
    // The handler points to the local log and dialog while the registry outlives both, so each
    // insert here is paired with an erase.
    auto position = registry.insert({}, keyboard_t::handler_t(dialog_handler_t{dialog.get(), &log}));

    dialog->UI_DoKeyboardEvent(dialog.get(),
                               ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyTab, ui::ModifierFlags(0x03)));
    dialog->UI_DoKeyboardEvent(dialog.get(),
                               ui::KeyboardEvent(ui::kKeyActionUp, ui::kKeyTab, ui::ModifierFlags(0x08)));
    dialog->UI_DoKeyboardEvent(dialog.get(), ui::KeyboardEvent::Character(u'a'));
    // The dialog translates the flags before it dispatches them: 0x03 arrives as 51 and 0x08 as
    // 64. The character event leaves no line.
    EXPECT_EQ(log, (std::vector<std::string>{"9 down 51", "9 up 64"}));

    // A key no handler took goes on to the toolkit dialog: escape cancels.
    EXPECT_TRUE(
        dialog->UI_DoKeyboardEvent(dialog.get(), ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyEscape)));
    EXPECT_EQ(dialog->GetDialogResult(), ui::kDialogResultCancel);
    registry.erase(position);

    // A key a handler took stays with it: the toolkit dialog does not act on it as well.
    auto second = MakeDialog();
    // The log is cleared so that it holds just the second dialog's keys.
    log.clear();
    position = registry.insert({}, keyboard_t::handler_t(dialog_handler_t{second.get(), &log, 13}));
    EXPECT_TRUE(
        second->UI_DoKeyboardEvent(second.get(), ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyReturn)));
    EXPECT_EQ(log, (std::vector<std::string>{"13 down 0"}));
    // Return would give the dialog the Ok result if it went on, so None shows that it stopped at
    // the handler.
    EXPECT_EQ(second->GetDialogResult(), ui::kDialogResultNone);
    // A key it does not take reaches the toolkit dialog: escape cancels.
    EXPECT_TRUE(
        second->UI_DoKeyboardEvent(second.get(), ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyEscape)));
    EXPECT_EQ(second->GetDialogResult(), ui::kDialogResultCancel);
    registry.erase(position);
    EXPECT_TRUE(dialog->UI_WantsKeyboardFocus());
}

TEST_F(Roots, ReturnKeyAndPostCloseCallbacks) {
    auto dialog = MakeDialog();
    // With no callback set the answer is false, meaning that nobody handled the closing.
    EXPECT_FALSE(dialog->HandlePostCloseCallback(UI_KivDialog::Response(1)));

    int returns = 0;
    auto notify = std::make_shared<UI_KivDialog::ReturnKeyFunction>([&] { ++returns; });
    dialog->SetOnReturnKeyNotify(notify);
    dialog->OnReturnKey();
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(dialog->GetDialogResult(), ui::kDialogResultNone); // only the notify ran
    std::shared_ptr<UI_KivDialog::ReturnKeyFunction> none;
    // An empty pointer removes the notify. The return key then does its default work and sets Ok.
    dialog->SetOnReturnKeyNotify(none);
    dialog->OnReturnKey();
    EXPECT_EQ(dialog->GetDialogResult(), ui::kDialogResultOk);

    std::vector<int> closed;
    // The callback's true becomes the answer of HandlePostClose below. The call goes in through
    // the view container, which shows that the container passes it to the dialog's callback.
    dialog->SetOnHandlePostClosedFnx(
        std::make_shared<UI_KivDialog::PostClosedFunction>([&](UI_KivDialog::Response& r) {
            closed.push_back(r.GetResult());
            return true;
        }));
    UI_KivDialog::Response response(ui::kDialogResultCancel);
    EXPECT_TRUE(dialog->GetViewContainer()->HandlePostClose(response));
    EXPECT_EQ(closed, (std::vector<int>{ui::kDialogResultCancel}));
}

} // namespace
