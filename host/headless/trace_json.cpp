/*
 * Appends field by field into one string, values as bare numbers, and adds no line break at the
 * end.
 */
#include "host/headless/trace_json.h"

std::string TraceJson(const pc::TraceEvent& event) {
  std::string line = "{\"retrace\": " + std::to_string(event.Retrace) + ", \"event\": \"";
  line += event.Kind;
  line += '"';
  for (uint8_t i = 0; i < event.FieldCount; ++i) {
    line += ", \"";
    line += event.Fields[i].Name;
    line += "\": " + std::to_string(event.Fields[i].Value);
  }
  line += '}';
  return line;
}
