/*
 * Binds the brush shape's angle by calling the shared view and controller binding with its three
 * key names given explicitly, so the angle follows the standard rules.
 */
#include "factory/creators/BrushCreators.hpp"

#include "adapters/ParameterKeys.hpp"
#include "adapters/graphic/UI_KivBrushShapeAdapter.hpp"
#include "factory/ParameterBinding.hpp"

namespace qirmirtkiv {

void BindBrushShapeAngle(UI_KivBrushShapeAdapter& adapter, const tolvu::dictionary_t& parameters,
                         const FactoryToken& token) {
    bind_view_and_controller(adapter, parameters, token, keys::bind_angle, keys::bind_view,
                             keys::bind_controller);
}

} // namespace qirmirtkiv
