// Files that give no tempo: each says why, and none throws or crashes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "analysis/track_analysis.h"
#include "posix/temp_folder.h"
#include "support/case_name.h"

namespace {

std::string testSet(const std::string& name) {
  return std::string(CORVANE_TEST_SET) + "/" + name;
}

// Binary mode and the stream buffer's iterators keep each byte, whitespace and zeros included. A
// file that cannot be opened gives an empty string.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed before this returns and the
// analysis can open it.
void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The fixed seed gives the same bytes on each run, and each call starts the sequence again: 5000
// bytes are the first 5000 of 200000.
std::string randomBytes(std::size_t count) {
  std::mt19937 random(25);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// The file is made only when its test runs, since the folder does not exist before. A plain
// function pointer is enough because the lambdas capture nothing.
struct BadInput {
  const char* name;
  // Makes the file in the folder and gives its path.
  std::string (*make)(const posix_test::TempFolder& folder);
  const char* why;  // a part of the reason given
};

const BadInput badInputs[] = {
    {"Missing", [](const posix_test::TempFolder& f) { return f / "gone.wav"; },
     "cannot be read: No such file or directory"},
    {"Folder", [](const posix_test::TempFolder& f) { return f.path(); }, "not a file"},
    {"PipeWithoutAWriter",
     [](const posix_test::TempFolder& f) {
       ::mkfifo((f / "pipe.wav").c_str(), 0600);
       // Opening a pipe for reading normally blocks until a writer comes, and none does here, so
       // it has to be turned down without such a wait or the test would hang.
       return f / "pipe.wav";
     },
     "not a file"},
    {"Empty",
     [](const posix_test::TempFolder& f) {
       write(f / "empty.wav", "");
       return f / "empty.wav";
     },
     "not a sound file the decoder knows"},
    {"TextAsMp3",
     [](const posix_test::TempFolder& f) {
       // The name promises an MP3, but the content decides.
       write(f / "notes.mp3", "a list of songs, not a song\n");
       return f / "notes.mp3";
     },
     "not a sound file the decoder knows"},
    {"RandomBytesAsWav",
     [](const posix_test::TempFolder& f) {
       write(f / "noise.wav", randomBytes(200000));
       return f / "noise.wav";
     },
     "not a sound file the decoder knows"},
    {"UnknownFormat",
     [](const posix_test::TempFolder& f) {
       // The PNG signature under a sound file's name, with noise behind it.
       write(f / "cover.ogg", "\x89PNG\r\n\x1a\n" + randomBytes(5000));
       return f / "cover.ogg";
     },
     "not a sound file the decoder knows"},
    {"WavCutInItsHeader",
     [](const posix_test::TempFolder& f) {
       // The header takes 44 bytes, so a cut at 30 falls inside the format fields, before any
       // audio.
       write(f / "cut.wav", contents(testSet("120_plain.wav")).substr(0, 30));
       return f / "cut.wav";
     },
     "not a sound file the decoder knows"},
    {"WavCutAfterASecond",
     [](const posix_test::TempFolder& f) {
       // Here the header is whole and just under a second of audio follows, less than it
       // announces. The file still decodes, so the reason is the missing beat and not the format.
       write(f / "cut.wav", contents(testSet("120_plain.wav")).substr(0, 88200));
       return f / "cut.wav";
     },
     "no beat"},
    {"FlacCutInHalf",
     [](const posix_test::TempFolder& f) {
       // Unlike the shortened WAV, a FLAC cut short is a decoding error, and the text looked for
       // is part of a longer reason.
       const std::string flac = contents(testSet("120_plain.flac"));
       write(f / "cut.flac", flac.substr(0, flac.size() / 2));
       return f / "cut.flac";
     },
     "lost sync"},
    {"WavWithItsAudioOverwritten",
     [](const posix_test::TempFolder& f) {
       std::string wav = contents(testSet("120_plain.wav"));
       // As many bytes as the audio had, so the file keeps its size and the header's lengths stay
       // true.
       const std::string noise = randomBytes(wav.size() - 44);
       wav.replace(44, noise.size(), noise);
       write(f / "corrupt.wav", wav);
       return f / "corrupt.wav";
     },
     "no beat"},
    {"WavWhoseHeaderSaysAFewHertz",
     [](const posix_test::TempFolder& f) {
       // A tenth of a second of the track, at 4 Hz (and 8 bytes a second) as the header says.
       std::string wav = contents(testSet("120_plain.wav")).substr(0, 44 + 8820);
       // Bytes 24 to 31 hold the sample rate and the byte rate, four bytes each, lowest first. The
       // explicit count of 8 is needed because the string would otherwise end at the first zero.
       wav.replace(24, 8, std::string("\x04\0\0\0\x08\0\0\0", 8));
       write(f / "slow.wav", wav);
       return f / "slow.wav";
     },
     "a sample rate of 4 Hz is too low for music"},
    {"Silence", [](const posix_test::TempFolder&) { return testSet("silence.wav"); }, "no beat"},
    {"Sine", [](const posix_test::TempFolder&) { return testSet("sine.flac"); }, "no beat"},
};

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, GiveNoTempoAndSayWhy) {
  const posix_test::TempFolder folder;
  // The folder has to outlive the analysis, as most cases read a file inside it.
  const analysis::Analysis analysis = analysis::AnalyseTrack(GetParam().make(folder));
  // The tempo is only read for the message when the check fails, which is when there is one.
  EXPECT_FALSE(analysis.bpm) << *analysis.bpm;
  EXPECT_NE(analysis.failure.find(GetParam().why), std::string::npos) << analysis.failure;
}

INSTANTIATE_TEST_SUITE_P(Files, BadInputs, ::testing::ValuesIn(badInputs),
                         test_support::CaseName{});

TEST(BadInputs, UnreadableFileSaysSo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const posix_test::TempFolder folder;
  // A copy is locked, so the test set's own file keeps its permissions.
  std::filesystem::copy_file(testSet("120_plain.wav"), folder / "locked.wav");
  std::filesystem::permissions(folder / "locked.wav", std::filesystem::perms::none);
  const analysis::Analysis analysis = analysis::AnalyseTrack(folder / "locked.wav");
  EXPECT_FALSE(analysis.bpm);
  EXPECT_EQ(analysis.failure, "cannot be read: Permission denied");
}

}  // namespace
