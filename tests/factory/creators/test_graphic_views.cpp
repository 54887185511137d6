// The graphic views' one procedure, over every view name it serves: which binding keys bind, on
// which sheet, the node's reverse and create flags, whether the control is registered, the host's
// client control, and the order in which a bound adapter hears of its cell.

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "controls/UI_CurvePlot.hpp"
#include "controls/UI_FlyoutMenu.hpp"
#include "controls/UI_FlyoutSubView.hpp"
#include "controls/UI_Histogram.hpp"
#include "controls/UI_ModeSwitcher.hpp"
#include "controls/UI_Preview.hpp"
#include "controls/UI_ReferencePoint.hpp"
#include "controls/UI_ToolStack.hpp"
#include "factory/CreatorProcedure.hpp"
#include "factory/creators/ViewNameTable.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/view_manager_fixture.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/sheet.hpp"
#include "qircore/UString.hpp"
#include "qirui/UI_BrushShape.hpp"
#include "qirui/UI_ColorSwatchPair.hpp"
#include "qirui/UI_FilePicker.hpp"
#include "qirui/UI_MultiColumnTree.hpp"
#include "qirui/UserSimulator.hpp"

namespace {

namespace ui = qirui::ui;
using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// Runs a table of graphic view names through the widget factory and compares each result with what
// its row expects. GraphicRows describes the views, Create makes one of them in a fresh dialog
// with its own sheets, and the tests vary the parameters: binding keys, the reverse flag, a
// control supplied by a host. Cell values differ between the layout sheet and the model sheet, so
// what a control shows tells which sheet it was bound to. The last test replaces the real adapter
// by one that logs its calls, to check their order. All dialogs live until the fixture's
// destructor.
any_regular_t num(double v) {
    return any_regular_t(v);
}
any_regular_t str(const char* text) {
    return any_regular_t(tolvu::string_t(text));
}
any_regular_t nm(const char* text) {
    return any_regular_t(name_t(text));
}
// Lets the rows write nested dictionaries in place. When a key is given twice, the later entry
// stays.
dictionary_t dict(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t d;
    for (const auto& [key, value] : entries) d[name_t(key)] = value;
    return d;
}
// Each channel gets the same four numbers, because the tests look only at how many channels the
// histogram takes over.
any_regular_t Channels(std::initializer_list<const char*> names) {
    dictionary_t d;
    for (const char* name : names) d[name_t(name)] = any_regular_t(array_t(4, num(1)));
    return any_regular_t(d);
}

// standard: "bind", "bind_view", "bind_controller"; view_then_controller: the last two alone;
// angle: "bind_angle", "bind_view", "bind_controller"; angle_view: a view on "angle" alone.
enum class binding_t { standard, none, view_then_controller, angle, angle_view };

// Whether `key` binds a cell under `binding`.
bool Binds(binding_t binding, const std::string& key) {
    switch (binding) {
    case binding_t::standard:
        return key == "bind" || key == "bind_view" || key == "bind_controller";
    case binding_t::view_then_controller:
        return key == "bind_view" || key == "bind_controller";
    case binding_t::angle:
        return key == "bind_angle" || key == "bind_view" || key == "bind_controller";
    // This kind binds by the bare key "angle"; neither "bind" nor "bind_view" does anything for
    // it.
    case binding_t::angle_view:
        return key == "angle";
    // Leaves the switch for the false below: no key binds such a view.
    case binding_t::none:
        break;
    }
    return false;
}

// The key that binds a view of the cell.
const char* ViewKey(binding_t binding) {
    switch (binding) {
    case binding_t::standard:
        return "bind";
    case binding_t::angle:
        return "bind_angle";
    case binding_t::angle_view:
        return "angle";
    // Meant for view_then_controller. Rows without a binding would land here too, but the test
    // that asks for the key skips them first.
    default:
        return "bind_view";
    }
}

// One view name: its binding and flags, what it needs to be made, a control of its class as a host
// would supply it, and for the bound ones two cell values and what the control shows for each.
struct graphic_row_t {
    const char* view;
    binding_t binding;
    // Whether the created node takes over a "reverse" parameter; where this is false the flag must
    // stay off even when it is passed as true.
    bool reads_reverse;
    // Whether the holder finds the control under its identifier. The control is added to the
    // dialog either way.
    bool registered;
    // Given on every creation of the row. Create adds the identifier and the test's own entries.
    dictionary_t parameters;
    // Makes a new control that nobody owns yet; the caller has to put it in an intrusive pointer.
    std::function<ui::UI_Node*()> client;
    // The first is held by "both" in the layout sheet, the second by "both" and "model" in the
    // model sheet.
    any_regular_t layout_value, model_value;
    // Reads back from the control what the bound cell made it show. It is empty where there is
    // nothing to read, and the sheet test then passes the row over.
    std::function<any_regular_t(ui::UI_Node&)> shown;
    // What shown must return for layout_value and for model_value. The two must differ, or the
    // test could not tell the sheets apart.
    any_regular_t layout_shown, model_shown;
};

// A cast to a reference, so a control of the wrong class throws std::bad_cast instead of giving a
// null pointer that would be used.
template <typename T> T& As(ui::UI_Node& node) {
    return dynamic_cast<T&>(node);
}

// Built anew on each call, so every test has its own copies. A new view name needs a row here to
// be covered by the loops below.
std::vector<graphic_row_t> GraphicRows() {
    using namespace controls;
    // Two tools, so that the layout value "pen" and the model value "brush" each name an item that
    // exists.
    const any_regular_t tools = any_regular_t(array_t{
        any_regular_t(dict({{"name", str("pen")}, {"image", any_regular_t(dict({{"normal", str("p")}}))}})),
        any_regular_t(
            dict({{"name", str("brush")}, {"image", any_regular_t(dict({{"normal", str("b")}}))}}))});
    // The values are names, not strings, and so are the cell values that select them.
    const any_regular_t modes =
        any_regular_t(array_t{any_regular_t(dict({{"name", str("A")}, {"value", nm("A")}})),
                              any_regular_t(dict({{"name", str("B")}, {"value", nm("B")}}))});
    // One number for each of 256 positions, which puts the plot in curve mode 1; the list of pairs
    // below puts it in mode 0.
    const any_regular_t table = any_regular_t(dict({{"curve_data", any_regular_t(array_t(256, num(3)))}}));
    const any_regular_t points = any_regular_t(
        dict({{"curve_data", any_regular_t(array_t{any_regular_t(array_t{num(0), num(0)}),
                                                   any_regular_t(array_t{num(255), num(255)})})}}));
    // The entries follow the field order of graphic_row_t. For the histogram, three channels in
    // the layout sheet against four in the model sheet give 3 and 4 as the shown values.
    std::vector<graphic_row_t> rows{
        {"histogram",
         binding_t::standard,
         true,
         true,
         {},
         [] { return new UI_Histogram(); },
         Channels({"red", "green", "blue"}),
         Channels({"cyan", "magenta", "yellow", "black"}),
         [](ui::UI_Node& n) { return num(double(As<UI_Histogram>(n).GetChannels().size())); },
         num(3),
         num(4)},
        {"ref_point",
         binding_t::standard,
         true,
         false,
         {},
         [] { return new UI_ReferencePoint(24, 24, u""); },
         nm("center"),
         nm("top_left"),
         [](ui::UI_Node& n) { return num(As<UI_ReferencePoint>(n).GetSelectedIndex()); },
         num(4),
         num(0)},
        {"tool_stack", binding_t::standard, true, true, dict({{"items", tools}}),
         [] { return new UI_ToolStack(); }, str("pen"), str("brush"),
         [](ui::UI_Node& n) { return str(As<UI_ToolStack>(n).GetCurrentToolName().c_str()); }, str("pen"),
         str("brush")},
        {"flyout_menu",
         binding_t::none,
         true,
         false,
         {},
         [] { return new UI_FlyoutMenu(); },
         {},
         {},
         {},
         {},
         {}},
        {"curveplot",
         binding_t::standard,
         true,
         true,
         {},
         [] { return new UI_CurvePlot(); },
         table,
         points,
         [](ui::UI_Node& n) { return num(As<UI_CurvePlot>(n).GetCurveMode()); },
         num(1),
         num(0)},
        {"mode_switcher", binding_t::standard, true, true, dict({{"items", modes}}),
         [] { return new UI_ModeSwitcher(true); }, nm("B"), nm("A"),
         [](ui::UI_Node& n) {
             // GetValue fills its argument instead of returning the value.
             any_regular_t value;
             As<UI_ModeSwitcher>(n).GetValue(value);
             return value;
         },
         nm("B"), nm("A")},
        {"preview",
         binding_t::view_then_controller,
         false,
         true,
         {},
         [] { return new UI_Preview(); },
         num(1),
         num(2),
         [](ui::UI_Node& n) { return As<UI_Preview>(n).GetImagePane().GetImage(); },
         num(1),
         num(2)},
        {"flyout_subview",
         binding_t::none,
         true,
         true,
         {},
         [] { return new UI_FlyoutSubView(); },
         {},
         {},
         {},
         {},
         {}},
        {"file_picker",
         binding_t::standard,
         true,
         true,
         {},
         [] { return new ui::UI_FilePicker(u"", 30); },
         str("a.txt"),
         str("b.txt"),
         [](ui::UI_Node& n) { return str(qircore::UTF16to8(As<ui::UI_FilePicker>(n).GetValue()).c_str()); },
         str("a.txt"),
         str("b.txt")},
        {"brush_shape", binding_t::angle, false, true, dict({{"bind_roundness", nm("model")}}),
         [] { return new ui::UI_BrushShape(); }, num(30), num(60),
         [](ui::UI_Node& n) { return num(As<ui::UI_BrushShape>(n).GetAngle()); }, num(30), num(60)},
        {"brush_shape_preview",
         binding_t::angle_view,
         true,
         true,
         {},
         [] { return new ui::UI_BrushShapePreview(0, 0, 0, 0, 0, 0, false); },
         num(30),
         num(60),
         [](ui::UI_Node& n) { return num(As<ui::UI_BrushShapePreview>(n).GetAngle()); },
         num(30),
         num(60)},
        {"swatch_pair",
         binding_t::none,
         true,
         false,
         {},
         [] { return new ui::UI_ColorSwatchPair(); },
         {},
         {},
         {},
         {},
         {}},
    };
    // One creator for four names; its view shows nothing of the number it takes.
    for (const char* tree : {"multicolumn_tree", "list_box", "list_control", "sft_tree"})
        rows.push_back({tree,
                        binding_t::standard,
                        false,
                        true,
                        {},
                        [] { return new ui::UI_MultiColumnTree(); },
                        num(1),
                        num(2),
                        {},
                        {},
                        {}});
    return rows;
}

// A fresh dialog view for each widget made, its sheets holding the cell "both" (in the model sheet
// and as an interface cell of the layout sheet) and "model" (the model sheet's alone).
class GraphicViews : public manager_test::ViewManagerTest {
protected:
    // Every dialog made by Create is released and deleted here, also after a failed assertion or
    // an exception in the test. The count then shows that no view was left behind.
    ~GraphicViews() override {
        for (UI_QIRKivRoot* root : roots) {
            UI_Kiv::Release(root);
            delete root;
        }
        EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    }

    struct made_t {
        WidgetNode node;
        // Belongs to the dialog, so it stays valid until the fixture's destructor.
        UI_KivViewHolder* holder;
        ui::UI_Node* control; ///< the widget's control: the last node added to the dialog
    };

    /// The row's view made by the factory's table with the row's parameters and `extra`, its cells
    /// holding the row's values.
    made_t Create(const graphic_row_t& row, const dictionary_t& extra = {},
                  client_node_factory_t client = client_node_factory_t()) {
        // The model sheet is complete before the layout is parsed against it. Both of its cells
        // hold the model value, so a control showing the layout value can only have read the
        // layout sheet.
        auto model = std::make_shared<tolvu::sheet_t>();
        model->add_interface(name_t("both"), row.model_value);
        model->add_interface(name_t("model"), row.model_value);
        model->recalculate();
        // A local, while the dialog lives on: the fixture keeps its root, and the later steps use
        // only the root's view holder.
        UI_Kiv front(&supplier, static_cast<ui::UI_Node*>(nullptr));
        std::istringstream kiv("layout l { view dialog(identifier: 'top') { } }");
        UI_QIRKivRoot* root = front.ParseKivScript(kiv, model, nullptr);
        // Stored before the widget is made, because the factory may throw, as the test of the
        // binding keys expects. The destructor then still finds the dialog.
        roots.push_back(root);
        UI_KivViewHolder& holder = root->GetKivViewHolder();
        // The same name as in the model sheet, but with the other value. It has to exist before
        // the factory runs, since binding looks the cell up.
        holder.GetLayoutSheet()->add_interface(name_t("both"), row.layout_value);
        holder.GetLayoutSheet()->recalculate();
        // Carries the two sheets and the holder to the creator, together with the host's client
        // function, which is empty unless a test passes one.
        FactoryToken token(holder.GetModelSheet(), holder.GetLayoutSheet(), holder, u"");
        token.client_node_factory = client;
        WidgetNode parent;
        // The identifier given to the dialog in the layout text, which makes it the parent of the
        // new widget.
        parent.identifier = u"top";
        parent.create = true;
        dictionary_t parameters = row.parameters;
        parameters[name_t("identifier")] = str("w");
        // Entered last, so a test's entry replaces a row parameter of the same name.
        for (const auto& entry : extra) parameters[entry.first] = entry.second;
        const WidgetNode node = DefaultWidgetFactory(name_t(row.view), parameters, parent, token);
        ui::UI_Node* dialog = holder.GetControl(u"top").get();
        // The dialog starts without children, so the last child is the control just made, found
        // even when it is not registered under its identifier. Without any child the result is
        // null.
        ui::UI_Node* control =
            dialog->GetChildCount() ? dialog->GetChild(dialog->GetChildCount() - 1).get() : nullptr;
        return {node, &holder, control};
    }

    std::vector<UI_QIRKivRoot*> roots;
};

TEST_F(GraphicViews, EveryGraphicViewNameHasItsCreator) {
    for (const graphic_row_t& row : GraphicRows()) {
        SCOPED_TRACE(row.view);
        EXPECT_TRUE(HasViewNameCreator(name_t(row.view)));
    }
    // Counts the whole table, not only the graphic views, so adding or removing any view name
    // changes this number.
    EXPECT_EQ(ViewNameRowCount(), 71u);
}

TEST_F(GraphicViews, TheKeysThatBind) {
    // Every key is tried on every row, 16 rows by 5 keys. "bind" on the preview, for example, must
    // be ignored, since that view reads only "bind_view" and "bind_controller".
    const char* const keys[] = {"bind", "bind_view", "bind_controller", "bind_angle", "angle"};
    for (const graphic_row_t& row : GraphicRows()) {
        for (const char* key : keys) {
            SCOPED_TRACE(std::string(row.view) + " " + key);
            const bool binds = Binds(row.binding, key);
            // A cell that no sheet holds fails where a key binds.
            try {
                // Whether an exception is right depends on the row, so both outcomes are checked
                // by hand: getting past Create means that the key bound nothing, and the catch
                // means that it did.
                Create(row, dict({{key, nm("nowhere")}}));
                EXPECT_FALSE(binds) << "bound nothing";
            } catch (const std::logic_error& e) {
                EXPECT_TRUE(binds) << e.what();
                // The exact message shows that the failure came from the missing cell and not from
                // some other logic error.
                EXPECT_EQ(std::string(e.what()), "Attempt to monitor nonexistent cell: nowhere");
            }
            // A literal names no cell.
            EXPECT_NO_THROW(Create(row, dict({{key, str("nowhere")}})));
        }
    }
}

TEST_F(GraphicViews, AnInterfaceCellOfTheLayoutSheetWinsOverTheModelSheet) {
    for (const graphic_row_t& row : GraphicRows()) {
        // Needs a key that binds and a way to read the control, so the four tree names are passed
        // over as well as the unbound views.
        if (row.binding == binding_t::none || !row.shown) continue;
        SCOPED_TRACE(row.view);
        const char* key = ViewKey(row.binding);
        // For the histogram this must show 3 channels, the layout sheet's value, although the
        // model sheet has a "both" with 4.
        const made_t both = Create(row, dict({{key, nm("both")}}));
        ASSERT_TRUE(both.control);
        EXPECT_EQ(row.shown(*both.control), row.layout_shown);
        // The layout sheet has no such cell, so the lookup goes on to the model sheet.
        const made_t model = Create(row, dict({{key, nm("model")}}));
        EXPECT_EQ(row.shown(*model.control), row.model_shown);
        const made_t literal = Create(row, dict({{key, str("both")}}));
        EXPECT_NE(row.shown(*literal.control), row.layout_shown)
            << "a string names no cell: the control's default";
    }
}

TEST_F(GraphicViews, TheNodeAndTheRegisteredControl) {
    for (const graphic_row_t& row : GraphicRows()) {
        SCOPED_TRACE(row.view);
        // Passed to every row, also to those that do not read it, so that an ignored flag is
        // checked too.
        const made_t made = Create(row, dict({{"reverse", any_regular_t(true)}}));
        EXPECT_EQ(made.node.reverse, row.reads_reverse);
        EXPECT_TRUE(made.node.create);
        EXPECT_EQ(made.node.identifier, u"w");
        // A default iterator would mean that the widget was given no place in the dialog's layout.
        EXPECT_TRUE(made.node.layout_position != tolvu::kiv_t::iterator()) << "a layout item";
        ASSERT_TRUE(made.control);
        // Compares two truths: for the reference point, lookup by identifier must not give the
        // control even though it is in the dialog.
        EXPECT_EQ(made.holder->GetControl(u"w") == made.control, row.registered);
        EXPECT_FALSE(Create(row, dict({{"reverse", num(1)}})).node.reverse) << "a number is no flag";
        EXPECT_FALSE(Create(row).node.reverse);
    }
}

TEST_F(GraphicViews, AHostsControlOfTheRightClassIsTakenAndAnyOtherReplaced) {
    for (const graphic_row_t& row : GraphicRows()) {
        SCOPED_TRACE(row.view);
        // Keeps the control alive for the whole pass, as the client function hands out only a
        // plain pointer. It also serves below as the example of the right class.
        boost::intrusive_ptr<ui::UI_Node> given(row.client());
        const made_t taken = Create(row, {},
                                    [given](const name_t&, const dictionary_t&, const WidgetNode&,
                                            const FactoryToken&) { return given.get(); });
        EXPECT_EQ(taken.control, given.get());
        // A plain control view is not the class of any row, so each creator has to turn it down.
        boost::intrusive_ptr<ui::UI_Node> other(new ui::UI_ControlView());
        const made_t own = Create(row, {},
                                  [other](const name_t&, const dictionary_t&, const WidgetNode&,
                                          const FactoryToken&) { return other.get(); });
        ASSERT_TRUE(own.control);
        EXPECT_NE(own.control, other.get());
        // Compares the classes of the objects themselves, so a control of a derived class would
        // not pass either.
        EXPECT_EQ(typeid(*own.control), typeid(*given)) << "its own control, without an error";
    }
}

// A graphic adapter that records what its bindings call.
class RecordingAdapter : public UI_KivGraphicAdapter<ui::UI_ControlView> {
public:
    RecordingAdapter(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                     const FactoryToken& token)
        : UI_KivGraphicAdapter(name, parameters, parent, token, [] {
              // Makes the control for the adapter; a bare control view is enough, because only the
              // adapter's calls matter.
              return boost::intrusive_ptr<ui::UI_ControlView>(new ui::UI_ControlView());
          }) {}
    void display(const any_regular_t&) { calls().push_back("display"); }
    void monitor(const tolvu::cell_setter_t&) { calls().push_back("monitor"); }
    void enable(bool) { calls().push_back("enable"); }
    // One log for all instances, because the adapter is made inside procedure::create and the test
    // never holds it. It has to be cleared before each case, or the calls of the previous one
    // would still be in it.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> log;
        return log;
    }
};

TEST_F(GraphicViews, ABoundAdapterHearsEnableThenMonitorThenDisplay) {
    // Only the two cell values matter here. The name has no creator, and the row's client and
    // shown are empty and must not be called.
    graphic_row_t row{"widget", binding_t::none, true, true, {}, {}, num(1), num(1), {}, {}, {}};
    // Each case pairs a recipe with the exact calls it must cause, so a missing, extra or
    // misplaced call fails.
    const struct {
        const char* name;
        dictionary_t parameters;
        std::function<WidgetNode(const dictionary_t&, const WidgetNode&, const FactoryToken&)> create;
        std::vector<std::string> calls;
    } cases[] = {
        {"the standard binding",
         dict({{"bind", nm("both")}, {"bind_view", nm("model")}}),
         [](const dictionary_t& p, const WidgetNode& parent, const FactoryToken& token) {
             // The recipe's defaults are used. Both "bind" and "bind_view" are given, yet display
             // is expected once: with "bind" present, the other key adds no second view.
             return procedure::create(procedure::recipe_t<RecordingAdapter>(), name_t("w"), p, parent, token);
         },
         {"enable", "monitor", "display"}},
        {"a view and a controller of their own",
         dict({{"bind_view", nm("both")}, {"bind_controller", nm("model")}}),
         [](const dictionary_t& p, const WidgetNode& parent, const FactoryToken& token) {
             // The view is bound first, and so display comes first. The controller follows with
             // enable and monitor and has no display of its own.
             return procedure::create(
                 procedure::recipe_t<RecordingAdapter>{.bind = procedure::view_then_controller_binding(),
                                                       .reverse = false},
                 name_t("w"), p, parent, token);
         },
         {"display", "enable", "monitor"}},
        {"no binding",
         dict({{"bind", nm("both")}}),
         [](const dictionary_t& p, const WidgetNode& parent, const FactoryToken& token) {
             // The "bind" key is present and names a real cell, but the recipe binds nothing, so
             // the log must stay empty.
             return procedure::create(procedure::recipe_t<RecordingAdapter>{.bind = procedure::no_binding()},
                                      name_t("w"), p, parent, token);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Create(row); // the view, through a name the table does not know
        // Create has just added its dialog at the end of roots, so this is the holder with this
        // pass's sheets.
        UI_KivViewHolder& holder = roots.back()->GetKivViewHolder();
        FactoryToken token(holder.GetModelSheet(), holder.GetLayoutSheet(), holder, u"");
        // Comes right before the creation under test, so that only its calls are compared.
        RecordingAdapter::calls().clear();
        c.create(c.parameters, WidgetNode(), token);
        EXPECT_EQ(RecordingAdapter::calls(), c.calls);
    }
}

} // namespace
