/*
 * Looks up the viewer action for a scan code in a constant table and turns the same rows into help
 * lines. ViewerActionForKey passes over the rows the window or the intro owns; ViewerKeyLines
 * prints every row, whoever owns it. Nothing here changes at run time, so the calls need no order.
 */
#include "host/common/watching/viewer_keys.h"

#include "host/common/keys/pc_keys.h"

namespace {

// Or'ed with a base code: E0 | 0x4B is 0xE04B, the Left arrow, while 0x4B alone is the keypad's 4.
constexpr uint16_t E0 = 0xE000;
constexpr KeyOwner Viewer = KeyOwner::Viewer;

constexpr ViewerActionName Names[] = {
    {"Pause", ViewerAction::Pause},       {"Step", ViewerAction::Step},
    {"Back", ViewerAction::Back},         {"On", ViewerAction::On},
    {"PreviousPage", ViewerAction::PreviousPage}, {"NextPage", ViewerAction::NextPage},
    {"FromStart", ViewerAction::FromStart}, {"Mute", ViewerAction::Mute},
    {"Quieter", ViewerAction::Quieter},   {"Louder", ViewerAction::Louder},
    {"Pictures", ViewerAction::Pictures}, {"SaveRun", ViewerAction::SaveRun},
};

// Give a code to one Viewer row only: the search ends at its first match.
constexpr ViewerKey Rows[] = {
    {Viewer, ViewerAction::Pause, "Pause, P", "pause and go on", {{{PcPauseScan, false}, {0x19, true}}}},
    {Viewer, ViewerAction::Step, ".", "one frame on, while paused", {{{0x34, true}}}},
    {Viewer, ViewerAction::Back, "Left", "5 seconds back", {{{E0 | 0x4B, false}}}},
    {Viewer, ViewerAction::On, "Right", "5 seconds on", {{{E0 | 0x4D, false}}}},
    {Viewer, ViewerAction::PreviousPage, "PgUp", "previous page", {{{E0 | 0x49, false}}}},
    {Viewer, ViewerAction::NextPage, "PgDn", "next page", {{{E0 | 0x51, false}}}},
    {Viewer, ViewerAction::FromStart, "Home", "from the start", {{{E0 | 0x47, false}}}},
    {Viewer, ViewerAction::Mute, "M", "sound off and on", {{{0x32, true}}}},
    {Viewer, ViewerAction::Quieter, "-", "quieter", {{{0x0C, true}, {0x4A, false}}}},  // and the keypad's -
    {Viewer, ViewerAction::Louder, "=", "louder", {{{0x0D, true}, {0x4E, false}}}},   // and the keypad's +
    {Viewer, ViewerAction::Pictures, "F12, Print", "picture into Pictures", {{{0x58, false}, {E0 | 0x37, false}}}},
    {Viewer, ViewerAction::SaveRun, "F2", "save the run (to replay it)", {{{0x3C, false}}}},
    {KeyOwner::Window, ViewerAction::None, "F11, Alt+Enter", "full screen (or double click)", {{{0x57, false}}}},
    {KeyOwner::Window, ViewerAction::None, "F1", "the list of keys over the picture", {{{0x3B, false}}}},
    {KeyOwner::Intro, ViewerAction::None, "Esc", "the intro's own: ends it", {{{0x01, false}}}},
};

}  // namespace

std::span<const ViewerActionName> ViewerActionNames() { return Names; }

std::span<const ViewerKey> ViewerKeyRows() { return Rows; }

ViewerAction ViewerActionForKey(uint16_t scanCode, bool plain) {
  // Unused slots of Codes hold 0, so without this test 0 would match the first row's empty third
  // slot and come back as Pause.
  if (scanCode == 0) return ViewerAction::None;
  for (const ViewerKey& key : Rows) {
    if (key.Owner != KeyOwner::Viewer) continue;
    // With plain false, 0x0C gives None, but the keypad's 0x4A still gives Quieter.
    for (const ViewerKeyCode& code : key.Codes)
      if (code.Scan == scanCode) return plain || !code.PlainOnly ? key.Action : ViewerAction::None;
  }
  return ViewerAction::None;
}

std::vector<std::string> ViewerKeyLines(size_t column) {
  std::vector<std::string> lines;
  for (const ViewerKey& key : Rows) {
    std::string line = key.Label;
    // At least one space follows the label: "Left" grows to 10 characters for column 10, and to 5
    // for column 3.
    line.resize(std::max(column, line.size() + 1), ' ');
    lines.push_back(line + key.What);
  }
  return lines;
}
