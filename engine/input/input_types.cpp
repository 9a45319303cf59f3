/*
 * Ties the TouchPad class to the name the inspector uses.
 */
#include "engine/input/input_types.h"

#include "engine/input/touch_pad.h"
#include "engine/inspector/type_builder.h"

namespace eng {

void registerInputTypes() { registerType<TouchPad>("TouchPad"); }

}  // namespace eng
