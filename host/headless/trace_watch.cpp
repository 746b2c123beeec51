/*
 * Turns the events passed to See, in the order they happen, into a few remembered results that can
 * be asked for at any time. A MusicStatus event is matched to the load announced before it through
 * loading_, which decides whether the driver or the module gets the number. WhyNoMusic then goes
 * through those results and takes its words for a refusal from the table.
 */
#include "host/headless/trace_watch.h"

namespace {

// What each status the music's loading ends with means, for the driver and for the module.
// The machine's DOS calls and sound-driver entries name theirs in pc/pc.h; the music engine's
// own are 10, 11 and 12.
struct StatusWords {
  MusicLoad Load;
  int Status;
  const char* Words;
};

constexpr StatusWords MusicStatuses[] = {
    {MusicLoad::Driver, pc::DriverFindsNoCard, "its card description is missing or describes no card this machine can be"},
    {MusicLoad::Driver, pc::DosFileNotFound, "ROVURUVA.EXE, which holds it, was not found"},
    {MusicLoad::Driver, pc::DosTooManyOpenFiles, "too many files were open"},
    {MusicLoad::Driver, pc::DosAccessDenied, "ROVURUVA.EXE, which holds it, could not be read"},
    {MusicLoad::Driver, pc::DosInvalidHandle, "its file was not open"},
    {MusicLoad::Driver, pc::DosNotEnoughMemory, "it is larger than the memory kept for it"},
    {MusicLoad::Driver, 10, "its signature is not that of this program's drivers"},
    {MusicLoad::Driver, 12, "its entry table lacks an entry the music engine calls"},
    {MusicLoad::Driver, pc::ReadPastEnd, "ROVURUVA.EXE ends inside it"},
    {MusicLoad::Module, pc::ModuleUnplayable, "the player cannot read it"},
    {MusicLoad::Module, pc::ModuleWithoutCard, "no sound card was set up to play it"},
    {MusicLoad::Module, pc::ModuleDamaged, "it is damaged: cut short, with a block outside it, or with a pattern the player would drop"},
    {MusicLoad::Module, pc::DosAccessDenied, "ROVURUVA.EXE, which holds it, could not be read"},
    {MusicLoad::Module, pc::DosInvalidHandle, "its file was not open"},
    {MusicLoad::Module, pc::DosNotEnoughMemory, "it is larger than the memory kept for it"},
    {MusicLoad::Module, 11, "it is not a music module"},
};

}  // namespace

// Both load and status must match, since the lists differ: DosFileNotFound is there for the driver
// alone. A pair not listed still yields a text with its number.
std::string MusicStatusText(MusicLoad load, int status) {
  for (const StatusWords& known : MusicStatuses)
    if (known.Load == load && known.Status == status)
      return std::string(known.Words) + " (status " + std::to_string(status) + ")";
  return "status " + std::to_string(status) + ", which the music engine does not give";
}

void TraceWatch::See(const pc::TraceEvent& e) {
  if (e.Kind == "SwarmRests") {
    // An event without a hold field gives an empty optional, which does not equal 0, so it does
    // not count. The flag keeps the first such retrace from being overwritten.
    if (e.Field("hold") == 0 && !restsForGood_) {
      restsForGood_ = true;
      restedAt_ = e.Retrace;
    }
  } else if (e.Kind == "DetectSoundCard") {
    cardNamed_ = e.Field("enabled").value_or(-1);
  } else if (e.Kind == "LoadSoundDriver") {
    loading_ = Load::Driver;
  } else if (e.Kind == "LoadMusicModule") {
    loading_ = Load::Module;
  } else if (e.Kind == "MusicStatus") {
    // A missing status becomes -1, which the tests for greater than 0 do not take as a refusal.
    const int status = e.Field("status").value_or(-1);
    if (loading_ == Load::Driver) driverStatus_ = status;
    if (loading_ == Load::Module) moduleStatus_ = status;
    // Cleared so that another MusicStatus with no load event before it changes neither result.
    loading_ = Load::Nothing;
  } else if (e.Kind == "StartMusicPlayback") {
    started_ = true;
  }
}

std::string TraceWatch::WhyNoMusic() const {
  // Specific causes come before started_, which may be false because of them. A card not seen yet
  // is -1 and passes this test.
  if (cardNamed_ == 0)
    return "no sound card named: give --card gus or sb, or set ULTRASND (Gravis Ultrasound) or BLASTER (Sound Blaster)";
  if (driverStatus_ > 0)
    return "the sound driver was refused: " + MusicStatusText(MusicLoad::Driver, driverStatus_);
  if (moduleStatus_ > 0) return "the music module was refused: " + MusicStatusText(MusicLoad::Module, moduleStatus_);
  if (!started_) return "the run ended before the music started";
  return "";
}
