// A trace event as the line a trace file holds: one JSON object, the retrace first, then
// the kind and the fields in the order the program gave them:
//   {"retrace": 340, "event": "Page", "page": 1, "firstLine": 0}
// The only place trace text is made; what reads the trace in-process takes the event itself.
#pragma once

#include <string>

#include "pc/host.h"

std::string TraceJson(const pc::TraceEvent& event);
