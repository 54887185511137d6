/*
 * Runs a radio button that stands for one of several sub-tools and lets the user switch between
 * them. SetMenuItems turns dictionaries into sub-tools, and mSelected indexes that list for the
 * picture, the tooltip, the shortcuts and the flyout. A primary press goes through the base class
 * to SendButtonChangedMessage, which starts a delay capture while mCurrentPress is set; if the
 * button is still held when its timer fires, DoFlyoutMenu opens the menu, and the choice comes
 * back through FlyoutMenuChanged. A secondary press opens the menu directly, and shortcut keys
 * arrive through the keyboard filter.
 */
#include "controls/UI_ToolStack.hpp"

#include "controls/ControlSupport.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Surface.hpp"
#include "qircore/ImmutableString.hpp"
#include "qircore/UString.hpp"
#include "qirui/InputCapture.hpp"
#include "values/dictionary.hpp"

#include <boost/make_shared.hpp>

#include <iostream>
#include <stdexcept>

namespace qirmirtkiv::controls {

namespace {

namespace ui = qirui::ui;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::static_name;

// The picture names, from normal to dark_rollover, are looked up in the nested dictionary under
// image; the other keys belong to the menu element itself.
constexpr name_t key_name{"name", static_name};
constexpr name_t key_alt{"alt", static_name};
constexpr name_t key_image{"image", static_name};
constexpr name_t key_normal{"normal", static_name};
constexpr name_t key_rollover{"rollover", static_name};
constexpr name_t key_dark_normal{"dark_normal", static_name};
constexpr name_t key_dark_rollover{"dark_rollover", static_name};
constexpr name_t key_shortcut_key{"shortcut_key", static_name};
constexpr name_t key_action{"action", static_name};
constexpr name_t key_value{"value", static_name};

// Letters outside a to z, accented ones included, come back unchanged.
char16_t UpperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

std::string StringEntry(const dictionary_t& d, name_t key) {
    // Starts empty, so an entry that get_value does not fill in reads as an empty string.
    std::string out;
    tolvu::get_value(d, key, out);
    return out;
}

} // namespace

/// The press delay: begun with a primary press of a tool stack with two or more sub-tools, it
/// installs a timer on the stack when it starts; when the timer fires while the button is
/// still held it ends the capture and opens the flyout. Releasing the button earlier ends the
/// capture, and the timer then does nothing.
class ToolStackDelayCapture : public qirui::ui::InputCapture {
public:
    ToolStackDelayCapture(const boost::intrusive_ptr<UI_ToolStack>& stack, float delaySeconds,
                          const qirui::ui::MouseEvent& press);
    ~ToolStackDelayCapture() override;

    void StartCapture() override;
    void EndCapture() override;
    bool DoTimerNotify(std::uint32_t id) override;

    bool IsFinished() const noexcept { return mFinished; }
    std::uint32_t GetTimerID() const noexcept { return mTimerID; }

private:
    // A counted reference, which keeps the stack alive for as long as the capture exists.
    boost::intrusive_ptr<UI_ToolStack> mStack;
    // The capture's own id, separate from the mTimerID of the stack, so that the two timers on the
    // same node can be told apart.
    std::uint32_t mTimerID;
    float mDelay;
    // Set by EndCapture or by the timer, whichever comes first; a timer that finds it set opens no
    // flyout.
    bool mFinished = false;
};

// UI_ToolStack ----------------------------------------------------------------------------------

UI_ToolStack::UI_ToolStack()
    : mTimerID(ui::UI_NodeManager::Get()->GetUniqueTimerID()),
      mResources(ui::UI_NodeManager::Get()->GetResourceManager()),
      mKeyFilter(std::make_unique<ui::UI_NodeManager::AddAndRemoveKeyboardEventFilterNode>(
          ui::UI_NodeManager::Get(), this)) {
    UI_SetNodeID("UI_ToolStack");
    SetImageSupplyFunction([this](ui::UI_PictureSupplyMessage* message) { GetFlyoutMenuItemImage(message); });
    // The click has to be handled during the press: SendButtonChangedMessage starts the delay
    // capture only while mCurrentPress is set, and UI_DoMouseEvent clears that on return.
    SetNotificationOnMouseDown(true);
    SetDrawsLikeAButton(true);
    UI_Show(true);
}

UI_ToolStack::~UI_ToolStack() {
    mSuspendToolTips.reset();
    mKeyFilter.reset();
    // The flyout may outlive the stack for a moment: its answer no longer reaches it.
    if (mFlyoutHandler) mFlyoutHandler->clear();
    // Must follow the clear above: an answer sent during the dismissal would otherwise run a
    // lambda whose stack is being destroyed.
    if (mFlyoutMenu) mFlyoutMenu->Dismiss();
}

// Returns false only for an empty list; a list whose elements all lack images still gives true.
// New sub-tools are appended to those already there, while mItems is replaced. It is replaced
// last, so an exception during the extraction leaves the old elements in place.
bool UI_ToolStack::SetMenuItems(const array_t& items) {
    const array_t kept = items;
    const bool made = ExtractSubtoolsFromItems(kept);
    mItems = kept;
    return made;
}

bool UI_ToolStack::ExtractSubtoolsFromItems(const array_t& items) {
    if (items.empty()) return false;
    // Made aside and appended at the end, so a bad element changes nothing.
    std::vector<SubTool> tools;
    std::set<char16_t> shortcuts = mShortcuts;
    for (std::size_t i = 0; i != items.size(); ++i) {
        const dictionary_t& d = items[i].cast<dictionary_t>();
        const std::string name = StringEntry(d, key_name);
        const std::string alt = StringEntry(d, key_alt);
        std::string shortcut = StringEntry(d, key_shortcut_key);
        const auto image = d.find(key_image);
        if (image == d.end() || !image->second.holds<dictionary_t>()) continue;
        const dictionary_t& images = image->second.cast<dictionary_t>();
        any_regular_t normal;
        tolvu::get_value(images, key_normal, normal);
        // The position in the list is recorded, not the position among the sub-tools. If the
        // second of three elements has no image, the sub-tools 0 and 1 carry the indices 0 and 2,
        // which DoubleClicked needs to find their elements again.
        const SubTool tool = new ui::IconMenuItem(static_cast<long>(i), qircore::AsciiToUTF16(name),
                                                  qircore::AsciiToUTF16(normal.cast<std::string>()),
                                                  qircore::AsciiToUTF16(alt));
        tools.push_back(tool);
        if (!shortcut.empty()) {
            // SetNextToolSelected compares this first character as it stands with an upper-case
            // key, so a shortcut stored as "m" would not be found.
            if (shortcut[0] >= 'a' && shortcut[0] <= 'z')
                shortcut[0] = static_cast<char>(shortcut[0] - 'a' + 'A');
            AddShortcutKey(shortcut, tool, shortcuts);
        }
        std::string other;
        // This picture and the two dark ones are optional: each is set only when its entry is
        // found, whereas the normal picture is read unconditionally.
        if (tolvu::get_value(images, key_rollover, other))
            tool->SetImageRollover(qircore::AsciiToUTF16(other));
        if (tolvu::get_value(images, key_dark_normal, other))
            tool->SetImageDarkNormal(qircore::AsciiToUTF16(other));
        if (tolvu::get_value(images, key_dark_rollover, other))
            tool->SetImageDarkRoolover(qircore::AsciiToUTF16(other));
    }
    mSubTools.insert(mSubTools.end(), tools.begin(), tools.end());
    mShortcuts = std::move(shortcuts);
    return true;
}

void UI_ToolStack::AddShortcutKey(const std::string& key, const SubTool& tool,
                                  std::set<char16_t>& shortcuts) {
    const qircore::UString converted = qircore::AsciiToUTF16(key);
    if (converted.empty()) return;
    // Only the first character acts as the key, while the tool keeps the whole string. The set is
    // the caller's working copy, which becomes mShortcuts once the whole list has been read.
    shortcuts.insert(UpperAscii(converted[0]));
    tool->SetShortcutString(converted);
}

// Ignores null. Nothing is added to mShortcuts here, so a shortcut string the tool brings along
// does not by itself make the keyboard filter react.
void UI_ToolStack::AddSubTool(const SubTool& tool) {
    if (tool) mSubTools.push_back(tool);
}

void UI_ToolStack::Update(const std::string& currentTool) {
    if (mSubTools.empty()) return;
    if (currentTool != mCurrentTool) mCurrentTool = currentTool;
    // Only the selected sub-tool counts: if "arc" is current but the stack shows "line", the
    // button is unchecked even when "arc" is among its sub-tools.
    const bool current = mCurrentTool == qircore::UTF16to8(GetSelectedTool()->GetName());
    SetValue(current ? ui::kRadioValueChecked : ui::kRadioValueUnchecked);
    if (current) UpdateToolTip();
    UI_Invalidate();
}

void UI_ToolStack::UpdateToolTip() {
    if (mSubTools.empty()) return;
    UI_SetToolTip(GetSelectedTool()->GetToolTipString(), 400);
}

// Supplies the picture of the button itself, despite the name: the constructor installs it as the
// image supply function. The state flags of the message decide which image name of the selected
// sub-tool is used. Without sub-tools, a cache or a name, the message is left untouched.
void UI_ToolStack::GetFlyoutMenuItemImage(ui::UI_PictureSupplyMessage* message) {
    if (mSubTools.empty() || !mImageCache) return;
    try {
        const qircore::UString name = GetSelectedTool()->GetImageName(message->GetStateFlags(), false);
        if (name.empty()) return;
        message->SetImage(mImageCache->GetImage(mResources, UI_GetDrawSupplier(), qircore::UTF16to8(name),
                                                qirui::pennet::kImageFileTypePNG,
                                                qircore::ImmutableString()));
    } catch (...) { // a failed lookup leaves the button without an image
        message->SetImage(nullptr);
    }
}

void UI_ToolStack::UI_Draw(qirui::pennet::Pennet* drawing) const {
    if (!drawing) return;
    UI_ImageRadioButton::UI_Draw(drawing);
    if (!HasSubTools()) return;
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    // A small triangle in the lower right corner marks that there is more to choose from. For a 30
    // by 30 button at the origin its points are (28, 28), (28, 24.5) and (24.5, 28). It is drawn
    // after the base so that it lies on top of the picture.
    const ui::ControlStateFlags state = GetControlState(true);
    // The picture does not move while the button is pressed, and neither does the mark.
    const qirui::pennet::PointF corner{r.x + r.width - 2, r.y + r.height - 2};
    qirui::pennet::Path mark;
    mark.MoveTo(corner);
    mark.LineTo({corner.x, corner.y - 3.5f});
    mark.LineTo({corner.x - 3.5f, corner.y});
    mark.Close();
    qirui::pennet::SurfaceInterface& surface = drawing->GetSurface();
    surface.SetDrawingModeSwitch(true);
    const ui::ThemeColorID id =
        state.IsSet(ui::kControlStateDisabled) ? GetDefaultTextDisabledColorID() : GetDefaultTextColorID();
    surface.FillPath(mark, qirui::pennet::SolidBrush(GetColor(id)));
}

void UI_ToolStack::SetNextToolSelected() {
    if (mSubTools.empty()) return;
    // Wraps round: with three sub-tools, 2 is followed by 0.
    mSelected = (mSelected + 1) % GetSubToolSize();
}

// Looks for a sub-tool with this key, beginning at the selected one, so a selected tool that
// already has the key stays selected. Without a match the selection is unchanged, and with no
// sub-tools the loop does not run, which avoids a remainder by zero.
void UI_ToolStack::SetNextToolSelected(const char16_t& c) {
    const long count = GetSubToolSize();
    for (long k = 0; k != count; ++k) {
        const long index = (mSelected + k) % count;
        const qircore::UString& shortcut = mSubTools[static_cast<std::size_t>(index)]->GetShortcutString();
        if (!shortcut.empty() && shortcut[0] == c) {
            mSelected = index;
            return;
        }
    }
}

void UI_ToolStack::DoubleClicked() {
    // The element the selected sub-tool was made from: its recorded position, which differs
    // from the selected index when elements without an image came before it.
    const long element = GetSelectedTool()->GetIndex();
    if (element < 0 || static_cast<std::size_t>(element) >= mItems.size()) return;
    const dictionary_t& d = mItems[static_cast<std::size_t>(element)].cast<dictionary_t>();
    const auto action = d.find(key_action);
    const auto value = d.find(key_value);
    if (action == d.end() || value == d.end() || !mActionHandler) return;
    const name_t name = action->second.cast<name_t>();
    // The handler gets copies because it may call SetMenuItems, which reassigns mItems and would
    // invalidate references into the old elements.
    const any_regular_t copy = value->second;
    mActionHandler(name, copy);
}

bool UI_ToolStack::UI_DoMouseEvent(ui::UI_Node* target, const ui::MouseEvent& event) {
    if (mSubTools.empty()) return false;
    // Handlers called further down may drop the last outside reference to the stack; this one
    // keeps it alive until the return.
    const boost::intrusive_ptr<UI_ToolStack> keep(this);
    mModifierKeys = ui::UI_NodeManager::Get()->GetCurrentModKeys();
    const bool optionAlone = mModifierKeys.Get() == ui::kModifierOption;
    if (event.IsAction(ui::kMouseActionDown) && event.IsButton(ui::kMouseButtonPrimary)) {
        // Clears the pointer on each way out, exceptions included, since the event belongs to the
        // caller and must not be used after this call.
        struct Forget {
            const ui::MouseEvent*& press;
            ~Forget() { press = nullptr; }
        } forget{mCurrentPress};
        mCurrentPress = &event;
        const std::int32_t clicks = event.GetClickCount();
        // Steps on before the base class sends its message, so receivers already see the new
        // sub-tool. The modifier test is an exact comparison: Option together with Shift does not
        // step.
        if (clicks == 1 && optionAlone) {
            SetNextToolSelected();
        } else if (clicks == 2) {
            // An exception from the action is logged and stops here, so the second press still
            // gets its normal button handling.
            try {
                DoubleClicked();
            } catch (const std::exception& e) {
                std::cerr << "qirmirtkiv: tool stack: " << e.what() << '\n';
            }
        }
        // The base reports the hover and, notifying on mouse down, clicks at the press.
        return UI_ImageRadioButton::UI_DoMouseEvent(target, event);
    }
    if (event.IsAction(ui::kMouseActionDown) && event.IsButton(ui::kMouseButtonSecondary)) {
        SendHover(event);
        if (optionAlone) SetNextToolSelected();
        UI_GainKeyboardFocus(ui::kFocusReasonMouse);
        // With mCurrentPress null, this sends the message without starting a delay capture; the
        // flyout opens right afterwards instead.
        SendButtonChangedMessage(mModifierKeys);
        DoFlyoutMenu();
        return true;
    }
    return UI_ImageRadioButton::UI_DoMouseEvent(target, event);
}

// Returning false leaves the key to others, which happens for characters outside mShortcuts. With
// modifiers other than Shift alone, a known key is reported as handled but selects nothing.
bool UI_ToolStack::UI_DoPreKeyboardEvent(ui::UI_Node*, const ui::KeyboardEvent& event) {
    if (!event.IsActionKeyChar()) return false;
    const char16_t c = UpperAscii(event.GetCharacter(0));
    const ui::ModifierFlags modifiers = ui::UI_NodeManager::Get()->GetCurrentModKeys();
    if (mShortcuts.find(c) == mShortcuts.end()) return false;
    const boost::intrusive_ptr<UI_ToolStack> keep(this);
    if (modifiers.IsEmpty()) {
        SetNextToolSelected(c);
        UI_RadioButton::SendButtonChangedMessage(ui::ModifierFlags(0));
        return true;
    }
    if (modifiers.Get() == ui::kModifierShift) {
        // Stepping first makes the search start after the selected tool, so Shift cycles through
        // tools sharing a key. With keys M, L, M and tool 0 selected, the step gives 1 and the
        // search finds 2; the next time the step wraps to 0, which matches. A sole owner of the
        // key is found again.
        SetNextToolSelected();
        SetNextToolSelected(c);
        UI_RadioButton::SendButtonChangedMessage(ui::ModifierFlags(ui::kModifierShift));
        return true;
    }
    return true;
}

void UI_ToolStack::UserClicked(ui::ModifierFlags modifiers) {
    SetValue(ui::kRadioValueChecked);
    SendButtonChangedMessage(modifiers);
}

void UI_ToolStack::SendButtonChangedMessage(ui::ModifierFlags modifiers) {
    mModifierKeys = modifiers;
    UI_RadioButton::SendButtonChangedMessage(modifiers);
    // Tested after the message has gone out, so the receivers learn of the press before the wait
    // for the flyout begins.
    if (HasSubTools() && mCurrentPress)
        ui::UI_NodeManager::Get()->BeginInputCapture(
            new ToolStackDelayCapture(this, ui::UI_Button::GetDefaultButtonRepeatDelay(), *mCurrentPress));
}

void UI_ToolStack::BuildFlyoutMenu() {
    if (!HasSubTools()) return;
    // Kept in a member so that the destructor can clear it, because the lambda holds a plain
    // pointer to the stack.
    mFlyoutHandler = boost::make_shared<ui::UI_MessageFunction>([this](ui::MessageT<ui::UI_Node>* message) {
        auto* changed = dynamic_cast<ui::IconFlyoutMenuChangedMessage*>(message);
        if (!changed) ThrowInvalidTypeConversion();
        FlyoutMenuChanged(changed);
    });
    mFlyoutMenu = new ui::UI_IconFlyoutMenu(mFlyoutHandler, UI_GetDrawSupplier(), this, true);
    std::vector<boost::intrusive_ptr<ui::IconFlyoutMenuItem>> buttons;
    // Buttons follow the order of mSubTools, so the item index that comes back in
    // FlyoutMenuChanged can be used directly as mSelected.
    for (std::size_t i = 0; i != mSubTools.size(); ++i)
        buttons.push_back(new ui::IconFlyoutMenuItem(mSubTools[i], static_cast<long>(i) == mSelected,
                                                     mResources, mImageCache));
    mFlyoutMenu->AddButtons(buttons);
}

void UI_ToolStack::DoFlyoutMenu() {
    // Built at the first opening and then reused, which is why the current selection is handed
    // over again before each opening. When HasSubTools is false nothing is built and the call ends
    // here.
    if (!mFlyoutMenu) BuildFlyoutMenu();
    if (!mFlyoutMenu) return;
    const boost::intrusive_ptr<UI_ToolStack> keep(this);
    // Held in a member because it has to last beyond this call; FlyoutMenuChanged or the
    // destructor releases it.
    mSuspendToolTips = std::make_unique<ui::UI_SuspendToolTips>();
    const ui::RectT<float> global = UI_LocalToGlobalF(UI_GetLocalRectF(false));
    mFlyoutMenu->ReSetMenuItems(mSelected);
    mFlyoutMenu->DoFlyout(global);
}

void UI_ToolStack::FlyoutMenuChanged(ui::IconFlyoutMenuChangedMessage* message) {
    const boost::intrusive_ptr<UI_ToolStack> keep(this);
    const long chosen = message->GetItemIndex();
    // An index outside the list or the tool already selected changes nothing and sends no message,
    // but the tooltips are released and the timer is installed all the same.
    if (chosen >= 0 && chosen < GetSubToolSize() && chosen != mSelected) {
        mSelected = chosen;
        SendButtonChangedMessage(ui::UI_NodeManager::Get()->GetCurrentModKeys());
    }
    mSuspendToolTips.reset();
    UI_InstallTimer(0.1f, mTimerID);
}

// ToolStackDelayCapture -------------------------------------------------------------------------

ToolStackDelayCapture::ToolStackDelayCapture(const boost::intrusive_ptr<UI_ToolStack>& stack,
                                             float delaySeconds, const ui::MouseEvent& press)
    : ui::InputCapture(stack, press), mStack(stack), mTimerID(ui::UI_NodeManager::Get()->GetUniqueTimerID()),
      mDelay(delaySeconds) {}

ToolStackDelayCapture::~ToolStackDelayCapture() = default;

void ToolStackDelayCapture::StartCapture() {
    mStack->UI_InstallTimer(mDelay, mTimerID);
}

void ToolStackDelayCapture::EndCapture() {
    mFinished = true;
}

bool ToolStackDelayCapture::DoTimerNotify(std::uint32_t id) {
    // A foreign timer is left to others by returning false; the capture's own timer counts as
    // handled even when the button was released before it fired.
    if (id != mTimerID) return false;
    if (mFinished) return true;
    mFinished = true;
    // Ending the capture may release this object and its mStack with it, so the stack is held
    // locally and no member is used after that call. The capture ends before the flyout opens, so
    // that it is no longer in force when the menu needs the mouse.
    const boost::intrusive_ptr<UI_ToolStack> stack = mStack;
    ui::UI_NodeManager::Get()->EndInputCapture(true);
    stack->DoFlyoutMenu();
    return true;
}

} // namespace qirmirtkiv::controls
