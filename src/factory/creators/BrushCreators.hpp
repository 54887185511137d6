#pragma once

// The step the brush shape's row adds: its angle is bound as the standard binding binds a value, with
// "bind_angle" in the place of "bind".

#include "hosting/FactoryToken.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

class UI_KivBrushShapeAdapter;

/// The brush shape's binding: "bind_angle", "bind_view" and "bind_controller" as the standard
/// binding takes "bind", "bind_view" and "bind_controller". The adapter binds its roundness itself.
void BindBrushShapeAngle(UI_KivBrushShapeAdapter& adapter, const tolvu::dictionary_t& parameters,
                         const FactoryToken& token);

} // namespace qirmirtkiv
