// The stand-in MIDI driver "winecorvanemidi.drv" for the Wine runs: one MIDI input that plays
// the messages a file is given, one MIDI output that writes the lamps it is sent to a file. Wine
// loads it as the prefix's driver (HKCU\Software\Wine\Drivers, Audio = corvanemidi), so it
// answers the audio device manager's questions too: it has no audio devices.
//
// CORVANE_MIDI_PLAY names the file that it follows as it grows once the console has started its
// input: each line "B0 07 40" (hexadecimal bytes) plays one message, "sleep MS" waits.
// CORVANE_MIDI_LAMPS names the file each message sent to the output is written to, a line each.
#include <windows.h>
#include <mmsystem.h>
// After mmsystem.h, whose types it uses.
#include <mmddk.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// winmm's way for a driver to tell its client of an event, which the toolchain's headers leave
// out.
extern "C" BOOL WINAPI DriverCallback(DWORD_PTR callback, DWORD flags, HDRVR device, DWORD message,
                                      DWORD_PTR user, DWORD_PTR first, DWORD_PTR second);

namespace {

constexpr const wchar_t* InputName = L"Corvane stand-in controller";
constexpr const wchar_t* OutputName = L"Corvane stand-in controller";
constexpr int FollowMs = 5;
// The audio device manager's ranks of a driver; this one is taken over every other.
constexpr int PriorityPreferred = 3;

// The open input: whom to tell, and the thread that plays the file while it is started.
struct Input {
  MIDIOPENDESC open{};
  DWORD flags = 0;
  std::atomic<bool> started{false};
  std::atomic<bool> closing{false};
  std::thread player;
};
Input input;

void tell(UINT message, DWORD_PTR first, DWORD_PTR second) {
  DriverCallback(input.open.dwCallback, HIWORD(input.flags),
                 reinterpret_cast<HDRVR>(input.open.hMidi), message, input.open.dwInstance, first,
                 second);
}

// The lines appended to the file since `offset`, complete ones only; `offset` moves past them.
// The file is opened anew at each look, so that what another process appended shows.
std::vector<std::string> newLines(const std::string& path, std::streamoff& offset) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  if (!file) return lines;
  file.seekg(offset);
  std::string rest((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  for (std::size_t end = rest.find('\n'); end != std::string::npos; end = rest.find('\n', start)) {
    lines.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  offset += static_cast<std::streamoff>(start);
  return lines;
}

void playLine(const std::string& line, DWORD startMs) {
  std::istringstream words(line);
  std::string word;
  words >> word;
  if (word == "sleep") {
    int ms = 0;
    words >> ms;
    Sleep(static_cast<DWORD>(ms));
    return;
  }
  unsigned int status = 0, data1 = 0, data2 = 0;
  if (std::sscanf(line.c_str(), "%x %x %x", &status, &data1, &data2) != 3) return;
  tell(MIM_DATA, status | (data1 << 8) | (data2 << 16), GetTickCount() - startMs);
}

// Plays the file's lines as they come, from its start, while the input is started.
void play(const std::string& path) {
  const DWORD startMs = GetTickCount();
  std::streamoff offset = 0;
  while (!input.closing) {
    if (!input.started) {
      Sleep(FollowMs);
      continue;
    }
    const std::vector<std::string> lines = newLines(path, offset);
    for (const std::string& line : lines) {
      if (input.closing) return;
      playLine(line, startMs);
    }
    if (lines.empty()) Sleep(FollowMs);
  }
}

DWORD openInput(const MIDIOPENDESC* open, DWORD flags) {
  if (input.player.joinable()) return MMSYSERR_ALLOCATED;
  input.open = *open;
  input.flags = flags;
  input.closing = false;
  const char* path = std::getenv("CORVANE_MIDI_PLAY");
  input.player = std::thread(play, std::string(path ? path : ""));
  tell(MIM_OPEN, 0, 0);
  return MMSYSERR_NOERROR;
}

DWORD closeInput() {
  if (!input.player.joinable()) return MMSYSERR_INVALHANDLE;
  input.closing = true;
  input.player.join();
  tell(MIM_CLOSE, 0, 0);
  return MMSYSERR_NOERROR;
}

void writeLamp(DWORD packed) {
  const char* path = std::getenv("CORVANE_MIDI_LAMPS");
  if (path == nullptr) return;
  std::ofstream lamps(path, std::ios::app);
  char line[16];
  std::snprintf(line, sizeof line, "%02X %02X %02X\n", static_cast<unsigned>(packed & 0xFF),
                static_cast<unsigned>((packed >> 8) & 0xFF),
                static_cast<unsigned>((packed >> 16) & 0xFF));
  lamps << line << std::flush;
}

template <typename Caps>
DWORD capsOf(Caps* caps, DWORD_PTR size, const wchar_t* name) {
  if (caps == nullptr || size < sizeof(Caps)) return MMSYSERR_INVALPARAM;
  *caps = Caps{};
  caps->wMid = 0xFF;
  caps->wPid = 1;
  caps->vDriverVersion = 0x0100;
  std::wcsncpy(caps->szPname, name, MAXPNAMELEN - 1);
  return MMSYSERR_NOERROR;
}

}  // namespace

extern "C" {

// The installable driver's own messages: loaded, opened, closed; nothing to do for them.
__declspec(dllexport) LRESULT WINAPI DriverProc(DWORD_PTR, HDRVR, UINT message, LPARAM, LPARAM) {
  return message == DRV_QUERYCONFIGURE ? 0 : 1;
}

__declspec(dllexport) DWORD WINAPI
    midMessage(UINT, UINT message, DWORD_PTR, DWORD_PTR first, DWORD_PTR second) {
  switch (message) {
    case DRVM_INIT:
    case DRVM_EXIT:
    case DRVM_ENABLE:
    case DRVM_DISABLE: return MMSYSERR_NOERROR;
    case MIDM_GETNUMDEVS: return 1;
    case MIDM_GETDEVCAPS: return capsOf(reinterpret_cast<MIDIINCAPSW*>(first), second, InputName);
    case MIDM_OPEN:
      return openInput(reinterpret_cast<const MIDIOPENDESC*>(first), static_cast<DWORD>(second));
    case MIDM_CLOSE: return closeInput();
    case MIDM_START: input.started = true; return MMSYSERR_NOERROR;
    case MIDM_STOP:
    case MIDM_RESET: input.started = false; return MMSYSERR_NOERROR;
    default: return MMSYSERR_NOTSUPPORTED;
  }
}

__declspec(dllexport) DWORD WINAPI
    modMessage(UINT, UINT message, DWORD_PTR, DWORD_PTR first, DWORD_PTR second) {
  switch (message) {
    case DRVM_INIT:
    case DRVM_EXIT:
    case DRVM_ENABLE:
    case DRVM_DISABLE: return MMSYSERR_NOERROR;
    case MODM_GETNUMDEVS: return 1;
    case MODM_GETDEVCAPS: return capsOf(reinterpret_cast<MIDIOUTCAPSW*>(first), second, OutputName);
    case MODM_OPEN:
    case MODM_CLOSE:
    case MODM_RESET: return MMSYSERR_NOERROR;
    case MODM_DATA: writeLamp(static_cast<DWORD>(first)); return MMSYSERR_NOERROR;
    default: return MMSYSERR_NOTSUPPORTED;
  }
}

// The audio device manager's questions: no audio device in either direction.
__declspec(dllexport) int WINAPI GetPriority() {
  return PriorityPreferred;
}
__declspec(dllexport) HRESULT WINAPI
    GetEndpointIDs(int, WCHAR*** ids, GUID** guids, UINT* count, UINT* defaultIndex) {
  *ids = nullptr;
  *guids = nullptr;
  *count = 0;
  *defaultIndex = 0;
  return S_OK;
}
__declspec(dllexport) HRESULT WINAPI GetAudioEndpoint(void*, void*, void**) {
  return E_NOTIMPL;
}
__declspec(dllexport) HRESULT WINAPI GetAudioSessionManager(void*, void**) {
  return E_NOTIMPL;
}
__declspec(dllexport) HRESULT WINAPI GetPropValue(GUID*, const void*, void*) {
  return E_NOTIMPL;
}

}  // extern "C"
