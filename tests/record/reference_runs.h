// The scripted runs whose records guard the intro's course: together they visit every stage
// of it, with each card and with none, and with two seeds.
#pragma once

#include <string>
#include <vector>

#include "tests/record/frame_record.h"

const std::vector<RunSetup>& ReferenceRuns();

// Where a run's record is kept, under the source tree's tests/reference/.
std::string ReferenceRecordPath(const std::string& sourceDirectory, const std::string& run);
