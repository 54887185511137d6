#pragma once

// A scripted user for tests and the example host: finds nodes by identifier, clicks, drags and
// scrolls through the node manager's real routing, types and presses keys into the focused
// node, answers context menus, file dialogs and message boxes, lets the virtual clock run, and
// renders node trees to PNG files through pennet.

#include "qirui/FileDialogs.hpp"
#include "qirui/OS_Menu.hpp"
#include "qirui/OS_MessageBox.hpp"
#include "qirui/UI_Node.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/CairoSurface.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qirui::ui {

class OS_Dialog;
template <typename T> class UI_SliderT;

class UserSimulator {
public:
    /// Acts through `manager` (null: the node manager installed at each call).
    explicit UserSimulator(UI_NodeManager* manager = nullptr);
    ~UserSimulator();
    UserSimulator(const UserSimulator&) = delete;
    UserSimulator& operator=(const UserSimulator&) = delete;

    UI_NodeManager& GetManager() const;

    // Finding nodes ------------------------------------------------------------------------

    /// The first node in pre-order under `root` (itself included) whose identifier is `id`.
    static UI_Node* FindNodeByID(UI_Node* root, std::string_view id);
    /// The same over the shown top-level windows, topmost first.
    UI_Node* FindNodeByID(std::string_view id) const;

    // Pointer --------------------------------------------------------------------------------

    /// The screen point at the centre of `node`.
    static PointT<float> CenterOf(const UI_Node& node);
    /// Moves the pointer to the centre of `node` (or `local`, in the node's coordinates), presses
    /// and releases `button`, all through the real routing: the event goes to whatever node is
    /// on top at that point. Answers whether the press was taken. A tree without a shown
    /// top-level window gets the events at its top node.
    bool Click(UI_Node* node, std::uint32_t button = kMouseButtonPrimary, ModifierFlags modifiers = {},
               std::int32_t clickCount = 1);
    bool ClickAt(UI_Node* node, const PointT<float>& local, std::uint32_t button = kMouseButtonPrimary,
                 ModifierFlags modifiers = {}, std::int32_t clickCount = 1);
    /// A click, then a second one with click count 2.
    bool DoubleClick(UI_Node* node, std::uint32_t button = kMouseButtonPrimary, ModifierFlags modifiers = {});
    /// Presses at `from` (node coordinates), moves to `to` in `steps` equal moves, releases there.
    void Drag(UI_Node* node, const PointT<float>& from, const PointT<float>& to, int steps = 4,
              std::uint32_t button = kMouseButtonPrimary, ModifierFlags modifiers = {});
    /// Drags the thumb of `slider` from its centre to where the slider shows `value`, as Drag
    /// does; the slider takes the value a real drag gives there (snapped, kept inside its range).
    void DragSliderTo(UI_SliderT<double>* slider, double value, int steps = 4, ModifierFlags modifiers = {});
    /// A wheel event of `delta` notches at the centre of `node`; answers whether it was taken.
    bool Scroll(UI_Node* node, std::int32_t delta, ModifierFlags modifiers = {});
    /// Single pointer events at a point of `node` (its coordinates).
    bool MoveTo(UI_Node* node, const PointT<float>& local, std::uint32_t buttonsHeld = kMouseButtonNone,
                ModifierFlags modifiers = {});
    bool Press(UI_Node* node, const PointT<float>& local, std::uint32_t button = kMouseButtonPrimary,
               ModifierFlags modifiers = {}, std::int32_t clickCount = 1);
    bool Release(UI_Node* node, const PointT<float>& local, std::uint32_t button = kMouseButtonPrimary,
                 ModifierFlags modifiers = {});

    // Keys -----------------------------------------------------------------------------------

    /// A key-down then a key-up of `keyCode`; answers whether the key-down was taken.
    bool PressKey(std::int32_t keyCode, ModifierFlags modifiers = {});
    /// A character event for each UTF-16 unit of `text`, to the focused node.
    void TypeText(const UString& text, ModifierFlags modifiers = {});
    void TypeText(std::string_view utf8, ModifierFlags modifiers = {});

    // Posted input (delivered by the next pump, e.g. from a modal loop) -----------------------

    void PostClick(UI_Node* node, std::uint32_t button = kMouseButtonPrimary, ModifierFlags modifiers = {});
    void PostKeyPress(std::int32_t keyCode, ModifierFlags modifiers = {});
    void PostText(const UString& text);

    // Time -----------------------------------------------------------------------------------

    /// Moves the virtual clock forward and pumps; answers how much was delivered.
    std::size_t AdvanceTime(std::uint32_t milliseconds);
    std::size_t Pump();

    // Modal loops and menus --------------------------------------------------------------------

    /// Installs `hook` as the node manager's modal-loop start hook.
    void OnModalLoopStart(std::function<void(OS_Dialog&)> hook);
    /// Queue the answers to the next context menus, one menu each: an entry id, the first entry
    /// with that text, or a dismissal. With the queue empty a menu is dismissed. The first call
    /// installs this simulator's context-menu handler.
    void ChooseMenuItem(std::int32_t id);
    void ChooseMenuItem(const UString& text);
    void DismissMenu();
    /// The entries of every menu shown through this simulator's handler, in order.
    const std::vector<std::vector<utility::OS_MenuItem>>& GetShownMenus() const;

    // File dialogs ---------------------------------------------------------------------------

    /// Queue the answers to the next file dialogs (RunFileDialog), one dialog each: a chosen path
    /// or a cancellation. With the queue empty a dialog is cancelled. Each call installs this
    /// simulator's file dialog handler (SetFileDialogHandler), which cancels every dialog once
    /// the simulator is gone.
    void AnswerFileDialog(const UString& path);
    void AnswerFileDialog(std::string_view utf8);
    void CancelFileDialog();
    /// The requests of every file dialog run through this simulator's handler, in order.
    const std::vector<FileDialogRequest>& GetShownFileDialogs() const;

    // Message boxes --------------------------------------------------------------------------

    /// Queue the answers to the next message boxes (SimpleErrorMessageBox,
    /// SimpleConfirmationBox), one box each: press the button with this text (as given, or as
    /// shown without its mnemonic marks) or this index, or close the box without a button. A
    /// text that no button has, an index out of range, or an empty queue closes the box. Each
    /// call installs this simulator's message-box handler (SetMessageBoxHandler), which closes
    /// every box once the simulator is gone; WatchMessageBoxes installs it without an answer.
    void AnswerMessageBox(const UString& buttonText);
    void AnswerMessageBox(std::int32_t buttonIndex);
    void CloseMessageBox();
    void WatchMessageBoxes();
    /// Every box shown through this simulator's handler, in order.
    const std::vector<MessageBoxRequest>& GetShownMessageBoxes() const;

    // Rendering ------------------------------------------------------------------------------

    /// Draws `node` and its subtree in its own coordinates onto a new surface of the node's
    /// size (at least one pixel), first filled with the theme colour `background` when given.
    /// `supplier` null: the node's draw supplier.
    static std::unique_ptr<pennet::CairoSurface>
    Render(const UI_Node& node, const pennet::SupplierInterface* supplier = nullptr,
           std::optional<ThemeColorID> background = ThemeColorID{10001});
    /// Render, then write the PNG file (UTF-8 path). Throws what pennet throws.
    static void RenderToPNG(const UI_Node& node, const std::string& path,
                            const pennet::SupplierInterface* supplier = nullptr,
                            std::optional<ThemeColorID> background = ThemeColorID{10001});

private:
    struct MenuScript;
    struct FileDialogScript;
    struct MessageBoxScript;

    bool Deliver(UI_Node* node, std::int32_t action, const PointT<float>& local, std::uint32_t button,
                 ModifierFlags modifiers, std::int32_t clickCount, std::int32_t wheelDelta);
    void InstallMenuHandler();
    void InstallFileDialogHandler();
    void InstallMessageBoxHandler();

    UI_NodeManager* mManager;
    std::shared_ptr<MenuScript> mMenus;
    std::shared_ptr<FileDialogScript> mFileDialogs;
    std::shared_ptr<MessageBoxScript> mMessageBoxes;
};

} // namespace qirui::ui
