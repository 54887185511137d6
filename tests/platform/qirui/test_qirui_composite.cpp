// Composites: parts laid out in a row or a column by the composite itself.

#include "qirui_test_support.hpp"

#include "qirui/UI_Composite.hpp"
#include "qirui/UI_StaticText.hpp"

namespace qirui_test {
namespace {

using Composite = ui::UI_Composite;

// Fixture for layout tests that call measure and place directly, as a surrounding layout would,
// and then read the rects the parts received. Expected numbers follow from a gap of 4 between
// neighbouring parts and from centring across the main direction with the half pixel dropped.
class Composites : public QiruiTest {
protected:
    /// A part that measures as its current size (w x h).
    static boost::intrusive_ptr<ui::UI_SubView> Part(float w, float h) {
        // The caller has to keep the returned pointer in a local: the tests hand AddPart the raw
        // pointer and still use the part after layout, in one case after removing it from the
        // composite.
        boost::intrusive_ptr<ui::UI_SubView> part = new ui::UI_SubView();
        part->UI_SetLocalRectF({0, 0, w, h});
        return part;
    }
    // The position is deliberately not zero. Parts are expected at coordinates counted from the
    // composite's own corner, so a layout that added 5 or 7 to them would fail the rect checks.
    static tolvu::place_data_t Place(int w, int h) {
        tolvu::place_data_t p;
        p.horizontal.length = w;
        p.vertical.length = h;
        p.horizontal.position = 5;
        p.vertical.position = 7;
        return p;
    }
    // Gives the rect with its position in the parent, so the composite reads as {5, 7, ...} while
    // its first part still starts at 0.
    static ui::RectT<float> Rect(const ui::UI_Node& node) { return node.UI_GetLocalRectF(true); }

    // A new row for each test. Tests that need a column, or a clean composite per case, assign
    // another one, which drops this reference.
    boost::intrusive_ptr<Composite> composite =
        new Composite(tolvu::layout_attributes_placement_t::place_row);
};

TEST_F(Composites, ARowOfPartsFourPixelsApartCentredAcross) {
    boost::intrusive_ptr<ui::UI_StaticText> label = new ui::UI_StaticText(u"Size");
    // Makes the label report its right end as a horizontal guide, which the guide_set check below
    // relies on.
    label->UI_SetEmitLabelGuide(true);
    const auto field = Part(40, 21);
    composite->AddPart(label.get());
    composite->AddPart(field.get());
    tolvu::extents_t e;
    composite->measure(e);
    // Fixed metrics: "Size" is 24 wide and 12 high with its baseline at 9.
    EXPECT_EQ(e.horizontal.length, 24 + 4 + 40);
    EXPECT_EQ(e.vertical.length, 21);
    EXPECT_EQ(e.horizontal.guide_set, (tolvu::guide_set_t{24})) << "the label's guide at its right end";
    EXPECT_EQ(e.vertical.guide_set, (tolvu::guide_set_t{4 + 9})) << "the label's baseline, moved down";
    // Exactly the measured size, so no extra length has to be given out and the field lands at 24
    // + 4 = 28.
    composite->place(Place(68, 21));
    EXPECT_EQ(Rect(*composite), (ui::RectT<float>{5, 7, 68, 21}));
    EXPECT_EQ(Rect(*label), (ui::RectT<float>{0, 4, 24, 12})) << "centred: (21 - 12) / 2 = 4.5";
    EXPECT_EQ(Rect(*field), (ui::RectT<float>{28, 0, 40, 21}));
}

TEST_F(Composites, AColumnStacksDownAndCentresAcross) {
    composite = new Composite(tolvu::layout_attributes_placement_t::place_column);
    // Different widths and heights show which direction is summed and which takes the maximum: the
    // width is max(20, 31) = 31, the height a sum with one gap.
    const auto a = Part(20, 10), b = Part(31, 15);
    composite->AddPart(a.get());
    composite->AddPart(b.get());
    tolvu::extents_t e;
    composite->measure(e);
    EXPECT_EQ(e.horizontal.length, 31);
    EXPECT_EQ(e.vertical.length, 10 + 4 + 15);
    // The second part starts at 10 + 4 = 14 and is as wide as the column, so only the first one is
    // moved across.
    composite->place(Place(31, 29));
    EXPECT_EQ(Rect(*a), (ui::RectT<float>{5, 0, 20, 10})) << "(31 - 20) / 2 = 5.5";
    EXPECT_EQ(Rect(*b), (ui::RectT<float>{0, 14, 31, 15}));
}

TEST_F(Composites, TheExtraLengthGoesToFillPartsElseMovesTheEndParts) {
    using A = Composite::PartAlignment;
    const A start = Composite::kPartAlignStart, end = Composite::kPartAlignEnd,
            fill = Composite::kPartAlignFill;
    // One row of the table: the alignments of three parts 20, 30 and 10 wide, and where they must
    // end up in a row 100 wide.
    struct Case {
        const char* what;
        A first, second, third;
        float a, aw, b, bw, c; // x and width of the first two parts, x of the third (10 wide)
    } cases[] = {
        // Natural: 20 + 4 + 30 + 4 + 10 = 68 in 100, 32 to spare.
        {"start, start, start", start, start, start, 0, 20, 24, 30, 58},
        {"fill, start, start", fill, start, start, 0, 52, 56, 30, 90},
        {"start, end, start: the end part and those after it", start, end, start, 0, 20, 56, 30, 90},
        {"end, start, end: from the first end part on", end, start, end, 32, 20, 56, 30, 90},
        {"fill, fill, start: shared, the remainder to the last", fill, fill, start, 0, 36, 40, 46, 90},
        {"fill wins over end", end, fill, start, 0, 20, 24, 62, 90},
    };
    // Walking through "start, end, start": the second part would start at 20 + 4 = 24, the 32
    // spare pixels push it to 56, and the third follows at 56 + 30 + 4 = 90. With two fill parts
    // each grows by 16, to 36 and 46. With one fill part it takes all 32, so an end part beside it
    // has nothing left to move by.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Alignments belong to the parts of one composite, so each case starts with an empty one.
        composite = new Composite(tolvu::layout_attributes_placement_t::place_row);
        const auto a = Part(20, 10), b = Part(30, 10), third = Part(10, 10);
        composite->AddPart(a.get(), c.first);
        composite->AddPart(b.get(), c.second);
        composite->AddPart(third.get(), c.third);
        // No measure call comes first: place has to work out the natural lengths without one.
        composite->place(Place(100, 10));
        EXPECT_EQ(Rect(*a), (ui::RectT<float>{c.a, 0, c.aw, 10}));
        EXPECT_EQ(Rect(*b), (ui::RectT<float>{c.b, 0, c.bw, 10}));
        EXPECT_EQ(Rect(*third).x, c.c);
    }
}

TEST_F(Composites, TooLittleRoomKeepsTheMeasuredLengths) {
    const auto a = Part(20, 30), b = Part(30, 10);
    composite->AddPart(a.get(), Composite::kPartAlignFill);
    composite->AddPart(b.get(), Composite::kPartAlignEnd);
    // The parts need 20 + 4 + 30 = 54 but get 40. The shortfall of 14 must not shrink the fill
    // part or pull the end part back, so the second still starts at 24 and ends at 54. Across, the
    // first part stays at 0 rather than at (20 - 30) / 2 = -5.
    composite->place(Place(40, 20));
    EXPECT_EQ(Rect(*a), (ui::RectT<float>{0, 0, 20, 30})) << "taller than the composite: at its top";
    EXPECT_EQ(Rect(*b), (ui::RectT<float>{24, 5, 30, 10})) << "reaches past the right edge";
}

TEST_F(Composites, AHiddenPartTakesNoPlaceAndAlignmentsFollowTheChildren) {
    const auto a = Part(20, 10), b = Part(30, 10);
    composite->AddPart(a.get());
    composite->AddPart(b.get(), Composite::kPartAlignEnd);
    // Hiding removes the part's length and the gap beside it: the row measures 30, not 34 or 54.
    composite->SetPartVisible(a.get(), false);
    EXPECT_FALSE(a->UI_IsShown());
    tolvu::extents_t e;
    composite->measure(e);
    EXPECT_EQ(e.horizontal.length, 30);
    // There is no spare length here, so the end alignment moves nothing and the visible part
    // starts at 0.
    composite->place(Place(30, 10));
    EXPECT_EQ(Rect(*b).x, 0);

    EXPECT_EQ(composite->GetPartAlignment(b.get()), Composite::kPartAlignEnd);
    // The local pointer keeps the part alive after removal, so it can still be asked about and
    // added again.
    composite->ChildRemove(b.get());
    EXPECT_EQ(composite->GetPartAlignment(b.get()), Composite::kPartAlignStart)
        << "a removed part forgets it";
    // Setting an alignment on a node outside the composite is ignored and not saved for later,
    // which is why the part still reads as start once it is appended below.
    composite->SetPartAlignment(b.get(), Composite::kPartAlignFill);
    EXPECT_EQ(composite->GetPartAlignment(b.get()), Composite::kPartAlignStart) << "only children are parts";
    composite->ChildPushBack(b.get());
    EXPECT_EQ(composite->GetPartAlignment(b.get()), Composite::kPartAlignStart)
        << "a child appended directly is a part at the start";
}

} // namespace
} // namespace qirui_test
