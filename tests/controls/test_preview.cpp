// The preview pane: its view state, layout and measure, zoom steps by button and wheel, pan
// deltas, the registry and the blit callback, and the pixels a blit leaves.

#include "controls/UI_Preview.hpp"

#include "controls_test_support.hpp"
#include "values/value_builders.hpp"

#include "qirui/OS_Window.hpp"

#include "pennet/ColorManagement.hpp"

#include <cctype>
#include <cstring>
#include <functional>
#include <string>

namespace controls_test {
namespace {

using qirmirtkiv::controls::PreviewApplicationData;
using qirmirtkiv::controls::PreviewRegistry;
using qirmirtkiv::controls::UI_Preview;
using qirmirtkiv::controls::UI_PreviewPreview;
using tolvu::any_regular_t;
using tolvu::test::num;

// A GUID's text: groups of 8, 4, 4, 4 and 12 upper-case hexadecimal digits joined by '-'.
bool IsGuidText(const std::string& text) {
    // The group lengths add up to 32 digits, so with the four dashes a valid text has 36
    // characters.
    const std::size_t groups[] = {8, 4, 4, 4, 12};
    // One position runs through the whole text; both loops move it on.
    std::size_t at = 0;
    for (std::size_t g = 0; g != 5; ++g) {
        // Each group but the first needs a dash before it. The length is tested before the
        // character is read, so a short text gives false instead of a read past its end; the
        // increment steps over the dash.
        if (g != 0 && (at >= text.size() || text[at++] != '-')) return false;
        // isxdigit accepts both cases, so islower is needed to turn down a to f.
        for (std::size_t i = 0; i != groups[g]; ++i, ++at)
            if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at])) ||
                std::islower(static_cast<unsigned char>(text[at])))
                return false;
    }
    // Refuses text left over after the last group: with 37 characters the position stops at 36 and
    // the result is false.
    return at == text.size();
}

// What the colour-management callback saw; the host of these tests.
struct Host {
    // Static because the callback is a plain function without an object; the fixture therefore
    // empties it for each test.
    static inline std::vector<std::string> calls;
    static inline std::function<void()> answer; // run inside the callback, like a host that blits at once

    // Writes each call as one line that tests can compare, such as "manage 100,200 40x40 same
    // value 7": the bounds' corner and size, whether the subregion equals the bounds, and the
    // image value.
    static void Callback(const pn::ColorDestinationProfile& destination,
                         const pn::OpaqueApplicationData& data, void*) {
        std::string line = "manage";
        // Only an image destination has bounds, so the cast decides whether they are written.
        if (const auto* image = dynamic_cast<const pn::ImageDestinationProfile*>(&destination)) {
            const pn::RectI& b = image->GetBounds();
            const pn::RectI& s = image->GetSubregion();
            line += " " + std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) +
                    "x" + std::to_string(b.height) + (s == b ? " same" : " other");
        }
        if (destination.GetDisplayID()) line += " display";
        if (const auto* value = dynamic_cast<const PreviewApplicationData*>(&data)) {
            double d = 0;
            // The cast reports false where the value is no number, as when no image was set; the
            // line then says "no value".
            if (value->value.cast(d))
                line += " value " + std::to_string(static_cast<int>(d));
            else
                line += " no value";
        }
        // The line is stored before the answer runs, so the call is on record even when the host
        // blits from inside it.
        calls.push_back(line);
        if (answer) answer();
    }
};

// Installs the recording host around each test and owns one preview. A test lays the control out,
// draws it once so that the pane makes its surface and enters the registry, sends a blit under the
// pane's identifier, and draws again to read the result.
class Preview : public ControlsTest {
protected:
    Preview() : preview(new UI_Preview()), pane(preview->GetImagePane()) {
        calls().clear();
        Host::answer = nullptr;
        // The callback is global, so the earlier one is kept and put back by the destructor.
        previous = pn::SetColorManagementCallback(&Host::Callback);
    }
    ~Preview() override {
        pn::SetColorManagementCallback(previous);
        // A test's answer refers to that test's local variables and must not live on after it.
        Host::answer = nullptr;
    }
    static std::vector<std::string>& calls() { return Host::calls; }

    // The pane gets the full width and 25 pixels less than the height, the rest being the zoom
    // row: Layout(40, 65) gives a pane of 40 x 40.
    void Layout(float w, float h) { preview->UI_SetLocalRectF({0, 0, w, h}); }
    // The picture is discarded; the drawing is wanted for its effects on the pane, which asks the
    // host and puts a waiting block onto its surface.
    void DrawOnce() { ui::UserSimulator::Render(*preview, &supplier); }

    // A block of `w` x `h` pixels of one colour (red, green, blue, alpha bytes).
    static std::vector<std::uint8_t> Pixels(int w, int h, std::array<std::uint8_t, 4> rgba) {
        // Rows follow each other without padding at 4 bytes a pixel, so a 10 x 10 block takes 400
        // bytes.
        std::vector<std::uint8_t> p(static_cast<std::size_t>(w * h * 4));
        for (std::size_t i = 0; i < p.size(); i += 4) std::memcpy(&p[i], rgba.data(), 4);
        return p;
    }
    // Builds the dictionary a host sends. Only the buffer's address goes in, so the pixels must
    // stay alive until the blit call has returned.
    static tolvu::dictionary_t Blit(double left, double top, double w, double h, const void* buffer) {
        tolvu::dictionary_t d;
        d[tolvu::name_t("left")] = num(left);
        d[tolvu::name_t("top")] = num(top);
        d[tolvu::name_t("width")] = num(w);
        d[tolvu::name_t("height")] = num(h);
        // The const is cast away so that the stored type is void*; the type matters, since reading
        // a buffer entry of another type throws.
        d[tolvu::name_t("buffer")] = any_regular_t(const_cast<void*>(buffer));
        return d;
    }
    // Reads the pane's own surface, not the window's. That surface must exist, so the pane has to
    // be drawn first.
    pn::PixelRGBA8 Backing(int x, int y) const {
        return pn::ReadPixel(*pane.GetBackingSurface()->GetImage(), x, y);
    }
    // The identifier is the key by which BlitCallback finds the pane.
    tolvu::string_t Id() const { return tolvu::string_t(preview->GetViewState().identifier); }

    // Must stay declared before the pane reference, which the constructor binds to a part of this
    // object.
    boost::intrusive_ptr<UI_Preview> preview;
    UI_PreviewPreview& pane;
    pn::ColorManagementCallback previous = nullptr;
};

// What the pane's surface holds wherever no block has been written: fully transparent pixels.
constexpr pn::PixelRGBA8 kClear{0, 0, 0, 0};
constexpr pn::PixelRGBA8 kRed{255, 0, 0, 255};

TEST_F(Preview, ANewControl) {
    const auto& s = preview->GetViewState();
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
    EXPECT_EQ(s.zoom, 1.0);
    EXPECT_FALSE(s.dragging);
    EXPECT_EQ(s.deltaX, 0);
    EXPECT_EQ(s.deltaY, 0);
    EXPECT_EQ(s.modifierSet, 0);
    EXPECT_TRUE(IsGuidText(s.identifier)) << s.identifier;
    EXPECT_EQ(pane.UI_GetNodeID(), s.identifier);
    // A second control gets another identifier; equal ones would send blits to the wrong pane.
    EXPECT_NE(UI_Preview().GetViewState().identifier, s.identifier);
    EXPECT_EQ(preview->GetZoomText(), qircore::UTF8to16("100%"));
    ASSERT_EQ(preview->GetChildCount(), 4u);
    EXPECT_EQ(preview->GetChild(0).get(), &pane);
    EXPECT_EQ(preview->GetChild(1).get(), &preview->GetZoomTextNode());
    EXPECT_EQ(preview->GetChild(2).get(), &preview->GetZoomInButton());
    EXPECT_EQ(preview->GetChild(3).get(), &preview->GetZoomOutButton());
}

TEST_F(Preview, LayoutAndMeasure) {
    MessageLog log;
    log.Watch(*preview);
    Layout(300, 300);
    EXPECT_EQ(pane.UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 300, 275}));
    // The row starts 5 pixels below the pane. The 100 pixel text is centred from 100 to 200, and
    // the buttons stand 10 pixels away on either side: 100 - 10 - 20 = 70 and 200 + 10 = 210.
    EXPECT_EQ(preview->GetZoomOutButton().UI_GetLocalRectF(true), (ui::RectT<float>{70, 280, 20, 20}));
    EXPECT_EQ(preview->GetZoomInButton().UI_GetLocalRectF(true), (ui::RectT<float>{210, 280, 20, 20}));
    EXPECT_EQ(preview->GetZoomTextNode().UI_GetLocalRectF(true), (ui::RectT<float>{100, 280, 100, 20}));
    EXPECT_EQ(preview->GetViewState().width, 300);
    EXPECT_EQ(preview->GetViewState().height, 300);
    // One change of size sends one complete interaction, not a message for each dimension.
    EXPECT_EQ(log.Text(), "begin continue finish");

    tolvu::extents_t e;
    preview->measure(e);
    EXPECT_EQ(e.horizontal.length, 300);
    EXPECT_EQ(e.vertical.length, 300);
    // The stored width is the rounded 100, while measure does not go below 250 x 275.
    Layout(100.2f, 50);
    EXPECT_EQ(preview->GetViewState().width, 100);
    preview->measure(e);
    EXPECT_EQ(e.horizontal.length, 250);
    EXPECT_EQ(e.vertical.length, 275);
    Layout(260.5f, 400);
    preview->measure(e);
    // 260.5 is above the minimum and rounds up to 261.
    EXPECT_EQ(e.horizontal.length, 261);
}

TEST_F(Preview, ZoomStepsByTheButtons) {
    Layout(300, 300);
    MessageLog log;
    log.Watch(*preview);
    // Each press halves the zoom, so eight presses reach the lower limit: 1 / 256 = 0.390625%.
    for (int i = 0; i < 8; ++i) user.Click(&preview->GetZoomOutButton());
    EXPECT_EQ(preview->GetViewState().zoom, 1.0 / 256);
    EXPECT_EQ(preview->GetZoomText(), qircore::UTF8to16("0.390625%"));
    log.Clear();
    user.Click(&preview->GetZoomOutButton());
    EXPECT_EQ(preview->GetViewState().zoom, 1.0 / 256) << "a ninth press changes nothing";
    EXPECT_EQ(log.Text(), "begin continue finish") << "but still notifies";
    // The ninth press was not counted, so eight steps up lead back to exactly 100%.
    for (int i = 0; i < 8; ++i) user.Click(&preview->GetZoomInButton());
    EXPECT_EQ(preview->GetZoomText(), qircore::UTF8to16("100%"));
    user.Click(&preview->GetZoomInButton());
    EXPECT_EQ(preview->GetZoomText(), qircore::UTF8to16("200%"));
    // From 200%, seven presses reach the upper limit of 256 and the other two change nothing.
    for (int i = 0; i < 9; ++i) user.Click(&preview->GetZoomInButton());
    EXPECT_EQ(preview->GetViewState().zoom, 256);
    EXPECT_EQ(preview->GetZoomText(), qircore::UTF8to16("25600%"));
    // A step count is an exponent of two: 256 / 4 = 64, shown as 6400%.
    preview->StepZoom(-2, {});
    EXPECT_EQ(preview->GetZoomText(), qircore::UTF8to16("6400%"));
    // A count far beyond the range ends at the limit.
    preview->StepZoom(-100000, {});
    EXPECT_EQ(preview->GetViewState().zoom, 1.0 / 256);
    // A step that is not a number leaves the zoom as it was.
    preview->StepZoom(std::numeric_limits<double>::quiet_NaN(), {});
    EXPECT_EQ(preview->GetViewState().zoom, 1.0 / 256);
}

TEST_F(Preview, TheWheelStepsByItsDeltaWithItsModifiers) {
    Layout(300, 300);
    MessageLog log;
    log.Watch(*preview);
    EXPECT_TRUE(user.Scroll(&pane, 2, ui::ModifierFlags{ui::kModifierOption}));
    // A delta of 2 doubles the zoom twice.
    EXPECT_EQ(preview->GetViewState().zoom, 4);
    EXPECT_EQ(log.Text(), "begin continue finish");
    // The wheel event's modifiers travel with the "continue" message, the second of the three.
    EXPECT_EQ(log.modifiers[1], ui::kModifierOption);
    EXPECT_FALSE(user.Scroll(&pane, 0)) << "no delta, no step";
    EXPECT_TRUE(user.Scroll(&pane, -3));
    // Three halvings of 4 give 0.5.
    EXPECT_EQ(preview->GetViewState().zoom, 0.5);
}

TEST_F(Preview, PanningReportsTheMotionOfEachEvent) {
    Layout(300, 300);
    MessageLog log;
    log.Watch(*preview);
    std::vector<std::string> states;
    // Copies the view state at each interactive message, since the deltas are overwritten by the
    // next event.
    preview->NotifyWhenChangedInteractively(
        boost::make_shared<ui::UI_MessageFunction>([&](ui::MessageT<ui::UI_Node>*) {
            const auto& s = preview->GetViewState();
            states.push_back(std::string(s.dragging ? "drag " : "") + std::to_string(s.deltaX) + "," +
                             std::to_string(s.deltaY) + " m" + std::to_string(s.modifierSet));
        }));
    user.Press(&pane, {100, 100});
    // Deltas count from the previous event, not from the press: here 10 and -5, and for the next
    // move 112.7 - 110 = 2.7, reported as 2.
    user.MoveTo(&pane, {110, 95}, ui::kMouseButtonPrimary);
    user.MoveTo(&pane, {112.7f, 95}, ui::kMouseButtonPrimary, ui::ModifierFlags{ui::kModifierShift});
    user.Release(&pane, {112.7f, 95});
    // The release is no move, but its modifiers differ from the stored ones, so it reports too.
    EXPECT_EQ(log.Text(), "begin continue continue continue finish changed");
    EXPECT_EQ(states, (std::vector<std::string>{"drag 0,0 m0", "drag 10,-5 m0", "drag 2,0 m2", "drag 0,0 m0",
                                                "0,0 m0"}));
    EXPECT_FALSE(preview->GetViewState().dragging);
    EXPECT_EQ(preview->GetViewState().deltaX, 0);

    log.Clear();
    user.Press(&pane, {100, 100});
    // Escape during the drag ends it with "cancel", with no "finish" or "changed" after it.
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(log.Text(), "begin continue cancel") << "a cancelled pan";
}

TEST_F(Preview, ABlitChangesExactlyItsBlockAndAResizeClearsIt) {
    Layout(40, 65); // a pane of 40 x 40
    DrawOnce();
    ASSERT_NE(pane.GetBackingSurface(), nullptr);
    // A single request for the whole pane. It has no value because no image was set.
    EXPECT_EQ(calls(), (std::vector<std::string>{"manage 0,0 40x40 same no value"}));
    auto red = std::make_unique<std::vector<std::uint8_t>>(Pixels(10, 10, {255, 0, 0, 255}));
    UI_PreviewPreview::BlitCallback(Id(), Blit(5, 5, 10, 10, red->data()));
    red.reset(); // the host frees its buffer once the callback returned
    EXPECT_TRUE(pane.IsBlitPending()) << "the pane is in no window: the block waits for the next drawing";
    // The waiting block reaches the surface only now, after the host's buffer is gone, so the
    // pixels must come from the pane's own copy.
    DrawOnce();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // The block covers 5 up to but not including 15 in both directions; every other pixel
            // must still be clear.
            const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
            ASSERT_EQ(Backing(x, y), inside ? kRed : kClear) << x << "," << y;
        }
    EXPECT_FALSE(pane.IsBlitPending());
    // One pixel more in height is enough to make the pane start over with an empty surface.
    Layout(40, 66);
    DrawOnce();
    EXPECT_EQ(Backing(5, 5), kClear) << "a new size loses earlier content";
}

TEST_F(Preview, ABlitIsCopiedWhenItArrivesAndShownAtOnce) {
    boost::intrusive_ptr<ui::OS_PopupWindow> window = new ui::OS_PopupWindow(nullptr, nullptr, true, true);
    // Gives the pane a place on the screen, which the host's request then reports as 100,200
    // instead of 0,0.
    window->UI_SetGlobalStructureRect({100, 200, 40, 65});
    window->ChildPushBack(preview);
    Layout(40, 65);
    // Setting the image asks the host at once, without waiting for a drawing. It is also the first
    // request: placing and laying out the control made none.
    pane.SetImage(num(7));
    EXPECT_EQ(calls(), (std::vector<std::string>{"manage 100,200 40x40 same value 7"}));
    {
        auto buffer = std::make_unique<std::vector<std::uint8_t>>(Pixels(4, 2, {0, 0, 255, 255}));
        // The block fits the corner exactly, as 36 + 4 and 38 + 2 both give 40.
        UI_PreviewPreview::BlitCallback(Id(), Blit(36, 38, 4, 2, buffer->data()));
    } // the host frees its buffer as soon as the callback returns
    ASSERT_NE(window->GetBackingSurface(), nullptr);
    // Read from the window's surface without any drawing by the test. The control sits at the
    // window's origin, so pane and window positions agree.
    EXPECT_EQ(pn::ReadPixel(*window->GetBackingSurface()->GetImage(), 37, 38),
              (pn::PixelRGBA8{0, 0, 255, 255}))
        << "drawn during the callback";
    // Forces a repaint after the buffer is gone; the block must survive it.
    pane.UI_Invalidate();
    DrawOnce();
    EXPECT_EQ(Backing(39, 39), (pn::PixelRGBA8{0, 0, 255, 255}));
    // The fixture keeps the preview longer than this local window lives, so it is taken out first.
    window->ChildRemove(preview);
}

TEST_F(Preview, BlitsOutsideThePaneAreClippedAndBadOnesRefused) {
    Layout(20, 45); // 20 x 20
    DrawOnce();
    const auto red = Pixels(10, 10, {255, 0, 0, 255});
    // The block spans x from -5 to 4 and y from 15 to 24, so only columns 0 to 4 of rows 15 to 19
    // lie on the pane. The checks read the last column inside, the first outside and the row
    // above.
    UI_PreviewPreview::BlitCallback(Id(), Blit(-5, 15, 10, 10, red.data()));
    DrawOnce();
    EXPECT_EQ(Backing(4, 19), kRed);
    EXPECT_EQ(Backing(5, 19), kClear);
    EXPECT_EQ(Backing(0, 14), kClear);
    // A block wholly outside is no error; it is dropped and leaves nothing waiting.
    UI_PreviewPreview::BlitCallback(Id(), Blit(500, 500, 10, 10, red.data()));
    EXPECT_FALSE(pane.IsBlitPending()) << "nothing of it lies on the pane";

    const struct {
        const char* name;
        double left, top, w, h;
        const void* buffer;
        const char* what;
    } bad[] = {
        {"no width", 0, 0, 0, 10, red.data(), "qirmirtkiv: a preview blit needs a positive width and height"},
        {"negative height", 0, 0, 10, -1, red.data(),
         "qirmirtkiv: a preview blit needs a positive width and height"},
        {"not a number", 0, 0, std::nan(""), 10, red.data(),
         "qirmirtkiv: a preview blit needs a positive width and height"},
        {"null buffer", 0, 0, 10, 10, nullptr, "qirmirtkiv: a preview blit has no pixels"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        // The exception is caught by hand because its exact text is checked, not only its type.
        try {
            // Goes straight to the pane, so no registry lookup is involved.
            pane.ReceiveBlit(Blit(b.left, b.top, b.w, b.h, b.buffer));
            FAIL() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), b.what);
        }
        // A refused blit must leave no half-accepted block behind for the next drawing.
        EXPECT_FALSE(pane.IsBlitPending());
    }
}

TEST_F(Preview, MissingKeysAndWrongTypesOfABlit) {
    Layout(20, 45);
    DrawOnce(); // registers the pane
    const auto red = Pixels(1, 1, {255, 0, 0, 255});
    auto noTop = Blit(0, 0, 1, 1, red.data());
    noTop.erase(tolvu::name_t("top"));
    try {
        UI_PreviewPreview::BlitCallback(Id(), noTop);
        FAIL();
    } catch (const std::out_of_range& e) {
        // The message names the missing key, which is how a host finds its mistake.
        EXPECT_EQ(std::string(e.what()), "dictionary_t: key 'top' not found");
    }
    auto textBuffer = Blit(0, 0, 1, 1, red.data());
    textBuffer[tolvu::name_t("buffer")] = tolvu::test::str("pixels");
    EXPECT_THROW(UI_PreviewPreview::BlitCallback(Id(), textBuffer), tolvu::bad_cast);
    // The dictionary still lacks its "top", so the call could not pass if the entries were read
    // before the pane was looked up.
    EXPECT_NO_THROW(UI_PreviewPreview::BlitCallback(tolvu::string_t("no such pane"), noTop))
        << "an identifier no pane holds is ignored";
}

TEST_F(Preview, TheRegistryHoldsPanesFromTheirFirstRefreshUntilTheyGo) {
    // A copy, because the view state goes away with the control.
    const std::string id = preview->GetViewState().identifier;
    EXPECT_EQ(PreviewRegistry::Find(id), nullptr);
    // Construction alone does not register the pane; its first request to the host does.
    pane.SetImage(num(1));
    EXPECT_EQ(PreviewRegistry::Find(id), &pane);
    // Drops the last reference. The pane reference is dead from here on, so only the identifier is
    // used below.
    preview.reset();
    EXPECT_EQ(PreviewRegistry::Find(id), nullptr);
}

TEST_F(Preview, AHostThatBlitsFromInsideTheRefreshIsDrawnInTheSameDrawing) {
    Layout(20, 45);
    const auto green = Pixels(2, 2, {0, 255, 0, 255});
    // The answer runs while the pane is being drawn, so the blit arrives in the middle of that
    // drawing.
    Host::answer = [&] { UI_PreviewPreview::BlitCallback(Id(), Blit(1, 1, 2, 2, green.data())); };
    DrawOnce();
    // Only one drawing took place, so the block was put on the surface after the host returned and
    // before that drawing ended.
    EXPECT_EQ(Backing(1, 1), (pn::PixelRGBA8{0, 255, 0, 255}));
    EXPECT_FALSE(pane.IsBlitPending());
}

TEST_F(Preview, RenderedWithItsFrameAndZoomRow) {
    Layout(300, 300);
    // Registers the pane; without this drawing the blit below would find no pane and be ignored.
    DrawOnce();
    std::vector<std::uint8_t> block = Pixels(50, 40, {0, 0, 255, 255});
    UI_PreviewPreview::BlitCallback(Id(), Blit(100, 100, 50, 40, block.data()));
    const auto surface = ui::UserSimulator::Render(*preview, &supplier);
    const auto image = surface->GetImage();
    // Inside the block, which spans 100 to 149 across and 100 to 139 down.
    EXPECT_EQ(pn::ReadPixel(*image, 120, 120), (pn::PixelRGBA8{0, 0, 255, 255})) << "the host's block";
    EXPECT_TRUE(IsDark(pn::ReadPixel(*image, 150, 0), 130)) << "the frame";
    // The button covers 70 to 89 across and starts at 280, so this point is on its top edge.
    EXPECT_TRUE(IsDark(pn::ReadPixel(*image, 80, 280), 200)) << "the '-' button's border";
}

} // namespace
} // namespace controls_test
