// The Windows program's outside links under Wine: the song file's sharing and replacement, its
// names of their own, the writers' lock, error messages, an insertion while SAVE holds the song
// file open, writers in processes of their own, the card driver through winmm and wow32 (the
// stand-in driver beside this program, its trace in CORVANE_CARD_TRACE), and the players'
// window system against a stand-in player.
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "check.h"
#include "driver/driver_link.h"
#include "library/song_file.h"
#include "player_answers.h"
#include "programs.h"
#include "song_writers.h"
#include "win32/driver_system.h"
#include "win32/file_system.h"
#include "win32/window_system.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

void writeText(platform::File& file, const std::string& text) {
  WT_CHECK_EQ(file.write(text.data(), text.size()), 0u);
}

std::string readAll(platform::File& file) {
  std::uint64_t bytes = 0;
  WT_CHECK_EQ(file.size(bytes), 0u);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  std::size_t got = 0;
  WT_CHECK_EQ(file.seek(0), 0u);
  WT_CHECK_EQ(file.read(text.data(), text.size(), got), 0u);
  return text;
}

// A file of that name made anew, empty.
std::unique_ptr<platform::File> fresh(win32::FileSystem& files, const std::string& name) {
  DeleteFileA(name.c_str());
  std::unique_ptr<platform::File> file;
  WT_CHECK_EQ(files.openOrCreate(name, file), 0u);
  return file;
}

// A new file named from the prefix on; `name` gets its name.
std::unique_ptr<platform::File> copyOf(win32::FileSystem& files, const std::string& prefix,
                                       std::string& name) {
  std::unique_ptr<platform::File> file;
  WT_CHECK_EQ(files.createNew(prefix, "Songs.CVN", name, file), 0u);
  return file;
}

void fileSystemErrors() {
  win32::FileSystem files;
  std::unique_ptr<platform::File> file;
  DeleteFileA("missing.bin");
  WT_CHECK_EQ(files.openExisting("missing.bin", file),
              static_cast<platform::SystemError>(ERROR_FILE_NOT_FOUND));
  WT_CHECK_EQ(files.openOrCreate("missing.bin", file), 0u);
  std::uint64_t created = 1;
  WT_CHECK_EQ(file->size(created), 0u);
  WT_CHECK_EQ(created, 0u);
  WT_CHECK_EQ(file->close(), 0u);
  WT_CHECK_EQ(files.remove("missing.bin"), 0u);
  file = fresh(files, "songs.bin");
  writeText(*file, "0123456789");
  WT_CHECK_EQ(file->close(), 0u);

  // Opening or creating an existing file keeps its contents.
  std::unique_ptr<platform::File> again;
  WT_CHECK_EQ(files.openOrCreate("songs.bin", again), 0u);
  std::uint64_t bytes = 0;
  WT_CHECK_EQ(again->size(bytes), 0u);
  WT_CHECK_EQ(bytes, 10u);
  char buffer[16] = {};
  std::size_t got = 0;
  WT_CHECK_EQ(again->seek(6), 0u);
  WT_CHECK_EQ(again->read(buffer, 8, got), static_cast<platform::SystemError>(ERROR_HANDLE_EOF));
  WT_CHECK_EQ(got, 4u);
}

std::string contentsOf(win32::FileSystem& files, const std::string& name) {
  std::unique_ptr<platform::File> file;
  WT_CHECK_EQ(files.openExisting(name, file), 0u);
  return file ? readAll(*file) : std::string();
}

// With no other handle open the new file is renamed over the old one.
void replaceAlone() {
  win32::FileSystem files;
  std::unique_ptr<platform::File> file = fresh(files, "alone.bin");
  writeText(*file, "first");
  WT_CHECK_EQ(file->close(), 0u);
  std::string copy;
  file = copyOf(files, "alone.bin.tmp.", copy);
  writeText(*file, "second");
  WT_CHECK_EQ(file->close(), 0u);
  WT_CHECK_EQ(files.replace(copy, "alone.bin"), 0u);
  WT_CHECK_EQ(contentsOf(files, "alone.bin"), std::string("second"));
  WT_CHECK_EQ(GetFileAttributesA(copy.c_str()), INVALID_FILE_ATTRIBUTES);
  WT_CHECK_EQ(files.remove("alone.bin"), 0u);
}

// While another handle holds the target open the rename either goes through or is refused with
// both files left as they were.
void replaceWhileShared() {
  win32::FileSystem files;
  std::unique_ptr<platform::File> original = fresh(files, "shared.bin");
  writeText(*original, "old contents, longer");
  WT_CHECK_EQ(original->close(), 0u);

  std::unique_ptr<platform::File> saveHandle;
  WT_CHECK_EQ(files.openExisting("shared.bin", saveHandle), 0u);
  std::string copy;
  std::unique_ptr<platform::File> temp = copyOf(files, "shared.bin.tmp.", copy);
  writeText(*temp, "new contents!");
  WT_CHECK_EQ(temp->flush(), 0u);
  WT_CHECK_EQ(temp->close(), 0u);
  if (files.replace(copy, "shared.bin") == 0) {
    std::printf("a file held open is replaced by a rename\n");
    WT_CHECK_EQ(contentsOf(files, "shared.bin"), std::string("new contents!"));
  } else {
    std::printf("a file held open is not replaced by a rename: the journal takes over\n");
    WT_CHECK_EQ(contentsOf(files, "shared.bin"), std::string("old contents, longer"));
    WT_CHECK_EQ(contentsOf(files, copy), std::string("new contents!"));
    WT_CHECK_EQ(files.remove(copy), 0u);
  }
  WT_CHECK_EQ(saveHandle->close(), 0u);
  WT_CHECK_EQ(files.remove("shared.bin"), 0u);
}

// A new file never takes a name that is there; a rename to a new name never replaces one; the
// names with a prefix are found.
void namesOfTheirOwn() {
  win32::FileSystem files;
  const std::string taken = "own.bin.tmp." + std::to_string(GetCurrentProcessId()) + "-0";
  std::unique_ptr<platform::File> file = fresh(files, taken);
  writeText(*file, "taken");
  WT_CHECK_EQ(file->close(), 0u);
  std::string first;
  std::string second;
  auto one = copyOf(files, "own.bin.tmp.", first);
  auto two = copyOf(files, "own.bin.tmp.", second);
  WT_CHECK(first != taken && second != taken && first != second);
  WT_CHECK_EQ(contentsOf(files, taken), std::string("taken"));
  std::vector<std::string> names;
  WT_CHECK_EQ(files.namesStartingWith("own.bin.tmp", names), 0u);
  WT_CHECK_EQ(names.size(), 3u);
  one.reset();
  two.reset();
  WT_CHECK_EQ(files.renameToNew(first, taken),
              static_cast<platform::SystemError>(ERROR_ALREADY_EXISTS));
  WT_CHECK_EQ(contentsOf(files, taken), std::string("taken"));
  WT_CHECK_EQ(files.renameToNew(first, "own.bin.new"), 0u);
  for (const std::string& name : {taken, second, std::string("own.bin.new")}) {
    WT_CHECK_EQ(files.remove(name), 0u);
  }
  WT_CHECK_EQ(files.namesStartingWith("own.bin.tmp", names), 0u);
  WT_CHECK(names.empty());
}

// The writers' lock is one handle's at a time, and no byte of the file is locked with it.
void writersLock() {
  win32::FileSystem files;
  std::unique_ptr<platform::File> holder = fresh(files, "locked.bin");
  writeText(*holder, "records");
  std::unique_ptr<platform::File> waiter;
  WT_CHECK_EQ(files.openExisting("locked.bin", waiter), 0u);
  WT_CHECK_EQ(holder->lockForWriting(0), 0u);
  const auto asked = Clock::now();
  WT_CHECK_EQ(waiter->lockForWriting(150),
              static_cast<platform::SystemError>(ERROR_LOCK_VIOLATION));
  WT_CHECK(Clock::now() - asked >= std::chrono::milliseconds(140));
  WT_CHECK_EQ(readAll(*waiter), std::string("records"));
  WT_CHECK_EQ(waiter->write("!", 1), 0u);
  bool named = false;
  WT_CHECK_EQ(waiter->isNamed("locked.bin", named), 0u);
  WT_CHECK(named);
  WT_CHECK_EQ(holder->close(), 0u);
  WT_CHECK_EQ(waiter->lockForWriting(0), 0u);
  WT_CHECK_EQ(waiter->close(), 0u);
  WT_CHECK_EQ(files.remove("locked.bin"), 0u);
}

// The message names the file as a whole path and gives the system's words and code.
void errorWords() {
  win32::FileSystem files;
  DeleteFileA("missing.CVN");
  const std::string full = files.fullName("missing.CVN");
  WT_CHECK(full.size() > 3 && full[1] == ':' && full.ends_with("\\missing.CVN"));
  const std::string words = files.describe(ERROR_FILE_NOT_FOUND);
  WT_CHECK(!words.empty() && words.back() != '.' && words.back() != '\n');
  try {
    library::SongFile(files, "missing.CVN").FindSong("x");
    winetest::fail(__FILE__, __LINE__, "a missing song file was found");
  } catch (const base::IoError& error) {
    WT_CHECK_EQ(std::string(error.what()), "cannot open " + full + ": " + words + " (2)");
    std::printf("a missing song file: %s\n", error.what());
  }
}

// SAVE holds its own handle on the song file while it inserts: the insertion completes, the
// song file holds both records in order, and no temporary file or journal is left.
void insertWhileSaveHoldsTheSongFile() {
  win32::FileSystem files;
  DeleteFileA(library::SongFileName);
  library::SongFile songs(files);
  songs.EnsureExists();
  library::SongRecord first;
  first.setTitle("Beta");
  songs.InsertSong(first);

  const auto saveHandle = songs.OpenOrCreate();
  library::SongRecord second;
  second.setTitle("Alpha");
  second.cue = 1234;
  songs.InsertSong(second);
  std::uint64_t bytes = 0;
  WT_CHECK_EQ(saveHandle->size(bytes), 0u);
  WT_CHECK_EQ(bytes, 2u * library::RecordSize);
  WT_CHECK_EQ(saveHandle->close(), 0u);

  WT_CHECK_EQ(songs.FindSong("Alpha").cue, 1234);
  WT_CHECK_EQ(songs.FindSong("Beta").titleText(), std::string("Beta"));
  const std::string leftOver[] = {std::string(library::SongFileName) + ".tmp",
                                  std::string(library::SongFileName) + ".new"};
  for (const std::string& name : leftOver) {
    WT_CHECK_EQ(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  WT_CHECK_EQ(files.remove(library::SongFileName), 0u);
}

void cardDriver(const std::string& tracePath) {
  win32::DriverSystem drivers;
  WT_CHECK(drivers.hasSixteenBitMemory());
  WT_CHECK_EQ(drivers.openDriver("nosuchcard.drv"), 0u);

  const platform::DriverHandle card = drivers.openDriver(driver::DriverName);
  WT_CHECK(card != 0);
  const std::int32_t cardId = drivers.sendDriverMessage(card, driver::CardQuery, 1, 0);
  WT_CHECK_EQ(cardId, 1);
  WT_CHECK_EQ(drivers.sendDriverMessage(card, driver::VersionQuery, 0, 0), 0x010A0000);
  driver::SendChannelParam(drivers, card, cardId, 1, driver::RateParam, 81920);
  driver::SendMixerParam(drivers, card, cardId, driver::MasterVolumeControl, -92 * 257);
  drivers.closeDriver(card);

  const std::vector<std::string> expected = {
      R"({"card":"open","name":"ewsaudio.drv"})",
      R"({"card":"query","msg":17087,"l1":1,"answer":1})",
      R"({"card":"query","msg":17084,"l1":0,"answer":17432576})",
      R"({"card":"channel","channel":1,"param":4,"value":81920})",
      R"({"card":"mixer","control":55,"value":-23644})",
      R"({"card":"close"})",
  };
  const std::vector<std::string> lines = linesOf(tracePath);
  WT_CHECK_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size() && i < expected.size(); ++i) {
    WT_CHECK_EQ(lines[i], expected[i]);
  }

  // 16-bit blocks: zero-filled, reachable through their 16:16 address, freed again.
  std::uint16_t handle = 0;
  const std::uint32_t address = drivers.globalAllocLock16(0x40, 10, &handle);
  WT_CHECK(address != 0);
  WT_CHECK(handle != 0);
  const auto* bytes = static_cast<const std::uint8_t*>(drivers.getVdmPointer(address, 10, true));
  WT_CHECK(bytes != nullptr);
  if (bytes) WT_CHECK_EQ(bytes[0] | bytes[9], 0);
  WT_CHECK_EQ(drivers.globalFree16(handle), 0);
}

platform::WindowHandle waitForPlayer(win32::WindowSystem& windows) {
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < until) {
    // Class names match whatever their case.
    if (const auto found = windows.findWindow("WINAMP V1.X")) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

long long elapsedMs(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Sends a message through the player's link and takes the answers in until it is answered or
// `waitMs` have passed.
std::optional<platform::MessageAnswer> ask(win32::WindowSystem& windows,
                                           platform::WindowHandle player, std::uint32_t message,
                                           std::uint32_t wParam, std::int32_t lParam,
                                           int waitMs = 5000) {
  std::optional<platform::MessageAnswer> answer;
  windows.sendMessage(player, {message, wParam, lParam, {}},
                      [&answer](const platform::MessageAnswer& a) { answer = a; });
  takeAnswersUntil(
      windows, [&answer] { return answer.has_value(); }, waitMs);
  return answer;
}

std::optional<std::int32_t> valueOf(const std::optional<platform::MessageAnswer>& answer) {
  if (!answer || answer->delivery != platform::Delivery::Answered) return std::nullopt;
  return answer->value;
}

void playerWindows(const std::string& playerProgram) {
  win32::WindowSystem windows;
  const HANDLE process = startProgram(
      playerProgram, "--number 1 --trace player.trace --hang-after 2000 --hang-for 3000");
  WT_CHECK(process != nullptr);
  const platform::WindowHandle player = waitForPlayer(windows);
  WT_CHECK(player != 0);
  if (!player) return;

  char text[40] = {};
  WT_CHECK_EQ(windows.className(player, text, 30), 11);
  WT_CHECK_EQ(std::string(text), std::string("Winamp v1.x"));
  WT_CHECK(windows.windowText(player, text, 40) > 0);
  const std::string title = text;
  WT_CHECK(title.rfind("1. ", 0) == 0);
  WT_CHECK(title.find(" - Winamp") != std::string::npos);
  // A short buffer takes as much as fits and its NUL.
  WT_CHECK_EQ(windows.windowText(player, text, 3), 2);
  WT_CHECK_EQ(std::string(text), std::string("1."));

  WT_CHECK(valueOf(ask(windows, player, 1024, 0, 104)) == std::optional<std::int32_t>(0));
  WT_CHECK(valueOf(ask(windows, player, 1024, 0, 105)) == std::optional<std::int32_t>(-1));
  ask(windows, player, 273, 40045, 1000);
  WT_CHECK(valueOf(ask(windows, player, 1024, 0, 104)) == std::optional<std::int32_t>(1));
  // A file to play is refused without reaching the player: the library is not on Windows.
  WT_CHECK(valueOf(ask(windows, player, 74, 0, 100)) == std::optional<std::int32_t>(0));
  WT_CHECK(valueOf(ask(windows, player, 1024, 0, 104)) == std::optional<std::int32_t>(1));
  const auto length = valueOf(ask(windows, player, 1024, 1, 105));
  WT_CHECK(length && *length > 0);

  // The player hangs 2 s after its start for 3 s: the send keeps nobody waiting, the title
  // still reads, from the system, and the messages sent meanwhile are answered, in order,
  // once the hang is over.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const auto asked = Clock::now();
  std::vector<std::int32_t> answers;
  for (const platform::WindowMessage& message :
       {platform::WindowMessage{273, 40046, 0, {}}, platform::WindowMessage{1024, 0, 104, {}}}) {
    windows.sendMessage(player, message, [&answers](const platform::MessageAnswer& a) {
      if (a.delivery == platform::Delivery::Answered) answers.push_back(a.value);
    });
  }
  WT_CHECK(elapsedMs(asked) < 100);
  WT_CHECK_EQ(windows.windowText(player, text, 40), static_cast<int>(title.size()));
  takeAnswersUntil(
      windows, [] { return false; }, 1000);
  WT_CHECK(answers.empty());
  WT_CHECK(takeAnswersUntil(windows, [&answers] { return answers.size() == 2; }));
  WT_CHECK(answers.size() == 2 && answers[1] == 3);

  PostMessageA(reinterpret_cast<HWND>(player), WM_CLOSE, 0, 0);
  WaitForSingleObject(process, 5000);
  CloseHandle(process);
  const auto gone = ask(windows, player, 1024, 0, 104);
  WT_CHECK(gone && gone->delivery == platform::Delivery::Gone);
  WT_CHECK_EQ(windows.className(player, text, 30), 0);
  WT_CHECK_EQ(std::string(text), std::string());
  WT_CHECK_EQ(windows.nextWindow(player), 0u);

  const std::vector<std::string> trace = linesOf("player.trace");
  WT_CHECK(!trace.empty());
  if (!trace.empty())
    WT_CHECK_EQ(trace.front(), std::string(R"({"player":1,"command":40045,"lparam":1000})"));
}

}  // namespace

// Arguments: the stand-in player program. Runs in a scratch folder beside ewsaudio.drv.
int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == SongWriterOption) return runSongWriter(argc, argv);
  if (argc < 2) {
    std::printf("usage: links-test <standin-player.exe>\n");
    return 2;
  }
  const char* cardTrace = std::getenv("CORVANE_CARD_TRACE");
  fileSystemErrors();
  replaceAlone();
  replaceWhileShared();
  namesOfTheirOwn();
  writersLock();
  try {
    errorWords();
    insertWhileSaveHoldsTheSongFile();
    songWriterProcesses(argv[0]);
  } catch (const base::IoError& error) {
    winetest::fail(__FILE__, __LINE__, error.what());
  }
  if (cardTrace) {
    cardDriver(cardTrace);
  } else {
    winetest::fail(__FILE__, __LINE__, "CORVANE_CARD_TRACE is not set");
  }
  playerWindows(argv[1]);
  return winetest::finish("links-test");
}
