#pragma once

// Controls: UI_ControlView (a node with a control state, change and hover handlers, a keyboard
// focus wish and a mnemonic), UI_InteractiveControlView (the interactive-change protocol) and
// UI_TextControlBase (the text properties of controls that show a label).
//
// Notification rule: handlers hear about changes the user makes. A control sends its change
// messages from its input handling (pointer, keys, menus, timers of a user action); its setters
// called by code change its state and send nothing, so a binding that sets a control from its
// cell gets no echo. Where a control's own description says a setter notifies, it says so.

#include "qirui/UI_Messages.hpp"
#include "qirui/UI_Node.hpp"

#include "pennet/Font.hpp"
#include "pennet/Types.hpp"

#include <cstdint>
#include <utility>

namespace qirui::ui {

class UI_ControlView : public UI_SubView {
public:
    UI_ControlView();
    ~UI_ControlView() override;

    // Enabling and focus -------------------------------------------------------------------

    /// The node's enabled state, negated (UI_SetEnabled(!disabled)).
    void SetDisabled(bool disabled) { UI_SetEnabled(!disabled); }
    bool IsDisabled() const noexcept { return UI_IsDisabled(); }
    /// False at construction.
    virtual void SetWantsKeyboardFocus(bool wants);
    bool GetWantsKeyboardFocus() const noexcept { return mWantsFocus; }
    /// The flag of SetWantsKeyboardFocus, when the control is enabled.
    bool UI_WantsKeyboardFocus() const override;
    bool UI_GainKeyboardFocus(std::int32_t reason) override;

    // State ----------------------------------------------------------------------------------

    /// kControlStatePressed while the down state is set, kControlStateRollover while the pointer
    /// is over the control or a node below it (only with `includeRollover`),
    /// kControlStateDisabled while the control is not enabled.
    ControlStateFlags GetControlState(bool includeRollover = true) const;
    /// Invalidates on a change.
    void SetDownState(bool down);
    bool GetDownState() const noexcept { return mDown; }
    /// The "no single value" state of controls that can show one; code sets it, no message.
    virtual void SetValueUnknown();
    void SetValueKnown() noexcept { mValueUnknown = false; }
    bool IsValueUnknown() const noexcept { return mValueUnknown; }
    bool IsValueKnown() const noexcept { return !mValueUnknown; }

    // Handlers -------------------------------------------------------------------------------

    /// Adds a change handler (kept with earlier ones; null ignored). It is called with the
    /// control's change messages (UI_ControlChangedMessage and the control's own kinds).
    void NotifyWhenChanged(const UI_MessageHandler& handler) { mChangeHandlers.Add(handler); }
    /// Adds a hover handler, called by SendHover.
    void NotifyHover(const UI_HoverHandler& handler) { mHoverHandlers.Add(handler); }
    std::size_t GetChangeHandlerCount() const noexcept { return mChangeHandlers.size(); }

    /// Sends a UI_HoverMessage for `event` to the hover handlers.
    void SendHover(const MouseEvent& event);
    /// Sends a UI_ControlChangedMessage for this control to the change handlers.
    void SendValueChangedMessage();
    /// Sends `message` to the change handlers.
    void SendControlMessage(MessageT<UI_Node>* message) { SendControlMessages(mChangeHandlers, message); }
    /// Sends `message` to every handler of `handlers` that is not empty, in order.
    static void SendControlMessages(const UI_MessageHandlers& handlers, MessageT<UI_Node>* message);

    // Mnemonic -------------------------------------------------------------------------------

    /// Takes the mnemonic marked by '&' in `text` (the character after the first single '&'),
    /// remembers it and its position, and returns the text without markers ("&&" stands for
    /// one '&'). A text without a marker clears the mnemonic.
    UString UI_ProcessStringAndSetMnemonic(const UString& text);
    /// The mnemonic character, 0 for none.
    char16_t GetMnemonic() const noexcept { return mMnemonic; }
    /// Its position in the processed text, -1 for none.
    std::int32_t GetMnemonicLocation() const noexcept { return mMnemonicLocation; }

    // Text size ------------------------------------------------------------------------------

    /// The text size identifier of control texts (0) and its size in the current theme.
    static TextSizeID DefaultTextSizeId() noexcept { return 0; }
    static float DefaultTextSize();

protected:
    const UI_MessageHandlers& GetChangeHandlers() const noexcept { return mChangeHandlers; }

private:
    bool mWantsFocus = false;
    bool mDown = false;
    bool mValueUnknown = false;
    char16_t mMnemonic = 0;
    std::int32_t mMnemonicLocation = -1;
    UI_MessageHandlers mChangeHandlers;
    UI_HoverHandlers mHoverHandlers;
};

/// A control whose user changes run as a protocol: BeginInteractiveChange, any number of
/// ContinueInteractiveChange, then FinishInteractiveChange (or CancelInteractiveChange), with
/// FinishedUserChange when the user's change is done. The handlers of
/// NotifyWhenChangedInteractively receive a UI_InteractiveControlChangedMessage of kind 0
/// (begin), 1 (continue), 2 (finish) or 3 (cancel); FinishedUserChange sends a
/// UI_ControlChangedMessage to the handlers of NotifyWhenChanged. The calls need no pairing
/// (a wheel step may Continue without a Begin); each sends its message.
class UI_InteractiveControlView : public UI_ControlView {
public:
    UI_InteractiveControlView();
    ~UI_InteractiveControlView() override;

    void NotifyWhenChangedInteractively(const UI_MessageHandler& handler) {
        mInteractiveHandlers.Add(handler);
    }
    /// True between a Begin and its Finish or Cancel.
    bool IsInInteractiveChange() const noexcept { return mInChange; }

protected:
    void BeginInteractiveChange();
    void ContinueInteractiveChange(ModifierFlags modifiers = {});
    void FinishInteractiveChange();
    void CancelInteractiveChange();
    void FinishedUserChange();
    /// Sends the message of one step (Begin to Cancel call it with their kind); a control whose
    /// messages carry more sends its own message kind through SendInteractiveMessage.
    virtual void SendInteractive(std::int32_t kind, ModifierFlags modifiers);
    /// Sends `message` (a kind of its own, about this control) to the interactive handlers, as
    /// the calls above send theirs; its kind begins or ends the change as theirs do.
    void SendInteractiveMessage(UI_InteractiveControlChangedMessage& message);

private:
    UI_MessageHandlers mInteractiveHandlers;
    bool mInChange = false;
};

/// The text properties of a control that shows a label; a second base of such controls. The
/// font is GetFontName in GetFontStyleName at GetFontSize: the custom size when one is set,
/// else the theme client's size of the size identifier. It shares the node's theme client (a
/// virtual base), so the node's theme and its custom sizes apply.
class UI_TextControlBase : public virtual ThemeClient {
public:
    /// Both forms: the control's own custom size, and the theme client's per size identifier.
    using ThemeClient::SetCustomFontSize;

    UI_TextControlBase();
    UI_TextControlBase(const UI_TextControlBase&) = default;
    UI_TextControlBase& operator=(const UI_TextControlBase&) = default;
    virtual ~UI_TextControlBase();

    // Overridable, in this order.
    virtual UString GetLabelText() const;
    /// The rectangle the label is drawn in (empty by default).
    virtual RectT<float> GetLabelTextRect() const;
    virtual float GetFontSize() const;
    virtual void SetFontName(const UString& name);
    /// The name set, else the theme client's interface font.
    virtual UString GetFontName() const;
    virtual void SetFontStyleName(const UString& style);
    /// Empty for the regular face.
    virtual UString GetFontStyleName() const;
    /// Called after every property change; nothing by default.
    virtual void TextControlPropertyChanged();

    void SetLabelText(const UString& text);
    void SetFontSizeId(TextSizeID sizeId);
    TextSizeID GetFontSizeId() const noexcept { return mSizeId; }
    /// A size of 0 or less removes the custom size.
    void SetCustomFontSize(float size);
    float GetCustomFontSize() const noexcept { return mCustomSize; }
    void SetTextTruncation(std::int32_t truncation);
    std::int32_t GetTextTruncation() const noexcept { return mTruncation; }
    /// 0 left, 1 centred, 2 right.
    void SetTextAlignment(std::int32_t alignment);
    std::int32_t GetTextAlignment() const noexcept { return mAlignment; }
    /// How many characters the control makes room for when it measures (0: the text itself).
    void SetMeasureCharacters(std::int32_t count);
    std::int32_t GetMeasureCharacters() const noexcept { return mMeasureCharacters; }

private:
    UString mLabel;
    UString mFontName;
    UString mFontStyle;
    TextSizeID mSizeId = 0;
    float mCustomSize = 0;
    std::int32_t mTruncation = pennet::kTextTruncationNone;
    std::int32_t mAlignment = 0;
    std::int32_t mMeasureCharacters = 0;
};

/// The baseline for a line of `font` centred vertically in `rect`: rect.y + (rect.height -
/// (ascent + descent)) / 2 + ascent.
float GetFontBaseline(const pennet::FontInterface& font, const RectT<float>& rect);
/// The same for a font reference; an empty one gives the rectangle's vertical centre.
float GetFontBaseline(const pennet::FontP& font, const RectT<float>& rect);

/// The pennet alignment and the text point for a control alignment in `rect`: left aligns at
/// rect.x, centred at the rectangle's middle, right at its right edge; the point keeps its y.
/// Another alignment counts as left.
std::pair<pennet::TextAlignment, PointT<float>>
UI_GetPennetTextAlignment(std::int32_t alignment, const RectT<float>& rect, const PointT<float>& point);

} // namespace qirui::ui
