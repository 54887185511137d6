/*
 * Keeps the state that controls share and turns changes of it into messages for registered
 * handlers. Plain change, hover and interactive-change messages go to three separate handler
 * lists, each built on the stack and sent synchronously. The interactive steps run through the
 * virtual SendInteractive and end in SendInteractiveMessage, which also keeps the in-change flag
 * in step with the message kind. The text properties store their value first and then call
 * TextControlPropertyChanged, the hook where a control reacts. The free functions at the end work
 * out where a line of text is placed in a rectangle.
 */
#include "qirui/UI_ControlView.hpp"

#include "qirui/UI_NodeManager.hpp"

namespace qirui::ui {

// UI_ControlView ---------------------------------------------------------------------------------

UI_ControlView::UI_ControlView() = default;
UI_ControlView::~UI_ControlView() = default;

void UI_ControlView::SetWantsKeyboardFocus(bool wants) {
    mWantsFocus = wants;
}

bool UI_ControlView::UI_WantsKeyboardFocus() const {
    return mWantsFocus && UI_IsEnabled();
}

// Does not consult the focus wish or the enabled state; a caller that cares asks
// UI_WantsKeyboardFocus first.
bool UI_ControlView::UI_GainKeyboardFocus(std::int32_t reason) {
    return UI_SubView::UI_GainKeyboardFocus(reason);
}

ControlStateFlags UI_ControlView::GetControlState(bool includeRollover) const {
    ControlStateFlags state;
    if (mDown) state.Set(kControlStatePressed);
    if (includeRollover) {
        // Rollover is not stored but worked out from the node under the pointer at each call;
        // without a node manager the flag stays clear.
        const UI_NodeManager* manager = UI_NodeManager::Get(true);
        const UI_Node* over = manager ? manager->GetMouseOverNode() : nullptr;
        if (over && over->UI_IsDescendantOf(this)) state.Set(kControlStateRollover);
    }
    if (!UI_IsEnabled()) state.Set(kControlStateDisabled);
    return state;
}

void UI_ControlView::SetDownState(bool down) {
    if (mDown == down) return;
    mDown = down;
    UI_Invalidate();
}

// Only sets the flag and requests no repaint.
void UI_ControlView::SetValueUnknown() {
    mValueUnknown = true;
}

void UI_ControlView::SendHover(const MouseEvent& event) {
    UI_HoverMessage message(this, event);
    mHoverHandlers.Send(&message);
}

void UI_ControlView::SendValueChangedMessage() {
    UI_ControlChangedMessage message(this);
    SendControlMessage(&message);
}

void UI_ControlView::SendControlMessages(const UI_MessageHandlers& handlers, MessageT<UI_Node>* message) {
    handlers.Send(message);
}

// Example: "Save && E&xit" gives "Save & Exit" with mnemonic 'x' at location 8. The location
// counts characters of the returned text, not of the input, so it can be used directly for
// underlining.
UString UI_ControlView::UI_ProcessStringAndSetMnemonic(const UString& text) {
    UString out;
    out.reserve(text.size());
    mMnemonic = 0;
    mMnemonicLocation = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        if (i + 1 == text.size()) break; // a marker at the end marks nothing
        if (text[i + 1] == u'&') {
            out += u'&';
            ++i;
            continue;
        }
        // Only the first single marker counts; later ones are still dropped from the text. The
        // marked character itself is appended by the next pass of the loop, so the current length
        // of the output is its position.
        if (mMnemonicLocation < 0) {
            mMnemonic = text[i + 1];
            mMnemonicLocation = static_cast<std::int32_t>(out.size());
        }
    }
    return out;
}

float UI_ControlView::DefaultTextSize() {
    return Theme::GetCurrentTheme()->GetFontSize(DefaultTextSizeId());
}

// UI_InteractiveControlView ----------------------------------------------------------------------

UI_InteractiveControlView::UI_InteractiveControlView() = default;
UI_InteractiveControlView::~UI_InteractiveControlView() = default;

void UI_InteractiveControlView::SendInteractive(std::int32_t kind, ModifierFlags modifiers) {
    UI_InteractiveControlChangedMessage message(this, kind, modifiers);
    SendInteractiveMessage(message);
}

void UI_InteractiveControlView::BeginInteractiveChange() {
    // Set before sending, so a handler that asks IsInInteractiveChange already sees true; Finish
    // and Cancel clear it first for the same reason.
    mInChange = true;
    SendInteractive(kInteractiveChangeBegin, {});
}

void UI_InteractiveControlView::ContinueInteractiveChange(ModifierFlags modifiers) {
    SendInteractive(kInteractiveChangeContinue, modifiers);
}

void UI_InteractiveControlView::FinishInteractiveChange() {
    mInChange = false;
    SendInteractive(kInteractiveChangeFinish, {});
}

void UI_InteractiveControlView::CancelInteractiveChange() {
    mInChange = false;
    SendInteractive(kInteractiveChangeCancel, {});
}

void UI_InteractiveControlView::SendInteractiveMessage(UI_InteractiveControlChangedMessage& message) {
    const std::int32_t kind = message.GetChangeMessage();
    // Repeats what Begin, Finish and Cancel do, for controls that send their own message directly.
    // A continue step leaves the flag as it is.
    if (kind == kInteractiveChangeBegin) mInChange = true;
    if (kind == kInteractiveChangeFinish || kind == kInteractiveChangeCancel) mInChange = false;
    mInteractiveHandlers.Send(static_cast<MessageT<UI_Node>*>(&message));
}

void UI_InteractiveControlView::FinishedUserChange() {
    SendValueChangedMessage();
}

// UI_TextControlBase -----------------------------------------------------------------------------

UI_TextControlBase::UI_TextControlBase() = default;
UI_TextControlBase::~UI_TextControlBase() = default;

UString UI_TextControlBase::GetLabelText() const {
    return mLabel;
}
RectT<float> UI_TextControlBase::GetLabelTextRect() const {
    return {};
}

float UI_TextControlBase::GetFontSize() const {
    // The stored custom size is never negative, and 0 means none.
    return mCustomSize > 0 ? mCustomSize : GetThemeFontSize(mSizeId);
}

void UI_TextControlBase::SetFontName(const UString& name) {
    mFontName = name;
    TextControlPropertyChanged();
}

UString UI_TextControlBase::GetFontName() const {
    return mFontName.empty() ? GetThemeFontName(0) : mFontName;
}

void UI_TextControlBase::SetFontStyleName(const UString& style) {
    mFontStyle = style;
    TextControlPropertyChanged();
}

UString UI_TextControlBase::GetFontStyleName() const {
    return mFontStyle;
}
void UI_TextControlBase::TextControlPropertyChanged() {}

void UI_TextControlBase::SetLabelText(const UString& text) {
    mLabel = text;
    TextControlPropertyChanged();
}

void UI_TextControlBase::SetFontSizeId(TextSizeID sizeId) {
    mSizeId = sizeId;
    TextControlPropertyChanged();
}

void UI_TextControlBase::SetCustomFontSize(float size) {
    // Negative sizes and NaN both fail the comparison and are stored as 0.
    mCustomSize = size > 0 ? size : 0;
    TextControlPropertyChanged();
}

void UI_TextControlBase::SetTextTruncation(std::int32_t truncation) {
    mTruncation = truncation;
    TextControlPropertyChanged();
}

void UI_TextControlBase::SetTextAlignment(std::int32_t alignment) {
    mAlignment = alignment;
    TextControlPropertyChanged();
}

void UI_TextControlBase::SetMeasureCharacters(std::int32_t count) {
    mMeasureCharacters = count;
    TextControlPropertyChanged();
}

// Example: y 10, height 20, ascent 9 and descent 3 give 10 + (20 - 12) / 2 + 9 = 23. A font taller
// than the rectangle makes the middle term negative, so the line overhangs equally above and
// below.
float GetFontBaseline(const pennet::FontInterface& font, const RectT<float>& rect) {
    const float ascent = font.GetAscent();
    return rect.y + (rect.height - (ascent + font.GetDescent())) / 2 + ascent;
}

float GetFontBaseline(const pennet::FontP& font, const RectT<float>& rect) {
    return font ? GetFontBaseline(*font, rect) : rect.y + rect.height / 2;
}

// Example: for x 10 and width 100 the text point's x is 10 for left, 60 for centred and 110 for
// right. The rectangle's y and height play no part.
std::pair<pennet::TextAlignment, PointT<float>>
UI_GetPennetTextAlignment(std::int32_t alignment, const RectT<float>& rect, const PointT<float>& point) {
    switch (alignment) {
    case kControlAlignmentCenter:
        return {pennet::kTextAlignmentCenter, {rect.x + rect.width / 2, point.y}};
    case kControlAlignmentRight:
        return {pennet::kTextAlignmentRight, {rect.x + rect.width, point.y}};
    default:
        return {pennet::kTextAlignmentLeft, {rect.x, point.y}};
    }
}

} // namespace qirui::ui
