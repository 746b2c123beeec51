// Trace events as a test writes them down: Event(340, "Page", {{"page", 1}, {"firstLine", 0}}).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "pc/host.h"

// The kind and the names must outlive the event (string literals do).
inline pc::TraceEvent Event(uint32_t retrace, std::string_view kind, std::initializer_list<pc::TraceField> fields = {}) {
  pc::TraceEvent event;
  event.Retrace = retrace;
  event.Kind = kind;
  for (const pc::TraceField& field : fields)
    if (event.FieldCount < 2) event.Fields[event.FieldCount++] = field;
  return event;
}
