// A run as a file: what fixes it on this machine (the random seed, the sound card, and every
// key byte with the retrace it came after), written as text a person can read and a later
// version can still tell apart. The window saves what it showed, the capture tool records it.
//
//   rovuruva-run 1            the format and its version: the first line, exactly
//   seed 3735928559           the seed, a decimal number of 32 bits
//   card gus                  gus, sb or none
//   key 1200 01               a scan-code byte (two hex digits) delivered right after that
//   key 1204 81               many retrace waits have returned; in the order they came
//
// Blank lines and lines starting with '#' are ignored after the first; seed and card come
// once each, before the keys; the retraces never go back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/options/card_choice.h"
#include "host/common/watching/replay_session.h"

constexpr int RunFileVersion = 1;

struct RunRecord {
  uint32_t Seed = 0;
  CardChoice Card = CardChoice::None;  // never FromEnvironment in a record
  std::vector<LoggedKey> Keys;
};

// The record of what a session keeps, on the card it ran with.
RunRecord RecordOfSession(const ReplaySession& session, CardChoice card);

// The file's text.
std::string WriteRunFile(const RunRecord& record);

// Whether `firstLine` (without its line end) is a run file's first line, of any version: what
// tells a run file from any other without reading further.
bool IsRunFileHead(const std::string& firstLine);

// Reads a file's text; false with one line saying what is wrong (and on which line) for a
// file of another kind, another version, or one damaged.
bool ReadRunFile(const std::string& text, RunRecord& record, std::string& reason);
