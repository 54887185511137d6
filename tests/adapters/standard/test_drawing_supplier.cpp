// The drawing supplier an adapter measures with: a view made without one borrows the toolkit's
// default (see the views of the table of view names); before the toolkit has a node manager there is
// none to borrow, and the standard adapters that measure texts refuse to.

#include <memory>
#include <stdexcept>
#include <string>

#include "adapters/adapter_test_support.hpp"
#include "adapters/standard/UI_KivCheckboxAdapter.hpp"
#include "adapters/standard/UI_KivTextEditAdapter.hpp"
#include "property_model/behavior.hpp"
#include "qirui/UI_NodeManager.hpp"

namespace {

using namespace adapter_test;

// A view made without a drawing supplier borrows the toolkit's default one (see the table's views);
// before the toolkit has a node manager there is none to borrow, and measuring is refused.
TEST(AdapterSupplier, WithoutADrawingSupplierOrANodeManagerMeasuringIsRefused) {
    if (ui::UI_NodeManager::Get(true)) GTEST_SKIP() << "a node manager was made earlier in this process";
    UI_KivViewHolder holder(u"v", std::make_shared<tolvu::sheet_t>(), std::make_shared<tolvu::sheet_t>(),
                            nullptr, u"", std::make_shared<tolvu::behavior_t>(false), nullptr, nullptr,
                            qircore::ImmutableString());
    const FactoryToken token(holder.GetModelSheet(), holder.GetLayoutSheet(), holder, u"");
    const std::string refused = "qirmirtkiv: No drawing supplier to measure the view with: the view was made "
                                "without one and the toolkit has no node manager to lend its default.";
    const dictionary_t named = parameters({{"name", any_regular_t(tolvu::string_t("Check"))}});
    auto* check = new UI_KivCheckboxAdapter(name_t("checkbox"), named, WidgetNode(), token);
    holder.InsertAdapter(check);
    tolvu::extents_t extents;
    try {
        check->measure(extents);
        ADD_FAILURE() << "a checkbox measured its name";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(e.what(), refused);
    }
    try {
        holder.InsertAdapter(
            new UI_KivTextEditAdapter(name_t("edit_text"), dictionary_t(), WidgetNode(), token));
        ADD_FAILURE() << "a text edit measured its characters";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(e.what(), refused);
    }
    EXPECT_EQ(ui::UI_NodeManager::Get(true), nullptr) << "and no node manager was made on the way";
}

} // namespace
