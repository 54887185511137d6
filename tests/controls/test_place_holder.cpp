// The place holder: its size whatever its texts, its two children covering it (the text first,
// centred, the outline over it), their tooltips, and both following a new size.

#include "controls_test_support.hpp"

#include "controls/UI_PlaceHolder.hpp"

namespace controls_test {
namespace {

namespace ctl = qirmirtkiv::controls;

TEST_F(ControlsTest, APlaceHolderIsItsSizeWithTheTextCentredUnderAnOutline) {
    // An ordinary box, one with no size and no texts, and one only 10 pixels wide, too narrow for
    // its text: none of them may change the size asked for.
    const struct {
        std::uint32_t width, height;
        const char16_t* text;
        const char16_t* tip;
    } cases[] = {{120, 40, u"Preview", u"Comes later"}, {0, 0, u"", u""}, {10, 300, u"A long name", u""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        boost::intrusive_ptr<ctl::UI_PlaceHolder> box(
            new ctl::UI_PlaceHolder(c.width, c.height, c.text, c.tip));
        const ui::RectT<float> own{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
        EXPECT_EQ(box->UI_GetLocalRectF(true), own);
        ASSERT_EQ(box->GetChildCount(), 2u);
        EXPECT_EQ(box->GetChild(0), box->GetTextView());
        EXPECT_EQ(box->GetChild(1), box->GetOutline());
        EXPECT_EQ(box->GetTextView()->GetValue(), c.text);
        EXPECT_EQ(box->GetTextView()->GetAlignment(), ui::kControlAlignmentCenter);
        // The two children have different types, so both are cast to the common node type to share
        // one loop.
        for (ui::UI_Node* child : {static_cast<ui::UI_Node*>(box->GetTextView().get()),
                                   static_cast<ui::UI_Node*>(box->GetOutline().get())}) {
            EXPECT_EQ(child->UI_GetLocalRectF(true), own);
            EXPECT_EQ(child->UI_GetToolTip(), c.tip);
            // The tooltip width is set even where the tooltip's text is empty.
            EXPECT_EQ(child->UI_GetToolTipWidth(), 400);
            EXPECT_TRUE(child->UI_IsShown());
        }
        // The size getters return the constructor's numbers, not a size measured from the text.
        EXPECT_EQ(box->GetWidth(), c.width);
        EXPECT_EQ(box->GetHeight(), c.height);
    }
}

TEST_F(ControlsTest, APlaceHolderMovedAndResizedGivesItsChildrenTheWholeNewRectangle) {
    boost::intrusive_ptr<ctl::UI_PlaceHolder> box(new ctl::UI_PlaceHolder(50, 20, u"Later", u""));
    // Moves the box as well as resizing it. A child's rectangle is relative to the box, so the new
    // position (30, 40) must not show up in the children: they stay at (0, 0) and take only the 90
    // x 35.
    box->UI_SetLocalRectF({30, 40, 90, 35});
    EXPECT_EQ(box->GetTextView()->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 90, 35}));
    EXPECT_EQ(box->GetOutline()->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 90, 35}));
    // Resizing must leave the text centred.
    EXPECT_EQ(box->GetTextView()->GetAlignment(), ui::kControlAlignmentCenter);
}

} // namespace
} // namespace controls_test
