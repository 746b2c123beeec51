/*
 * Answers both scan-code queries by looking the browser's code up in the shared key table.
 */
#include "host/web/web_keys.h"

#include "host/common/keys/pc_keys.h"

uint16_t ScanCodeForDomCode(const char* code) {
  const PcKey* key = PcKeyByCode(code);
  return key ? key->Scan : 0;
}

// For an unknown code, `out` is left untouched.
size_t ScanCodeBytes(const char* code, bool down, uint8_t* out) {
  const PcKey* key = PcKeyByCode(code);
  return key ? PcKeyBytes(*key, down, out) : 0;
}
