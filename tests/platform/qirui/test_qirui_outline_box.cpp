// The outline box's frame, its insets and the opening its clip rectangle cuts, and the divider's line
// along its longer side. Neither sends a message; their setters redraw only on a change.

#include "standard_controls_support.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_Divider.hpp"
#include "qirui/UI_OutlineBox.hpp"

namespace qirui_test {
namespace {

class Frames : public QiruiTest {
protected:
    // The rectangles filled in the frame colour (the frame is drawn as 1-pixel rows and columns).
    std::vector<std::string> FrameFills(const ui::UI_Node& node) {
        const std::string frame = ColorText(node, ui::kControlFrameColorID);
        std::vector<std::string> fills;
        for (const std::string& line : RecordDrawing(node, supplier))
            if (line.rfind("FillRect", 0) == 0 && line.find(frame) != std::string::npos)
                fills.push_back(line.substr(9, line.find(") (") - 8));
        return fills;
    }
};

TEST_F(Frames, TheOutlineIsTheRectangleShrunkByTheInsets) {
    boost::intrusive_ptr<ui::UI_OutlineBox> box(new ui::UI_OutlineBox());
    box->UI_SetLocalRectF({5, 5, 100, 60});
    EXPECT_EQ(FrameFills(*box),
              (std::vector<std::string>{"(0 0 100 1)", "(0 59 100 1)", "(0 0 1 60)", "(99 0 1 60)"}));
    const std::size_t before = box->GetInvalidateCount();
    box->SetInset(2, 8, 3, 4);
    EXPECT_GT(box->GetInvalidateCount(), before);
    EXPECT_EQ(box->GetInset(), (ui::RectT<float>{2, 8, 3, 4}));
    EXPECT_EQ(box->GetFrameRect(), (ui::RectT<float>{2, 8, 95, 48}));
    EXPECT_EQ(FrameFills(*box),
              (std::vector<std::string>{"(2 8 95 1)", "(2 55 95 1)", "(2 8 1 48)", "(96 8 1 48)"}));
    const std::size_t settled = box->GetInvalidateCount();
    box->SetInset(2, 8, 3, 4);
    box->SetLocalClipRect({});
    EXPECT_EQ(box->GetInvalidateCount(), settled);
    box->SetInset(60, 0, 60, 0);
    EXPECT_TRUE(FrameFills(*box).empty()) << "insets wider than the box leave no frame";
}

TEST_F(Frames, TheClipRectangleOpensTheFrameWhereItLies) {
    boost::intrusive_ptr<ui::UI_OutlineBox> box(new ui::UI_OutlineBox());
    box->UI_SetLocalRectF({0, 0, 200, 80});
    box->SetInset(0, 8, 0, 0);
    // A header 66 wide at 67 over the top edge: the top row is cut from 67 to 133.
    box->SetLocalClipRect({67, 0, 66, 16});
    EXPECT_EQ(FrameFills(*box), (std::vector<std::string>{"(0 8 67 1)", "(133 8 67 1)", "(0 79 200 1)",
                                                          "(0 8 1 72)", "(199 8 1 72)"}));
    // An opening over the left edge cuts the column.
    box->SetLocalClipRect({-5, 20, 10, 10});
    EXPECT_EQ(FrameFills(*box), (std::vector<std::string>{"(0 8 200 1)", "(0 79 200 1)", "(0 8 1 12)",
                                                          "(0 30 1 50)", "(199 8 1 72)"}));
}

TEST_F(Frames, TheDividerDrawsItsLineAlongItsLongerSide) {
    boost::intrusive_ptr<ui::UI_Divider> divider(new ui::UI_Divider());
    divider->UI_SetLocalRectF({0, 0, 100, 2});
    EXPECT_FALSE(divider->IsVertical());
    EXPECT_EQ(FrameFills(*divider), (std::vector<std::string>{"(0 1 100 1)"}));
    divider->UI_SetLocalRectF({0, 0, 2, 100});
    EXPECT_TRUE(divider->IsVertical());
    EXPECT_EQ(FrameFills(*divider), (std::vector<std::string>{"(1 0 1 100)"}));
    divider->UI_SetLocalRectF({0, 0, 2, 2});
    EXPECT_FALSE(divider->IsVertical()) << "a square is horizontal";
}

} // namespace
} // namespace qirui_test
