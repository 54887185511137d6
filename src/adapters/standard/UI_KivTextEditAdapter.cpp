/*
 * Binds a string cell to one of three text fields and keeps the two in step. The constructor picks
 * the field, connects the pattern, format and match state when it is a regex field, works out a
 * preferred size and installs the change handler. Cell values arrive through display, user edits
 * leave through Changed, and both compare with last_text_m so that a text does not travel back to
 * where it came from. measure reports the size worked out at construction, not the field's current
 * one.
 */
#include "adapters/standard/UI_KivTextEditAdapter.hpp"

#include <algorithm>
#include <stdexcept>

#include "adapters/AdapterSupport.hpp"
#include "adapters/EditSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/UnitDescription.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "pennet/Font.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "values/scope_exit.hpp"

namespace qirmirtkiv {

using controls::UI_RegexText;
using qirui::ui::MessageT;
using qirui::ui::UI_ClearButtonTextEdit;
using qirui::ui::UI_Node;
using qirui::ui::UI_TextEdit;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

name_t match_state_name(std::int32_t state) {
    if (state == controls::kRegexFullMatch) return names::full;
    if (state == controls::kRegexPartialMatch) return names::partial;
    return names::none;
}

} // namespace

// The parts add up: three scrollable read-only lines give 5 + 64 = 69, and a single password line
// gives 0 + 32 = 32. A line count of zero or less is treated like one line.
std::uint32_t TextEditControlFlags(std::int32_t lines, bool scrollable, bool password, bool readonly) {
    std::uint32_t flags = lines > 1 ? (scrollable ? 5u : 1u) : (scrollable ? 2u : 0u);
    if (password) flags += 32;
    if (readonly) flags += 64;
    return flags;
}

UI_KivTextEditAdapter::UI_KivTextEditAdapter(name_t name, const dictionary_t& parameters,
                                             const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    const std::int32_t characters = ReadInteger32(parameters, keys::characters, 10);
    const std::int32_t max_characters = ReadInteger32(parameters, keys::max_characters, 0);
    const std::int32_t lines = ReadInteger32(parameters, keys::lines, 1);
    const bool clear_control = tolvu::get_value_or(parameters, keys::clear_control, false);
    const qirui::ui::TextEditFlags flags(
        TextEditControlFlags(lines, tolvu::get_value_or(parameters, keys::scrollable, false),
                             tolvu::get_value_or(parameters, keys::password, false),
                             tolvu::get_value_or(parameters, keys::readonly, false)));
    // The presence of "match" alone selects the regex field, even when "clear_control" is also
    // set. The iterator is used again below, where a non-null regex_m guarantees that it is not
    // the end.
    const auto match = parameters.find(keys::match);
    if (match != parameters.end()) {
        auto regex = ChooseControl<UI_RegexText>(names::regex_text, parameters, parent, token, [flags] {
            return boost::intrusive_ptr<UI_RegexText>(new UI_RegexText(flags, qirui::ui::kEditTextAlignLeft));
        });
        // A plain pointer to the object that control_m owns. It stays valid as long as control_m
        // is not given another control, and a null value marks the other two kinds of field.
        regex_m = regex.get();
        control_m = regex;
    } else if (clear_control) {
        control_m = ChooseControl<UI_ClearButtonTextEdit>(
            names::clearbutton_text_edit, parameters, parent, token, [flags] {
                return boost::intrusive_ptr<UI_ClearButtonTextEdit>(
                    new UI_ClearButtonTextEdit(flags, qirui::ui::kEditTextAlignLeft));
            });
    } else {
        control_m = ChooseControl<UI_TextEdit>(name, parameters, parent, token, [flags] {
            return boost::intrusive_ptr<UI_TextEdit>(new UI_TextEdit(flags, qirui::ui::kEditTextAlignLeft));
        });
    }
    const qirui::ui::PointT<float> skin_size = DefaultSkinSize<UI_TextEdit>(*control_m);
    TakeDefaultSize(preferred_width_m, preferred_height_m, skin_size);
    control_m->SetMaximumCharacters(max_characters);

    if (regex_m) {
        UI_KivViewHolder& holder = *token.holder;
        std::string text;
        name_t cell;
        // A string is the pattern itself, while a name is a cell that delivers patterns over time.
        // A value of another type sets no pattern. The cell's callback captures this, so the
        // adapter must outlive that subscription.
        if (match->second.cast(text))
            regex_m->SetMatchPattern(text); // a literal that does not compile fails the view
        else if (match->second.cast(cell))
            attach_function_view<std::string>(
                holder.GetAssemblage(), *token.model_sheet, cell,
                [this](const std::string& pattern) { SetPatternFromCell(pattern); });
        if (const auto format = parameters.find(keys::format); format != parameters.end()) {
            if (format->second.cast(text))
                regex_m->SetFormat(text);
            else if (format->second.cast(cell))
                attach_function_view<std::string>(
                    holder.GetAssemblage(), *token.model_sheet, cell,
                    [this](const std::string& value) { regex_m->SetFormat(value); });
        }
        if (tolvu::get_value(parameters, keys::match_state, cell)) {
            // The assemblage deletes the controller. Through it the cell's setter reaches
            // match_state_setter_m, which Changed calls.
            auto* controller = new match_state_controller_t{this};
            holder.GetAssemblage().push_back([controller] { delete controller; });
            attach_controller_to_cell(holder.GetAssemblage(), *token.model_sheet, cell, *controller);
        }
    }

    // Limits the measured width to 100 characters: 250 becomes 100 and a negative count becomes 0.
    // A count of exactly 0 also skips the block below, so the default size stays and "lines" has
    // no effect on the height.
    const std::int32_t measured = characters != 0 ? std::clamp(characters, 0, 100) : 0;
    if (characters != 0) {
        qircore::UString font_name, style;
        float size = 0;
        control_m->GetFont(font_name, style, size);
        const auto font = DrawSupplier().MakeFont(font_name, style.empty() ? nullptr : &style, size);
        const double width =
            font->MeasureTextWidth(qircore::UString(static_cast<std::size_t>(measured), u'O'));
        preferred_width_m = qirui::ui::UI_CeilLength(std::max(width, static_cast<double>(preferred_width_m)));
        const double line = static_cast<double>(font->GetAscent()) + font->GetDescent();
        // Takes the one text line out of the skin's height, which leaves the frame, then adds the
        // wanted number of lines. With a skin of 22, a line of 14 and three lines this is 22 - 14
        // + 42 = 50. The maximum below keeps the result from falling under the default height.
        const double height = static_cast<double>(skin_size.y) - line + static_cast<double>(lines) * line;
        preferred_height_m =
            qirui::ui::UI_CeilLength(std::max(height, static_cast<double>(preferred_height_m)));
    }
    // Comes after the character width is settled, so the extra is added on top of it: 120 becomes
    // 140.
    if (clear_control)
        preferred_width_m = qirui::ui::UI_CeilLength(static_cast<double>(preferred_width_m) + 20);

    PrepareField(control_m);
    control_m->SetMeasureCharacters(measured);
    const auto changed = MakeChangeHandler([this](MessageT<UI_Node>* message) { Changed(message); });
    handlers_m.messages.push_back(changed);
    control_m->NotifyWhenChangedInteractively(changed);
    // Without "bind_final" each accepted edit goes to the cell; with it, Changed waits for a
    // finish or cancel message.
    send_every_change_m = !tolvu::get_value_or(parameters, keys::bind_final, false);

    if (set_default_focus_m) ProposeFocus(control_m, token);
    // The first text field of a view proposes itself for the initial focus.
    token.holder->SetFocusedNodeDefault(control_m, false);

    if (label_text_m.empty()) label_text_m = name_m;
    CreateLabelWithMnemonic(parent, token, name_m, control_m);
    if (has_label_m && text_label_m) {
        // A click on the label acts as a click on the field. The text is selected only when the
        // field really took the focus.
        const auto clicked = MakeChangeHandler([this](MessageT<UI_Node>*) {
            if (control_m->UI_GainKeyboardFocus(qirui::ui::kFocusReasonMouse)) control_m->SelectAll();
        });
        handlers_m.messages.push_back(clicked);
        text_label_m->NotifyWhenChanged(clicked);
        text_label_m->SetEnableControlEvents(true);
    }
    RegisterNode(control_m, token);
    AddToParent(parent, control_m, token);
    control_m->UI_Show(true);
}

UI_KivTextEditAdapter::~UI_KivTextEditAdapter() = default;

void UI_KivTextEditAdapter::SetPatternFromCell(const std::string& pattern) {
    try {
        // Called while a cell delivers its value, so a bad pattern must not throw into the sheet's
        // update. Exceptions other than runtime_error still pass through.
        regex_m->SetMatchPattern(pattern);
    } catch (const std::runtime_error&) {
        // A pattern from data that does not compile (Boost's regex_error) matches nothing; the
        // field says so itself.
    }
}

void UI_KivTextEditAdapter::display(const std::string& value) {
    if (value == last_text_m) return;
    // Stored before the control is touched, so a change message with this same text is not sent
    // back to the cell while every change is being sent.
    last_text_m = value;
    if (regex_m) {
        regex_m->SetValue(qircore::UTF8to16(value));
        // Reads back what the field made of the value. Otherwise Changed would take the rewritten
        // text for a user's edit.
        last_text_m = qircore::UTF16to8(control_m->GetValue());
    } else {
        control_m->SetValue(qircore::UTF8to16(value));
    }
}

// Handles the field's change messages. Calling a setter can lead back into the field and raise
// another message, so in_change_m drops nested calls; the scope guard resets it even when a setter
// throws.
void UI_KivTextEditAdapter::Changed(MessageT<UI_Node>* message) {
    if (in_change_m) return;
    in_change_m = true;
    const tolvu::scope_exit done([this]() noexcept { in_change_m = false; });
    auto* change = dynamic_cast<qirui::ui::UI_InteractiveControlChangedMessage*>(message);
    // A message of another type counts as a begin, which sends no text but still lets the match
    // state be reported below.
    const std::int32_t kind = change ? change->GetChangeMessage() : qirui::ui::kInteractiveChangeBegin;
    if (kind != qirui::ui::kInteractiveChangeBegin) {
        const UI_TextEdit& edit = controls::CheckedNodeCast<UI_TextEdit>(message->GetNode());
        const std::string text = qircore::UTF16to8(edit.GetValue());
        // A regex field holds back its text until it matches in full. The comparison with the last
        // text applies only when every change is sent: with "bind_final" the edits before the
        // final message have already stored the text in last_text_m, so an equal text must still
        // go out at the end.
        if (setter_m && !(text == last_text_m && send_every_change_m) &&
            !(regex_m && regex_m->GetMatchState() != controls::kRegexFullMatch)) {
            last_text_m = text;
            const bool final =
                kind == qirui::ui::kInteractiveChangeFinish || kind == qirui::ui::kInteractiveChangeCancel;
            if (send_every_change_m || final) setter_m(last_text_m);
        }
    }
    // Runs for begin messages too and after the text was sent. The cell hears of a state only when
    // it differs from the last one reported, and the first comparison is with 0.
    if (match_state_setter_m && regex_m) {
        const std::int32_t state = regex_m->GetMatchState();
        if (state != last_match_state_m) {
            last_match_state_m = state;
            match_state_setter_m(tolvu::any_regular_t(match_state_name(state)));
        }
    }
}

void UI_KivTextEditAdapter::enable(bool enabled) {
    control_m->SetDisabled(!enabled);
    if (text_label_m) text_label_m->SetDisabled(!enabled);
}

void UI_KivTextEditAdapter::measure(tolvu::extents_t& extents) {
    // The current rectangle serves only the baselines and the guide; the lengths come from the
    // preferred size, so an earlier place does not feed back into them.
    const qirui::ui::RectT<float> r0 = control_m->UI_GetLocalRectF(false);
    qircore::UString font_name, style;
    float size = 0;
    control_m->GetFont(font_name, style, size);
    qirui::ui::RectT<float> r{0, 0, static_cast<float>(preferred_width_m),
                              static_cast<float>(preferred_height_m)};
    ApplySpacing(r);
    extents.horizontal.length = qirui::ui::UI_CeilLength(r.width);
    extents.vertical.length = qirui::ui::UI_CeilLength(r.height);
    CalculateBaselines(extents, r0, size);
    // Without a label, the field's left edge is offered as a horizontal guide.
    if (!has_label_m) extents.horizontal.guide_set.push_back(static_cast<std::int32_t>(r0.x));
}

void UI_KivTextEditAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(PlaceBesideLabel(place, positions_t::as_given));
}

} // namespace qirmirtkiv
