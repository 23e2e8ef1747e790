// The stand-in player "standin-player.exe": a real window of class "Winamp v1.x" answering the
// player messages through the simulated player on real time, titled as the simulated player
// is, with its trace in a file. It can be made to hang (not pump its messages) for a while, at a
// set time after its start or whenever a file appears.
#include <windows.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "card_rates.h"
#include "player_options.h"
#include "sim/player.h"
#include "sim/trace.h"

namespace {

// Opens a window that answers player messages from a simulated player run on real time. WinMain
// parses the options, builds the one StandinPlayer and sets `standin` before it creates the
// window, because playerProcedure reaches the player through that pointer. Player messages and the
// timer both bring the clock up to date first and then refresh the title and the picture. It all
// runs on one thread, so a hang that sleeps holds up every message.
constexpr int WindowWidth = 275;
constexpr int WindowHeight = 116;
constexpr UINT_PTR ClockTimer = 1;
constexpr UINT ClockTickMs = 50;

// Milliseconds from an arbitrary start, so only differences between two calls mean anything. The
// count is converted before it is multiplied, which avoids integer overflow and keeps fractions of
// a millisecond.
long double nowMs() {
  LARGE_INTEGER count{};
  LARGE_INTEGER frequency{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<long double>(count.QuadPart) * 1000 /
         static_cast<long double>(frequency.QuadPart);
}

const char* stateText(sim::PlayState state) {
  switch (state) {
    case sim::PlayState::Playing: return "playing";
    case sim::PlayState::Paused: return "paused";
    case sim::PlayState::Stopped: break;
  }
  return "stopped";
}

class StandinPlayer {
 public:
  explicit StandinPlayer(const standins::PlayerOptions& options)
      : options_(options),
        player_(options.number,
                options.playlist ? *options.playlist : sim::builtInPlaylist(options.number),
                trace_),
        startMs_(nowMs()),
        lastMs_(startMs_) {
    if (!options.traceFile.empty()) trace_.writeTo(options.traceFile);
    trace_.setQueriesTraced(options.traceQueries);
  }

  // The window's title, as Winamp's window has it from its first moment.
  std::string title() const { return player_.title(); }

  // The player's clock runs on by the real time since it last ran, at its channel's rate.
  void catchUp() {
    const long double now = nowMs();
    // Player 1 reads channel 0, and a stored 0x18000 gives 98304 / 65536 = 1.5. For a number above
    // 2 there is no such channel, and CardRates::rate answers normal speed.
    const long double rate = static_cast<long double>(rates_.rate(player_.number() - 1)) / 65536;
    player_.advance(now - lastMs_, rate);
    // The same reading ends this step and starts the next, so no time is lost or counted twice
    // between calls.
    lastMs_ = now;
  }

  LRESULT receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The time gone by is accounted for before the message takes effect, so it counts under the
    // old state and a reply reflects the present moment.
    catchUp();
    const std::int32_t answer = player_.receive(message, static_cast<std::uint32_t>(wParam),
                                                static_cast<std::int32_t>(lParam));
    show(window);
    return answer;
  }

  void tick(HWND window) {
    catchUp();
    show(window);
    // Comes last, so that the title is current before the thread stops.
    hangWhenDue(window);
  }

  void paint(HWND window) {
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    const HBRUSH background = CreateSolidBrush(RGB(32, 32, 48));
    FillRect(dc, &client, background);
    DeleteObject(background);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 224, 0));
    RECT line = client;
    line.left += 8;
    line.top += 8;
    // DT_NOPREFIX keeps an "&" in a title as a character instead of an underline mark.
    DrawTextA(dc, title_.c_str(), -1, &line, DT_SINGLELINE | DT_NOPREFIX);
    line.top += 24;
    // The division cuts to whole seconds: 61999 ms shows as "61 s".
    const std::string status = std::string(stateText(player_.state())) + "  " +
                               std::to_string(static_cast<long long>(player_.positionMs()) / 1000) +
                               " s";
    DrawTextA(dc, status.c_str(), -1, &line, DT_SINGLELINE | DT_NOPREFIX);
    EndPaint(window, &ps);
  }

  void show(HWND window) {
    const std::string title = player_.title();
    // The window text is set only on a change. title_ starts empty, as the window's own title
    // does, so the first call sets the player's title.
    if (title != title_) {
      title_ = title;
      SetWindowTextA(window, title_.c_str());
    }
    InvalidateRect(window, nullptr, TRUE);
  }

 private:
  void hangWhenDue(HWND window) {
    // When the timed hang is due, the file is not looked at; it stays for a later tick and still
    // gets its own hang.
    if (timedHangDue() || hangAsked()) hang(window);
  }

  bool timedHangDue() {
    // Checked on timer ticks, so the hang starts at the first tick at or after the set time, and
    // the flag limits it to one.
    if (timedHangDone_ || options_.hangAfterMs < 0 || nowMs() - startMs_ < options_.hangAfterMs)
      return false;
    timedHangDone_ = true;
    return true;
  }

  // The file is taken away as the hang starts, so that each one asks for one hang.
  bool hangAsked() const {
    // The deletion is itself the test: it fails when there is no such file.
    return !options_.hangFile.empty() && DeleteFileA(options_.hangFile.c_str()) != 0;
  }

  // A real hang: the window's thread stops pumping its messages, as a busy player's does.
  void hang(HWND window) {
    trace_.write({{"player", player_.number()}, {"hang", "start"}, {"ms", options_.hangForMs}});
    Sleep(static_cast<DWORD>(options_.hangForMs));
    trace_.write({{"player", player_.number()}, {"hang", "end"}});
    // The whole sleep is handed to the player as one step, so its clock makes up for the hang
    // instead of having stood still.
    catchUp();
    show(window);
  }

  // Members are initialised in the order declared here: trace_ must precede player_, whose
  // constructor receives it, and startMs_ must precede lastMs_, which copies it.
  standins::PlayerOptions options_;
  sim::Trace trace_;
  sim::Player player_;
  standins::CardRates rates_;
  std::string title_;
  long double startMs_ = 0;
  long double lastMs_ = 0;
  bool timedHangDone_ = false;
};

StandinPlayer* standin = nullptr;

LRESULT CALLBACK playerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_USER: return standin->receive(window, message, wParam, lParam);
    case WM_TIMER:
      if (wParam == ClockTimer) standin->tick(window);
      return 0;
    case WM_PAINT: standin->paint(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

std::vector<std::string> commandLineArguments() {
  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  standins::PlayerOptions options;
  try {
    options = standins::parsePlayerOptions(commandLineArguments());
  } catch (const standins::PlayerOptionError& error) {
    MessageBoxA(nullptr, error.what(), "standin-player", MB_ICONERROR | MB_OK);
    return 2;
  }
  if (!options.pidFile.empty()) {
    std::ofstream(options.pidFile) << GetCurrentProcessId() << '\n';
  }
  StandinPlayer player(options);
  standin = &player;

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &playerProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = sim::PlayerClassName;
  RegisterClassA(&windowClass);

  const int left = options.left >= 0 ? options.left : (options.number - 1) % 3 * (WindowWidth + 16);
  const int top = options.top >= 0 ? options.top : 620;
  const HWND window =
      CreateWindowExA(0, sim::PlayerClassName, player.title().c_str(),
                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, left, top,
                      WindowWidth, WindowHeight, nullptr, nullptr, instance, nullptr);
  player.show(window);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SetTimer(window, ClockTimer, ClockTickMs, nullptr);

  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
