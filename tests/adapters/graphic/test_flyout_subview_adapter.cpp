// The flyout sub-view adapter on its own: the button without a nested layout, the resource of the
// nested layout found or missing, and the nested view going with the adapter. (Nested views made by
// the library's creators, and their release with the enclosing view, are tried with the views of
// the factory.)

#include "graphic_test_support.hpp"

#include "adapters/graphic/UI_KivFlyoutSubViewAdapter.hpp"

namespace {

using namespace graphic_test;
using controls::UI_FlyoutSubView;

class FlyoutSubViewAdapter : public GraphicTest {
protected:
    void Provide(const std::string& name, const std::string& text) {
        token->resource_provider = [name, text](name_t asked) {
            tolvu::vector<unsigned char> bytes;
            if (name == asked.c_str()) bytes.insert(bytes.end(), text.begin(), text.end());
            return bytes;
        };
    }
};

TEST_F(FlyoutSubViewAdapter, WithoutALayoutItIsAnEmptyButton) {
    const std::size_t views = UI_KivManager::Instance().GetViewCount();
    auto* adapter = Make<UI_KivFlyoutSubViewAdapter>(parameters(
        {{"identifier", str("more")}, {"standalone", str("yes")}, {"alt", str("$$$/test/More=More")}}));
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), views) << "no nested view";
    EXPECT_EQ(adapter->GetNestedRoot(), nullptr);
    UI_FlyoutSubView& button = *adapter->GetControl();
    EXPECT_EQ(button.GetWindow(), nullptr) << "no popup content";
    EXPECT_FALSE(button.IsStandalone()) << "a string is no flag: false";
    EXPECT_EQ(button.UI_GetToolTip(), u"More");
    EXPECT_EQ(holder->GetControl(u"more"), adapter->GetControl());
    EXPECT_EQ(Measured(*adapter), (std::pair<int, int>{19, 20}));
    Make<UI_KivFlyoutSubViewAdapter>(parameters({{"standalone", any_regular_t(true)}}));
}

TEST_F(FlyoutSubViewAdapter, ALayoutNoSourceSuppliesIsAnError) {
    Provide("other.kiv", "layout o { view subview() { } }");
    try {
        Make<UI_KivFlyoutSubViewAdapter>(parameters({{"kiv_source", str("missing.kiv")}}));
        FAIL() << "a resource nobody has";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "No way of finding a resource.");
    }
}

TEST_F(FlyoutSubViewAdapter, TheNestedViewLivesAsLongAsTheAdapter) {
    Provide("options.kiv", "layout o { view subview() { } }");
    UI_KivManager& manager = UI_KivManager::Instance();
    const std::size_t views = manager.GetViewCount();
    auto* adapter = Make<UI_KivFlyoutSubViewAdapter>(parameters({{"kiv_source", str("options.kiv")}}));
    EXPECT_EQ(manager.GetViewCount(), views + 1) << "made through the view manager";
    // This view's widget factory makes no root; the nested view is the adapter's all the same.
    EXPECT_EQ(adapter->GetNestedRoot(), nullptr);
    manager.ReleaseKivResources(u"view");
    EXPECT_EQ(manager.GetViewCount(), views - 1) << "the enclosing view and the nested one";
}

} // namespace
