// Composites: parts laid out in a row by the embedded layout.

#include "qirui_test_support.hpp"

#include "qirui/UI_Composite.hpp"
#include "qirui/UI_StaticText.hpp"

#include "values/poly_placeable.hpp"

namespace qirui_test {
namespace {

namespace qc = qirui::controls;
namespace lay = tolvu;

// A placeable over a node, as composite owners make them.
struct NodePlaceable {
    // Plain pointer: the placeable does not keep the node alive.
    ui::UI_Node* node;
    void measure(lay::extents_t& e) { node->measure(e); }
    void place(const lay::place_data_t& p) { node->place(p); }
};

class Composites : public QiruiTest {
protected:
    // Adds `part` with `alignment` as the composite's next part; returns its position.
    lay::kiv_t::iterator Add(ui::UI_Node* part,
                             std::int32_t alignment = lay::layout_attributes_alignment_t::align_default) {
        // The layout gets a reference taken from this holder, so it must outlive the call. It is
        // made on the heap and handed to the composite's cleanup list, which gains one entry per
        // Add.
        auto* holder = new lay::poly<lay::placeable>(NodePlaceable{part});
        lay::assemblage_cleanup_ptr(composite->GetCleanupList(), holder);
        lay::layout_attributes_t attributes;
        attributes.horizontal.alignment = alignment;
        composite->ChildPushBack(part);
        return composite->GetLayout().insert_item(composite->GetRootPosition(), attributes, false,
                                                  lay::poly_placeable_cast(*holder), false);
    }
    // The offset (5, 7) differs from zero so that a test can tell the composite's own position
    // from the positions of its parts, which are relative to it.
    static lay::place_data_t Place(int w, int h) {
        lay::place_data_t p;
        p.horizontal.length = w;
        p.vertical.length = h;
        p.horizontal.position = 5;
        p.vertical.position = 7;
        return p;
    }

    // Tests may replace or drop this pointer: the alignment table takes a new composite per case,
    // and the clean-up test resets it.
    boost::intrusive_ptr<ui::UI_Composite> composite = new ui::UI_Composite(2);
};

TEST_F(Composites, ARowOfPartsFourPixelsApartCentredAcross) {
    boost::intrusive_ptr<qc::UI_StaticText> label = new qc::UI_StaticText(u"Size");
    boost::intrusive_ptr<ui::UI_SubView> field = new ui::UI_SubView();
    field->UI_SetLocalRectF({0, 0, 40, 21});
    Add(label.get());
    Add(field.get());
    lay::extents_t e;
    composite->measure(e);
    // "Size" is 4 characters of 6 pixels, so 24, then the gap of 4 and the field's 40: 68 in
    // total. The height is that of the taller part.
    EXPECT_EQ(e.horizontal.length, 24 + 4 + 40);
    EXPECT_EQ(e.vertical.length, 21);
    composite->place(Place(68, 21));
    EXPECT_EQ(composite->UI_GetLocalRectF(true), (ui::RectT<float>{5, 7, 68, 21}));
    EXPECT_EQ(label->UI_GetLocalRectF(true), (ui::RectT<float>{0, 4, 24, 12}))
        << "centred: (21 - 12) / 2 = 4.5";
    EXPECT_EQ(field->UI_GetLocalRectF(true), (ui::RectT<float>{28, 0, 40, 21}));
}

TEST_F(Composites, FillAndRightAlignedPartsShareTheExtraWidth) {
    boost::intrusive_ptr<ui::UI_SubView> a = new ui::UI_SubView(), b = new ui::UI_SubView();
    // The parts need 20 + 4 + 30 = 54 of the 100 pixels, which leaves 46. A filling first part
    // grows to 20 + 46 = 66 and pushes the second to 70; a right-aligned second part ends at the
    // far edge, 100 - 30 = 70.
    struct Case {
        const char* what;
        std::int32_t first, second;
        ui::RectT<float> a, b;
    } cases[] = {
        {"left, left",
         lay::layout_attributes_alignment_t::align_default,
         lay::layout_attributes_alignment_t::align_default,
         {0, 0, 20, 10},
         {24, 0, 30, 10}},
        {"fill, left",
         lay::layout_attributes_alignment_t::align_fill,
         lay::layout_attributes_alignment_t::align_default,
         {0, 0, 66, 10},
         {70, 0, 30, 10}},
        {"left, right",
         lay::layout_attributes_alignment_t::align_default,
         lay::layout_attributes_alignment_t::align_right,
         {0, 0, 20, 10},
         {70, 0, 30, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Add appends, so a reused composite would still hold the previous case's parts.
        composite = new ui::UI_Composite(2);
        // Placing changes the node's size: after the fill case it is 66 wide, and the next measure
        // would start from that.
        a->UI_SetLocalRectF({0, 0, 20, 10}); // nodes measure as their current size
        b->UI_SetLocalRectF({0, 0, 30, 10});
        Add(a.get(), c.first);
        Add(b.get(), c.second);
        lay::extents_t e;
        composite->measure(e);
        composite->place(Place(100, 10));
        EXPECT_EQ(a->UI_GetLocalRectF(true), c.a);
        EXPECT_EQ(b->UI_GetLocalRectF(true), c.b);
    }
}

TEST_F(Composites, AHiddenPartFreesItsPlaceAndTheCleanUpsRunAtTheEnd) {
    boost::intrusive_ptr<ui::UI_SubView> a = new ui::UI_SubView(), b = new ui::UI_SubView();
    a->UI_SetLocalRectF({0, 0, 20, 10});
    b->UI_SetLocalRectF({0, 0, 30, 10});
    const lay::kiv_t::iterator first = Add(a.get());
    Add(b.get());
    composite->SetItemVisible(first, a.get(), false);
    EXPECT_FALSE(a->UI_IsShown());
    lay::extents_t e;
    composite->measure(e);
    // The gap goes with the hidden part: 30, not 4 + 30.
    EXPECT_EQ(e.horizontal.length, 30);
    composite->place(Place(30, 10));
    EXPECT_EQ(b->UI_GetLocalRectF(true).x, 0);
    int ran = 0;
    // The callback refers to a local, so the composite has to be destroyed inside the test; the
    // fixture's members outlive the test body.
    composite->GetCleanupList().push_back([&ran] { ++ran; });
    // Two holders from Add and the callback above.
    EXPECT_EQ(composite->GetCleanupList().size(), 3u);
    composite.reset();
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace qirui_test
