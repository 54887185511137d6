// The sheets the view layer makes have their variable lookups: a layout's own cells read each other
// and keep relate clauses whether the view is made through the manager or a front, and the front's
// fresh Mirt sheet computes.

#include <sstream>
#include <string>

#include "hosting_test_support.hpp"

namespace {

using namespace hosting_test;

class ViewSheets : public HostingTest {
protected:
    // The view of `text` under `id`, made through the manager or through a front.
    UI_KivViewHolder& Make(bool through_front, const qircore::UString& id, const std::string& text) {
        if (!through_front) return *const_cast<UI_KivViewHolder*>(Create(id, text));
        UI_Kiv front(&supplier, static_cast<ui::UI_Node*>(nullptr));
        front.SetIdentifier(id);
        std::istringstream in(text);
        front.ParseKivScript(in, nullptr, nullptr);
        return *UI_KivManager::Instance().GetViewHolder(id);
    }
};

any_regular_t read(UI_KivViewHolder& holder, const char* cell) {
    return holder.GetLayoutSheet()->lookup_variable(name_t(cell));
}

TEST_F(ViewSheets, LayoutCellsReadLayoutCells) {
    for (const bool through_front : {false, true}) {
        SCOPED_TRACE(through_front ? "UI_Kiv" : "CreateView");
        UI_KivViewHolder& holder = Make(through_front, u"v", R"(layout v {
            constant: a: 2;
            interface: b: a * 3;
            logic: c <== b + a;
            view row(spacing: 0) { box(width: b, height: c); }
        })");
        EXPECT_EQ(read(holder, "b"), any_regular_t(6));
        EXPECT_EQ(read(holder, "c"), any_regular_t(8));
        // The box was made with the values: 6 wide, 8 high.
        EXPECT_EQ(holder.GetKivEngine().evaluate(0, 0, 0), (std::pair<int, int>(6, 8)));
        UI_KivManager::Instance().ReleaseKivResources(u"v");
    }
}

TEST_F(ViewSheets, ALayoutRelateClauseKeepsItsCellsInStep) {
    for (const bool through_front : {false, true}) {
        SCOPED_TRACE(through_front ? "UI_Kiv" : "CreateView");
        UI_KivViewHolder& holder = Make(through_front, u"v", R"(layout v {
            interface: w: 4; h: 3;
            logic: relate { w <== h * 2; h <== w / 2; }
            view column() { }
        })");
        // h was set last (its initializer ran after w's): w follows it.
        EXPECT_EQ(read(holder, "w"), any_regular_t(6));
        EXPECT_EQ(read(holder, "h"), any_regular_t(3));
        tolvu::sheet_t& sheet = *holder.GetLayoutSheet();
        sheet.set_input_cell(name_t("w"), any_regular_t(10));
        sheet.recalculate();
        EXPECT_EQ(read(holder, "h"), any_regular_t(5));
        UI_KivManager::Instance().ReleaseKivResources(u"v");
    }
}

TEST_F(ViewSheets, TheFrontsFreshMirtSheetComputesItsCells) {
    UI_Kiv front;
    std::istringstream in("sheet s { input: a: 4; logic: twice <== a * 2; output: b <== twice + 1; }");
    const std::shared_ptr<tolvu::sheet_t> sheet = front.ParseMirtScript(in, nullptr, "s.mrt");
    sheet->recalculate();
    EXPECT_EQ(sheet->lookup_variable(name_t("b")), any_regular_t(9));
}

} // namespace
