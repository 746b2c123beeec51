// The scripted runs whose records guard the intro's course: together they visit every stage
// of it, with each card and with none, and with two seeds.
#pragma once

#include <string>
#include <vector>

#include "tests/record/frame_record.h"

const std::vector<RunSetup>& ReferenceRuns();

// The run of that name (an empty setup for a name that is none).
const RunSetup& ReferenceRunNamed(const std::string& name);

// Where a run's record is kept, under the source tree's tests/reference/.
std::string ReferenceRecordPath(const std::string& sourceDirectory, const std::string& run);
// That record as stored, read; false with a reason ("line N: ...", or that it cannot be read).
bool ReadReferenceRecord(const std::string& sourceDirectory, const std::string& run, RunRecord& record,
                         std::string& reason);
