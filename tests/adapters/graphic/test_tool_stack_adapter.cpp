// The tool stack adapter: its fixed button size, the current tool shown once per new name, and a
// picked sub-tool written only when it is not the tool the cell already names.

#include "graphic_test_support.hpp"

#include "adapters/graphic/UI_KivToolStackAdapter.hpp"

namespace {

using namespace graphic_test;
using controls::UI_ToolStack;

any_regular_t Tool(const char* name) {
    return dict({{"name", str(name)}, {"image", dict({{"normal", str(name)}})}});
}

class ToolStackAdapter : public GraphicTest {
protected:
    UI_KivToolStackAdapter*
    Stack(dictionary_t p = parameters({{"items", arr({Tool("pen"), Tool("brush")})}})) {
        auto* adapter = Make<UI_KivToolStackAdapter>(p);
        adapter->GetControl()->SetActionHandler({});
        return adapter;
    }
    // The user option-clicks the stack, which picks its next sub-tool.
    void PickNext(UI_ToolStack& stack) { user.Click(&stack, ui::kMouseButtonPrimary, ui::kModifierOption); }
};

TEST_F(ToolStackAdapter, MeasuresTwentyFourByTwentyThreeWhateverTheParametersSay) {
    for (const dictionary_t& p : {parameters({}), parameters({{"width", num(100)}, {"height", num(100)}})}) {
        UI_KivToolStackAdapter* adapter = Stack(p);
        EXPECT_EQ(Measured(*adapter), (std::pair<int, int>{24, 23}));
        EXPECT_EQ(adapter->GetControl()->GetSubToolSize(), 0) << "no items, no sub-tools";
    }
}

TEST_F(ToolStackAdapter, ANameShownAgainIsNotUpdatedAgain) {
    UI_KivToolStackAdapter* adapter = Stack();
    UI_ToolStack& stack = *adapter->GetControl();
    adapter->display("pen");
    EXPECT_EQ(stack.GetCurrentToolName(), "pen");
    EXPECT_EQ(stack.GetValue(), ui::kRadioValueChecked) << "its selected sub-tool is the current tool";
    stack.Update("eraser"); // the control told otherwise, unseen by the cell
    adapter->display("pen");
    EXPECT_EQ(stack.GetCurrentToolName(), "eraser") << "the name shown last changes nothing";
    adapter->display("brush");
    EXPECT_EQ(stack.GetCurrentToolName(), "brush");
    EXPECT_NE(stack.GetValue(), ui::kRadioValueChecked);
}

TEST_F(ToolStackAdapter, APickedSubToolIsWrittenWhenItIsAnotherTool) {
    UI_KivToolStackAdapter* adapter = Stack();
    UI_ToolStack& stack = *adapter->GetControl();
    std::vector<std::string> sent;
    PickNext(stack); // no setter yet: the control alone changes
    EXPECT_EQ(stack.GetSelectedToolIndex(), 1);
    adapter->monitor([&](const std::string& tool) { sent.push_back(tool); });
    adapter->display("brush");
    user.Click(&stack);
    EXPECT_TRUE(sent.empty()) << "a press of the current tool";
    PickNext(stack);
    EXPECT_EQ(sent, std::vector<std::string>{"pen"});
    EXPECT_EQ(stack.GetCurrentToolName(), "brush") << "the name shown waits for the cell's answer";
    adapter->enable(false);
    EXPECT_TRUE(stack.IsDisabled());
}

TEST_F(ToolStackAdapter, ItsControlIsRegisteredAndOneSubToolIsNoStack) {
    UI_KivToolStackAdapter* adapter =
        Stack(parameters({{"items", arr({Tool("pen")})}, {"identifier", str("tools")}}));
    EXPECT_EQ(holder->GetControl(u"tools"), adapter->GetControl());
    EXPECT_EQ(adapter->GetControl()->UI_GetNodeID(), "tools");
    EXPECT_EQ(adapter->GetControl()->GetSubToolSize(), 1);
    EXPECT_FALSE(adapter->GetControl()->HasSubTools());
}

} // namespace
