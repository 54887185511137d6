// The gallery: renders every custom control of the library into one PNG, each in a cell with
// its class name above it.
//
//     gallery [OUTPUT.png] [--fixed-font]
//
// writes OUTPUT.png (default gallery.png). --fixed-font draws text with the toolkit's
// fixed-metrics test font instead of the system's fonts. A control joins the gallery with one
// row of kGallery below: its caption and a function that makes it, sized and showing sample
// data.

#include "controls/UI_CurvePlot.hpp"
#include "controls/UI_FlyoutMenu.hpp"
#include "controls/UI_FlyoutSubView.hpp"
#include "controls/UI_Histogram.hpp"
#include "controls/UI_ModeSwitcher.hpp"
#include "controls/UI_Preview.hpp"
#include "controls/UI_ReferencePoint.hpp"
#include "controls/UI_ToolStack.hpp"
#include "controls/UI_TpxStdEditNumber.hpp"
#include "skins/v4/V4SkinRegistry.hpp"

#include "qirui/PennetImageResourceCache.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/CairoSupplier.hpp"
#include "pennet/CairoSurface.hpp"
#include "pennet/ColorManagement.hpp"
#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"
#include "values/dictionary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;
namespace ctl = qirmirtkiv::controls;
using NodeP = boost::intrusive_ptr<ui::UI_Node>;

// Builds a made-up histogram channel: a bell curve over the 256 levels, peaking at centre, with
// every count raised by 3 so that the far tails never drop to zero. Counts(90, 30, 900) gives 903
// at level 90, where d is 0, and 549 at level 120, where d is 1 and exp(-0.5) is about 0.607. The
// spread is a divisor and must not be zero.
tolvu::any_regular_t Counts(double centre, double spread, double scale) {
    tolvu::array_t counts;
    for (int level = 0; level < 256; ++level) {
        const double d = (level - centre) / spread;
        counts.push_back(tolvu::any_regular_t(std::round(scale * std::exp(-d * d / 2) + 3)));
    }
    return tolvu::any_regular_t(counts);
}

// The channels peak at 90, 130 and 170, near enough to each other that the three curves overlap in
// the histogram control.
tolvu::dictionary_t RgbChannels() {
    tolvu::dictionary_t d;
    d[tolvu::name_t("red")] = Counts(90, 30, 900);
    d[tolvu::name_t("green")] = Counts(130, 40, 700);
    d[tolvu::name_t("blue")] = Counts(170, 25, 800);
    return d;
}

// Sizes a node through its layout interface, as a layout would, instead of setting its rectangle.
// Only the two lengths are filled in, and fractions are cut off, not rounded: 261.9 becomes 261.
void Place(ui::UI_Node& node, float width, float height) {
    tolvu::place_data_t placed;
    placed.horizontal.length = static_cast<std::int32_t>(width);
    placed.vertical.length = static_cast<std::int32_t>(height);
    node.place(placed);
}

// The host side of the preview: paints a pattern for the pane's bounds and blits it back.
void PreviewHost(const pn::ColorDestinationProfile& destination, const pn::OpaqueApplicationData& data,
                 void*) {
    // The pointer form of dynamic_cast yields null on a mismatch, so a request for another kind of
    // destination or data leaves here with nothing painted.
    const auto* image = dynamic_cast<const pn::ImageDestinationProfile*>(&destination);
    const auto* value = dynamic_cast<const ctl::PreviewApplicationData*>(&data);
    if (!image || !value) return;
    // The value has to be a string: it names the preview the pixels are for and goes back with
    // them in the blit below. The UI_Preview entry of kGallery sets such a value.
    tolvu::string_t identifier;
    if (!value->value.cast(identifier)) return;
    const int w = image->GetBounds().width;
    const int h = image->GetBounds().height;
    // A negative size would turn into a huge one in the conversion to size_t below, and an empty
    // one leaves nothing to blit.
    if (w <= 0 || h <= 0) return;
    // Four bytes a pixel, rows packed with no padding: pixel (x, y) starts at byte (y * w + x) *
    // 4.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            // Squares of 16 pixels alternate: pixel (20, 5) sums to 1 and takes 110 below, pixel
            // (20, 20) sums to 2 and takes 150.
            const bool check = ((x / 16) + (y / 16)) % 2 == 0;
            // Multiplying before dividing keeps the ramp in whole numbers, since x / w alone would
            // be 0 all along the row. With w = 260 it runs from 60 to 60 + 179 = 239, so it fits a
            // byte.
            p[0] = static_cast<std::uint8_t>(60 + 180 * x / w);
            p[1] = static_cast<std::uint8_t>(check ? 150 : 110);
            p[2] = static_cast<std::uint8_t>(60 + 180 * y / h);
            p[3] = 255;
        }
    // The blit covers the whole bounds from the top left corner, with the numbers passed as
    // doubles.
    tolvu::dictionary_t blit;
    blit[tolvu::name_t("left")] = tolvu::any_regular_t(0.0);
    blit[tolvu::name_t("top")] = tolvu::any_regular_t(0.0);
    blit[tolvu::name_t("width")] = tolvu::any_regular_t(static_cast<double>(w));
    blit[tolvu::name_t("height")] = tolvu::any_regular_t(static_cast<double>(h));
    // Only the address travels, and the vector is freed when this function ends, so the pixels can
    // be read no later than during the BlitCallback call.
    blit[tolvu::name_t("buffer")] = tolvu::any_regular_t(static_cast<void*>(pixels.data()));
    ctl::UI_PreviewPreview::BlitCallback(identifier, blit);
}

tolvu::any_regular_t Text(const char* text) {
    return tolvu::any_regular_t(tolvu::string_t(text));
}

// The PNG bytes of a w x h icon that `draw` paints.
std::vector<unsigned char> IconPNG(int w, int h, const std::function<void(pn::SurfaceInterface&)>& draw) {
    pn::CairoSurface surface(w, h);
    draw(surface);
    // WriteToPNG is given a path, so the bytes take a detour through a temporary file. Its name is
    // fixed, so calls have to run one after another, as they do in AddIcons.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qmk_gallery_icon.png";
    surface.WriteToPNG(file.string());
    // Binary mode keeps the bytes as written; text mode may translate line endings on some
    // platforms and spoil the image.
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    return bytes;
}

// The icons the controls ask the toolkit's resources for: the mode switcher's flyout button,
// the flyout menu's default icon and the tools of the tool stack.
void AddIcons() {
    ui::ResourceManager& resources = *ui::UI_NodeManager::Get()->GetResourceManager();
    // The drawing functions below capture this by reference, which holds because IconPNG calls
    // them before it returns.
    const pn::ColorRGBA ink{0.25f, 0.25f, 0.25f, 1};
    // Three bars, 10 wide and 2 high, with one pixel between them: rows 2 to 3, 5 to 6 and 8 to 9
    // of the 12.
    resources.SetResource(u"SP_ExtendedWorkspaceOptions_Lg_N", u"png", IconPNG(12, 12, [&](auto& s) {
                              for (const float y : {2.0f, 5.0f, 8.0f}) s.FillRect({1, y, 10, 2}, ink);
                          }));
    // A triangle pointing down; its tip at 8.5 is the middle of the 17 pixel width.
    resources.SetResource(u"SP_Flyout_SM_N", u"png", IconPNG(17, 11, [&](auto& s) {
                              pn::Path arrow;
                              arrow.MoveTo({4, 3});
                              arrow.LineTo({13, 3});
                              arrow.LineTo({8.5f, 8});
                              arrow.Close();
                              s.FillPath(arrow, pn::SolidBrush(ink));
                          }));
    // The tools in the UI_ToolStack entry refer to this icon and the next by these names, so a
    // rename has to be made in both places.
    resources.SetResource(u"gallery_pen", u"png", IconPNG(20, 20, [&](auto& s) {
                              pn::Path pen;
                              pen.MoveTo({3, 17});
                              pen.LineTo({5, 11});
                              pen.LineTo({14, 2});
                              pen.LineTo({18, 6});
                              pen.LineTo({9, 15});
                              pen.Close();
                              s.FillPath(pen, pn::SolidBrush(ink));
                          }));
    // The handle spans 9 to 12 across and 3 to 12 down, so its lower end overlaps the round tip
    // and the two read as one shape.
    resources.SetResource(u"gallery_brush", u"png", IconPNG(20, 20, [&](auto& s) {
                              pn::Path tip;
                              tip.AddCircle({7, 14}, 4);
                              s.FillPath(tip, pn::SolidBrush(ink));
                              s.FillRect({9, 3, 3, 9}, ink);
                          }));
}

// A tool of the tool stack: its name, tooltip, shortcut and image.
tolvu::any_regular_t Tool(const char* name, const char* alt, const char* shortcut, const char* image) {
    // The image is a dictionary of its own, filled with a "normal" picture only. Its text is the
    // name of a resource that AddIcons registered, not a file path.
    tolvu::dictionary_t images;
    images[tolvu::name_t("normal")] = Text(image);
    tolvu::dictionary_t d;
    d[tolvu::name_t("name")] = Text(name);
    d[tolvu::name_t("alt")] = Text(alt);
    d[tolvu::name_t("shortcut_key")] = Text(shortcut);
    d[tolvu::name_t("image")] = tolvu::any_regular_t(images);
    return tolvu::any_regular_t(d);
}

// One cell of the gallery. The maker is a plain function pointer, so the lambdas in the table
// cannot capture anything. It has to return the control already sized, because Run reads the
// control's rectangle to lay out the cell.
struct GalleryEntry {
    const char* caption;
    NodeP (*make)();
};

// The order here is the order on the page, left to right and then down. The makers are called from
// Run, not at program start, so the supplier, colours and icons are in place when a control is
// built.
const GalleryEntry kGallery[] = {
    {"UI_CurvePlot",
     [] {
         boost::intrusive_ptr<ctl::UI_CurvePlot> plot(new ctl::UI_CurvePlot());
         Place(*plot, 261, 261);
         tolvu::dictionary_t red;
         red[tolvu::name_t("red")] = Counts(110, 45, 900);
         plot->SetHistogram(red); // a pale underlay; the curve takes the channel's colour
         // The point with 1 as its third number is the corner that the simulated click below
         // selects, so the click has to use the same 150, 190.
         plot->SetControlPoints({{0, 0, 0}, {70, 50, 0}, {150, 190, 1}, {255, 240, 0}});
         plot->SetInputTracker(200);
         // Select the corner point as a click would.
         ui::UserSimulator().ClickAt(&plot->GetCore(), plot->GetCore().CurveToLocal(150, 190));
         return NodeP(plot);
     }},
    {"UI_Histogram",
     [] {
         boost::intrusive_ptr<ctl::UI_Histogram> histogram(new ctl::UI_Histogram());
         histogram->UI_SetLocalRectF({0, 0, 256, 120});
         histogram->SetHistogram(RgbChannels());
         // This range lies around the green channel's peak at 130.
         histogram->SetSelectedRange(110, 150);
         return NodeP(histogram);
     }},
    {"UI_ReferencePoint",
     [] {
         boost::intrusive_ptr<ctl::UI_ReferencePoint> point(new ctl::UI_ReferencePoint(64, 64, {}));
         point->SetSelectedIndex(4);
         return NodeP(point);
     }},
    {"UI_Preview",
     [] {
         boost::intrusive_ptr<ctl::UI_Preview> preview(new ctl::UI_Preview());
         preview->UI_SetLocalRectF({0, 0, 260, 200});
         preview->StepZoom(1, {});
         // The pane's image is the view's own identifier as a string, the kind of value
         // PreviewHost casts to and hands on to BlitCallback.
         preview->GetImagePane().SetImage(
             tolvu::any_regular_t(tolvu::string_t(preview->GetViewState().identifier)));
         return NodeP(preview);
     }},
    {"UI_ModeSwitcher",
     [] {
         boost::intrusive_ptr<ctl::UI_ModeSwitcher> switcher(new ctl::UI_ModeSwitcher(true));
         tolvu::array_t items;
         for (const char* mode : {"Essentials", "Painting", "Photography", "Motion"}) {
             tolvu::dictionary_t item;
             item[tolvu::name_t("name")] = Text(mode);
             item[tolvu::name_t("value")] = tolvu::any_regular_t(tolvu::name_t(mode));
             items.push_back(tolvu::any_regular_t(item));
         }
         switcher->SetItems(items);
         // The choice is made by an item's value, which is a name_t, not by the string it shows,
         // so the types have to agree here and in the loop above.
         switcher->SetValue(tolvu::any_regular_t(tolvu::name_t("Painting")));
         switcher->SetUserPreferredWidth(390);
         // The height is asked of the switcher itself; only the width is chosen here.
         switcher->UI_SetLocalRectF({0, 0, 400, switcher->GetItemHeight()});
         return NodeP(switcher);
     }},
    {"UI_ToolStack",
     [] {
         static qirui::utility::PennetImageResourceCache images; // outlives the stack
         boost::intrusive_ptr<ctl::UI_ToolStack> stack(new ctl::UI_ToolStack());
         stack->SetImageResourceCache(&images);
         stack->SetMenuItems(tolvu::array_t{Tool("pen", "Pen tool", "p", "gallery_pen"),
                                            Tool("brush", "Brush tool", "b", "gallery_brush")});
         stack->Update("pen"); // the host's current tool: the button shows itself on
         stack->UI_SetLocalRectF({0, 0, 32, 32});
         return NodeP(stack);
     }},
    {"UI_FlyoutMenu",
     [] {
         boost::intrusive_ptr<ctl::UI_FlyoutMenu> menu(new ctl::UI_FlyoutMenu());
         tolvu::dictionary_t reset;
         reset[tolvu::name_t("name")] = Text("Reset");
         reset[tolvu::name_t("action")] = tolvu::any_regular_t(tolvu::name_t("reset"));
         reset[tolvu::name_t("value")] = tolvu::any_regular_t(true);
         menu->SetMenuItems(tolvu::array_t{tolvu::any_regular_t(reset)});
         // No size is set in this entry, so the cell takes whatever rectangle the menu has by now.
         return NodeP(menu);
     }},
    {"UI_TpxStdEditNumber",
     [] {
         boost::intrusive_ptr<ctl::UI_TpxStdEditNumber> number(
             new ctl::UI_TpxStdEditNumber(true, false, false, false, true, false));
         number->SetName(u"&Opacity:");
         number->AddUnit(u"%", "%", 1, 0, false, 0, 1, 100, 0);
         number->AddUnit(u"px", "px", 2, 1, false, 0, 1, 255, 0);
         number->SetDigits(3);
         number->SetMinMaxValue(0, 1, 0.75);
         tolvu::extents_t natural;
         // Measured last, once the name, units and digits are in, and then placed at exactly that
         // natural size.
         number->measure(natural);
         Place(*number, static_cast<float>(natural.horizontal.length),
               static_cast<float>(natural.vertical.length));
         return NodeP(number);
     }},
    {"UI_FlyoutSubView",
     [] {
         boost::intrusive_ptr<ctl::UI_FlyoutSubView> flyout(new ctl::UI_FlyoutSubView());
         flyout->UI_SetLocalRectF({0, 0, 21, 21});
         return NodeP(flyout);
     }},
};

// A line of text: the caption of a cell.
class Caption final : public ui::UI_Node {
public:
    explicit Caption(const char* text) : mText(qircore::UTF8to16(text)) {}
    void UI_Draw(pn::Pennet* drawing) const override {
        const ui::RectT<float> r = UI_GetLocalRectF(false);
        // Font and brush come from the supplier that is doing the drawing, so the captions follow
        // --fixed-font together with the controls.
        const auto font = drawing->GetSupplier().MakeFont(GetThemeFontName(0), nullptr, 13);
        const auto brush = drawing->GetSupplier().MakeSolidBrush(GetColor(GetDefaultTextColorID()));
        // The text is not truncated, so a long caption may run past its rectangle; the minimum
        // cell width in Run leaves it room.
        drawing->GetSurface().DrawText(mText, *brush, *font, {0, ui::GetFontBaseline(*font, r)},
                                       pn::kTextAlignmentLeft, pn::kTextTruncationNone, 0);
    }

private:
    qircore::UString mText;
};

// The V4 look under the stand-in's theme, which knows none of the V4 colours by itself.
void UseV4Colours() {
    qirmirtkiv::skins::v4::AddV4SkinsToSkinSet();
    // The colours go into the theme that is current at this moment, so a theme made current later
    // would not have them.
    const auto theme = ui::Theme::GetCurrentTheme();
    theme->SetColor(4000005, {0.25f, 0.25f, 0.25f, 1});
    theme->SetColor(4000007, {0.2f, 0.45f, 0.9f, 1});
    theme->SetColor(4000012, {0.6f, 0.6f, 0.6f, 1});
    theme->SetColor(4000013, {0.2f, 0.45f, 0.9f, 1});
    theme->SetColor(4000020, {0.35f, 0.35f, 0.35f, 1});
    theme->SetColor(4000022, {0.55f, 0.55f, 0.55f, 1});
}

// Sets up the toolkit, lays the controls out in rows, renders the tree once and then takes the
// global hooks out again. The order matters: supplier, colours, icons and preview callback come
// before the first control is made.
int Run(const std::string& output, bool fixedFont) {
    // The node manager gets a bare pointer while this function keeps ownership. Being declared
    // before the root, the supplier is also destroyed after it, so it outlives the nodes.
    std::unique_ptr<pn::CairoSupplier> supplier =
        fixedFont ? std::make_unique<pn::CairoSupplier>(pn::FixedFontMetrics{})
                  : std::make_unique<pn::CairoSupplier>();
    ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(supplier.get());
    UseV4Colours();
    AddIcons();
    pn::SetColorManagementCallback(&PreviewHost);

    constexpr float kMargin = 16, kCaption = 22, kMaxWidth = 900;
    NodeP root(new ui::UI_SubView());
    float x = kMargin, y = kMargin, rowHeight = 0, width = 0;
    for (const GalleryEntry& entry : kGallery) {
        const NodeP control = entry.make();
        const ui::RectT<float> size = control->UI_GetLocalRectF(false);
        // Small controls still get a cell wide enough for a caption: the 21 pixel flyout takes
        // 140.
        const float cellWidth = std::max(size.width, 140.0f);
        // Starts a new row when the cell would pass 900. The first test keeps a row from being
        // left empty when a single cell is too wide. The curve plot takes 16 to 277, so the
        // histogram starts at 293 and ends at 549, and the next cell starts at 565.
        if (x > kMargin && x + cellWidth > kMaxWidth) {
            x = kMargin;
            y += rowHeight + kMargin;
            rowHeight = 0;
        }
        NodeP cell(new ui::UI_SubView());
        // The cell is positioned in the root, while the caption and the control are positioned
        // from the cell's own corner, the control 22 down to clear the caption.
        cell->UI_SetLocalRectF({x, y, cellWidth, kCaption + size.height});
        NodeP caption(new Caption(entry.caption));
        caption->UI_SetLocalRectF({0, 0, cellWidth, kCaption});
        cell->ChildPushBack(caption);
        control->UI_Move({0, kCaption});
        cell->ChildPushBack(control);
        root->ChildPushBack(cell);
        x += cellWidth + kMargin;
        // By now x includes the margin after the cell, so the widest row brings its right margin
        // along.
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, kCaption + size.height);
    }
    // The root is sized last because its extent is known only after the layout; y is still the top
    // of the last row, hence the added row height.
    root->UI_SetLocalRectF({0, 0, width, y + rowHeight + kMargin});
    ui::UserSimulator::RenderToPNG(*root, output, supplier.get());
    std::cout << "wrote " << output << " (" << std::size(kGallery) << " controls)\n";
    // Both hooks are global and outlast this call, so they are cleared before the supplier goes
    // away.
    pn::SetColorManagementCallback(nullptr);
    ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(nullptr);
    return 0;
}

} // namespace

// Exits with 0 when the picture is written, 1 when an exception ends the run and 2 for an unknown
// option.
int main(int argc, char** argv) {
    std::string output = "gallery.png";
    bool fixedFont = false;
    // Option and file name may come in either order, and the last name wins: "a.png --fixed-font
    // b.png" writes b.png. Other arguments that start with a dash stop the program before anything
    // is drawn.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fixed-font")
            fixedFont = true;
        else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "usage: gallery [OUTPUT.png] [--fixed-font]\n";
            return 2;
        } else
            output = arg;
    }
    try {
        return Run(output, fixedFont);
    } catch (const std::exception& e) {
        std::cerr << "gallery: " << e.what() << "\n";
        return 1;
    }
}
