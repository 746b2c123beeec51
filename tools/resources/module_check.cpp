/*
 * Turns the layout checker's fault into one line of text for the caller, an empty description
 * meaning the module is whole.
 */
#include "tools/resources/module_check.h"

#include <cstdint>

#include "formats/gdm_layout.h"

namespace resources {

std::string ModuleDamage(const std::string& module) {
  const formats::ModuleFault fault =
      formats::FindModuleFault(reinterpret_cast<const uint8_t*>(module.data()), module.size());
  if (fault.What.empty()) return "";
  return "at byte " + std::to_string(fault.Offset) + ": " + fault.What;
}

}  // namespace resources
