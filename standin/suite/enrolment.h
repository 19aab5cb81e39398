#pragma once

#include <filesystem>
#include <fstream>

#include "suite/suite.h"

namespace standin {

/// Makes the installation under `root` a client of the suite, for as long as the object lives.
class Enrolment {
 public:
  Enrolment(const Suite& suite, const std::filesystem::path& root)
      : file_(root / "etc/opt/vorn/client/cell_server") {
    std::filesystem::create_directories(root / "var/opt/vorn/log");
    std::filesystem::create_directories(file_.parent_path());
    std::ofstream(file_) << suite.address() << '\n';
  }
  Enrolment(const Enrolment&) = delete;
  ~Enrolment() { std::filesystem::remove(file_); }

 private:
  const std::filesystem::path file_;
};

}  // namespace standin
