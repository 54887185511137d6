/*
 * Draws the small pictures of the link, lock and disclosure triangle buttons in memory and hands
 * each button the one that fits its value. A pair of pictures is made pixel by pixel on first use
 * and then kept for the life of the program. The constructors install a supply function that
 * answers a picture request with the on or the off picture. The triangle button also lays out its
 * picture and label itself.
 */
#include "qirui/UI_ToggleButtons.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_Messages.hpp"

#include "pennet/Image.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace qirui::ui {

namespace {

using Inside = std::function<bool(int x, int y)>;

// A picture of `width` x `height` pixels, opaque dark grey where `inside` holds, clear elsewhere.
boost::intrusive_ptr<pennet::RasterImage> MakePicture(int width, int height, const std::string& label,
                                                      const Inside& inside) {
    boost::intrusive_ptr<pennet::RasterImage> image = new pennet::RasterImage(width, height);
    // Pixels are 32-bit words in rows without padding: at a width of 16, pixel (2, 1) starts at
    // byte 4 * (16 + 2) = 72. Clear pixels are written too, so the result does not depend on what
    // the new image held.
    std::uint8_t* pixels = image->GetMutablePixelData();
    const std::uint32_t ink = 0xFF404040u; // premultiplied 0xAARRGGBB, opaque
    for (int y = 0; y != height; ++y)
        for (int x = 0; x != width; ++x) {
            const std::uint32_t word = inside(x, y) ? ink : 0u;
            // memcpy stores the word in the machine's own byte order and asks no alignment of the
            // byte buffer.
            std::memcpy(pixels + 4 * (y * width + x), &word, 4);
        }
    image->SetLabel(label);
    return image;
}

// The outline of the rectangle from (left, top) to (right, bottom), both corners included.
bool OnFrame(int x, int y, int left, int top, int right, int bottom) {
    // With inclusive bounds, (0, 3, 5, 8) gives a ring 6 pixels wide and 6 high.
    const bool inX = x >= left && x <= right;
    const bool inY = y >= top && y <= bottom;
    return (inX && (y == top || y == bottom)) || (inY && (x == left || x == right));
}

struct Pictures {
    boost::intrusive_ptr<pennet::RasterImage> off;
    boost::intrusive_ptr<pennet::RasterImage> on;
};

const Pictures& LinkPictures() {
    // A function-local static is built once, on the first call, even if several threads reach it
    // together. Its references keep the images alive behind the raw pointers that PictureOfValue
    // hands out.
    static const Pictures pictures{
        // Two links apart: the chain is broken.
        MakePicture(UI_LinkButton::kPictureWidth, UI_LinkButton::kPictureHeight, "qirui.link.off",
                    [](int x, int y) { return OnFrame(x, y, 0, 3, 5, 8) || OnFrame(x, y, 10, 3, 15, 8); }),
        // Two links through each other.
        MakePicture(UI_LinkButton::kPictureWidth, UI_LinkButton::kPictureHeight, "qirui.link.on",
                    [](int x, int y) { return OnFrame(x, y, 1, 3, 9, 8) || OnFrame(x, y, 6, 3, 14, 8); })};
    return pictures;
}

const Pictures& LockPictures() {
    // The body, filled; the shackle over it, closed into the body or raised and open on the right.
    auto body = [](int x, int y) { return x >= 1 && x <= 10 && y >= 7 && y <= 13; };
    // The open shackle stands two rows higher than the closed one, and its right side stops after
    // row 2. The closed one has its lower edge on row 7, the top row of the body, so the two
    // shapes join.
    static const Pictures pictures{
        MakePicture(
            UI_LockButton::kPictureWidth, UI_LockButton::kPictureHeight, "qirui.lock.off",
            [body](int x, int y) { return body(x, y) || (OnFrame(x, y, 3, 0, 8, 6) && !(x == 8 && y > 2)); }),
        MakePicture(UI_LockButton::kPictureWidth, UI_LockButton::kPictureHeight, "qirui.lock.on",
                    [body](int x, int y) { return body(x, y) || OnFrame(x, y, 3, 2, 8, 7); })};
    return pictures;
}

const Pictures& TrianglePictures() {
    constexpr int s = UI_DisclosureTriangleButton::kPictureSize;
    // In the first picture column 2 takes rows 0 to 8 and column 6 only row 4, which makes the
    // tip. The second swaps the roles of x and y.
    static const Pictures pictures{
        // Pointing right: column x from 2 to 6 covers the rows within 6 - x of the middle row.
        MakePicture(s, s, "qirui.disclosure.closed",
                    [](int x, int y) { return x >= 2 && x <= 6 && std::abs(y - 4) <= 6 - x; }),
        // Pointing down.
        MakePicture(s, s, "qirui.disclosure.open",
                    [](int x, int y) { return y >= 2 && y <= 6 && std::abs(x - 4) <= 6 - y; })};
    return pictures;
}

// The supplier of a two-state button's own pictures: the picture of the button's value.
UI_PictureSupplyFunction PictureOfValue(const Pictures& (*pictures)()) {
    // Only the function pointer is captured, so no picture is drawn until a button first asks for
    // one. A node that is not a UI_Button, or a value other than kButtonValueOn, gets the off
    // picture.
    return [pictures](UI_PictureSupplyMessage* message) {
        const auto* button = dynamic_cast<const UI_Button*>(message->GetNode());
        const bool on = button && button->GetValue() == kButtonValueOn;
        message->SetImage(on ? pictures().on.get() : pictures().off.get());
    };
}

} // namespace

// UI_LinkButton ----------------------------------------------------------------------------------

UI_LinkButton::UI_LinkButton() {
    SetSpringLoaded(false);
    SetImageSupplyFunction(PictureOfValue(&LinkPictures));
}

UI_LinkButton::~UI_LinkButton() = default;

// UI_LockButton ----------------------------------------------------------------------------------

UI_LockButton::UI_LockButton() {
    SetSpringLoaded(false);
    SetImageSupplyFunction(PictureOfValue(&LockPictures));
}

UI_LockButton::~UI_LockButton() = default;

// UI_DisclosureTriangleButton --------------------------------------------------------------------

UI_DisclosureTriangleButton::UI_DisclosureTriangleButton() {
    SetSpringLoaded(false);
    SetImageSupplyFunction(PictureOfValue(&TrianglePictures));
}

UI_DisclosureTriangleButton::~UI_DisclosureTriangleButton() = default;

void UI_DisclosureTriangleButton::SetStyle(std::int32_t style) {
    if (mStyle == style) return;
    mStyle = style;
    UI_Invalidate();
}

UString UI_DisclosureTriangleButton::GetLabelText() const {
    UString label = UI_TextControlBase::GetLabelText();
    // Without a label of its own the button falls back to its shown text; DrawContent measures and
    // draws whatever this returns.
    return label.empty() ? GetShownText() : label;
}

bool UI_DisclosureTriangleButton::DisplaysBorderByDefault(ControlStateFlags) const {
    return false;
}

void UI_DisclosureTriangleButton::DrawContent(pennet::Pennet& drawing, const RectT<float>& content,
                                              ControlStateFlags) const {
    const pennet::ImageInterface* image = GetImage();
    const UString text = GetLabelText();
    const pennet::FontP font = UI_MakeControlFont(drawing.GetSupplier(), *this);
    const float textWidth = text.empty() ? 0.0f : std::ceil(font->MeasureTextWidth(text));
    const float imageWidth = image ? static_cast<float>(image->GetWidth()) : 0.0f;
    const float gap = image && !text.empty() ? GetDefaultSpacing() : 0.0f;
    const float total = imageWidth + gap + textWidth;
    // Picture, gap and text are placed as one block. In a content 100 wide starting at 0, a
    // picture of 9, a gap of 4 and a text of 40 make 53, so the block starts at 23.5, floored to
    // 23. The picture is then at 23 and the text at 36, or, with the text on the left, the text at
    // 23 and the picture at 67. Alignments 0 and 2 replace the centred start with one padded from
    // the left or right end.
    float x = content.x + (content.width - total) / 2;
    if (GetImageAndTextAlignment() == 0) x = content.x + kHorizontalPadding;
    if (GetImageAndTextAlignment() == 2) x = content.x + content.width - kHorizontalPadding - total;
    x = std::floor(x);
    const bool textFirst = (mStyle & kDisclosureTextLeft) != 0;
    const float imageX = textFirst ? x + textWidth + gap : x;
    const float textX = textFirst ? x : x + imageWidth + gap;
    if (image) {
        const float y = std::floor(content.y + (content.height - static_cast<float>(image->GetHeight())) / 2);
        drawing.GetSurface().DrawImage(*image, {imageX, y}, UI_GetPictureOpacity(*this));
    }
    if (text.empty()) return;
    UI_DrawTextLine(drawing, *font, text, {textX, content.y, textWidth, content.height},
                    GetFontBaseline(font, content), kControlAlignmentLeft, pennet::kTextTruncationNone,
                    UI_GetControlTextColor(*this), GetMnemonicLocation());
}

} // namespace qirui::ui
