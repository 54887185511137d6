#include "hosting/KivLayoutBuilder.hpp"

#include <boost/any.hpp>

#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "layout/kiv_callback_suite.hpp"
#include "layout/kiv_parser.hpp"

namespace qirmirtkiv::implementation {

void BuildKivLayout(std::istream& layout, const tolvu::line_position_t& start, const WidgetNode& parent,
                    const FactoryToken& token, const widget_factory_t& factory,
                    tolvu::virtual_machine_t& machine) {
    // The parser hands the factory's nodes around as the parents of nested views.
    const tolvu::widget_factory_proc_t add_view =
        [&token, factory](const boost::any& parent_node, tolvu::name_t name,
                          const tolvu::dictionary_t& parameters) -> boost::any {
        return boost::any(factory(name, parameters, boost::any_cast<const WidgetNode&>(parent_node), token));
    };
    const tolvu::kiv_callback_suite_t suite =
        tolvu::make_kiv_callback_suite(add_view, *token.layout_sheet, machine);
    // The views ask for no layout of their own while they are made: one follows the script.
    struct building_t {
        UI_KivViewHolder& holder;
        explicit building_t(UI_KivViewHolder& h) : holder(h) { holder.BeginBuilding(); }
        ~building_t() { holder.EndBuilding(); }
        building_t(const building_t&) = delete;
        building_t& operator=(const building_t&) = delete;
    };
    {
        const building_t building(*token.holder);
        tolvu::parse_kiv_script(layout, start, boost::any(parent), suite);
    }
    token.holder->GetKivEngine().evaluate(0, 0, 0);
}

} // namespace qirmirtkiv::implementation
