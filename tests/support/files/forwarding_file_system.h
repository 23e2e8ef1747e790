// A file system that hands every action on to another one and lets a subclass watch or change
// them: the seam the tests' counting, killing, refusing and folder file systems are made of.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace files_test {

class ForwardingFileSystem : public platform::FileSystem {
 public:
  explicit ForwardingFileSystem(platform::FileSystem& next) : next_(next) {}

  std::string fullName(const std::string& name) override;
  std::string describe(platform::SystemError error) override;
  bool isHeldElsewhere(platform::SystemError error) override;
  bool isLackOfRoomOrAccess(platform::SystemError error) override;
  std::uint32_t user() override;
  bool mayWrite(std::uint32_t user, const platform::FileFacts& file) override;
  platform::SystemError openExisting(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override;
  platform::SystemError openForReading(const std::string& name,
                                       std::unique_ptr<platform::File>& file) override;
  platform::SystemError openForReadingDirectly(const std::string& name,
                                               std::unique_ptr<platform::File>& file) override;
  platform::SystemError openOrCreate(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override;
  platform::SystemError createNew(const std::string& prefix, const std::string& accessOf,
                                  std::string& name,
                                  std::unique_ptr<platform::File>& file) override;
  platform::SystemError replace(const std::string& from, const std::string& to) override;
  platform::SystemError renameToNew(const std::string& from, const std::string& to) override;
  platform::SystemError remove(const std::string& name) override;
  platform::SystemError exists(const std::string& name, bool& found) override;
  platform::SystemError isLink(const std::string& name, bool& link) override;
  platform::SystemError namesStartingWith(const std::string& prefix,
                                          std::vector<std::string>& names) override;

 protected:
  // Before every action of the file system and of each file it opened (naming and describing
  // are no actions).
  virtual void beforeAction() {}
  // After a file's read or write, with the bytes it moved.
  virtual void moved(std::size_t /*read*/, std::size_t /*written*/) {}
  // The name handed on for a name given.
  virtual std::string mapped(const std::string& name) { return name; }

 private:
  class File;
  platform::SystemError wrap(platform::SystemError error, std::unique_ptr<platform::File>& file);

  platform::FileSystem& next_;
};

}  // namespace files_test
