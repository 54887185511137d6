/*
 * Plays the user's part in a program: its calls become mouse, key and text events for the node
 * manager, either dispatched at once or posted to be handled when the manager pumps. Menus, file
 * dialogs and message boxes are answered from queues that have to be filled before they open, one
 * answer for each, and every request that reaches a handler is recorded. The simulator owns these
 * scripts, while the installed handlers hold them only weakly and fall back to a dismissal once it
 * is gone. Nodes can also be drawn into a picture without a window.
 */
#include "qirui/UserSimulator.hpp"

#include "qirui/OS_Window.hpp"
#include "qirui/UI_Slider.hpp"

#include "pennet/Supplier.hpp"

#include "win32/timers.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <variant>

namespace qirui::ui {

struct UserSimulator::MenuScript {
    // An answer: an id, an entry text, or none (dismiss).
    std::deque<std::variant<std::monostate, std::int32_t, UString>> answers;
    // The items of each menu that asked for an answer, in order, whether or not one was queued.
    std::vector<std::vector<utility::OS_MenuItem>> shown;
    // Set once the menu handler is in place; unlike the other two handlers it is not installed
    // again at each answer.
    bool installed = false;
};

struct UserSimulator::FileDialogScript {
    // An answer: a path, or none (cancel).
    std::deque<std::optional<UString>> answers;
    std::vector<FileDialogRequest> shown;
};

struct UserSimulator::MessageBoxScript {
    // An answer: a button index, a button text, or none (close the box).
    std::deque<std::variant<std::monostate, std::int32_t, UString>> answers;
    std::vector<MessageBoxRequest> shown;

    // Records the request before looking for an answer, so unanswered boxes show up too. A queued
    // index is returned as it is, without a check against the buttons; a text gives the first
    // button that matches with or without its mnemonic. A text that matches none is still used up,
    // and the box closes with -1.
    std::int32_t Answer(const MessageBoxRequest& request) {
        shown.push_back(request);
        if (answers.empty()) return -1;
        const auto answer = std::move(answers.front());
        answers.pop_front();
        if (const auto* index = std::get_if<std::int32_t>(&answer)) return *index;
        if (const auto* text = std::get_if<UString>(&answer))
            for (std::size_t i = 0; i < request.buttons.size(); ++i)
                if (request.buttons[i] == *text || WithoutMnemonic(request.buttons[i]) == *text)
                    return static_cast<std::int32_t>(i);
        return -1;
    }
};

UserSimulator::UserSimulator(UI_NodeManager* manager)
    : mManager(manager), mMenus(std::make_shared<MenuScript>()),
      mFileDialogs(std::make_shared<FileDialogScript>()),
      mMessageBoxes(std::make_shared<MessageBoxScript>()) {}

UserSimulator::~UserSimulator() = default;

// Without a manager of its own the simulator asks for the current one at each call and does not
// keep it.
UI_NodeManager& UserSimulator::GetManager() const {
    return mManager ? *mManager : *UI_NodeManager::Get();
}

// Searches depth first, a node before its children, so among nodes with the same id the first in
// that order wins.
UI_Node* UserSimulator::FindNodeByID(UI_Node* root, std::string_view id) {
    if (!root) return nullptr;
    if (root->UI_GetNodeID() == id) return root;
    for (const auto& child : root->GetChildren())
        if (UI_Node* found = FindNodeByID(child.get(), id)) return found;
    return nullptr;
}

UI_Node* UserSimulator::FindNodeByID(std::string_view id) const {
    const std::vector<OS_Window*> windows = GetManager().GetTopLevelWindows();
    // Goes from the last listed window to the first, so a later window wins when several hold the
    // id.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (UI_Node* found = FindNodeByID(*it, id)) return found;
    return nullptr;
}

PointT<float> UserSimulator::CenterOf(const UI_Node& node) {
    const RectT<float> r = node.UI_GetLocalRectF(false);
    return node.UI_LocalToGlobalF(PointT<float>{r.x + r.width / 2, r.y + r.height / 2});
}

// The single path of all mouse events that are sent at once. The node only supplies the position:
// for a listed window the manager picks the receiver from the global point, so the event need not
// end up at this node.
bool UserSimulator::Deliver(UI_Node* node, std::int32_t action, const PointT<float>& local,
                            std::uint32_t button, ModifierFlags modifiers, std::int32_t clickCount,
                            std::int32_t wheelDelta) {
    if (!node) throw std::invalid_argument("qirui: UserSimulator needs a node");
    UI_NodeManager& manager = GetManager();
    const PointT<float> global = node->UI_LocalToGlobalF(local);
    UI_Node* top = node->UI_GetTopNode();
    const std::vector<OS_Window*> windows = manager.GetTopLevelWindows();
    // A top node that is not an OS_Window becomes null in the cast and so matches no listed
    // window.
    const bool onScreen =
        std::find(windows.begin(), windows.end(), dynamic_cast<OS_Window*>(top)) != windows.end();
    const MouseEvent event(action, {}, global, button, modifiers, clickCount, wheelDelta);
    if (onScreen) return manager.DispatchGlobalMouseEvent(event);
    // A tree outside the listed windows is addressed directly, which needs the point in its top
    // node's coordinates.
    return manager.DispatchMouseEvent(top, event.WithLocalPoint(top->UI_GlobalToLocalF(global)));
}

bool UserSimulator::Click(UI_Node* node, std::uint32_t button, ModifierFlags modifiers,
                          std::int32_t clickCount) {
    // Checked here already because the bounds are read before Deliver makes its own check.
    if (!node) throw std::invalid_argument("qirui: UserSimulator needs a node");
    const RectT<float> r = node->UI_GetLocalRectF(false);
    return ClickAt(node, {r.x + r.width / 2, r.y + r.height / 2}, button, modifiers, clickCount);
}

// Moves the pointer there first with no button held, as a real mouse would, so hover handling runs
// before the press. The result is that of the press alone; the release follows even when nobody
// took the press.
bool UserSimulator::ClickAt(UI_Node* node, const PointT<float>& local, std::uint32_t button,
                            ModifierFlags modifiers, std::int32_t clickCount) {
    // The press may cause the node to be removed, and the release still needs it to work out its
    // position.
    const boost::intrusive_ptr<UI_Node> keep(node);
    MoveTo(node, local, kMouseButtonNone, modifiers);
    const bool taken = Press(node, local, button, modifiers, clickCount);
    Release(node, local, button, modifiers);
    return taken;
}

// Two full clicks, the second with a click count of 2; only the second one's result is returned.
bool UserSimulator::DoubleClick(UI_Node* node, std::uint32_t button, ModifierFlags modifiers) {
    const boost::intrusive_ptr<UI_Node> keep(node);
    Click(node, button, modifiers, 1);
    return Click(node, button, modifiers, 2);
}

// The points are in the node's coordinates and converted anew for each event, so they follow a
// node that moves during the drag.
void UserSimulator::Drag(UI_Node* node, const PointT<float>& from, const PointT<float>& to, int steps,
                         std::uint32_t button, ModifierFlags modifiers) {
    const boost::intrusive_ptr<UI_Node> keep(node);
    MoveTo(node, from, kMouseButtonNone, modifiers);
    Press(node, from, button, modifiers);
    // Avoids a division by zero below and still gives one move, straight to the end point.
    if (steps < 1) steps = 1;
    // Starts at 1 because the press already happened at the start point: from x = 10 to 50 in 4
    // steps the moves land on 20, 30, 40 and 50.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        MoveTo(node, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, button, modifiers);
    }
    Release(node, to, button, modifiers);
}

void UserSimulator::DragSliderTo(UI_Slider* slider, double value, int steps, ModifierFlags modifiers) {
    if (!slider) throw std::invalid_argument("qirui: UserSimulator needs a node");
    // Both points are computed before the drag begins, so value changes on the way do not shift
    // the target.
    Drag(slider, slider->PointAtValue(slider->GetValue()), slider->PointAtValue(value), steps,
         kMouseButtonPrimary, modifiers);
}

bool UserSimulator::Scroll(UI_Node* node, std::int32_t delta, ModifierFlags modifiers) {
    if (!node) throw std::invalid_argument("qirui: UserSimulator needs a node");
    const RectT<float> r = node->UI_GetLocalRectF(false);
    return Deliver(node, kMouseActionWheel, {r.x + r.width / 2, r.y + r.height / 2}, kMouseButtonNone,
                   modifiers, 1, delta);
}

// With buttonsHeld set the move counts as a drag, without it as hovering.
bool UserSimulator::MoveTo(UI_Node* node, const PointT<float>& local, std::uint32_t buttonsHeld,
                           ModifierFlags modifiers) {
    return Deliver(node, kMouseActionMove, local, buttonsHeld, modifiers, 1, 0);
}

bool UserSimulator::Press(UI_Node* node, const PointT<float>& local, std::uint32_t button,
                          ModifierFlags modifiers, std::int32_t clickCount) {
    return Deliver(node, kMouseActionDown, local, button, modifiers, clickCount, 0);
}

bool UserSimulator::Release(UI_Node* node, const PointT<float>& local, std::uint32_t button,
                            ModifierFlags modifiers) {
    return Deliver(node, kMouseActionUp, local, button, modifiers, 1, 0);
}

// The key is released even when nobody took the press; the result tells only about the press.
bool UserSimulator::PressKey(std::int32_t keyCode, ModifierFlags modifiers) {
    UI_NodeManager& manager = GetManager();
    const bool taken = manager.DispatchKeyboardEvent(KeyboardEvent(kKeyActionDown, keyCode, modifiers));
    manager.DispatchKeyboardEvent(KeyboardEvent(kKeyActionUp, keyCode, modifiers));
    return taken;
}

void UserSimulator::TypeText(const UString& text, ModifierFlags modifiers) {
    UI_NodeManager& manager = GetManager();
    // Sends one event per UTF-16 unit, so a character beyond U+FFFF arrives as two events, and no
    // key presses or releases go with it.
    for (char16_t c : text) manager.DispatchKeyboardEvent(KeyboardEvent::Character(c, modifiers));
}

void UserSimulator::TypeText(std::string_view utf8, ModifierFlags modifiers) {
    TypeText(qircore::UTF8to16(utf8), modifiers);
}

// Queues the click instead of delivering it. The global position is fixed now, so a node that
// moves before the events are handled is no longer necessarily under them.
void UserSimulator::PostClick(UI_Node* node, std::uint32_t button, ModifierFlags modifiers) {
    if (!node) throw std::invalid_argument("qirui: UserSimulator needs a node");
    UI_NodeManager& manager = GetManager();
    const PointT<float> global = CenterOf(*node);
    manager.PostMouseEvent(MouseEvent(kMouseActionMove, {}, global, kMouseButtonNone, modifiers));
    manager.PostMouseEvent(MouseEvent(kMouseActionDown, {}, global, button, modifiers));
    manager.PostMouseEvent(MouseEvent(kMouseActionUp, {}, global, button, modifiers));
}

void UserSimulator::PostKeyPress(std::int32_t keyCode, ModifierFlags modifiers) {
    UI_NodeManager& manager = GetManager();
    manager.PostKeyboardEvent(KeyboardEvent(kKeyActionDown, keyCode, modifiers));
    manager.PostKeyboardEvent(KeyboardEvent(kKeyActionUp, keyCode, modifiers));
}

void UserSimulator::PostText(const UString& text) {
    GetManager().PostTextInput(text);
}

std::size_t UserSimulator::AdvanceTime(std::uint32_t milliseconds) {
    // The clock moves before the pump, so timers that fall due by this step can be handled in the
    // same call.
    win32_standin::advance_time(milliseconds);
    return Pump();
}

std::size_t UserSimulator::Pump() {
    return GetManager().Pump();
}

void UserSimulator::OnModalLoopStart(std::function<void(OS_Dialog&)> hook) {
    GetManager().SetModalLoopStartHook(std::move(hook));
}

void UserSimulator::InstallMenuHandler() {
    if (mMenus->installed) return;
    mMenus->installed = true;
    // The handler stays with the manager and may outlive the simulator, so it must not keep the
    // script alive or point into the simulator.
    std::weak_ptr<MenuScript> script = mMenus;
    GetManager().SetContextMenuHandler(
        [script](const utility::OS_Menu& menu, UI_Node*, const PointT<float>&) -> std::int32_t {
            const std::shared_ptr<MenuScript> s = script.lock();
            // 0 means that nothing was chosen; the same goes for an empty queue, a dismissal and a
            // text the menu does not contain.
            if (!s) return 0;
            s->shown.push_back(menu.GetItems());
            if (s->answers.empty()) return 0;
            const auto answer = std::move(s->answers.front());
            s->answers.pop_front();
            // An id is passed on without checking that the menu has it, while a text is looked up
            // in the menu actually shown.
            if (const auto* id = std::get_if<std::int32_t>(&answer)) return *id;
            if (const auto* text = std::get_if<UString>(&answer))
                if (const utility::OS_MenuItem* item = menu.FindItemByText(*text)) return item->id;
            return 0;
        });
}

void UserSimulator::ChooseMenuItem(std::int32_t id) {
    InstallMenuHandler();
    mMenus->answers.emplace_back(id);
}

void UserSimulator::ChooseMenuItem(const UString& text) {
    InstallMenuHandler();
    mMenus->answers.emplace_back(text);
}

// Takes a place in the queue, unlike giving no answer: choosing 1, dismissing, then choosing 2
// answers three menus in a row with 1, 0 and 2.
void UserSimulator::DismissMenu() {
    InstallMenuHandler();
    mMenus->answers.emplace_back(std::monostate{});
}

// Refers to the live record, which grows with later menus and lives no longer than the simulator.
const std::vector<std::vector<utility::OS_MenuItem>>& UserSimulator::GetShownMenus() const {
    return mMenus->shown;
}

void UserSimulator::InstallFileDialogHandler() {
    // Again at every answer, so the answers reach this script whoever installed a handler since.
    std::weak_ptr<FileDialogScript> script = mFileDialogs;
    SetFileDialogHandler([script](const FileDialogRequest& request, UString& path) {
        const std::shared_ptr<FileDialogScript> s = script.lock();
        if (!s) return false;
        s->shown.push_back(request);
        if (s->answers.empty()) return false;
        const std::optional<UString> answer = std::move(s->answers.front());
        s->answers.pop_front();
        // A cancel and an empty queue both return false and leave the caller's path untouched.
        if (!answer) return false;
        path = *answer;
        return true;
    });
}

void UserSimulator::AnswerFileDialog(const UString& path) {
    InstallFileDialogHandler();
    mFileDialogs->answers.emplace_back(path);
}

void UserSimulator::AnswerFileDialog(std::string_view utf8) {
    AnswerFileDialog(qircore::UTF8to16(utf8));
}

// Queues an empty optional, so that a cancel can stand between two answered dialogs.
void UserSimulator::CancelFileDialog() {
    InstallFileDialogHandler();
    mFileDialogs->answers.emplace_back(std::nullopt);
}

const std::vector<FileDialogRequest>& UserSimulator::GetShownFileDialogs() const {
    return mFileDialogs->shown;
}

void UserSimulator::InstallMessageBoxHandler() {
    // Again at every answer, so the answers reach this script whoever installed a handler since.
    std::weak_ptr<MessageBoxScript> script = mMessageBoxes;
    SetMessageBoxHandler([script](const MessageBoxRequest& request) {
        const std::shared_ptr<MessageBoxScript> s = script.lock();
        // -1 closes the box without a button, also after the simulator is gone.
        return s ? s->Answer(request) : -1;
    });
}

void UserSimulator::AnswerMessageBox(const UString& buttonText) {
    InstallMessageBoxHandler();
    mMessageBoxes->answers.emplace_back(buttonText);
}

void UserSimulator::AnswerMessageBox(std::int32_t buttonIndex) {
    InstallMessageBoxHandler();
    mMessageBoxes->answers.emplace_back(buttonIndex);
}

void UserSimulator::CloseMessageBox() {
    InstallMessageBoxHandler();
    mMessageBoxes->answers.emplace_back(std::monostate{});
}

// Adds no answer: with an empty queue each box is recorded and closed with -1, while answers
// queued earlier are still used up first.
void UserSimulator::WatchMessageBoxes() {
    InstallMessageBoxHandler();
}

const std::vector<MessageBoxRequest>& UserSimulator::GetShownMessageBoxes() const {
    return mMessageBoxes->shown;
}

std::unique_ptr<pennet::CairoSurface> UserSimulator::Render(const UI_Node& node,
                                                            const pennet::SupplierInterface* supplier,
                                                            std::optional<ThemeColorID> background) {
    const RectT<float> r = node.UI_GetLocalRectF(false);
    // Rounds up so that no partly covered pixel is lost, and keeps at least one pixel each way:
    // 10.2 by 0 gives a picture of 11 by 1.
    const int w = std::max(1, static_cast<int>(std::ceil(r.width)));
    const int h = std::max(1, static_cast<int>(std::ceil(r.height)));
    auto surface = std::make_unique<pennet::CairoSurface>(w, h);
    // Without a supplier given, the node's own must exist, as the result is dereferenced on the
    // next line.
    const pennet::SupplierInterface* s = supplier ? supplier : node.UI_GetDrawSupplier();
    pennet::Pennet drawing(*surface, *s);
    // Has to come before the node's drawing, which it would otherwise cover; the colour is looked
    // up through the node itself.
    if (background) surface->FillRect(r, node.GetColor(*background));
    node.UI_Draw(&drawing);
    return surface;
}

void UserSimulator::RenderToPNG(const UI_Node& node, const std::string& path,
                                const pennet::SupplierInterface* supplier,
                                std::optional<ThemeColorID> background) {
    Render(node, supplier, background)->WriteToPNG(path);
}

} // namespace qirui::ui
