// Files by name: what the song file needs, with the system's error codes and its words for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// 0 means success; any other value is the system's error code (errno or GetLastError()).
using SystemError = std::uint32_t;

// What a handle is open on. Only a regular file holds songs.
enum class FileKind { Regular, Folder, Fifo, Device, Socket, Other };

struct FileFacts {
  FileKind kind = FileKind::Other;
  std::uint64_t size = 0;
  // The names the file has: more than one when it is hard-linked.
  std::uint32_t links = 1;
  // Whether the name it was opened by is a symbolic link: a file named beside that name then
  // lies elsewhere than one beside the file itself.
  bool throughLink = false;
  // Who may write it where the system has owners and permission bits (POSIX): its owner, its
  // group and its permission bits. 0 elsewhere, where every file counts as the process's own.
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t permissions = 0;
};

class File {
 public:
  virtual ~File() = default;
  virtual SystemError size(std::uint64_t& bytes) = 0;
  virtual SystemError facts(FileFacts& facts) = 0;
  virtual SystemError seek(std::uint64_t offset) = 0;
  // Reads exactly `count` bytes; when the file ends first it fails with the system's code for
  // a read past the end (ERROR_HANDLE_EOF on Windows, EIO on POSIX). `got` tells how many
  // arrived either way.
  virtual SystemError read(void* buffer, std::size_t count, std::size_t& got) = 0;
  // Reads like `read` from `offset`, in one call of the system where it can.
  virtual SystemError readAt(std::uint64_t offset, void* buffer, std::size_t count,
                             std::size_t& got) = 0;
  // Writes all `count` bytes or fails.
  virtual SystemError write(const void* buffer, std::size_t count) = 0;
  // Flushes what was written to the disk.
  virtual SystemError flush() = 0;
  // Closes the file; a file not closed explicitly is closed by its destructor.
  virtual SystemError close() = 0;
  // Takes the lock the file's writers serialize on: exclusive, held until this handle is
  // closed, and on no byte that is read or written, so handles without it go on as before.
  // Waits up to `waitMs` while another handle holds it, then fails with the system's code for
  // a lock held elsewhere (EWOULDBLOCK, ERROR_LOCK_VIOLATION).
  virtual SystemError lockForWriting(std::uint32_t waitMs) = 0;
  // Takes the records' lock, held until this handle is closed: shared by readers, exclusive
  // for a writer that changes the file's bytes in place, so that no reader sees them half
  // changed. It is independent of the writers' lock and, like it, on no byte that is read or
  // written. Waits up to `waitMs` like `lockForWriting`.
  virtual SystemError lockRecords(bool exclusive, std::uint32_t waitMs) = 0;
  // Tells whether `name` still names the file this handle is open on: not once another file
  // was renamed over it or it was removed.
  virtual SystemError isNamed(const std::string& name, bool& named) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The name as an absolute path, with symbolic links followed where the system has them, so
  // that messages say which file failed and a file behind a link is replaced where it lies.
  // A name that names no file is made absolute as it stands.
  virtual std::string fullName(const std::string& name) = 0;
  // The system's words for an error code, as its own messages give them.
  virtual std::string describe(SystemError error) = 0;
  // Whether a lock's failure is its code for a lock held elsewhere, which File's locks give when
  // their wait ran out.
  virtual bool isHeldElsewhere(SystemError error) = 0;
  // Whether an error says that a file could not be made or written for want of room or
  // permission: a full disk or quota, a folder or file the user may not write, a name taken.
  virtual bool isLackOfRoomOrAccess(SystemError error) = 0;
  // The user the process acts as, in the terms of FileFacts::owner.
  virtual std::uint32_t user() = 0;
  // Whether `user` may write the file `file` describes: its owner, a member of its group when
  // it is group-writable, anyone when it is writable by others, and the superuser.
  virtual bool mayWrite(std::uint32_t user, const FileFacts& file) = 0;

  // Opens an existing file with read and write access, shared with other handles for reading,
  // writing and replacing it. Never creates the file. An open never waits for a peer (a FIFO
  // opens at once): what the handle is open on tells File::facts.
  virtual SystemError openExisting(const std::string& name, std::unique_ptr<File>& file) = 0;
  // Opens an existing file like `openExisting`, for reading only.
  virtual SystemError openForReading(const std::string& name, std::unique_ptr<File>& file) = 0;
  // As `openForReading`, but never through a symbolic link: a link in the name's place is
  // refused (ELOOP), so that a file another user may place there is not followed.
  virtual SystemError openForReadingDirectly(const std::string& name,
                                             std::unique_ptr<File>& file) = 0;
  // Opens a file like `openExisting`, creating it empty when there is none; never truncates.
  virtual SystemError openOrCreate(const std::string& name, std::unique_ptr<File>& file) = 0;
  // Creates a new empty file, opened like `openExisting`, named `prefix` followed by a text of
  // its own: a name no other writer uses, since a file that exists is never opened by it.
  // `name` gets the whole name. Where files have permission bits, the new file is created
  // with no more than those of the file `accessOf`, when there is one.
  virtual SystemError createNew(const std::string& prefix, const std::string& accessOf,
                                std::string& name, std::unique_ptr<File>& file) = 0;
  // Renames `from` over `to` in one step: afterwards `to` holds either its old or its new
  // contents, never a mix. The new file keeps the old one's permission bits, and its owner
  // where the process may set that. `from` must be closed. It may be refused while another
  // handle holds `to` open (Windows before its POSIX rename semantics); `to` is then left as
  // it was.
  virtual SystemError replace(const std::string& from, const std::string& to) = 0;
  // Renames `from` to `to` in one step, failing and leaving both as they were when `to` exists.
  virtual SystemError renameToNew(const std::string& from, const std::string& to) = 0;
  virtual SystemError remove(const std::string& name) = 0;
  // Tells whether a file of that name exists; fails only when the system cannot tell.
  virtual SystemError exists(const std::string& name, bool& found) = 0;
  // Tells whether the name itself is a symbolic link (false when there is no such file).
  virtual SystemError isLink(const std::string& name, bool& link) = 0;
  // The files in the folder `prefix` points into whose names, written like `prefix`, begin
  // with it.
  virtual SystemError namesStartingWith(const std::string& prefix,
                                        std::vector<std::string>& names) = 0;
};

}  // namespace platform
