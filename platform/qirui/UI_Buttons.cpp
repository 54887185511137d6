/*
 * Implements the push buttons with text, a picture or both, and the frame drawing they share.
 * UI_Draw takes one control state, draws container, face and outlines through DrawFrame, and then
 * lets the subclass draw its content; the picture button replaces this path with its own
 * parameters but ends in the same DrawFrame. Shown text, tooltip and picture are chosen at each
 * call from the modifier keys currently held. Setters that change the look only store the value
 * and ask for a redraw, while UserClicked changes the value and notifies the handlers.
 */
#include "qirui/UI_Buttons.hpp"

#include "qirui/UI_Messages.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

namespace {

constexpr pennet::ColorRGBA kInnerBevelColor{1, 1, 1, 0.5f};

// Without a node manager this reports no keys held, so texts and pictures can still be asked for.
ModifierFlags CurrentModifiers() {
    const UI_NodeManager* manager = UI_NodeManager::Get(true);
    return manager ? manager->GetCurrentModKeys() : ModifierFlags();
}

// Sizes stop at zero, but the origin still moves: a width of 3 inset by 2 becomes 0 and not -1.
RectT<float> Inset(const RectT<float>& r, float by) {
    return {r.x + by, r.y + by, std::max(0.0f, r.width - 2 * by), std::max(0.0f, r.height - 2 * by)};
}

// A null supplier needs a running node manager, whose default supplier is then used.
const pennet::SupplierInterface& SupplierOrDefault(const pennet::SupplierInterface* supplier) {
    return supplier ? *supplier : *UI_NodeManager::Get()->GetDefaultDrawSupplier();
}

// The skin set and skin-name map of a node for one drawing call.
class NodeSkinSetProvider final : public skins::core::SkinSetProvider {
public:
    // Keeps only a reference, so it must not outlive the node; DrawFrame creates it as a temporary
    // for a single call.
    explicit NodeSkinSetProvider(const UI_Node& node) : mNode(node) {}
    boost::intrusive_ptr<skins::core::SkinSet> GetSkinSet() const override {
        return mNode.UI_GetCurrentSkinSet();
    }
    const skins::core::SkinMap* GetSkinNameMap() const override { return mNode.GetCustomSkins(); }

private:
    const UI_Node& mNode;
};

// What DrawFrame needs beyond rectangle and state. The stroke width applies to the outer outline
// alone; the inner bevel and the default mark are one pixel wide.
struct FrameLook {
    bool container = true;
    bool outline = true;
    bool defaultAppearance = false;
    bool innerBevel = false;
    bool outerBevel = true;
    bool semiRounded = false;
    float strokeWidth = 1;
};

// Container, face and outline of a button in `r`.
void DrawFrame(pennet::Pennet& drawing, const UI_Node& button, const RectT<float>& r, ControlStateFlags state,
               const FrameLook& look, const DrawButtonFace* face) {
    pennet::SurfaceInterface& surface = drawing.GetSurface();
    if (look.container)
        surface.FillRect(r, button.GetColor(state.IsSet(kControlStatePressed) ? kControlPressedFaceColorID
                                                                              : kControlFaceColorID));
    // The face gets the whole rectangle and is drawn before the outlines, so these stay visible
    // over it.
    if (face) face->Draw(&drawing, button.UI_GetThemeProvider(), NodeSkinSetProvider(button), state, r);
    // A zero, negative or NaN width falls back to one pixel.
    const float w = look.strokeWidth > 0 ? look.strokeWidth : 1.0f;
    // Distance from the edge of r to the centre of the next line. At width 1 the outer outline
    // lies at 0.5, the inner bevel at 1.5 and the default mark at 2.5; a line that is not drawn
    // lets the later ones move outwards.
    float inset = w / 2;
    if (look.outline && look.outerBevel) {
        if (look.semiRounded) {
            // Open on the left: the neighbour's edge closes it.
            const RectT<float> o = Inset(r, inset);
            pennet::Path open;
            // Starts and ends at r.x instead of o.x, so that both horizontal lines reach the left
            // edge.
            open.MoveTo({r.x, o.y});
            open.LineTo({o.x + o.width, o.y});
            open.LineTo({o.x + o.width, o.y + o.height});
            open.LineTo({r.x, o.y + o.height});
            surface.StrokePath(open, pennet::Pen(button.GetColor(kControlFrameColorID), w));
        } else {
            surface.StrokeRect(Inset(r, inset), button.GetColor(kControlFrameColorID), w);
        }
        inset += w;
    }
    if (look.outline && look.innerBevel) {
        surface.StrokeRect(Inset(r, inset), kInnerBevelColor, 1);
        inset += 1;
    }
    // Does not depend on the outline flag: a default button without a border still gets this mark,
    // then at the outermost pixels.
    if (look.defaultAppearance)
        surface.StrokeRect(Inset(r, inset), button.GetColor(kControlAccentColorID), 1);
}

// A picture side scaled, in whole pixels from 1 to the largest raster side; a scale that is not
// a positive finite number keeps the side.
int ScaledLength(int length, float scale) {
    // The negated comparison also catches NaN, which a test for scale <= 0 would let through.
    if (!(scale > 0) || !std::isfinite(scale)) return length;
    // The clamp comes before the cast, so a huge product cannot overflow int. A side of 10 scaled
    // by 0.01 rounds to 0 and becomes 1.
    return static_cast<int>(std::clamp(std::round(static_cast<double>(length) * scale), 1.0, 16384.0));
}

// The height is that of a line of the font and does not depend on the text, so an empty text still
// has one.
PointT<float> TextSize(const pennet::FontInterface& font, const UString& text) {
    return {static_cast<float>(UI_CeilLength(font.MeasureTextWidth(text))),
            static_cast<float>(UI_CeilLength(UI_GetLineHeight(font)))};
}

} // namespace

// DrawButtonFace ---------------------------------------------------------------------------------

DrawButtonFace::~DrawButtonFace() = default;

// Draws nothing, which makes a plain DrawButtonFace a valid empty face; UI_Button::UI_Draw passes
// one.
void DrawButtonFace::Draw(ControlStateFlags, const RectT<float>&, pennet::Pennet*,
                          const boost::intrusive_ptr<Theme>&, const ThemeIDMap*) const {}

// DrawFrame calls this overload, which by default unpacks the theme and forwards to the simpler
// one, dropping the skin set. A face that needs skins has to override this one.
void DrawButtonFace::Draw(pennet::Pennet* drawing, const ThemeProvider& theme,
                          const skins::core::SkinSetProvider&, ControlStateFlags state,
                          const RectT<float>& face) const {
    Draw(state, face, drawing, theme.GetTheme(), theme.GetThemeIDMap());
}

// Some members are computed from others: the border from the state, the container from the border.
// Members are initialised in the order the class declares them, so state must stay declared before
// drawOutline, and drawOutline before drawContainer.
DrawButtonParameters::DrawButtonParameters(const UI_Button& button, const DrawButtonFace* buttonFace)
    : state(button.GetPictureState()), rect(button.UI_GetLocalRectF(false)), face(buttonFace),
      drawOutline(button.DisplaysBorder(state)), drawContainer(drawOutline),
      defaultAppearance(button.GetDefaultAppearance()), innerBevel(button.GetDrawInnerBevelOutline()),
      outerBevel(button.GetDrawOuterBevelOutline()), insetUndrawnSpace(button.GetInsetUndrawnSpace()) {}

// Asks no button for anything; every setting not passed in keeps the default from the class.
DrawButtonParameters::DrawButtonParameters(ControlStateFlags frameState, const RectT<float>& frameRect,
                                           const DrawButtonFace* buttonFace)
    : state(frameState), rect(frameRect), face(buttonFace) {}

// UI_Button --------------------------------------------------------------------------------------

UI_Button::UI_Button() = default;
UI_Button::~UI_Button() = default;

// Tells no handler about the change, unlike a click by the user.
void UI_Button::SetValue(ButtonValue value) {
    if (mValue == value) return;
    mValue = value;
    UI_Invalidate();
}

void UI_Button::SetText(const UString& text) {
    if (mText == text) return;
    mText = text;
    UI_Invalidate();
}

// The key is the exact combination of keys: an entry for one key is not used while a second is
// held too. An empty text counts as no entry when the name is looked up.
void UI_Button::InsertModifiedName(ModifierFlags modifiers, const UString& text) {
    mModifiedNames[modifiers.Get()] = text;
}

void UI_Button::InsertModifiedToolTip(ModifierFlags modifiers, const UString& text) {
    mModifiedToolTips[modifiers.Get()] = text;
}

// Only the presence of the key counts; GetPictureModifiers does not read the stored value.
void UI_Button::InsertModifiedPicture(ModifierFlags modifiers) {
    mModifiedPictures[modifiers.Get()] = true;
}

UString UI_Button::GetTextForModifiers(ModifierFlags modifiers) const {
    const auto found = mModifiedNames.find(modifiers.Get());
    return found != mModifiedNames.end() && !found->second.empty() ? found->second : mText;
}

// Reads the keyboard state at every call, so two draws may show different texts while GetText
// stays the same.
UString UI_Button::GetShownText() const {
    return GetTextForModifiers(CurrentModifiers());
}

UString UI_Button::UI_GetToolTip() const {
    const auto found = mModifiedToolTips.find(CurrentModifiers().Get());
    return found != mModifiedToolTips.end() && !found->second.empty() ? found->second
                                                                      : UI_ControlView::UI_GetToolTip();
}

void UI_Button::SetDisplayBorderAlways(bool always) {
    if (mBorderAlways == always) return;
    mBorderAlways = always;
    UI_Invalidate();
}

void UI_Button::SetDisplayBorderNever(bool never) {
    if (mBorderNever == never) return;
    mBorderNever = never;
    UI_Invalidate();
}

// Never wins when both switches are set. With neither, the button kind decides through
// DisplaysBorderByDefault.
bool UI_Button::DisplaysBorder(ControlStateFlags state) const {
    if (mBorderNever) return false;
    if (mBorderAlways) return true;
    return DisplaysBorderByDefault(state);
}

bool UI_Button::DisplaysBorderByDefault(ControlStateFlags) const {
    return true;
}

void UI_Button::SetDefaultAppearance(bool isDefault) {
    if (mDefault == isDefault) return;
    mDefault = isDefault;
    UI_Invalidate();
}

void UI_Button::SetDrawInnerBevelOutline(bool draw) {
    if (mInnerBevel == draw) return;
    mInnerBevel = draw;
    UI_Invalidate();
}

void UI_Button::SetDrawOuterBevelOutline(bool draw) {
    if (mOuterBevel == draw) return;
    mOuterBevel = draw;
    UI_Invalidate();
}

void UI_Button::SetInsetUndrawnSpace(bool inset) {
    if (mInsetUndrawn == inset) return;
    mInsetUndrawn = inset;
    UI_Invalidate();
}

// Moves the content one pixel right and down while pressed; the frame does not move.
PointT<float> UI_Button::GetContentOffset() const {
    return GetPictureState().IsSet(kControlStatePressed) ? PointT<float>{1, 1} : PointT<float>{0, 0};
}

void UI_Button::SetImageSupplyFunction(const UI_PictureSupplyFunction& function) {
    mPicture.SetImageSupplyFunction(function);
    UI_Invalidate();
}

void UI_Button::SetImageSupplyFunction(const boost::shared_ptr<UI_PictureSupplyFunction>& function) {
    mPicture.SetImageSupplyFunction(function);
    UI_Invalidate();
}

// Frame, content offset and picture choice all go by this state, which also takes into account
// whether the button is on.
ControlStateFlags UI_Button::GetPictureState() const {
    return UI_GetPictureState(*this, mValue == kButtonValueOn);
}

// Combinations without a registered picture are asked for as if no key were held, so the supply
// function sees only those that InsertModifiedPicture announced.
ModifierFlags UI_Button::GetPictureModifiers() const {
    const ModifierFlags current = CurrentModifiers();
    return mModifiedPictures.count(current.Get()) ? current : ModifierFlags();
}

const pennet::ImageInterface* UI_Button::GetImage() const {
    return mPicture.GetImage(*this, GetPictureState(), GetPictureModifiers());
}

// Without a picture the result is empty, which UI_ButtonBar takes as the sign to use its default
// picture size.
RectT<std::int32_t> UI_Button::GetImageRect() const {
    const pennet::ImageInterface* image = GetImage();
    if (!image) return {};
    return {0, 0, image->GetWidth(), image->GetHeight()};
}

void UI_Button::Draw(pennet::Pennet* drawing, const DrawButtonParameters& params) const {
    DrawButtonFrame(drawing, *this, params);
}

// Needs only a node to take colours, theme and skins from, so controls that are not buttons can
// draw the same frame.
void UI_Button::DrawButtonFrame(pennet::Pennet* drawing, const UI_Node& colors,
                                const DrawButtonParameters& params) {
    if (!drawing) return;
    FrameLook look;
    look.container = params.drawContainer;
    look.outline = params.drawOutline;
    look.defaultAppearance = params.defaultAppearance;
    look.innerBevel = params.innerBevel;
    look.outerBevel = params.outerBevel;
    look.semiRounded = params.semiRounded;
    // The undrawn space is one pixel on each side: {0, 0, 20, 10} is framed as {1, 1, 18, 8}.
    DrawFrame(*drawing, colors, params.insetUndrawnSpace ? Inset(params.rect, 1) : params.rect, params.state,
              look, params.face);
}

void UI_Button::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    // The parameters keep a pointer to this local face, so they must not be used beyond this call.
    const DrawButtonFace face;
    const DrawButtonParameters params(*this, &face);
    Draw(drawing, params);
    // The content starts from the full rectangle, not from the one reduced for undrawn space.
    RectT<float> content = params.rect;
    const PointT<float> offset = GetContentOffset();
    content.x += offset.x;
    content.y += offset.y;
    DrawContent(*drawing, content, params.state);
    UI_PressableControl::UI_Draw(drawing);
}

// A plain button has no content; subclasses override this to add text or a picture over the frame.
void UI_Button::DrawContent(pennet::Pennet&, const RectT<float>&, ControlStateFlags) const {}

// The value changes before the message goes out, so handlers read the new one. A spring-loaded
// button keeps its value and only notifies. The extra reference covers handlers that release the
// button.
void UI_Button::UserClicked(ModifierFlags modifiers) {
    const boost::intrusive_ptr<UI_Node> keep(this);
    if (!mSpringLoaded) mValue = mValue == kButtonValueOn ? kButtonValueOff : kButtonValueOn;
    UI_Invalidate();
    UI_ButtonChangedMessage message(this, modifiers);
    SendControlMessage(&message);
}

// UI_TextButton ----------------------------------------------------------------------------------

UI_TextButton::UI_TextButton() {
    SetTextAlignment(kControlAlignmentCenter);
}

UI_TextButton::~UI_TextButton() = default;

// Needs no button, so a layout can ask for the size beforehand. The horizontal padding is added
// once per side, the vertical padding once in total.
PointT<float> UI_TextButton::UI_GetRecommendedSize(const pennet::SupplierInterface* supplier,
                                                   const UString& text, float fontSize,
                                                   const UString& styleName) {
    const pennet::FontP font =
        UI_MakeFont(SupplierOrDefault(supplier), qirui::ui::GetFontName(0), styleName, fontSize);
    const PointT<float> size = TextSize(*font, text);
    return {size.x + 2 * kHorizontalPadding, size.y + kVerticalPadding};
}

void UI_TextButton::TextControlPropertyChanged() {
    UI_Invalidate();
}

void UI_TextButton::DrawContent(pennet::Pennet& drawing, const RectT<float>& content,
                                ControlStateFlags) const {
    const UString text = GetShownText();
    if (text.empty()) return;
    const pennet::FontP font = UI_MakeControlFont(drawing.GetSupplier(), *this);
    const RectT<float> inner{content.x + kHorizontalPadding, content.y,
                             std::max(0.0f, content.width - 2 * kHorizontalPadding), content.height};
    // The mnemonic location is a position in GetText, so it is dropped, with -1, when a modifier
    // key shows another text.
    UI_DrawTextLine(drawing, *font, text, inner, GetFontBaseline(font, content), GetTextAlignment(),
                    pennet::kTextTruncationEndEllipsis, UI_GetControlTextColor(*this),
                    text == GetText() ? GetMnemonicLocation() : -1);
}

// UI_PictureButton -------------------------------------------------------------------------------

UI_PictureButton::UI_PictureButton() = default;
UI_PictureButton::~UI_PictureButton() = default;

// The button is flat at rest and gets its frame only under the pointer or while pressed, unless
// one of the border switches overrides this.
bool UI_PictureButton::DisplaysBorderByDefault(ControlStateFlags state) const {
    return state.IsAnySet(kControlStatePressed | kControlStateRollover);
}

// Rectangle, state, stroke and picture come from the parameters, but the bevels and the undrawn
// space come from the button itself.
void UI_PictureButton::Draw(pennet::Pennet* drawing, const DrawPictureButtonParameters& params) const {
    if (!drawing) return;
    FrameLook look;
    // A single flag controls both fill and outline, so a button without a border has no background
    // either.
    look.container = params.outline;
    look.outline = params.outline;
    look.defaultAppearance = params.defaultAppearance;
    look.innerBevel = GetDrawInnerBevelOutline();
    look.outerBevel = GetDrawOuterBevelOutline();
    look.strokeWidth = params.strokeSize;
    DrawFrame(*drawing, *this, GetInsetUndrawnSpace() ? Inset(params.rect, 1) : params.rect, params.state,
              look, nullptr);
    if (!params.image) return;
    const pennet::ImageInterface* image = params.image;
    // Declared outside the block because it owns the scaled picture, which image points to until
    // the drawing at the end.
    boost::intrusive_ptr<pennet::RasterImage> scaled;
    if (params.scale.x != 1 || params.scale.y != 1) {
        const int w = ScaledLength(image->GetWidth(), params.scale.x);
        const int h = ScaledLength(image->GetHeight(), params.scale.y);
        scaled = UI_ScaleImage(*image, w, h);
        image = scaled.get();
    }
    const RectT<float>& r = params.rect;
    // The centred position is rounded down to a whole pixel before the offset is added. A 16-pixel
    // picture in a width of 25 starts at 4, or at 5 with an offset of 1; in a width of 10 it
    // starts at -3 and sticks out on both sides.
    const float x = std::floor(r.x + (r.width - static_cast<float>(image->GetWidth())) / 2) + params.offset.x;
    const float y =
        std::floor(r.y + (r.height - static_cast<float>(image->GetHeight())) / 2) + params.offset.y;
    drawing->GetSurface().DrawImage(*image, {x, y}, UI_GetPictureOpacity(*this));
}

// Replaces the drawing of UI_Button altogether, so DrawContent is not called here. Scale and
// stroke size keep the defaults of the parameters.
void UI_PictureButton::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    DrawPictureButtonParameters params;
    params.state = GetPictureState();
    params.defaultAppearance = GetDefaultAppearance();
    params.outline = DisplaysBorder(params.state);
    params.rect = UI_GetLocalRectF(false);
    params.offset = GetContentOffset();
    params.image = GetImage();
    Draw(drawing, params);
    UI_PressableControl::UI_Draw(drawing);
}

// UI_PictureTextButton ---------------------------------------------------------------------------

UI_PictureTextButton::UI_PictureTextButton() = default;
UI_PictureTextButton::~UI_PictureTextButton() = default;

// The spacing counts only if there is both a picture and a text. A 16 by 16 picture, a text of 40
// by 15 and a spacing of 4 give 60 by 16 before padding.
PointT<float> UI_PictureTextButton::UI_GetRecommendedSize(const pennet::SupplierInterface* supplier,
                                                          const pennet::ImageInterface* image,
                                                          const UString& text, float fontSize, float spacing,
                                                          const UString& styleName) {
    const pennet::FontP font =
        UI_MakeFont(SupplierOrDefault(supplier), qirui::ui::GetFontName(0), styleName, fontSize);
    const PointT<float> textSize = TextSize(*font, text);
    const float imageWidth = image ? static_cast<float>(image->GetWidth()) : 0.0f;
    const float imageHeight = image ? static_cast<float>(image->GetHeight()) : 0.0f;
    const float gap = image && !text.empty() ? spacing : 0.0f;
    return {imageWidth + gap + textSize.x + 2 * kHorizontalPadding,
            std::max(imageHeight, textSize.y) + kVerticalPadding};
}

// DrawContent reads 0 as left and 2 as right; any other value centres.
void UI_PictureTextButton::SetImageAndTextAlignment(std::int32_t alignment) {
    if (mAlignment == alignment) return;
    mAlignment = alignment;
    UI_Invalidate();
}

void UI_PictureTextButton::SetImageOffsetAdjustment(float dx, float dy) {
    mImageOffset = {dx, dy};
    UI_Invalidate();
}

void UI_PictureTextButton::TextControlPropertyChanged() {
    UI_Invalidate();
}

bool UI_PictureTextButton::DisplaysBorderByDefault(ControlStateFlags) const {
    return true;
}

// Goes through UI_Button's drawing, so picture and text are both placed by DrawContent below.
void UI_PictureTextButton::UI_Draw(pennet::Pennet* drawing) const {
    UI_Button::UI_Draw(drawing);
}

void UI_PictureTextButton::DrawContent(pennet::Pennet& drawing, const RectT<float>& content,
                                       ControlStateFlags) const {
    const pennet::ImageInterface* image = GetImage();
    const UString text = GetShownText();
    const pennet::FontP font = UI_MakeControlFont(drawing.GetSupplier(), *this);
    const float textWidth = text.empty() ? 0.0f : font->MeasureTextWidth(text);
    const float imageWidth = image ? static_cast<float>(image->GetWidth()) : 0.0f;
    const float gap = image && !text.empty() ? GetDefaultSpacing() : 0.0f;
    // Picture, gap and text are aligned as one block. With 16, 4 and 40 in a content 100 wide at x
    // 0, the centred block starts at 20 and the text at 40.
    const float total = imageWidth + gap + textWidth;
    float x = content.x + (content.width - total) / 2;
    if (mAlignment == 0) x = content.x + kHorizontalPadding;
    if (mAlignment == 2) x = content.x + content.width - kHorizontalPadding - total;
    x = std::floor(x);
    if (image) {
        const float y = std::floor(content.y + (content.height - static_cast<float>(image->GetHeight())) / 2);
        // The adjustment moves the picture alone; the text is placed from the unadjusted x.
        drawing.GetSurface().DrawImage(*image, {x + mImageOffset.x, y + mImageOffset.y},
                                       UI_GetPictureOpacity(*this));
    }
    if (text.empty()) return;
    const float tx = x + imageWidth + gap;
    // The text may run up to the right padding and is cut with an ellipsis there. The clamp covers
    // a block that already starts its text beyond that point.
    const RectT<float> textRect{
        tx, content.y, std::max(0.0f, content.x + content.width - kHorizontalPadding - tx), content.height};
    // Left-aligned whatever the button's alignment, since x already accounts for it.
    UI_DrawTextLine(drawing, *font, text, textRect, GetFontBaseline(font, content), kControlAlignmentLeft,
                    pennet::kTextTruncationEndEllipsis, UI_GetControlTextColor(*this),
                    text == GetText() ? GetMnemonicLocation() : -1);
}

// UI_HotTextButton -------------------------------------------------------------------------------

UI_HotTextButton::UI_HotTextButton() {
    SetTextAlignment(kControlAlignmentCenter);
}

UI_HotTextButton::~UI_HotTextButton() = default;

// Takes the font name from the given theme, or from the current one if null, and leaves just two
// extra pixels on each axis because there is no frame to keep clear of.
PointT<float> UI_HotTextButton::UI_GetRecommendedSize(const pennet::SupplierInterface* supplier,
                                                      const boost::intrusive_ptr<Theme>& theme,
                                                      const UString& text, float fontSize) {
    const boost::intrusive_ptr<Theme> t = theme ? theme : Theme::GetCurrentTheme();
    const pennet::FontP font =
        UI_MakeFont(SupplierOrDefault(supplier), t->GetFontKindName(0), UString(), fontSize);
    const PointT<float> size = TextSize(*font, text);
    return {size.x + 2, size.y + 2};
}

void UI_HotTextButton::TextControlPropertyChanged() {
    UI_Invalidate();
}

// Looks like bare text in the accent colour, with no frame in any state unless the border is
// switched on explicitly.
bool UI_HotTextButton::DisplaysBorderByDefault(ControlStateFlags) const {
    return false;
}

void UI_HotTextButton::DrawContent(pennet::Pennet& drawing, const RectT<float>& content,
                                   ControlStateFlags state) const {
    const UString text = GetShownText();
    if (text.empty()) return;
    const pennet::FontP font = UI_MakeControlFont(drawing.GetSupplier(), *this);
    const pennet::ColorRGBA color =
        GetColor(UI_IsEnabled() ? kControlAccentColorID : kControlDisabledTextColorID);
    const float baseline = GetFontBaseline(font, content);
    UI_DrawTextLine(drawing, *font, text, content, baseline, GetTextAlignment(),
                    pennet::kTextTruncationEndEllipsis, color,
                    text == GetText() ? GetMnemonicLocation() : -1);
    // The rest draws the underline shown while the pointer is over the button.
    if (!state.IsSet(kControlStateRollover)) return;
    // A text too long for the button is cut off, so its underline is limited to the content width.
    const float width = std::min(font->MeasureTextWidth(text), content.width);
    // Repeats the text's alignment by hand, so the line sits under the glyphs: a text 40 wide,
    // centred in 100, is underlined from 30 to 70.
    float left = content.x;
    if (GetTextAlignment() == kControlAlignmentCenter) left += (content.width - width) / 2;
    if (GetTextAlignment() == kControlAlignmentRight) left += content.width - width;
    drawing.GetSurface().FillRect({left, baseline + 1, width, 1}, color);
}

} // namespace qirui::ui
