// The host canvas container over the stand-in's window table: sizing the native window and the
// layout without a second pass, the host's resizes re-solving the layout, action keys reaching the
// key-handler registry, the focus key, the focus hand-over to the view's initial-focus node,
// drawing, the draw supplier and theme changes.

#include <memory>
#include <string>
#include <vector>

#include <boost/numeric/conversion/converter_policies.hpp>

#include "hosting/QIRContainer.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/keyboard.hpp"
#include "hosting_test_support.hpp"
#include "pennet/Image.hpp"
#include "qirui/UserSimulator.hpp"
#include "win32/windows.hpp"

namespace {

using namespace hosting_test;
using Container = QIRContainer<ui::OS_ViewContainer>;

/// A layout item that counts the places it receives.
struct counting_box_t {
    // Both pointers lead back into the fixture, because the box itself is moved into a poly
    // wrapper that the tests keep no handle to.
    int* places;
    tolvu::place_data_t* last;
    void measure(tolvu::extents_t& e) {
        e.horizontal.length = 50;
        e.vertical.length = 40;
    }
    // One call stands for one layout pass, so the tests read the counter as the number of passes
    // and `last` as the outcome of the newest one.
    void place(const tolvu::place_data_t& p) {
        ++*places;
        *last = p;
    }
};

/// Takes no key; logs what it is offered.
struct key_log_t {
    std::vector<std::string>* log;
    tolvu::any_regular_t target;
    // Answering false leaves the key to the next receiver. The modifiers are logged as the number
    // they arrive as, so return pressed with shift reads "13 down 3".
    bool handle_key(long key, bool down, tolvu::modifiers_t modifiers) {
        log->push_back(std::to_string(key) + (down ? " down " : " up ") + std::to_string(modifiers));
        return false;
    }
    tolvu::any_regular_t underlying_handler() { return target; }
};

// The member order matters: the token refers to the holder's sheets, and the root is built from
// the content node and the token, so these must be declared first. Members are destroyed in
// reverse, so the container goes before the root it points to.
class CanvasContainer : public HostingTest {
protected:
    CanvasContainer()
        : holder(u"canvas", std::make_shared<tolvu::sheet_t>(), std::make_shared<tolvu::sheet_t>(), &supplier,
                 u"", std::make_shared<tolvu::behavior_t>(false), nullptr, nullptr,
                 qircore::ImmutableString()),
          token(holder.GetModelSheet(), holder.GetLayoutSheet(), holder, u""),
          root(content.get(), "subview", token) {
        // The engine is given only a reference to the box. Registering the pointer with the
        // holder's assemblage ties its deletion to the holder, which is why nothing here deletes
        // it.
        auto* box = new tolvu::poly<tolvu::placeable>(counting_box_t{&places, &placed});
        tolvu::assemblage_cleanup_ptr(holder.GetAssemblage(), box);
        // Filling both directions makes the box follow the solved size instead of its measured 50
        // by 40, so `placed` shows the size the layout was solved at.
        tolvu::layout_attributes_t fill;
        fill.horizontal.alignment = fill.vertical.alignment =
            tolvu::layout_attributes_alignment_t::align_fill;
        holder.GetKivEngine().insert_item({}, fill, false, *box, false);
        // This first solve places the box as well. The counter is cleared after it, so the tests
        // count just the passes they cause themselves.
        holder.GetKivEngine().evaluate(0, 0, 0);
        places = 0;
        container->SetRoot(&root);
        // Fixed font metrics keep text measurement independent of the fonts on the machine. The
        // supplier is handed over as a bare pointer and is not deleted here.
        container->SetDrawSupplier(new qirui::pennet::CairoSupplier(qirui::pennet::FixedFontMetrics{}));
    }

    UI_KivViewHolder holder;
    FactoryToken token;
    boost::intrusive_ptr<ui::UI_Node> content = qirui_test::MakeNode("content", nullptr, {0, 0, 10, 10});
    SubViewQIRKivRoot root;
    boost::intrusive_ptr<Container> container = new Container(true);
    int places = 0;
    tolvu::place_data_t placed;
};

// The rectangle starts as zeros, so a failed call gives an empty size instead of stray values.
RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

TEST_F(CanvasContainer, SetSizeResizesTheWindowOnceWithoutASecondLayoutPass) {
    const HWND window = container->GetPlatformWindow();
    ASSERT_TRUE(IsWindow(window));
    container->SetSize(300, 200);
    EXPECT_EQ(WindowRect(window).right - WindowRect(window).left, 300);
    EXPECT_EQ(WindowRect(window).bottom - WindowRect(window).top, 200);
    // Pumping lets the queued size notice reach the node. If the container did not recognise the
    // size as its own, the notice would solve the layout again and `places` would no longer be 0.
    manager->Pump(); // the node takes the native window's size: the same size, no layout
    EXPECT_EQ(container->UI_GetLocalRectF(false).width, 300);
    EXPECT_EQ(places, 0);
    // The window is shrunk behind the container's back to make a second call visible. Had
    // SetSize(300, 200) reached the window again, the width would be 300; it stays 10, so the
    // container compares with the size it remembers and not with the window.
    SetWindowPos(window, nullptr, 0, 0, 10, 10, SWP_NOMOVE);
    container->SetSize(300, 200);
    EXPECT_EQ(WindowRect(window).right - WindowRect(window).left, 10) << "the current size calls nothing";
}

TEST_F(CanvasContainer, AHostResizeReSolvesTheLayoutAtItsWholePixels) {
    // Fractions are dropped, not rounded: 300.7 by 200.2 is solved as 300 by 200.
    container->UI_SetLocalRectF({0, 0, 300.7f, 200.2f});
    EXPECT_EQ(places, 1);
    EXPECT_EQ(placed.horizontal.length, 300);
    EXPECT_EQ(placed.vertical.length, 200);
    // 300.2 by 200.9 differs from the size before as floats but gives the same whole pixels, 300
    // by 200, so no second pass runs.
    container->UI_SetLocalRectF({0, 0, 300.2f, 200.9f});
    EXPECT_EQ(places, 1) << "the same whole size does nothing";
    EXPECT_EQ(container->GetLastWidth(), 300);
    // 3e9 lies above 2147483647, the largest 32-bit int. The checked conversion throws instead of
    // passing a wrapped size on to the layout.
    EXPECT_THROW(container->UI_SetLocalRectF({0, 0, 3e9f, 10}), boost::numeric::positive_overflow);
}

TEST_F(CanvasContainer, ActionKeysReachTheRegistryWhateverItAnswers) {
    std::vector<std::string> log;
    // The target is cast to UI_Node* before it is wrapped, because the registry compares the
    // stored type along with the value; a wrapped Container* would not match.
    const keyboard_t::iterator position = keyboard_t::get().insert(
        {}, keyboard_t::handler_t(
                key_log_t{&log, tolvu::any_regular_t(static_cast<ui::UI_Node*>(container.get()))}));
    // The results of these calls are not looked at, since the handler refuses each key. The log
    // alone shows what was dispatched: shift arrives as modifier value 3 and no modifier as 0.
    container->UI_DoKeyboardEvent(container.get(),
                                  ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyReturn, ui::kModifierShift));
    container->UI_DoKeyboardEvent(container.get(), ui::KeyboardEvent(ui::kKeyActionUp, ui::kKeyReturn));
    // A character event is no action key, so it adds no line to the log.
    container->UI_DoKeyboardEvent(container.get(), ui::KeyboardEvent::Character(u'a'));
    // The registry is shared by the whole process and the handler points to the local log, so it
    // has to be removed before this test ends.
    keyboard_t::get().erase(position);
    EXPECT_EQ(log, (std::vector<std::string>{"13 down 3", "13 up 0"}));
}

TEST_F(CanvasContainer, TheFocusKeyMovesTheFocusWithinTheTargetsContainer) {
    std::vector<std::string> log;
    boost::intrusive_ptr<qirui_test::RecordingNode> a =
        new qirui_test::RecordingNode("a", &log, {0, 0, 10, 10});
    boost::intrusive_ptr<qirui_test::RecordingNode> b =
        new qirui_test::RecordingNode("b", &log, {10, 0, 10, 10});
    // Both nodes must accept the focus, or the move would have nowhere to stop.
    a->wantsFocus = b->wantsFocus = true;
    container->ChildPushBack(a);
    container->ChildPushBack(b);
    ASSERT_TRUE(a->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    // The rows depend on their order, as each starts from the focus the row before left: a to b,
    // back to a, on to b again, and b unchanged for control.
    const struct {
        const char* name;
        ui::ModifierFlags modifiers;
        bool handled;
        const char* focused;
    } cases[] = {
        {"forward", {}, true, "b"},
        {"shift: backward", ui::kModifierShift, true, "a"},
        {"flag 8 is passed over", ui::kModifierOther, true, "b"},
        {"control goes to the base", ui::kModifierControl, false, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is read anew for each row because the row before may have moved the focus.
        ui::UI_Node* target = manager->GetFocusedNode();
        EXPECT_EQ(container->UI_DoKeyboardEvent(
                      target, ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyTab, c.modifiers)),
                  c.handled);
        EXPECT_EQ(qirui_test::NameOf(manager->GetFocusedNode()), c.focused);
    }
    EXPECT_TRUE(
        container->UI_DoKeyboardEvent(container.get(), ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyTab)))
        << "a target without a parent container moves nothing and is handled";
}

TEST_F(CanvasContainer, TheFocusGoesToTheViewsInitialFocusNode) {
    std::vector<std::string> log;
    boost::intrusive_ptr<qirui_test::RecordingNode> field =
        new qirui_test::RecordingNode("f", &log, {0, 0, 10, 10});
    field->wantsFocus = true;
    container->ChildPushBack(field);
    // With this off the container does not keep the focus for itself but passes it to the node the
    // view holder names.
    container->SetWantsKeyboardFocus(false);
    EXPECT_FALSE(container->UI_WantsKeyboardFocus());
    EXPECT_FALSE(container->UI_GainKeyboardFocus(ui::kFocusReasonProgram)) << "no initial-focus node yet";
    // The node is set on the holder, not on the container, which finds it through its root.
    holder.SetFocusedNode(field);
    EXPECT_TRUE(container->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    EXPECT_TRUE(field->UI_HasKeyboardFocus());
    EXPECT_FALSE(container->UI_HasKeyboardFocus());
    EXPECT_FALSE(container->UI_GainKeyboardFocus(ui::kFocusReasonProgram)) << "it holds the focus already";
    container->SetWantsKeyboardFocus(true);
    // Once the container wants the focus itself, the same call takes it from the field, although
    // the holder still names that node.
    EXPECT_TRUE(container->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    EXPECT_TRUE(container->UI_HasKeyboardFocus());
}

TEST_F(CanvasContainer, DrawsTheTreeOverTheWindowBackground) {
    ui::Theme::GetCurrentTheme()->SetColor(10001, {0, 0, 1, 1});
    // The probed pixel (30, 10) lies inside this 40 by 20 area, and the box in the layout paints
    // nothing over it. The colour components run from 0 to 1, so blue 1 reads back as 255.
    container->UI_SetLocalRectF({0, 0, 40, 20});
    const auto surface = ui::UserSimulator::Render(*container, nullptr, std::nullopt);
    EXPECT_EQ(qirui::pennet::ReadPixel(*surface->GetImage(), 30, 10),
              (qirui::pennet::PixelRGBA8{0, 0, 255, 255}));
}

TEST_F(CanvasContainer, ASupplierIsMadeWhenNoneWasGiven) {
    // Unlike the fixture's container, this one is given no supplier, so the getter has to make one
    // at the first request.
    boost::intrusive_ptr<QIRContainer<ui::UI_DialogViewContainer>> dialog =
        new QIRContainer<ui::UI_DialogViewContainer>(false);
    EXPECT_EQ(dialog->GetContainer(), dialog.get());
    EXPECT_EQ(dialog->GetNode(), dialog.get());
    const qirui::pennet::SupplierInterface* made = dialog->UI_GetDrawSupplier();
    ASSERT_TRUE(made);
    EXPECT_EQ(dialog->UI_GetDrawSupplier(), made) << "made once and kept";
    auto* fixed = new qirui::pennet::CairoSupplier(qirui::pennet::FixedFontMetrics{});
    dialog->SetDrawSupplier(fixed);
    EXPECT_EQ(dialog->UI_GetDrawSupplier(), fixed);
    // Setting the pointer already held must do nothing. Releasing the old supplier first would
    // leave the container with a dangling pointer to the very object it was given.
    dialog->SetDrawSupplier(fixed);
    EXPECT_EQ(dialog->UI_GetDrawSupplier(), fixed) << "the same supplier is kept, not deleted";
}

TEST_F(CanvasContainer, AThemeChangeRedrawsTheContainerWhileItLives) {
    const std::size_t before = container->GetInvalidateCount();
    ui::Theme::NotifyThemeChanged();
    // Just an increase is required, so the number of invalidations per theme change may vary.
    EXPECT_GT(container->GetInvalidateCount(), before);
    // The handle has to be read while the container still exists, as it is needed to ask about the
    // window afterwards.
    const HWND window = container->GetPlatformWindow();
    container.reset();
    EXPECT_FALSE(IsWindow(window)) << "the native window goes with the container";
    // This second notice checks that the container took itself off the theme's list; a leftover
    // entry would call into a destroyed object.
    ui::Theme::NotifyThemeChanged();
}

} // namespace
