/*
 * Builds views from layout scripts, partly through the manager and partly through UI_Kiv fronts,
 * and checks what stays registered afterwards. The manager keeps views by identifier and shares
 * one layout machine, one custom variable callback and one signal suite among them. A parse
 * changes that shared state, so nested and failing parses have to put back what they found.
 * Scripts that fail must leave no view behind and must report the file and line. The last tests
 * cover error text taken from streams and a dialog that fails halfway.
 */
#include <sstream>
#include <stdexcept>
#include <string>

#include "hosting/StreamErrorFormatter.hpp"
#include "hosting_test_support.hpp"
#include "property_model/mirt_parser.hpp"

namespace {

using namespace hosting_test;

class ViewManager : public HostingTest {};

// Accepts any callable and turns its exception into text. "no error" stands for a normal return,
// so a missing exception shows up as a wrong text in the comparison.
std::string runtime_error_text(auto f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(ViewManager, ViewsAreCreatedReplacedFoundAndReleasedByIdentifier) {
    UI_KivManager& manager = UI_KivManager::Instance();
    const UI_KivViewHolder* a = Create(u"a", "layout a { view column(width: 10, height: 5) { } }");
    const UI_KivViewHolder* b = Create(u"b", "layout b { view column(width: 10, height: 5) { } }");
    EXPECT_EQ(manager.GetViewCount(), 2u);
    EXPECT_EQ(manager.GetViewHolder(u"a"), a);
    EXPECT_EQ(manager.GetViewHolder(u"A"), nullptr); // case matters
    EXPECT_FALSE(manager.GetControl(u"A", u"dialog"));
    EXPECT_EQ(manager.GetView(u"a"), nullptr); // a column makes no root

    // Reusing the identifier releases the first view, so the pointer a must not be followed from
    // here on.
    const UI_KivViewHolder* a2 = Create(u"a", "layout a { view column(width: 30, height: 5) { } }");
    EXPECT_EQ(manager.GetViewCount(), 2u); // the first "a" was released first
    EXPECT_EQ(manager.GetViewHolder(u"a"), a2);

    // An identifier that is not registered is ignored, and the count stays as it was.
    manager.ReleaseKivResources(u"unknown");
    EXPECT_EQ(manager.GetViewCount(), 2u);
    manager.ReleaseKivResources(u"a");
    EXPECT_EQ(manager.GetViewCount(), 1u);
    EXPECT_EQ(manager.GetViewHolder(u"a"), nullptr);
    EXPECT_EQ(manager.GetViewHolder(u"b"), b);
    manager.ReleaseKivResources(u"b");
}

TEST_F(ViewManager, AViewWithoutSheetsGetsFreshOnesAndIsLaidOutOnce) {
    const UI_KivViewHolder* view = Create(u"v", R"(layout v {
        constant: w: 40;
        view row(spacing: 5) { box(width: w, height: 20); box(width: 15, height: 30); }
    })");
    // Create returns a pointer to const, while the accessors used below need a holder that can be
    // changed.
    auto* holder = const_cast<UI_KivViewHolder*>(view);
    ASSERT_TRUE(holder->GetModelSheet());
    ASSERT_TRUE(holder->GetLayoutSheet());
    EXPECT_NE(holder->GetModelSheet(), holder->GetLayoutSheet());
    // Each widget appears once, the row before its children, so the script was built a single
    // time.
    EXPECT_EQ(factory_log(), (std::vector<std::string>{"row", "box", "box"}));
    EXPECT_FALSE(holder->IsBuilding()) << "the build ended, so its views lay out again on their own";
    // The layout was solved at the natural size: 40 + 5 + 15 wide, 30 high.
    tolvu::kiv_t& engine = holder->GetKivEngine();
    EXPECT_EQ(engine.evaluate(0, 0, 0), (std::pair<int, int>(60, 30)));
    UI_KivManager::Instance().ReleaseKivResources(u"v");
}

TEST_F(ViewManager, AScriptNameGivenWithTheSheetsNamesTheLayoutInItsReports) {
    UI_Kiv::ParserParams params;
    // This name becomes the "File:" line of the report.
    params.script_name = "options.kiv";
    std::istringstream in("layout o {\n    view box(width: );\n}");
    const std::string text = runtime_error_text([&] {
        UI_KivManager::Instance().CreateView(u"named", in, params, &supplier, {}, {}, nullptr, u"", {}, {},
                                             nullptr, nullptr, qircore::ImmutableString());
    });
    // The quoted line has lost its four spaces of indentation, and the position is counted without
    // them: "view box(width: " is 16 characters long, which puts the marks where the value is
    // missing.
    EXPECT_EQ(text, "Expression required.\nFile: options.kiv\nLine 00002: view box(width: );\n"
                    "char 00016: view box(width: ^^^\n");
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
}

TEST_F(ViewManager, AFailedParseLeavesTheListAsItWasAndReportsTheLine) {
    UI_KivManager& manager = UI_KivManager::Instance();
    // A healthy view that has to survive both failures below.
    Create(u"keep", "layout k { view column() { } }");
    const std::string text = runtime_error_text(
        [&] { Create(u"bad", "layout b {\n    view column() {\n        box(width: );\n    }\n}"); });
    // With no script name given, the report calls the source "layout description".
    EXPECT_NE(text.find("layout description"), std::string::npos) << text;
    EXPECT_NE(text.find("box(width: );"), std::string::npos) << text;
    EXPECT_EQ(manager.GetViewCount(), 1u);
    EXPECT_EQ(manager.GetViewHolder(u"bad"), nullptr);

    // A creator's error is located at its view, and the holder goes too.
    const std::string failed =
        runtime_error_text([&] { Create(u"bad", "layout b { view box(fail: true); }"); });
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // original message comes first in the text.
    EXPECT_EQ(failed.rfind("view failed", 0), 0u) << failed;
    EXPECT_EQ(manager.GetViewCount(), 1u);
    manager.ReleaseKivResources(u"keep");
}

TEST_F(ViewManager, CustomVariablesTakePrecedenceOverLayoutNames) {
    UI_KivManager& manager = UI_KivManager::Instance();
    tolvu::virtual_machine_t& machine = manager.GetLayoutEngineVM();
    Create(u"v", "layout v { constant: k: 7; view column() { } }");
    // Takes the result off the machine's stack after copying it, so that the evaluations do not
    // pile up on a machine shared with the views.
    auto evaluate = [&](const char* text) {
        machine.evaluate(tolvu::parse_mirt_expression(text));
        any_regular_t result = machine.back();
        machine.pop_back();
        return result;
    };
    // Without a callback, a layout name such as align_left evaluates to itself as a name_t, and k
    // is found as a constant in the sheet of the view just created.
    EXPECT_EQ(evaluate("align_left"), any_regular_t(name_t("align_left")));
    EXPECT_EQ(evaluate("k"), any_regular_t(7));

    // Returns a string_t where the normal lookup gives a name_t, so the type of the result tells
    // who answered. A null sheet would show up as "no sheet".
    manager.SetCustomVariablesCallback([](name_t name, const tolvu::sheet_t* sheet) {
        return any_regular_t(tolvu::string_t(sheet ? name.c_str() : "no sheet"));
    });
    EXPECT_EQ(evaluate("align_left"), any_regular_t(tolvu::string_t("align_left")));
    manager.ReleaseKivResources(u"v");
}

TEST_F(ViewManager, NoLookupReachesTheSheetOfAReleasedView) {
    UI_KivManager& manager = UI_KivManager::Instance();
    Create(u"v", "layout v { constant: k: 7; view column() { } }");
    // Releasing the view must also take the variable lookup out of the shared machine, which
    // otherwise would read from a destroyed sheet. The evaluation below then stops with an error
    // of its own.
    manager.ReleaseKivResources(u"v");
    tolvu::virtual_machine_t& machine = manager.GetLayoutEngineVM();
    EXPECT_EQ(runtime_error_text([&] { machine.evaluate(tolvu::parse_mirt_expression("k")); }),
              "No variable lookup installed.");
}

/// A front whose Initialize builds a nested view through a second front, as list rows and flyouts do.
class NestingFront : public UI_Kiv {
public:
    using UI_Kiv::UI_Kiv;
    int initialized = 0;
    bool nest = true;
    // Counts the calls, so the test can check that the outer front is initialized once although
    // another view is built in between.
    void Initialize() override { ++initialized; }
};

TEST_F(ViewManager, AViewBuiltDuringAnotherParseLeavesTheOuterLookupsInPlace) {
    // The outer script's second view reads the outer layout cell w after a nested view was built by
    // the first one (the test factory builds it when it sees "nested").
    static std::string nested_trace;
    // The factory below captures nothing and so can reach only static variables. The text is
    // cleared because a static keeps its value if the test is run again in the same process.
    nested_trace.clear();
    UseWidgetFactory(
        [](name_t name, const dictionary_t& parameters, const WidgetNode& parent, const FactoryToken& token) {
            if (name == name_t("nested")) {
                UI_Kiv inner(nullptr, static_cast<ui::UI_Node*>(nullptr)); // no custom callback
                inner.SetIdentifier(u"inner");
                std::istringstream in("layout n { constant: w: 1; view box(width: w); }");
                // Runs a complete parse in the middle of the outer one. It installs lookups for
                // its own sheet, where w is 1, and has to put the outer ones back before it
                // returns.
                inner.ParseKivScript(in, nullptr, nullptr);
                nested_trace += "built ";
            }
            // "nested" goes on to the normal factory as well, so the outer layout is built as
            // usual after the inner view.
            return test_factory(name, parameters, parent, token);
        });
    UI_KivManager& manager = UI_KivManager::Instance();

    NestingFront outer(&supplier, static_cast<ui::UI_Node*>(nullptr));
    outer.SetIdentifier(u"outer");
    // Answers "twice" itself and passes other names on to the sheet it is given, so the box needs
    // both the outer callback and the outer sheet to get its width.
    outer.SetCustomVariablesCallback([](name_t name, const tolvu::sheet_t* sheet) {
        if (name == name_t("twice")) return any_regular_t(2);
        return const_cast<tolvu::sheet_t*>(sheet)->lookup_variable(name);
    });
    std::istringstream in(R"(layout o {
        constant: w: 50;
        view row(spacing: 0) { nested(); box(width: w * twice, height: 5); }
    })");
    outer.ParseKivScript(in, nullptr, nullptr);
    EXPECT_EQ(nested_trace, "built ");
    UI_KivViewHolder* holder = manager.GetViewHolder(u"outer");
    ASSERT_TRUE(holder);
    // If the inner lookups had stayed, w would be 1. The nested item adds nothing to the width, so
    // the row is exactly as wide as the box.
    EXPECT_EQ(holder->GetKivEngine().evaluate(0, 0, 0).first, 100); // 50 * 2, not 1 * 2
    EXPECT_TRUE(manager.GetCustomVariablesCallback());              // the outer front's callback stayed
    EXPECT_EQ(manager.GetSignalCallbackSuite(), nullptr);
    EXPECT_EQ(outer.initialized, 1);
    manager.ReleaseKivResources(u"inner");
    manager.ReleaseKivResources(u"outer");
}

TEST_F(ViewManager, TheSuiteIsRestoredWhenTheParseFails) {
    UI_KivManager& manager = UI_KivManager::Instance();
    // Only its address matters: it marks the state the failed parse has to restore.
    SignalCallbackSuite before;
    manager.SetSignalCallbackSuite(&before);
    UI_Kiv front;
    std::istringstream in("layout broken { view column( }");
    EXPECT_THROW(front.ParseKivScript(in, nullptr, nullptr), std::runtime_error);
    EXPECT_EQ(manager.GetSignalCallbackSuite(), &before);
    EXPECT_EQ(manager.GetViewHolder(front.GetIdentifier()), nullptr);
    // The suite is a local variable, so the manager must drop its pointer before the test returns.
    manager.SetSignalCallbackSuite(nullptr);
}

TEST_F(ViewManager, AFrontWithoutCallbackClearsTheManagersCallback) {
    UI_KivManager& manager = UI_KivManager::Instance();
    // Set directly on the manager. The front has no callback of its own, and its parse puts that
    // empty one in place instead of keeping this.
    manager.SetCustomVariablesCallback([](name_t, const tolvu::sheet_t*) { return any_regular_t(); });
    UI_Kiv front;
    std::istringstream in("layout c { view column() { } }");
    EXPECT_EQ(front.ParseKivScript(in, nullptr, nullptr), nullptr); // a column makes no root
    EXPECT_FALSE(manager.GetCustomVariablesCallback());
    // A null root, as returned by the parse above, is accepted. The view has to be released by its
    // identifier instead.
    UI_Kiv::Release(nullptr);
    manager.ReleaseKivResources(front.GetIdentifier());
}

TEST_F(ViewManager, ADialogViewReturnsItsRootWithTheDialogsMinimumSize) {
    UI_Kiv front(&supplier, static_cast<ui::UI_Node*>(nullptr));
    std::istringstream in("layout d { view dialog(width: 120, height: 80) { } }");
    UI_QIRKivRoot* root = front.ParseKivScript(in, nullptr, nullptr);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "dialog");
    boost::intrusive_ptr<ui::UI_Dialog> dialog = root->GetParentDialog();
    ASSERT_TRUE(dialog);
    const ui::RectT<float> rect = dialog->UI_GetLocalRectF(false);
    // The minimum is compared with the size the dialog has after the parse, not with the 120 by 80
    // of the script.
    EXPECT_EQ(dialog->GetMinimumSize(), (ui::PointT<float>{rect.width, rect.height}));
    EXPECT_EQ(root->GetKivViewHolder().GetLayoutTheme(), name_t("dialog"));
    EXPECT_EQ(UI_KivManager::Instance().GetControl(front.GetIdentifier(), u"dialog"), dialog);
    EXPECT_EQ(front.GetUINodePtr("dialog"), dialog);
    // Releasing takes the view out of the manager but leaves the root object to the caller, who
    // deletes it afterwards. The order matters, because Release needs a root that still exists.
    UI_Kiv::Release(root);
    delete root;
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
}

TEST_F(ViewManager, TerminatingWithLiveViewsLeavesThemWorking) {
    const UI_KivViewHolder* view = Create(u"v", "layout v { view column() { } }");
    auto* holder = const_cast<UI_KivViewHolder*>(view);
    // Holds the behaviour so that it can still be examined after the manager and the holder are
    // gone.
    std::shared_ptr<tolvu::behavior_t> behavior = UI_KivManager::Instance().GetRootBehavior();
    UI_KivManager::TerminateInstance();
    // Instance() makes a new manager after the termination, and that one knows nothing of the view
    // created earlier.
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    holder->GetVisibleChangeQueue().force = true;
    holder->GetRootBehavior().run(); // the behaviour outlived the manager
    // Ending the manager did not delete the view, so the test has to do it.
    delete holder;                   // erases its verb from a live behaviour
    EXPECT_TRUE(behavior->empty());
}

TEST_F(ViewManager, ParseMirtScriptFillsTheGivenOrANewSheet) {
    UI_Kiv front;
    std::istringstream ok("sheet s { input: a: 1; output: b <== a * 2; }");
    auto given = std::make_shared<tolvu::sheet_t>();
    // The result is the same sheet that was passed in, now filled; with a null sheet, as below, a
    // new one is returned even if the script declares nothing.
    EXPECT_EQ(front.ParseMirtScript(ok, given, "s.mrt"), given);
    EXPECT_TRUE(given->has_input_cell(name_t("a")));

    std::istringstream empty_sheet("sheet s { }");
    EXPECT_TRUE(front.ParseMirtScript(empty_sheet, nullptr, "s.mrt"));

    std::istringstream bad("sheet s {\ninput:\n    a : 1 + ;\n}");
    // The name passed here appears in the report together with the faulty line of the script.
    const std::string text = runtime_error_text([&] { front.ParseMirtScript(bad, nullptr, "dialog.mrt"); });
    EXPECT_NE(text.find("File: dialog.mrt"), std::string::npos) << text;
    EXPECT_NE(text.find("a : 1 + ;"), std::string::npos) << text;

    UI_Kiv other;
    // Fronts made without an identifier get different ones. With equal ones, the view of the
    // second would replace that of the first in the manager.
    EXPECT_NE(front.GetIdentifier(), other.GetIdentifier());
}

TEST(StreamErrorFormatter, BufferedAndUnbufferedLinesAtTheEndsOfTheText) {
    std::istringstream text("first\nsecond"); // 12 bytes
    const tolvu::line_position_t buffered = make_stream_error_formatter(text, tolvu::string_t("s"), true);
    const tolvu::getline_proc_t& b = *buffered.getline_proc;
    EXPECT_EQ(buffered.line_number, 1);
    EXPECT_STREQ(buffered.stream_name_text(), "s");
    EXPECT_EQ(b(name_t(), 0), "first");
    EXPECT_EQ(b(name_t(), 1), "first");
    // "second" takes up offsets 6 to 11, so 7 lies inside it and the whole line is returned, not
    // the rest from that offset. Offset 13 is just past the 12 bytes and gives an empty line,
    // while 20 gives the notice.
    EXPECT_EQ(b(name_t(), 7), "second");
    EXPECT_EQ(b(name_t(), 13), "");
    EXPECT_EQ(b(name_t(), 20), "<<< buffer not big enough >>>");

    std::istringstream long_text(std::string(3000, 'x') + "\nshort\n");
    // Unbuffered, the lines are read from the stream on request, so long_text has to stay alive as
    // long as the formatter is used.
    const tolvu::line_position_t unbuffered =
        make_stream_error_formatter(long_text, tolvu::string_t(), false);
    const tolvu::getline_proc_t& u = *unbuffered.getline_proc;
    EXPECT_TRUE(unbuffered.stream_name.empty());
    EXPECT_EQ(u(name_t(), 1), std::string(1023, 'x')); // a line longer than the buffer is cut
    // The long line and its line break take 3001 bytes, so offset 3002 lies in "short". These
    // reads share one stream, and an error state left by the cut line would spoil this one.
    EXPECT_EQ(u(name_t(), 3002), "short");             // and the stream still reads afterwards
    EXPECT_EQ(u(name_t(), 9000), "");                  // past the end
}

} // namespace

namespace {

using namespace hosting_test;

TEST_F(HostingTest, AFailedDialogViewTakesItsRootAlong) {
    // The root made while the view was built goes with the failed view (LeakSanitizer sees the rest).
    UI_Kiv front(&supplier, static_cast<ui::UI_Node*>(nullptr));
    // The dialog is made before its child, so when the box fails there is already a root that was
    // not yet returned to a caller. The failed view is the only one left to remove it.
    std::istringstream in("layout d { view dialog() { box(fail: true); } }");
    EXPECT_THROW(front.ParseKivScript(in, nullptr, nullptr), std::runtime_error);
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
}

} // namespace
