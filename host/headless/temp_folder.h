// A folder of our own under $TMPDIR (or /tmp; on Windows under %TEMP%), made with a fresh
// name and removed with all it holds when the owner goes, however the run ends short of SIGKILL.
#pragma once

#include <string>

class TempFolder {
 public:
  TempFolder() = default;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { Remove(); }

  // Makes "<prefix>-XXXXXX"; false with a reason when it cannot.
  bool Make(const std::string& prefix, std::string& reason);
  const std::string& Path() const { return path_; }
  void Remove();

 private:
  std::string path_;
};
