// The creators of "button" and "link_button": the adapter kind each parameter set makes, the node a
// creator returns, and the host's ready-made controls.

#include <string>
#include <vector>

#include "adapters/value/button_test_support.hpp"

namespace button_test {
namespace {

// Builds small dialogs from Kiv text, finds the control by its identifier and turns its class into
// a word, so a table row can state the expected class as plain text. The fixture adds the picture
// that the layouts name before a test body runs. Two tests take other routes: one calls the widget
// factory directly with the parent and token that a probe widget recorded while its view was made,
// and one hands the view a client node factory and checks which of the offered controls were
// taken.
const char* KindOf(ui::UI_Node* node) {
    // The first cast that matches wins, so a class that derives from another one in this chain has
    // to be tested ahead of it. A null node fails each cast and ends as "none".
    if (dynamic_cast<ui::UI_HotTextButton*>(node)) return "hot_text";
    if (dynamic_cast<ui::UI_PictureTextButton*>(node)) return "picture_text";
    if (dynamic_cast<ui::UI_PictureButton*>(node)) return "picture";
    if (dynamic_cast<ui::UI_TextButton*>(node)) return "text";
    return "none";
}

// GoogleTest makes a new fixture for each test, so the picture is added again each time and no
// test depends on another having run.
class ButtonCreators : public ButtonTest {
protected:
    ButtonCreators() { AddPicture("pic", 3, 2); }
};

TEST_F(ButtonCreators, TheParametersChooseTheKind) {
    const struct {
        const char* button;
        // Read together, the rows give the precedence: picture_text_both: true wins over an image,
        // false leaves the choice to the image, and without either the first item's image counts.
        // Both link_button rows give "hot_text" whatever else they carry.
        const char* kind;
    } cases[] = {
        {"button(identifier: 'b', name: 'A')", "text"},
        {"button(identifier: 'b', image: 'pic')", "picture"},
        {"button(identifier: 'b', image: '')", "picture"}, // any value of "image"
        {"button(identifier: 'b', image: {normal: 'pic'})", "picture"},
        {"button(identifier: 'b', picture_text_both: true)", "picture_text"},
        {"button(identifier: 'b', picture_text_both: true, image: 'pic')", "picture_text"},
        {"button(identifier: 'b', picture_text_both: false, image: 'pic')", "picture"},
        {"button(identifier: 'b', items: [{image: 'pic'}, {name: 'x'}])", "picture"},
        // Only the first element decides.
        {"button(identifier: 'b', items: [{name: 'a'}, {name: 'b', image: 'pic'}])", "text"},
        {"button(identifier: 'b', items: [])", "text"},
        {"link_button(identifier: 'b', image: 'pic', name: 'L')", "hot_text"},
        {"link_button(identifier: 'b', picture_text_both: true)", "hot_text"},
    };
    // Each row becomes the only child of a new dialog. All rows use the identifier 'b' because the
    // lookup below is fixed to it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        View(std::string("layout l { view dialog() { ") + c.button + "; } }");
        EXPECT_STREQ(KindOf(Control<ui::UI_Node>("b")), c.kind);
    }
}

TEST_F(ButtonCreators, BadItemsFailTheView) {
    // The view manager reports the error with its place in the script.
    const struct {
        const char* button;
        // A fragment to be found in the message, not the whole of it, so the place in the script
        // may surround it. The second row has a good first item and a bad second one: all items
        // are read, although only the first decides the kind.
        const char* error;
    } cases[] = {
        {"button(items: [5])", "bad_cast: double -> closed_hash_map"},
        {"button(name: 'A', items: [{name: 'x'}, 'y'])", "bad_cast: string_t"},
        {"link_button(items: [{name: 'x'}, 'y'])", "bad_cast: string_t"},
        {"button(items: [{modifiers: @alt}])", "unknown modifier: alt"},
        {"button(modifier_set: 5)", "bad_cast: double -> "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        try {
            View(std::string("layout l { view dialog() { ") + c.button + "; } }");
            // Reached only when the view was made without an exception. It records the failure and
            // lets the remaining rows run.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // The manager is a single shared instance, so a half-made view left by any of the rows would
    // still be counted here.
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
}

TEST_F(ButtonCreators, TheNodeOfAButton) {
    View("layout l { view dialog() { row() { probe(); } } }");
    // Stops the test if the probe was never created, since its token is dereferenced below.
    ASSERT_TRUE(probe().token);
    const dictionary_t parameters =
        evaluate_serialization(tolvu::string_t("{identifier: 'b', name: 'B', reverse: true}"))
            .cast<dictionary_t>();
    // Calls the factory the way a layout would, but keeps the returned node, which a view made
    // from text does not hand back.
    const WidgetNode node =
        DefaultWidgetFactory(name_t("button"), parameters, probe().parent, *probe().token);
    EXPECT_TRUE(node.reverse);
    EXPECT_TRUE(node.create);
    EXPECT_EQ(qircore::UTF16to8(node.identifier), "b");
    ASSERT_NE(node.parent, nullptr);
    EXPECT_FALSE(node.parent->create); // a copy of the row's node
    // Its key handler: under the dialog's, past the row, which registers none.
    ASSERT_TRUE(node.key_handler_position.has_node());
    // The handlers form a forest, so the parent of the button's position is the handler next above
    // it. The check before this line is fatal because an unset position must not be followed.
    const keyboard_t::iterator above = keyboard_t::forest_t::parent(node.key_handler_position);
    EXPECT_EQ(above->underlying_handler(), any_regular_t(Dialog()));
    EXPECT_EQ(node.key_handler_position->underlying_handler(), any_regular_t(Control("b")));
    // With an empty dictionary, reverse falls back to false.
    const WidgetNode link =
        DefaultWidgetFactory(name_t("link_button"), dictionary_t(), probe().parent, *probe().token);
    EXPECT_FALSE(link.reverse);
}

// The flagged button comes second in the row and its left edge still lies to the right of the
// first one's: the flag moves nothing here.
TEST_F(ButtonCreators, ReverseOnlyGoesIntoTheNode) {
    View("layout l { view dialog() { row() { button(identifier: 'a', name: 'A'); "
         "button(identifier: 'b', name: 'B', reverse: true); } } }");
    EXPECT_LT(Control("a")->UI_GetLocalRectF(true).x, Control("b")->UI_GetLocalRectF(true).x);
}

TEST_F(ButtonCreators, TheHostsControlIsUsedWhenItHasTheKindsClass) {
    std::vector<std::string> asked;
    // Held by a counted pointer for the whole test, because the factory below gives out only the
    // raw pointer.
    boost::intrusive_ptr<ui::UI_TextButton> mine(new ui::UI_TextButton());
    client_node_factory_t nodes = [&](const name_t& name, const dictionary_t&, const WidgetNode&,
                                      const FactoryToken&) -> ui::UI_Node* {
        asked.push_back(name.c_str());
        if (name == name_t("text_button")) return mine.get();
        return new ui::UI_TextButton(); // of no picture or link class: ignored
    };
    // Declared before the view is made and kept to the end of the test. The count lives in the
    // control itself, so wrapping the shared text button again merely adds a reference to it.
    std::vector<boost::intrusive_ptr<ui::UI_Node>> ignored;
    View("layout l { view dialog() { button(identifier: 't', name: 'T'); button(identifier: 'p', image: "
         "'pic'); "
         "link_button(identifier: 'l', name: 'L'); button(identifier: 'x', picture_text_both: true); } }",
         nullptr, nullptr,
         [&](const name_t& n, const dictionary_t& p, const WidgetNode& w, const FactoryToken& t) {
             ui::UI_Node* node = nodes(n, p, w, t);
             ignored.emplace_back(node); // the caller keeps what it made
             return node;
         });
    // One question per widget, in layout order, and under the name of the kind already chosen: a
    // button with an image asks for "picture_button", not "button".
    EXPECT_EQ(asked, (std::vector<std::string>{"text_button", "picture_button", "link_button",
                                               "picture_text_button"}));
    EXPECT_EQ(Control<ui::UI_Node>("t"), mine.get());
    // The control was made without text, so the "T" shows that the creator still sets up a control
    // it did not make.
    EXPECT_EQ(qircore::UTF16to8(mine->GetText()), "T");
    // The host offered a text button here too. Had it been taken, the word would be "text".
    EXPECT_STREQ(KindOf(Control<ui::UI_Node>("p")), "picture");
    EXPECT_STREQ(KindOf(Control<ui::UI_Node>("l")), "hot_text");
    EXPECT_STREQ(KindOf(Control<ui::UI_Node>("x")), "picture_text");
}

} // namespace
} // namespace button_test
