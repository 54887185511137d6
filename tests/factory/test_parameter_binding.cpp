// Binding by the keys "bind", "bind_view" and "bind_controller", the view-only bindings by name and
// by parameter, failures while a view is created, and the end of every binding with its view.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "factory/ParameterBinding.hpp"
#include "factory/ViewBinding.hpp"
#include "factory/binding_test_support.hpp"

namespace {

using namespace binding_test;

// The interface cells start from different numbers, so a displayed value tells which cell it came
// from: 2 can only be b, and 20 in the layout only lb. None starts at 99, the value the tests
// write. The cells plain and k exist but cannot be monitored, and s feeds no output, which shows
// in the enabled state its controller reports.
const char* const kModel = "sheet model {\n"
                           " input: plain: 0;\n"
                           " constant: k: 1;\n"
                           " interface: a: 1; b: 2; c: 3; linput: 4; s: \"abc\";\n"
                           " output: sum <== a + b + c + linput;\n"
                           "}";
// The name linput is in both sheets: an interface cell holding 4 in the model, an input holding 40
// here. It shows how a name is resolved: an interface cell of the layout is bound there, while a
// mere layout input is passed over in favour of the model's cell.
const char* const kLayout = "sheet layout {\n"
                            " input: linput: 40;\n"
                            " interface: lb: 20; lc: 30;\n"
                            " output: seen <== lb + lc;\n"
                            "}";

class ParameterBinding : public BindingTest {
protected:
    ParameterBinding() { Start(); }

    // Runs again inside the table loops, so that a case begins with the initial cell values and no
    // binding from the case before. The view is made last, on sheets that are already loaded.
    void Start() {
        NewSheets();
        Load(*model, kModel);
        Load(*layout, kLayout);
        MakeView();
    }

    /// The cells that hold 99, as "a" or "layout lc"; empty when none does.
    std::string Written() {
        // The names are joined without a separator, so a change that reached both a and c would
        // read "ac" and match no expected value. The prefix keeps the two linput cells apart.
        std::string result;
        for (const char* cell : {"a", "b", "c", "linput"})
            if (Value(*model, cell) == "99") result += cell;
        for (const char* cell : {"lb", "lc", "linput"})
            if (Value(*layout, cell) == "99") result += std::string("layout ") + cell;
        return result;
    }
};

// Wraps the text as a name, the type that makes a key bind. The same text held as a std::string is
// a literal and binds nothing.
any_regular_t N(const char* cell) {
    return any_regular_t(nm(cell));
}

// Which halves were bound shows in three ways: the calls the adapter received, the cell a change
// reaches, and the number of clean-up actions. A complete half adds two actions, so both halves
// give 4, one gives 2 and none gives 0. With a literal under bind, view b and controller c, the
// adapter shows 2 but writes 99 to c.
TEST_F(ParameterBinding, TheKeysBindTheHalvesBindWinsAndTheControllerComesFirst) {
    const auto bind = nm("bind"), view = nm("bind_view"), controller = nm("bind_controller");
    const struct {
        const char* name;
        std::vector<std::pair<name_t, any_regular_t>> parameters;
        strings bound; // what the adapter received while it was bound
        // The result of Written() after the control changes to 99; empty when no controller was
        // bound.
        const char* written;
        std::size_t actions;
    } cases[] = {
        {"bind A wins over both",
         {{bind, N("a")}, {view, N("b")}, {controller, N("c")}},
         {"w enable true", "w monitor", "w display 1", "w control 1"},
         "a",
         4},
        {"bind A and controller C: c is not touched",
         {{bind, N("a")}, {controller, N("c")}},
         {"w enable true", "w monitor", "w display 1", "w control 1"},
         "a",
         4},
        {"literal, view B, controller C",
         {{bind, any_regular_t(std::string("x"))}, {view, N("b")}, {controller, N("c")}},
         {"w enable true", "w monitor", "w display 2", "w control 2"},
         "c",
         4},
        {"literal, view B, literal",
         {{bind, any_regular_t(5.0)}, {view, N("b")}, {controller, any_regular_t(true)}},
         {"w display 2", "w control 2"},
         "",
         2},
        {"absent, literal, controller C",
         {{view, any_regular_t(std::string("b"))}, {controller, N("c")}},
         {"w enable true", "w monitor"},
         "c",
         2},
        {"three literals",
         {{bind, any_regular_t(std::string("a"))},
          {view, any_regular_t(1.0)},
          {controller, any_regular_t(array_t())}},
         {},
         "",
         0},
        {"none of the keys", {{nm("label"), N("a")}}, {}, "", 0},
        {"the empty name under bind is no name",
         {{bind, any_regular_t(name_t())}, {view, N("b")}},
         {"w display 2", "w control 2"},
         "",
         2},
        {"layout interface cells",
         {{view, N("lb")}, {controller, N("lc")}},
         {"w enable true", "w monitor", "w display 20", "w control 20"},
         "layout lc",
         4},
        {"a layout input-only cell binds on the model",
         {{controller, N("linput")}},
         {"w enable true", "w monitor"},
         "linput",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // Empties the log, so that the next Take holds nothing but the calls made while binding.
        Take();
        dictionary_t parameters;
        for (const auto& [key, value] : c.parameters) parameters[key] = value;
        fake_adapter<double>& w = Adapter<double>("w");
        // Counted after the adapter is made, so the difference measured below belongs to the
        // binding alone.
        const std::size_t before = holder->GetAssemblage().size();
        bind_view_and_controller(w, parameters, *token);
        EXPECT_EQ(Take(), c.bound);
        EXPECT_EQ(holder->GetAssemblage().size() - before, c.actions);
        w.Change(99); // without a controller the adapter has no setter and reports the error
        EXPECT_EQ(Written(), c.written);
    }
}

TEST_F(ParameterBinding, AViewByNameOrByParameterBindsOnlyAName) {
    const auto value = nm("value");
    const struct {
        const char* name;
        // Tells a missing key from a key that holds the empty name. Neither binds, but they take
        // different paths through the parameter lookup.
        bool present;
        any_regular_t parameter;
        strings shown;
        const char* error;
        // Clean-up actions added: 2 for a complete view, 1 when binding fails partway, 0 when
        // there is no name to bind.
        std::size_t actions;
    } cases[] = {
        {"absent", false, any_regular_t(), {}, nullptr, 0},
        {"a text literal (the adapter shows it)", true, any_regular_t(std::string("hello")), {}, nullptr, 0},
        {"the empty name", true, any_regular_t(name_t()), {}, nullptr, 0},
        {"a text cell", true, N("s"), {"t display 'abc'"}, nullptr, 2},
        {"a layout interface cell of another type",
         true,
         N("lb"),
         {},
         "bad_cast: double -> string_t:version_1:tolvu",
         1},
        {"a number cell", true, N("a"), {}, "bad_cast: double -> string_t:version_1:tolvu", 1},
        {"a plain input", true, N("plain"), {}, "Attempt to monitor nonexistent cell: plain", 1},
        {"a constant", true, N("k"), {}, "Attempt to monitor nonexistent cell: k", 1},
        {"a cell of neither sheet",
         true,
         N("nowhere"),
         {},
         "Attempt to monitor nonexistent cell: nowhere",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dictionary_t parameters;
        if (c.present) parameters[value] = c.parameter;
        // A plain view has no control to update, so the text cell gives a single display line
        // where an adapter would log display and control.
        fake_view<std::string> by_parameter{&log, "t"};
        const std::size_t before = holder->GetAssemblage().size();
        try {
            bind_view_by_parameter(by_parameter, parameters, *token, value);
            // Reached when nothing was thrown; a case that expects an error fails here.
            EXPECT_EQ(c.error, nullptr);
        } catch (const std::exception& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_EQ(Take(), c.shown);
        EXPECT_EQ(holder->GetAssemblage().size() - before, c.actions);
        // The bindings refer to the adapter: release them before it goes.
        Start();
    }
}

// Binding shows the current value at once, and later values arrive during recalculate, not when
// the cell is set.
TEST_F(ParameterBinding, AViewFollowsItsCellAndAValueOfAnotherTypeFailsTheRecalculation) {
    fake_adapter<std::string>& text = Adapter<std::string>("t");
    bind_view_by_name(text, dictionary_t(), *token, nm("s"));
    EXPECT_EQ(Take(), (strings{"t display 'abc'", "t control 'abc'"}));
    model->set_input_cell(nm("s"), any_regular_t(std::string("de")));
    model->recalculate();
    EXPECT_EQ(Take(), (strings{"t display 'de'", "t control 'de'"}));
    // The sheet accepts a number in a cell that held text. The mismatch comes out in the
    // recalculation, when the value is cast for the text view, and the exception passes through
    // recalculate to its caller.
    model->set_input_cell(nm("s"), any_regular_t(5.0));
    try {
        model->recalculate();
        ADD_FAILURE() << "displayed";
    } catch (const tolvu::bad_cast& e) {
        EXPECT_STREQ(e.what(), "bad_cast: double -> string_t:version_1:tolvu");
    }
    // The cast fails before the adapter is called, so neither its display nor its control sees the
    // bad value.
    EXPECT_TRUE(Take().empty());
}

// A bad key fails the creation of the view with the sheet's error; the view half is not tried after
// a failing controller half, and what was registered is in the view's clean-up list, released with it.
TEST_F(ParameterBinding, ABadKeyFailsWithEverythingRegisteredInTheAssemblage) {
    const auto bind = nm("bind"), view = nm("bind_view"), controller = nm("bind_controller");
    const struct {
        const char* name;
        std::vector<std::pair<name_t, any_regular_t>> parameters;
        const char* error;
        strings received;
        // The size of the whole list, not a difference: the view is new and the adapter's own
        // deletion is not in this list. In the last case the controller half completes with 2
        // actions and the view half fails after 1, which makes 3.
        std::size_t actions;
    } cases[] = {
        {"bind on a cell of neither sheet",
         {{bind, N("nowhere")}},
         "Attempt to monitor nonexistent cell: nowhere",
         {},
         1},
        {"view on a cell of neither sheet",
         {{view, N("nowhere")}},
         "Attempt to monitor nonexistent cell: nowhere",
         {},
         1},
        {"a bad controller stops the good view",
         {{view, N("b")}, {controller, N("nowhere")}},
         "Attempt to monitor nonexistent cell: nowhere",
         {},
         1},
        {"controller on an output",
         {{controller, N("sum")}},
         "Attempt to monitor nonexistent cell: sum",
         {},
         1},
        {"bind on a text cell of a number widget",
         {{bind, N("s")}},
         "bad_cast: string_t:version_1:tolvu -> double",
         {"w enable false", "w monitor"},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        dictionary_t parameters;
        for (const auto& [key, value] : c.parameters) parameters[key] = value;
        fake_adapter<double>& w = Adapter<double>("w");
        try {
            bind_view_and_controller(w, parameters, *token);
            ADD_FAILURE() << "bound";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        // For the good view on b with a bad controller, an empty log proves the order: had the
        // view half run first, "w display 2" would be here.
        EXPECT_EQ(Take(), c.received);
        EXPECT_EQ(holder->GetAssemblage().size(), c.actions);
        // A half-bound view must release like a complete one, deleting the adapter once and
        // calling nothing else on it.
        Release();
        EXPECT_EQ(Take(), strings{"w delete"});
    }
}

TEST_F(ParameterBinding, ReleasingTheViewEndsEveryBindingAfterItsAdaptersAreGone) {
    // Registered before the bindings, as a marker for the moment the clean-up list runs. Its line
    // comes after both deletions, so clean-up actions run when the adapters are already gone and
    // must not use them.
    holder->GetAssemblage().push_back([this] { log.push_back("clean-ups"); });
    fake_adapter<double>& first = Adapter<double>("first");
    fake_adapter<double>& second = Adapter<double>("second");
    dictionary_t parameters;
    parameters[nm("bind")] = N("a");
    bind_view_and_controller(first, parameters, *token);
    parameters[nm("bind")] = N("lb");
    bind_view_and_controller(second, parameters, *token);
    // Shows that the binding works before the release, so the silence checked at the end means it
    // was ended.
    first.Change(7);
    EXPECT_EQ(Value(*model, "a"), "7");
    Take();

    Release();
    EXPECT_EQ(Take(), (strings{"first delete", "second delete", "clean-ups"}));
    // The sheets outlive the view. Changing the bound cell in each would call any monitor left
    // behind, on an adapter that no longer exists.
    for (sheet_t* sheet : {model.get(), layout.get()}) {
        sheet->set_input_cell(nm(sheet == model.get() ? "a" : "lb"), any_regular_t(8.0));
        sheet->recalculate();
    }
    EXPECT_TRUE(Take().empty());
}

} // namespace
